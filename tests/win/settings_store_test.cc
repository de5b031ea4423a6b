#include "settings/ini_store_win.h"

#include <gtest/gtest.h>

#include "settings/settings_values.h"
#include "win_test_support.h"

namespace {

TEST(IniSettingsStoreTest, CreatesOnFirstWriteAndReplacesInPlace) {
  const std::string folder = FreshFolder("ini-basic");
  const std::string path = folder + "\\settings.ini";
  WriteBytes(path, "; kept comment\r\n[Other]\r\nWidth=1\r\n");
  IniSettingsStore ini(path);
  EXPECT_FALSE(ini.ValueExists("Settings", "Width"));
  EXPECT_EQ(ini.ReadString("Settings", "Width", "dflt"), "dflt");

  ini.WriteString("Settings", "Width", "400");
  ini.WriteString("Settings", "Height", "");
  ini.WriteString("settings", "WIDTH", "500");  // names match without regard to case
  EXPECT_TRUE(ini.ValueExists("SETTINGS", "height"));  // present even when empty
  EXPECT_EQ(ReadInteger(ini, "Settings", "Width", 0), 500);
  EXPECT_EQ(ReadInteger(ini, "Other", "Width", 0), 1);

  const std::string text = ReadBytes(path);
  EXPECT_NE(text.find("; kept comment"), std::string::npos) << text;
  EXPECT_EQ(text.find("400"), std::string::npos) << text;  // replaced, not appended
}

TEST(IniSettingsStoreTest, ValuesAreTrimmedAndCutAt2047Characters) {
  const std::string folder = FreshFolder("ini-cut");
  const std::string path = folder + "\\settings.ini";
  const std::string longValue(3000, 'x');
  WriteBytes(path, "[Settings]\r\nFontName=   Tahoma  \r\nLong=" + longValue + "\r\n");
  IniSettingsStore ini(path);
  EXPECT_EQ(ini.ReadString("Settings", "FontName", ""), "Tahoma");
  EXPECT_EQ(ini.ReadString("Settings", "Long", "").size(), 2047u);
}

TEST(IniSettingsStoreTest, Utf16FileStaysUtf16) {
  const std::string folder = FreshFolder("ini-utf16");
  const std::string path = folder + "\\settings.ini";
  const std::wstring content = L"\xFEFF[Settings]\r\nFontName=Yu Gothic \x6E38\r\n";
  WriteBytes(path, std::string(reinterpret_cast<const char*>(content.data()), content.size() * 2));
  IniSettingsStore ini(path);
  EXPECT_EQ(ini.ReadString("Settings", "FontName", ""), "Yu Gothic \xE6\xB8\xB8");
  ini.WriteString("Settings", "LanguageFile", "T\xC3\xBCrk\xC3\xA7" "e.lang.txt");
  const std::string bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(ini.ReadString("Settings", "LanguageFile", ""), "T\xC3\xBCrk\xC3\xA7" "e.lang.txt");
}

TEST(IniSettingsStoreTest, RefusedWriteRaisesWithThePath) {
  const std::string folder = FreshFolder("ini-readonly");
  const std::string path = folder + "\\settings.ini";
  WriteBytes(path, "[Settings]\r\nLeft=5\r\n");
  // Root ignores permissions, so the file is made immutable on the host.
  ASSERT_TRUE(SetImmutable(path, true));
  IniSettingsStore ini(path);
  try {
    WriteInteger(ini, "Settings", "Left", 10);
    ADD_FAILURE() << "the write was not refused";
  } catch (const SettingsWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
  ASSERT_TRUE(SetImmutable(path, false));
  EXPECT_EQ(ReadInteger(ini, "Settings", "Left", 0), 5);  // nothing lost
}

// A settings file the program creates keeps font names in any script:
// Japanese, Chinese and Korean users pick such fonts.
TEST(IniSettingsStoreTest, NewFileKeepsFontNamesInAnyScript) {
  const std::string folder = FreshFolder("ini-new-unicode");
  const std::string path = folder + "\\settings.ini";
  const char* const names[] = {
      "\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA",              // Meiryo, in Japanese
      "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91",              // Microsoft YaHei, in Chinese
      "\xEB\xA7\x91\xEC\x9D\x80 \xEA\xB3\xA0\xEB\x94\x95",            // Malgun Gothic, in Korean
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    {
      IniSettingsStore ini(path);
      ini.WriteString("Settings", "FontName", name);
      ini.WriteString("Settings", "Width", "400");
    }
    IniSettingsStore reread(path);
    EXPECT_EQ(reread.ReadString("Settings", "FontName", ""), name);
    EXPECT_EQ(ReadInteger(reread, "Settings", "Width", 0), 400);
  }
  const std::string bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos) << "a second byte-order mark";
}

// A file written in the ANSI code page (by hand, or by an earlier version) is
// read as before and stays ANSI when the program writes to it.
TEST(IniSettingsStoreTest, ExistingAnsiFileIsReadAndNotConverted) {
  const std::string folder = FreshFolder("ini-ansi");
  const std::string path = folder + "\\settings.ini";
  const std::string ansi = "[Settings]\r\nFontName=Caf\xE9 Sans\r\nLeft=12\r\n";
  WriteBytes(path, ansi);
  wchar_t decoded[32] = L"";
  MultiByteToWideChar(CP_ACP, 0, "Caf\xE9 Sans", -1, decoded, 32);

  IniSettingsStore ini(path);
  EXPECT_EQ(ini.ReadString("Settings", "FontName", ""), Narrow(decoded));
  EXPECT_EQ(ReadInteger(ini, "Settings", "Left", 0), 12);
  ini.WriteString("Settings", "Top", "34");
  const std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes.rfind("[Settings]\r\nFontName=Caf\xE9 Sans\r\n", 0), 0u) << "the file was converted";
  EXPECT_NE(bytes.find("Top=34"), std::string::npos) << bytes;
  EXPECT_EQ(ReadInteger(ini, "Settings", "Top", 0), 34);
}

// A folder where no file can be made: the write is refused as any other,
// and nothing is left behind.
TEST(IniSettingsStoreTest, RefusedCreateRaisesWithThePath) {
  const std::string folder = FreshFolder("ini-no-create");
  const std::string path = folder + "\\settings.ini";
  ASSERT_TRUE(SetImmutable(folder, true));
  IniSettingsStore ini(path);
  EXPECT_THROW(ini.WriteString("Settings", "Left", "10"), SettingsWriteError);
  ASSERT_TRUE(SetImmutable(folder, false));
  EXPECT_EQ(GetFileAttributesW(Widen(path).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
