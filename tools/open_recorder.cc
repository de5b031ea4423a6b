// Stands in for the browser in the online tests: the test registers it as the
// handler of http and https addresses, and it appends each address it is asked
// to open to the file named first on its command line.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count < 3) return 1;
  const int size = WideCharToMultiByte(CP_UTF8, 0, args[2], -1, nullptr, 0, nullptr, nullptr);
  std::string line(size > 0 ? static_cast<size_t>(size - 1) : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, args[2], -1, line.data(), size, nullptr, nullptr);
  line += '\n';
  if (FILE* f = _wfopen(args[1], L"ab")) {
    fwrite(line.data(), 1, line.size(), f);
    fclose(f);
  }
  LocalFree(args);
  return 0;
}
