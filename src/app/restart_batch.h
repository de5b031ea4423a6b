#pragma once
#include <string>

// The text of the restart batch file "start.bat": it waits one second (Vista
// and later) and starts the program again. programPath is UTF-8; the returned
// bytes are written to the file unchanged, without a byte-order mark.
std::string RestartBatchText(const std::string& programPath, bool vistaOrLater);
