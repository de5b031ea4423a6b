#include <windows.h>
#include <commctrl.h>

#include "app/app_form_win.h"
#include "ui/dialog_win.h"

// Program entry: one instance per user session, then the message loop.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Every DLL loaded from now on, by this program or by the system on its
  // behalf, comes from the system folder: never from the program's folder
  // (a Downloads folder) or the current one.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  // The handle is never closed: the system releases the mutex when the process ends.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, L"ZORVATE_Pressglow");
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 0;

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);

  UINT exitCode = 0;
  {
    TAppForm appForm;
    if (!appForm.Create()) return 1;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (ModelessDialog::RouteDialogMessage(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    exitCode = static_cast<UINT>(msg.wParam);
  }
  // The update check's worker may still wait on the network. Ending the
  // process here stops it before anything else happens; returning would
  // destroy the process-wide objects (the loaded language) while it may
  // still read them. Every setting is already on disk.
  ExitProcess(exitCode);
}
