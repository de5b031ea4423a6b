#include "app/restart_batch.h"

#include <algorithm>

std::string RestartBatchText(const std::string& programPath, bool vistaOrLater) {
  // cmd expands %...% even inside quotes; a doubled % stands for itself.
  std::string quoted = "\"";
  for (char c : programPath) {
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';

  // cmd reads a batch file in the console's OEM code page, so no 8-bit code
  // page can be trusted with a path outside ASCII. Such a path is written as
  // UTF-8 and the console is switched to UTF-8 first; an ASCII path keeps the
  // plain file, which every code page reads alike.
  const bool ascii = std::all_of(programPath.begin(), programPath.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });

  std::string text = "@ECHO OFF\r\n";
  if (!ascii) text += "chcp 65001 >NUL\r\n";
  text += "ECHO This file was created automatically to restart the program.\r\n";
  text += "ECHO It is safe to delete this file.\r\n";
  if (vistaOrLater) text += "timeout 1\r\n";
  text += quoted + "\r\n";
  return text;
}
