#pragma once
#include <windows.h>

#include <string>

// True on Windows Vista and later (major version above 5).
bool IsVistaOrLater();

// Writes start.bat into the data folder, starts it hidden and ends the
// program; the batch file starts the program again a second later. Throws
// when the batch file cannot be written or started: the program then keeps
// running.
void RestartApplication(HWND owner, const std::string& dataFolder);
