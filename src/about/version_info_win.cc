/*
 * Loads a file's version resource into a buffer, then queries either the first translation's
 * string table or the fixed file info, and turns system error codes into text. On failure,
 * ReadEXEVersionData throws OsError through RaiseLastOsError, which must run straight after the
 * failing call while GetLastError still holds its code. FixedFileVersionMs returns 0xFFFFFFFF
 * instead of throwing.
 */
#include "about/version_info_win.h"

#include <windows.h>

#include <vector>

#include "ui/system_dll_win.h"
#include "ui/text_win.h"

std::string SystemErrorMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its pointer through the address
  // of buffer, hence the cast; language 0 lets the system choose the language.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  // The loop above strips the trailing line break and spaces that system messages end with.
  return Narrow(text);
}

namespace {

[[noreturn]] void RaiseLastOsError() {
  const DWORD code = GetLastError();
  throw OsError(code, SystemErrorMessage(code));
}

}  // namespace

void ReadEXEVersionData(const std::string& fileName, TEXEVersionData& data) {
  const std::wstring path = Widen(fileName);
  DWORD handle = 0;
  const DWORD size = system_dll::GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) RaiseLastOsError();
  // A size of 0 was rejected above, so the buffer has at least one byte.
  std::vector<unsigned char> buffer(size);
  if (!system_dll::GetFileVersionInfoW(path.c_str(), 0, size, buffer.data())) RaiseLastOsError();

  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT length = 0;
  // The translation table is an array of language and code-page pairs; only the first pair is
  // used.
  if (!system_dll::VerQueryValueW(buffer.data(), L"\\VarFileInfo\\Translation\\", reinterpret_cast<void**>(&translations),
                      &length) ||
      !translations || length < sizeof(Translation)) {
    // A failed or too short query may leave the last error at success; a specific code is set so
    // that OsError gets a real code rather than 0 and the generic text.
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    RaiseLastOsError();
  }
  const std::wstring prefix =
      L"\\StringFileInfo\\" + Widen(VersionStringTableKey(translations->language, translations->codePage)) + L"\\";

  // Each string name is paired with a pointer to member, so one loop fills every field of data.
  const struct {
    const wchar_t* name;
    std::string TEXEVersionData::*field;
  } fields[] = {
      {L"CompanyName", &TEXEVersionData::CompanyName},
      {L"FileDescription", &TEXEVersionData::FileDescription},
      {L"FileVersion", &TEXEVersionData::FileVersion},
      {L"InternalName", &TEXEVersionData::InternalName},
      {L"LegalCopyright", &TEXEVersionData::LegalCopyright},
      {L"LegalTrademarks", &TEXEVersionData::LegalTrademarks},
      {L"OriginalFileName", &TEXEVersionData::OriginalFileName},
      {L"ProductName", &TEXEVersionData::ProductName},
      {L"ProductVersion", &TEXEVersionData::ProductVersion},
      {L"Comments", &TEXEVersionData::Comments},
      {L"PrivateBuild", &TEXEVersionData::PrivateBuild},
      {L"SpecialBuild", &TEXEVersionData::SpecialBuild},
  };
  for (const auto& f : fields) {
    wchar_t* value = nullptr;
    UINT valueLength = 0;
    // A missing name fails the query and leaves the field as the caller had it.
    if (system_dll::VerQueryValueW(buffer.data(), (prefix + f.name).c_str(), reinterpret_cast<void**>(&value), &valueLength) &&
        value) {
      // The value is zero-terminated; the reported length is not relied on.
      data.*f.field = Narrow(value);
    }
  }
}

uint32_t FixedFileVersionMs(const std::string& fileName) {
  const std::wstring path = Widen(fileName);
  DWORD handle = 0;
  const DWORD size = system_dll::GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return 0xFFFFFFFFu;
  std::vector<unsigned char> buffer(size);
  if (!system_dll::GetFileVersionInfoW(path.c_str(), 0, size, buffer.data())) return 0xFFFFFFFFu;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The path "\\" gives the root VS_FIXEDFILEINFO; the length check rejects a block that is too
  // short.
  if (!system_dll::VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return 0xFFFFFFFFu;
  }
  // The high word is the major version and the low word the minor.
  return info->dwFileVersionMS;
}

std::string ProgramFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // When the path does not fit, it is truncated and n equals the buffer size; otherwise the
    // buffer doubles, from 260 to 520 and on. A failure returns 0, which gives an empty path.
    if (n < path.size()) {
      path.resize(n);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}
