#include "app/restart_batch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

const std::string kHeader =
    "@ECHO OFF\r\n"
    "ECHO This file was created automatically to restart the program.\r\n"
    "ECHO It is safe to delete this file.\r\n";
// By its full path: cmd would otherwise run a timeout.bat from the data folder, where the batch runs.
const std::string kWait = "\"%SystemRoot%\\System32\\timeout.exe\" 1\r\n";

TEST(RestartBatchTest, Lines) {
  struct Case {
    const char* what;
    std::string path;
    bool vista;
    std::string expected;
  };
  const Case cases[] = {
      {"waits one second", "C:\\Tools\\pressglow.exe", true,
       kHeader + kWait + "\"C:\\Tools\\pressglow.exe\"\r\n"},
      {"XP has no timeout", "C:\\Tools\\pressglow.exe", false, kHeader + "\"C:\\Tools\\pressglow.exe\"\r\n"},
      {"blanks stay inside the quotes", "C:\\Program Files\\My Tools\\pressglow.exe", true,
       kHeader + kWait + "\"C:\\Program Files\\My Tools\\pressglow.exe\"\r\n"},
      {"percent signs are doubled", "C:\\100%\\%PATH%\\pressglow.exe", true,
       kHeader + kWait + "\"C:\\100%%\\%%PATH%%\\pressglow.exe\"\r\n"},
      {"other cmd characters are safe in quotes", "C:\\R&D (x^y)!\\pressglow.exe", false,
       kHeader + "\"C:\\R&D (x^y)!\\pressglow.exe\"\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RestartBatchText(c.path, c.vista), c.expected) << c.what;
}

// Code page 437 for the two letters the tests use; nothing for anything else
// outside ASCII.
std::optional<std::string> ToCp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i];
    } else if (utf8.substr(i, 2) == "\xC3\xBC") {  // u umlaut
      out += '\x81';
      ++i;
    } else if (utf8.substr(i, 2) == "\xC3\x9F") {  // sharp s
      out += '\xE1';
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

TEST(RestartBatchTest, NonAsciiPath) {
  // In the OEM code page when every character has a form there.
  EXPECT_EQ(RestartBatchText("C:\\Gr\xC3\xBC\xC3\x9F""e 100%\\pressglow.exe", true, ToCp437),
            kHeader + kWait + "\"C:\\Gr\x81\xE1""e 100%%\\pressglow.exe\"\r\n");

  // Otherwise in UTF-8, with the console switched to UTF-8 right after @ECHO OFF.
  const std::string cjk = "C:\\\xE5\xB7\xA5\xE5\x85\xB7\\pressglow.exe";
  const std::string utf8Text = "@ECHO OFF\r\nchcp 65001 >NUL\r\n" + kHeader.substr(11) + "\"" + cjk + "\"\r\n";
  EXPECT_EQ(RestartBatchText(cjk, false, ToCp437), utf8Text);
  EXPECT_EQ(RestartBatchText(cjk, false), utf8Text);  // no encoder at hand
}

}  // namespace
