#pragma once
#include <string>

// True when a new file can be created in the folder right now; leaves nothing behind.
bool IsFolderWritable(const std::string& folder);

// The folder of settings.ini: the program's folder when it is writable, else
// <roaming application data>\<company>\<product>\, created level by level.
// Always ends with a backslash.
std::string ChooseDataFolder(const std::string& programFolder, const std::string& company,
                             const std::string& product);

// The same below the given application-data folder (empty when the system
// could not name it). The result is never a drive root or the bare base
// folder: an empty or unusable company or product name ("", ".", "..", or one
// with a path separator) is replaced by a fixed name, and an empty or
// relative base by the temporary folder, or else the program's folder.
std::string ChooseDataFolderIn(const std::string& programFolder, const std::string& appData,
                               const std::string& company, const std::string& product);

// Folder of a file path, without a trailing backslash (a drive root keeps its own).
std::string FolderOf(const std::string& filePath);

// Appends a backslash when the path does not end with one.
std::string WithTrailingBackslash(const std::string& folder);
