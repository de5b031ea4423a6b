// The client's identity values and the update check's registry state, on
// the real registry and locale calls.
#include <gtest/gtest.h>

#include <regex>

#include "online/identity_win.h"
#include "online/update_checker_win.h"
#include "online/update_store_win.h"
#include "ui/text_win.h"

namespace {

// Every test here works under this HKEY_CURRENT_USER subtree and deletes it when done; kCompany
// and kProduct lead the update store to a key inside the same tree, as the path checked below
// shows.
const wchar_t kTestRoot[] = L"Software\\PressglowTests";
const char kCompany[] = "PressglowTests";
const char kProduct[] = "UpdateState";

// Creates the key if needed and writes one value of any type; a failed create ends only this
// helper, through ASSERT_EQ, and the test goes on.
void SetValue(const std::wstring& subKey, const wchar_t* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
}

void SetText(const std::wstring& subKey, const wchar_t* name, const std::wstring& text) {
  // The size is in bytes and counts the closing null, so L"x" takes (1 + 1) * 2 = 4 bytes.
  SetValue(subKey, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

TEST(MachineId, StringMissingValueAndValueOfAnotherType) {
  // Clears leftovers from an earlier run so the first read finds no key.
  RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
  const std::wstring key = std::wstring(kTestRoot) + L"\\Cryptography";
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, key, L"MachineGuid"), "");  // no key
  SetText(key, L"Other", L"x");
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, key, L"MachineGuid"), "");  // no value
  SetText(key, L"MachineGuid", L"1b4e28ba-2fa1-11d2-883f-0016d3cca427");
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, key, L"MachineGuid"), "1b4e28ba-2fa1-11d2-883f-0016d3cca427");
  const DWORD number = 7;
  SetValue(key, L"MachineGuid", REG_DWORD, &number, sizeof number);
  // A value of another type throws, while a missing key or value reads as empty text.
  EXPECT_THROW(ReadRegistryText(HKEY_CURRENT_USER, key, L"MachineGuid"), std::runtime_error);
  RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);

  // The machine's own value is sent exactly as stored.
  HKEY machine = nullptr;
  // KEY_WOW64_64KEY opens the 64-bit view of the registry; when the key or value cannot be read,
  // the comparison is left out.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0, KEY_READ | KEY_WOW64_64KEY,
                    &machine) == ERROR_SUCCESS) {
    wchar_t stored[100] = L"";
    // Byte count of the buffer, 200 for 100 wide characters.
    DWORD size = sizeof stored;
    if (RegQueryValueExW(machine, L"MachineGuid", nullptr, nullptr, reinterpret_cast<BYTE*>(stored), &size) ==
        ERROR_SUCCESS) {
      EXPECT_EQ(MachineId(), Narrow(stored));
    }
    RegCloseKey(machine);
  }
}

TEST(UserLocaleName, SupportedLocalesAndOthers) {
  EXPECT_EQ(UserLocaleName(1033), "en-US");
  EXPECT_EQ(UserLocaleName(0), "en-US");   // no locale reported
  EXPECT_EQ(UserLocaleName(0x0407), "de-DE");
  // The sort order lives above the low 16 bits, so 0x10407 is not matched to de-DE and falls to
  // the same "xx" as an unknown identifier.
  EXPECT_EQ(UserLocaleName(0x10407), "xx");  // German with the phone-book sort order
  EXPECT_EQ(UserLocaleName(0x7FFF), "xx");
}

TEST(OsDescription, DescribesTheRunningSystem) {
  const std::string text = OsDescription();
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(Windows[^(]* \(Version \d+\.\d+, Build \d+, 64-bit Edition\))")))
      << text;
}

TEST(FormatToday, UsesTheGivenShortDateFormat) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char expected[16];
  // The expected text zero-pads to four, two and two digits, as the format "yyyy-MM-dd" asks.
  snprintf(expected, sizeof expected, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
  EXPECT_EQ(FormatToday("yyyy-MM-dd"), expected);
  // Even an empty format yields some text.
  EXPECT_FALSE(FormatToday("").empty());
}

// The worker's environment with the network replaced by a recorder: no
// request can leave, and the test sees whether one would have.
class RecordingEnvironment : public Win32UpdateEnvironment {
 public:
  RecordingEnvironment() : Win32UpdateEnvironment(kCompany, kProduct, 1033, "yyyy-MM-dd", nullptr) {}
  int posts = 0;
  // Counts each attempt and fails it as if offline, so RunUpdateCheck meets a failure on every
  // post.
  std::string PostForm(const std::string&, const std::vector<std::string>&, int) override {
    ++posts;
    throw std::runtime_error("offline");
  }
};

// Opens the store anew on each call and turns the read result into a marker, so one EXPECT_EQ
// tells a value, a wrong type, a missing value and a missing store apart.
std::string Stored(const char* name) {
  auto store = RegistryUpdateStore::Open(kCompany, kProduct);
  std::string value;
  if (!store) return "<no store>";
  switch (store->ReadText(name, value)) {
    case UpdateStateStore::ReadResult::Found:
      return value;
    case UpdateStateStore::ReadResult::WrongType:
      return "<wrong type>";
    default:
      return "<missing>";
  }
}

TEST(UpdateState, FirstStartUpgradeAndCountOfAnotherType) {
  const std::wstring keyPath = UpdateStateKeyPath(kCompany, kProduct);
  EXPECT_EQ(keyPath, L"Software\\PressglowTests\\UpdateState\\Settings");
  const UpdateCheckRequest request{"PressglowTests - UpdateState", "3.1", "127.0.0.1"};

  // First start: the key is made, the run counted, and a request tried.
  RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
  {
    RecordingEnvironment env;
    UpdateCheckOutcome outcome;
    RunUpdateCheck(env, request, outcome);
    // Both posts fail, yet the check counts as done and the store stays open in outcome.
    EXPECT_EQ(env.posts, 2);  // https, then http
    EXPECT_TRUE(outcome.CheckDone.load());
    EXPECT_NE(outcome.Store, nullptr);
    EXPECT_EQ(Stored("HowMany"), "1");
    EXPECT_EQ(Stored("InstalledVersion"), "3.1");
    EXPECT_EQ(Stored("LastUpdateCheck"), "<missing>");
    // The menu item writes through the store the worker left open.
    std::string message;
    EXPECT_TRUE(outcome.Store->WriteText("ShowUpdate", "0", message));
    EXPECT_EQ(Stored("ShowUpdate"), "0");
  }

  // An upgrade restarts the count.
  SetText(keyPath, L"InstalledVersion", L"3.0");
  SetText(keyPath, L"HowMany", L"7");
  SetText(keyPath, L"ShowUpdate", L"1");
  {
    RecordingEnvironment env;
    UpdateCheckOutcome outcome;
    RunUpdateCheck(env, request, outcome);
    EXPECT_EQ(Stored("HowMany"), "1");
    EXPECT_EQ(Stored("InstalledVersion"), "3.1");
  }

  // A count stored as a number ends the run before anything is sent.
  const DWORD count = 4;
  // A REG_DWORD count reads as WrongType: the worker ends without finishing the check, and neither
  // value is rewritten.
  SetValue(keyPath, L"HowMany", REG_DWORD, &count, sizeof count);
  SetText(keyPath, L"InstalledVersion", L"3.0");
  {
    RecordingEnvironment env;
    UpdateCheckOutcome outcome;
    RunUpdateCheck(env, request, outcome);
    EXPECT_EQ(env.posts, 0);
    EXPECT_FALSE(outcome.CheckDone.load());
    EXPECT_TRUE(outcome.WorkerEnded.load());
    EXPECT_EQ(Stored("HowMany"), "<wrong type>");
    EXPECT_EQ(Stored("InstalledVersion"), "3.0");
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
}

TEST(UpdateState, NoKeyWithoutNamesFromTheVersionResource) {
  // An empty company or product name yields no store at all.
  EXPECT_EQ(RegistryUpdateStore::Open("", "Pressglow"), nullptr);
  EXPECT_EQ(RegistryUpdateStore::Open("ZORVATE", ""), nullptr);
}

}  // namespace
