/*
 * Gives the rest of the program the version-resource and WinHTTP functions under namespace
 * system_dll, each resolved at run time from its DLL. On the first call a wrapper looks its export
 * up through Lookup and keeps the address in a function-local static; after that it forwards its
 * arguments unchanged. When the DLL or the export cannot be had, the wrapper sets the thread's
 * last error through MissingError and returns the real function's own failure value. Callers
 * therefore check results exactly as they would for the direct call.
 */
#include "ui/system_dll_win.h"

namespace {

// A DLL from the system folder, loaded on first use and kept for the life of
// the process (the update check's worker calls into it too). Nothing when
// the system refuses it.
HMODULE SystemModule(const wchar_t* name) {
  // LOAD_LIBRARY_SEARCH_SYSTEM32 limits the search to the system folder, so a DLL of the same name
  // beside the program or in the current directory is not loaded.
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE VersionDll() {
  // C++ initialises this static once, even when several threads call at the same time; a null
  // handle is kept too, so a refused DLL is not tried again.
  static const HMODULE module = SystemModule(L"version.dll");
  return module;
}

HMODULE WinHttpDll() {
  static const HMODULE module = SystemModule(L"winhttp.dll");
  return module;
}

// The address of a function of module, typed like the declaration F; null
// when the module or the function cannot be had.
template <typename F>
F* Lookup(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // GetProcAddress returns a generic FARPROC; the cast through void* gives the exact pointer type
  // F*, so each call is checked against the real declaration.
  return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Missing DLL or function: the call fails with this last error.
DWORD MissingError(HMODULE module) { return module ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND; }

}  // namespace

// Each wrapper looks its function up once; fail is what the function returns on failure.
#define PRESSGLOW_SYSTEM_CALL(dll, function, fail, ...)                          \
  static const auto target = Lookup<decltype(::function)>(dll(), #function); \
  if (!target) {                                                               \
    SetLastError(MissingError(dll()));                                         \
    return fail;                                                               \
  }                                                                            \
  return target(__VA_ARGS__)

namespace system_dll {

DWORD GetFileVersionInfoSizeW(LPCWSTR filename, LPDWORD handle) {
  // decltype(::function) names the Windows declaration in the global namespace rather than this
  // wrapper of the same name, and #function gives the export name to look up. Here 0 is the
  // failure value, as for the real size function.
  PRESSGLOW_SYSTEM_CALL(VersionDll, GetFileVersionInfoSizeW, 0, filename, handle);
}

BOOL GetFileVersionInfoW(LPCWSTR filename, DWORD handle, DWORD length, LPVOID data) {
  PRESSGLOW_SYSTEM_CALL(VersionDll, GetFileVersionInfoW, FALSE, filename, handle, length, data);
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  PRESSGLOW_SYSTEM_CALL(VersionDll, VerQueryValueW, FALSE, block, subBlock, buffer, length);
}

BOOL WinHttpCloseHandle(HINTERNET handle) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpCloseHandle, FALSE, handle);
}

HINTERNET WinHttpConnect(HINTERNET session, LPCWSTR server, INTERNET_PORT port, DWORD reserved) {
  // Wrappers of functions that return handles fail with nullptr, as WinHttpConnect itself does.
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpConnect, nullptr, session, server, port, reserved);
}

BOOL WinHttpCrackUrl(LPCWSTR url, DWORD length, DWORD flags, LPURL_COMPONENTS components) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpCrackUrl, FALSE, url, length, flags, components);
}

HINTERNET WinHttpOpen(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpOpen, nullptr, agent, accessType, proxy, proxyBypass, flags);
}

HINTERNET WinHttpOpenRequest(HINTERNET connection, LPCWSTR verb, LPCWSTR objectName, LPCWSTR version,
                             LPCWSTR referrer, LPCWSTR* acceptTypes, DWORD flags) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpOpenRequest, nullptr, connection, verb, objectName, version, referrer,
                        acceptTypes, flags);
}

BOOL WinHttpQueryDataAvailable(HINTERNET request, LPDWORD available) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpQueryDataAvailable, FALSE, request, available);
}

BOOL WinHttpQueryHeaders(HINTERNET request, DWORD infoLevel, LPCWSTR name, LPVOID buffer, LPDWORD bufferLength,
                         LPDWORD index) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpQueryHeaders, FALSE, request, infoLevel, name, buffer, bufferLength,
                        index);
}

BOOL WinHttpReadData(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read) {
  // All WinHTTP wrappers share the one cached winhttp.dll handle, so only the first call loads it.
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpReadData, FALSE, request, buffer, toRead, read);
}

BOOL WinHttpReceiveResponse(HINTERNET request, LPVOID reserved) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpReceiveResponse, FALSE, request, reserved);
}

BOOL WinHttpSendRequest(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                        DWORD optionalLength, DWORD totalLength, DWORD_PTR context) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpSendRequest, FALSE, request, headers, headersLength, optional,
                        optionalLength, totalLength, context);
}

BOOL WinHttpSetOption(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpSetOption, FALSE, handle, option, buffer, length);
}

BOOL WinHttpSetTimeouts(HINTERNET handle, int resolve, int connect, int send, int receive) {
  PRESSGLOW_SYSTEM_CALL(WinHttpDll, WinHttpSetTimeouts, FALSE, handle, resolve, connect, send, receive);
}

}  // namespace system_dll

#undef PRESSGLOW_SYSTEM_CALL
