#pragma once
#include <windows.h>
#include <winhttp.h>

// Functions of DLLs that are not KnownDLLs (version.dll, winhttp.dll), loaded
// at run time from the system folder only. A static import of such a DLL
// would be looked up beside the program first, where a web page may have
// dropped one into a Downloads folder. Each wrapper has the signature of the
// function it stands for; when the DLL or the function cannot be had it fails
// the way the function does, with ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND
// as the last error.
namespace system_dll {

DWORD GetFileVersionInfoSizeW(LPCWSTR filename, LPDWORD handle);
BOOL GetFileVersionInfoW(LPCWSTR filename, DWORD handle, DWORD length, LPVOID data);
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);

BOOL WinHttpCloseHandle(HINTERNET handle);
HINTERNET WinHttpConnect(HINTERNET session, LPCWSTR server, INTERNET_PORT port, DWORD reserved);
BOOL WinHttpCrackUrl(LPCWSTR url, DWORD length, DWORD flags, LPURL_COMPONENTS components);
HINTERNET WinHttpOpen(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);
HINTERNET WinHttpOpenRequest(HINTERNET connection, LPCWSTR verb, LPCWSTR objectName, LPCWSTR version,
                             LPCWSTR referrer, LPCWSTR* acceptTypes, DWORD flags);
BOOL WinHttpQueryDataAvailable(HINTERNET request, LPDWORD available);
BOOL WinHttpQueryHeaders(HINTERNET request, DWORD infoLevel, LPCWSTR name, LPVOID buffer, LPDWORD bufferLength,
                         LPDWORD index);
BOOL WinHttpReadData(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read);
BOOL WinHttpReceiveResponse(HINTERNET request, LPVOID reserved);
BOOL WinHttpSendRequest(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                        DWORD optionalLength, DWORD totalLength, DWORD_PTR context);
BOOL WinHttpSetOption(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length);
BOOL WinHttpSetTimeouts(HINTERNET handle, int resolve, int connect, int send, int receive);

}  // namespace system_dll
