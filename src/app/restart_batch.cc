#include "app/restart_batch.h"

#include <algorithm>

std::string RestartBatchText(const std::string& programPath, bool vistaOrLater, const OemEncoder& toOem) {
  // cmd expands %...% even inside quotes; a doubled % stands for itself.
  std::string quoted = "\"";
  for (char c : programPath) {
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';

  // cmd decodes each line of a batch file in the console's code page, which
  // starts as the OEM code page; the ANSI code page would garble any path
  // outside ASCII. So a non-ASCII path is written in the OEM code page when
  // it fits there, and otherwise in UTF-8 after switching the console to
  // UTF-8. Every other line is ASCII and reads the same in all of them.
  const bool ascii = std::all_of(programPath.begin(), programPath.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  bool switchToUtf8 = false;
  if (!ascii) {
    std::optional<std::string> oem = toOem ? toOem(quoted) : std::nullopt;
    if (oem) {
      quoted = std::move(*oem);
    } else {
      switchToUtf8 = true;
    }
  }

  std::string text = "@ECHO OFF\r\n";
  if (switchToUtf8) text += "chcp 65001 >NUL\r\n";
  text += "ECHO This file was created automatically to restart the program.\r\n";
  text += "ECHO It is safe to delete this file.\r\n";
  // By its full path: the batch file runs in the data folder, and cmd would
  // take a timeout.bat or timeout.exe planted there before the system's.
  if (vistaOrLater) text += "\"%SystemRoot%\\System32\\timeout.exe\" 1\r\n";
  text += quoted + "\r\n";
  return text;
}
