#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Converts UTF-8 text to the OEM code page, in which cmd reads a batch file;
// nothing when some character has no exact form there.
using OemEncoder = std::function<std::optional<std::string>(std::string_view utf8)>;

// The bytes of the restart batch file "start.bat": it waits one second (Vista
// and later) and starts the program again. programPath is UTF-8. The result is
// written to the file unchanged, without a byte-order mark.
std::string RestartBatchText(const std::string& programPath, bool vistaOrLater, const OemEncoder& toOem = nullptr);
