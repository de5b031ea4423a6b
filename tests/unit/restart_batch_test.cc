#include "app/restart_batch.h"

#include <gtest/gtest.h>

namespace {

const std::string kHeader =
    "@ECHO OFF\r\n"
    "ECHO This file was created automatically to restart the program.\r\n"
    "ECHO It is safe to delete this file.\r\n";

TEST(RestartBatchTest, Lines) {
  struct Case {
    const char* what;
    std::string path;
    bool vista;
    std::string expected;
  };
  const Case cases[] = {
      {"waits one second", "C:\\Tools\\pressglow.exe", true,
       kHeader + "timeout 1\r\n\"C:\\Tools\\pressglow.exe\"\r\n"},
      {"XP has no timeout", "C:\\Tools\\pressglow.exe", false, kHeader + "\"C:\\Tools\\pressglow.exe\"\r\n"},
      {"blanks stay inside the quotes", "C:\\Program Files\\My Tools\\pressglow.exe", true,
       kHeader + "timeout 1\r\n\"C:\\Program Files\\My Tools\\pressglow.exe\"\r\n"},
      {"percent signs are doubled", "C:\\100%\\%PATH%\\pressglow.exe", true,
       kHeader + "timeout 1\r\n\"C:\\100%%\\%%PATH%%\\pressglow.exe\"\r\n"},
      {"other cmd characters are safe in quotes", "C:\\R&D (x^y)!\\pressglow.exe", false,
       kHeader + "\"C:\\R&D (x^y)!\\pressglow.exe\"\r\n"},
      {"non-ASCII path switches the console to UTF-8", "C:\\Werkzeuge\\Gr\xC3\xBC\xC3\x9F\\pressglow.exe", true,
       "@ECHO OFF\r\nchcp 65001 >NUL\r\n" + kHeader.substr(11) +
           "timeout 1\r\n\"C:\\Werkzeuge\\Gr\xC3\xBC\xC3\x9F\\pressglow.exe\"\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RestartBatchText(c.path, c.vista), c.expected) << c.what;
}

}  // namespace
