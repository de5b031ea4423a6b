/*
 * Tests how version resources are read from executables that the build puts beside the test
 * program. String fields come from the first translation's string table. The fixed file version's
 * most significant word is shown as major.minor, and a caption joins company and product. A
 * missing file or resource raises OsError.
 */
#include "about/version_info_win.h"

#include <gtest/gtest.h>

#include "win_test_support.h"

namespace {

TEST(VersionInfoTest, ProgramOwnResource) {
  const std::string program = BuildFolder() + "\\pressglow.exe";
  TEXEVersionData data;
  ReadEXEVersionData(program, data);
  EXPECT_EQ(data.CompanyName, "ZORVATE");
  EXPECT_EQ(data.ProductName, "Pressglow");
  EXPECT_EQ(data.FileDescription, "Pressglow");
  EXPECT_EQ(data.InternalName, "Pressglow");
  EXPECT_EQ(data.FileVersion, "3.1.0.0");
  EXPECT_EQ(data.ProductVersion, "3.1.0.0");
  EXPECT_EQ(VersionText(FixedFileVersionMs(program)), "3.1");
  EXPECT_EQ(CaptionOf(data.CompanyName, data.ProductName), "ZORVATE - Pressglow");
}

TEST(VersionInfoTest, FirstTranslationPicksTheStringTable) {
  const std::string fixture = BuildFolder() + "\\fixture_version_de.exe";
  TEXEVersionData data;
  ReadEXEVersionData(fixture, data);
  // Only the first translation's table is read, and a string absent from it, such as FileVersion
  // here, stays empty.
  EXPECT_EQ(data.CompanyName, "Beispiel GmbH");  // table 040704B0, not the second one
  EXPECT_EQ(data.ProductName, "Tastenanzeige");
  EXPECT_EQ(data.FileVersion, "");
  EXPECT_EQ(VersionText(FixedFileVersionMs(fixture)), "3.10");
  // The key is the language, then the code page, each as four uppercase hex digits: 0x0407 and
  // 0x04B0 give "040704B0".
  EXPECT_EQ(VersionStringTableKey(0x0407, 0x04B0), "040704B0");
  EXPECT_EQ(VersionStringTableKey(0x0409, 0x04E4), "040904E4");
}

TEST(VersionInfoTest, MissingCompanyNameLeavesItEmpty) {
  const std::string fixture = BuildFolder() + "\\fixture_version_no_company.exe";
  TEXEVersionData data;
  data.Comments = "kept";
  ReadEXEVersionData(fixture, data);
  EXPECT_EQ(data.CompanyName, "");
  EXPECT_EQ(data.ProductName, "Pressglow");
  EXPECT_EQ(data.Comments, "kept");  // a missing string leaves its field as it was
  // An empty company still keeps the " - " separator.
  EXPECT_EQ(CaptionOf(data.CompanyName, data.ProductName), " - Pressglow");
  EXPECT_EQ(VersionText(FixedFileVersionMs(fixture)), "3.1");
}

TEST(VersionInfoTest, FileWithoutVersionResourceRaisesTheSystemError) {
  const std::string fixture = BuildFolder() + "\\fixture_version_none.exe";
  TEXEVersionData data;
  try {
    ReadEXEVersionData(fixture, data);
    FAIL() << "no error raised";
  } catch (const OsError& e) {
    // Only the prefix is compared, because the system's own message text follows it.
    const std::string expected = "System Error.  Code: " + std::to_string(e.Code()) + ".\r\n";
    EXPECT_NE(e.Code(), 0u);
    EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
  }
  // With no resource, FixedFileVersionMs returns 0xFFFFFFFF, and VersionText splits that into two
  // 0xFFFF halves, 65535 each.
  EXPECT_EQ(FixedFileVersionMs(fixture), 0xFFFFFFFFu);
  EXPECT_EQ(VersionText(0xFFFFFFFFu), "65535.65535");
}

TEST(VersionInfoTest, MissingFileRaisesToo) {
  TEXEVersionData data;
  EXPECT_THROW(ReadEXEVersionData(BuildFolder() + "\\no such file.exe", data), OsError);
}

TEST(VersionInfoTest, ErrorTextWithoutCode) {
  // Code 0 gives a fixed sentence with no code. Any other code gives the prefix followed by the
  // given text.
  EXPECT_EQ(OsErrorText(0, ""), "A call to an OS function failed");
  EXPECT_EQ(OsErrorText(1813, "The specified resource type cannot be found in the image file."),
            "System Error.  Code: 1813.\r\nThe specified resource type cannot be found in the image file.");
}

}  // namespace
