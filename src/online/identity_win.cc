/*
 * Gathers the values that name the client: registry text such as the machine's MachineGuid, a
 * locale name, and a line describing the operating system. OsDescription starts from RtlGetVersion
 * and, above version 6.1, takes kernel32.dll's product version instead. It then adds the native
 * architecture and hands the result to DescribeOs.
 */
#include "online/identity_win.h"

#include <stdexcept>
#include <vector>

#include "i18n/keyboard_locale_win.h"
#include "online/os_description.h"
#include "online/registry_win.h"
#include "ui/system_dll_win.h"
#include "ui/text_win.h"

namespace {

// Product version (major, minor, build) of a system file; false when unreadable.
bool ProductVersionOf(const std::wstring& path, int& major, int& minor, int& build) {
  DWORD handle = 0;
  const DWORD size = system_dll::GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return false;
  std::vector<unsigned char> buffer(size);
  if (!system_dll::GetFileVersionInfoW(path.c_str(), 0, size, buffer.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!system_dll::VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  // For a product version 10.0.19041.1, dwProductVersionMS is 0x000A0000, giving 10 and 0. The
  // high word of dwProductVersionLS gives 19041, and the fourth part is dropped.
  major = HIWORD(info->dwProductVersionMS);
  minor = LOWORD(info->dwProductVersionMS);
  build = HIWORD(info->dwProductVersionLS);
  return true;
}

// The true version numbers: GetVersionEx answers with the versions the
// manifest declares, RtlGetVersion (in every NT system) with the system's own.
OSVERSIONINFOEXW SystemVersion() {
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof version;
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto rtlGetVersion =
      ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
            : nullptr;
  // When ntdll lacks the function or the call fails, all numbers stay 0 and the product type is
  // workstation, so the system is not taken for a server.
  if (!rtlGetVersion || rtlGetVersion(&version) != 0) {
    version = OSVERSIONINFOEXW{};
    version.wProductType = VER_NT_WORKSTATION;
  }
  return version;
}

}  // namespace

std::string ReadRegistryText(HKEY root, const std::wstring& subKey, const std::wstring& valueName) {
  HKEY raw = nullptr;
  // KEY_WOW64_64KEY reads the 64-bit view even from a 32-bit process. A key that cannot be opened
  // gives an empty text.
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &raw) != ERROR_SUCCESS) return "";
  UniqueRegistryKey key(raw);
  std::string value;
  // Only a value of the wrong type throws; any other outcome returns whatever the read left in
  // value.
  if (ReadRegistryString(key.get(), valueName, value) == RegistryRead::WrongType) {
    throw std::runtime_error("The registry value is not a string");
  }
  return value;
}

std::string MachineId() {
  return ReadRegistryText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid");
}

std::string UserLocaleName(LCID startLocale) { return SupportedLocaleName(startLocale == 0 ? 1033 : startLocale); }

std::string OsDescription() {
  const OSVERSIONINFOEXW version = SystemVersion();
  OsVersionInfo info{};
  info.major = static_cast<int>(version.dwMajorVersion);
  info.minor = static_cast<int>(version.dwMinorVersion);
  info.build = static_cast<int>(version.dwBuildNumber);
  info.servicePack = version.wServicePackMajor;
  info.server = version.wProductType != VER_NT_WORKSTATION;
  info.r2 = GetSystemMetrics(SM_SERVERR2) != 0;

  // Above 6.1 the kernel library's product version is the reliable one.
  if (info.major > 6 || (info.major == 6 && info.minor > 1)) {
    wchar_t system[MAX_PATH] = L"";
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    int major = 0, minor = 0, build = 0;
    // The length check makes sure the directory fitted the buffer. When the file's version cannot
    // be read, RtlGetVersion's numbers stand.
    if (n > 0 && n < MAX_PATH && ProductVersionOf(std::wstring(system) + L"\\kernel32.dll", major, minor, build)) {
      info.major = major;
      info.minor = minor;
      info.build = build;
    }
  }

  SYSTEM_INFO system{};
  GetNativeSystemInfo(&system);
  // Every 64-bit architecture is a 64-bit edition, ARM64 included.
  info.x64 = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
             system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64 ||
             system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
  return DescribeOs(info);
}
