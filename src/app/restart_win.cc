/*
 * Restarts the program by writing start.bat into the data folder, launching it hidden, and then
 * leaving through the message loop so the batch file can start the new copy. The batch text comes
 * from RestartBatchText, which gets ToOem as its OEM encoder and IsVistaOrLater to decide on the
 * wait line. Failures to write or to start the file are thrown as runtime_error, with the system's
 * message.
 */
#include "app/restart_win.h"

#include <shellapi.h>

#include <optional>
#include <stdexcept>

#include "about/version_info_win.h"
#include "app/restart_batch.h"
#include "settings/data_folder_win.h"
#include "ui/text_win.h"

namespace {

// UTF-8 to the console's OEM code page, when every character has an exact form there.
std::optional<std::string> ToOem(std::string_view utf8) {
  const std::wstring wide = Widen(utf8);
  // Empty text converts to empty text here, since WideCharToMultiByte rejects a zero length.
  if (wide.empty()) return std::string();
  BOOL usedDefault = FALSE;
  // This first pass only measures the size. With WC_NO_BEST_FIT_CHARS allowing no near matches,
  // usedDefault is set when any character had to be replaced.
  const int n = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, &usedDefault);
  if (usedDefault) return std::nullopt;
  return out;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    throw std::runtime_error("Cannot create file \"" + path + "\". " + SystemErrorMessage(code));
  }
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // The error is read before CloseHandle, which could overwrite it.
  const DWORD code = GetLastError();
  CloseHandle(file);
  if (!ok || written != bytes.size()) {
    throw std::runtime_error("Cannot create file \"" + path + "\". " + SystemErrorMessage(code));
  }
}

}  // namespace

bool IsVistaOrLater() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  // A failed query counts as Vista or later, so the wait line is kept.
  if (!GetVersionExW(&info)) return true;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return info.dwMajorVersion > 5;
}

void RestartApplication(HWND owner, const std::string& dataFolder) {
  const std::string folder = WithTrailingBackslash(dataFolder);
  const std::string batch = folder + "start.bat";
  WriteWholeFile(batch, RestartBatchText(ProgramFilePath(), IsVistaOrLater(), ToOem));
  // Cleared so that, when ShellExecuteW fails without setting an error, its returned code is
  // reported instead.
  SetLastError(ERROR_SUCCESS);
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, L"open", Widen(batch).c_str(), nullptr, Widen(dataFolder).c_str(), SW_HIDE));
  if (started <= 32) {
    // Nothing would start the program again: it stays running and says why.
    const DWORD code = GetLastError();
    throw std::runtime_error("Cannot start \"" + batch + "\". " +
                             SystemErrorMessage(code != ERROR_SUCCESS ? code : static_cast<DWORD>(started)));
  }
  // Leave through the message loop: the batch file waits a second before it starts the new copy.
  PostQuitMessage(0);
}
