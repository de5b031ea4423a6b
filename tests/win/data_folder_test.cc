/*
 * Tests where settings are kept. The program folder is used if it is writable, probed by creating
 * and removing chk.tmp. Otherwise a per-user folder of company and product names under the
 * application-data folder is used, created on demand. The helpers find the real application-data
 * folder and remove the two per-user folders around tests that create them.
 */
#include "settings/data_folder_win.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "win_test_support.h"

namespace {

// The buffer starts empty, so a failed lookup yields an empty string.
std::string AppDataFolder() {
  wchar_t path[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
  return Narrow(path);
}

// RemoveDirectoryW removes only empty folders, so the product folder has to go before the company
// folder. Failures are ignored, which lets tests call this when nothing exists.
void RemovePerUserFolders() {
  const std::string company = AppDataFolder() + "\\ZORVATE";
  RemoveDirectoryW(Widen(company + "\\Pressglow").c_str());
  RemoveDirectoryW(Widen(company).c_str());
}

// The probe must leave no chk.tmp behind. A writable folder is returned with exactly one trailing
// backslash.
TEST(DataFolderTest, WritableProgramFolderIsUsedAndTheProbeLeavesNothing) {
  const std::string folder = FreshFolder("probe-writable");
  EXPECT_TRUE(IsFolderWritable(folder));
  EXPECT_EQ(GetFileAttributesW(Widen(folder + "\\chk.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ChooseDataFolder(folder, "ZORVATE", "Pressglow"), folder + "\\");
  EXPECT_TRUE(IsFolderWritable(folder + "\\"));  // a trailing separator is not doubled
}

// An existing chk.tmp makes the folder count as not writable, and its contents stay as they were.
// The per-user folder is created, and a second call finds and returns it again.
TEST(DataFolderTest, ExistingProbeFileSendsSettingsToThePerUserFolder) {
  RemovePerUserFolders();
  const std::string folder = FreshFolder("probe-existing");
  WriteBytes(folder + "\\chk.tmp", "someone else's");
  EXPECT_FALSE(IsFolderWritable(folder));
  const std::string expected = AppDataFolder() + "\\ZORVATE\\Pressglow\\";
  EXPECT_EQ(ChooseDataFolder(folder, "ZORVATE", "Pressglow"), expected);
  const DWORD attributes = GetFileAttributesW(Widen(expected).c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(ReadBytes(folder + "\\chk.tmp"), "someone else's");  // left untouched
  // Asking again, with the folders already there, gives the same answer.
  EXPECT_EQ(ChooseDataFolder(folder, "ZORVATE", "Pressglow"), expected);
  RemovePerUserFolders();
}

// Both calls run while the folder is locked, and the lock is lifted before the checks so the
// folder can be cleaned up.
TEST(DataFolderTest, UnwritableProgramFolderCreatesThePerUserFolders) {
  RemovePerUserFolders();
  const std::string folder = FreshFolder("probe-readonly");
  ASSERT_TRUE(SetImmutable(folder, true));
  const bool writable = IsFolderWritable(folder);
  const std::string chosen = ChooseDataFolder(folder, "ZORVATE", "Pressglow");
  ASSERT_TRUE(SetImmutable(folder, false));
  EXPECT_FALSE(writable);
  EXPECT_EQ(chosen, AppDataFolder() + "\\ZORVATE\\Pressglow\\");
  RemovePerUserFolders();
}

// Empty names, "." or "..", and names with separators fall back to the default company or product
// names. An empty or relative base falls back to the temp folder. Each chosen folder must exist
// afterwards.
TEST(DataFolderTest, PerUserFolderIsNeverARootOrTheBareBase) {
  const std::string base = FreshFolder("per-user-base");
  wchar_t tempPath[MAX_PATH + 1] = L"";
  GetTempPathW(MAX_PATH + 1, tempPath);
  std::string temp = Narrow(tempPath);
  // GetTempPathW ends its result with a backslash. Dropping it lets the expected paths join with a
  // single one.
  temp.pop_back();  // its trailing backslash
  struct Case {
    const char* what;
    std::string appData, company, product, expected;
  };
  const Case cases[] = {
      {"names as given", base, "Acme", "Tool", base + "\\Acme\\Tool\\"},
      {"trailing backslash on the base", base + "\\", "Acme", "Tool", base + "\\Acme\\Tool\\"},
      {"no company", base, "", "Tool", base + "\\ZORVATE\\Tool\\"},
      {"no product", base, "Acme", "", base + "\\Acme\\Pressglow\\"},
      {"neither", base, "", "", base + "\\ZORVATE\\Pressglow\\"},
      {"dot names", base, "..", ".", base + "\\ZORVATE\\Pressglow\\"},
      {"names with separators", base, "..\\..", "a/b:c", base + "\\ZORVATE\\Pressglow\\"},
      {"no application-data folder", "", "Acme", "Tool", temp + "\\Acme\\Tool\\"},
      {"relative base", "AppData", "Acme", "Tool", temp + "\\Acme\\Tool\\"},
  };
  for (const Case& c : cases) {
    const std::string chosen = ChooseDataFolderIn("C:\\Program", c.appData, c.company, c.product);
    EXPECT_EQ(chosen, c.expected) << c.what;
    const DWORD attributes = GetFileAttributesW(Widen(chosen).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << c.what;
  }
  // The temp-based folders are removed inner first, since only empty folders can be removed.
  RemoveDirectoryW(Widen(temp + "\\Acme\\Tool").c_str());
  RemoveDirectoryW(Widen(temp + "\\Acme").c_str());
}

// Taking the folder of a file at a drive's root keeps "C:\", and adding a trailing backslash to it
// does not double the separator.
TEST(DataFolderTest, FolderOfKeepsTheDriveRoot) {
  EXPECT_EQ(FolderOf("C:\\Tools\\pressglow.exe"), "C:\\Tools");
  EXPECT_EQ(FolderOf("C:\\pressglow.exe"), "C:\\");
  EXPECT_EQ(WithTrailingBackslash("C:\\"), "C:\\");
}

}  // namespace
