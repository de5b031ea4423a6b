/*
 * Shows an error text in an ownerless, task-modal message box.
 */
#include "ui/error_report_win.h"

#include <windows.h>

#include "ui/text_win.h"

void ShowErrorReport(const std::string& message) {
  MessageBoxW(nullptr, Widen(message).c_str(), L"Pressglow", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
