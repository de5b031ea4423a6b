#pragma once
#include <memory>
#include <string>

#include "ui/gdi_win.h"
#include "ui/window_win.h"

// Base of the modeless dialogs opened from the popup menu. Each click makes a
// new one; it frees itself after it closes, on a later turn of the message
// loop, never inside one of its own messages.
class ModelessDialog : public Window {
 public:
  // Takes ownership of a new dialog; it lives until it closes.
  static ModelessDialog* Open(std::unique_ptr<ModelessDialog> dialog);
  // Gives Tab, Enter and Esc to the dialog the message is for; true when handled.
  static bool RouteDialogMessage(MSG& msg);
  // The window whose queue frees closed dialogs (the hidden application window).
  static void SetReaper(HWND reaper);
  // Called by the reaper window for the message below.
  static void Release(ModelessDialog* dialog);
  static constexpr UINT kReleaseMessage = WM_APP + 0x40;

  // Hides the dialog and schedules its deletion.
  void Close();

  int Dpi() const { return dpi_; }
  int Scale(int value96) const { return MulDiv(value96, dpi_, 96); }
  HFONT DialogFont() const { return font_.get(); }

 protected:
  // Creates a window centred on the monitor of the cursor, with a client
  // area of the given size in 96-dpi pixels scaled to that monitor, and a
  // Tahoma 8-point font for its controls.
  bool CreateDialogWindow(const wchar_t* className, const std::string& title, int clientWidth96,
                          int clientHeight96, DWORD style, DWORD exStyle);
  // Creates a child control with the dialog font; positions in 96-dpi pixels.
  HWND AddControl(const wchar_t* className, const std::string& text, DWORD style, int x, int y, int width,
                  int height, int id, DWORD exStyle = 0);
  // Runs after creation and after a change of DPI; lays the controls out.
  virtual void OnDpiChanged() {}
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  int dpi_ = 96;
  UniqueFont font_;
};
