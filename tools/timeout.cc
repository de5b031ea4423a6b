// A stand-in for Windows' timeout.exe, which Wine lacks: "timeout N" waits N
// seconds. The restart tests put it into the test prefix's system32.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[argc - 1]) : 1;
  Sleep(static_cast<DWORD>(seconds > 0 ? seconds : 0) * 1000);
  return 0;
}
