#pragma once
#include <cstdint>
#include <string>

#include "about/version_info.h"

// Reads the string table of a file's version resource (first translation
// only). Throws OsError when the file has no readable resource or no
// translation table; a missing string leaves its field as it was.
void ReadEXEVersionData(const std::string& fileName, TEXEVersionData& data);

// The most significant 32 bits of the file's fixed version (major, minor), or
// 0xFFFFFFFF when it cannot be read.
uint32_t FixedFileVersionMs(const std::string& fileName);

// The system's message text for an error code, without the trailing line break.
std::string SystemErrorMessage(unsigned long code);

// Full path of the running program file.
std::string ProgramFilePath();
