#pragma once
// Helpers shared by the tests that run under Wine.
#include <windows.h>

#include <string>

#include "about/version_info_win.h"
#include "settings/data_folder_win.h"

// Folder of the running test program, where the build puts every executable.
inline std::string BuildFolder() { return FolderOf(ProgramFilePath()); }
