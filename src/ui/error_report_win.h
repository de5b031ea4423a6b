#pragma once
#include <string>

// The application's default error report: a message box with the text; the
// program goes on afterwards.
void ShowErrorReport(const std::string& message);
