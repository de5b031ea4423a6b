#pragma once
#include <string>

// True when a new file can be created in the folder right now; leaves nothing behind.
bool IsFolderWritable(const std::string& folder);

// The folder of settings.ini: the program's folder when it is writable, else
// <roaming application data>\<company>\<product>\, created level by level.
// Always ends with a backslash.
std::string ChooseDataFolder(const std::string& programFolder, const std::string& company,
                             const std::string& product);

// Folder of a file path, without a trailing backslash (a drive root keeps its own).
std::string FolderOf(const std::string& filePath);

// Appends a backslash when the path does not end with one.
std::string WithTrailingBackslash(const std::string& folder);
