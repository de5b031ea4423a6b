#include "app/application_win.h"

bool ApplicationWindow::Create() {
  return CreateWindowOf({L"TApplication"}, WS_EX_TOOLWINDOW, WS_POPUP, L"Pressglow", 0, 0, 0, 0, nullptr);
}
