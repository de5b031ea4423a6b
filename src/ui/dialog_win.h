#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/font_description.h"
#include "ui/gdi_win.h"
#include "ui/window_win.h"

// Base of every dialog window, modal or not: one DPI for its size, its fonts
// and its images. The window opens on the monitor of the cursor at that
// monitor's DPI; its controls are laid out in 96-dpi pixels scaled to it.
// When the window moves to a monitor with another DPI (WM_DPICHANGED), every
// control gets its font at the new DPI before the old font is freed, the
// frame is fitted to the scaled client area at the suggested place, and
// OnDpiChanged lays the controls out again.
class DialogWindow : public Window {
 public:
  ~DialogWindow() override;

  int Dpi() const { return dpi_; }
  int Scale(int value96) const { return MulDiv(value96, dpi_, 96); }
  // The font of the controls (Tahoma 8 pt unless the dialog makes another).
  HFONT DialogFont() const { return dialogFont_.get(); }

 protected:
  // Creates the window, hidden, centred on the work area of the monitor of
  // the cursor, with a client area of the given 96-dpi size scaled to that
  // monitor's DPI. A size of 0 by 0 leaves the size to the dialog, which sets
  // it with SetClientSize once it knows its content.
  bool CreateDialogWindow(const wchar_t* className, const std::string& title, int clientWidth96,
                          int clientHeight96, DWORD style, DWORD exStyle);
  // Creates a child control with the dialog font; positions in 96-dpi pixels.
  HWND AddControl(const wchar_t* className, const std::string& text, DWORD style, int x, int y, int width,
                  int height, int id, DWORD exStyle = 0);
  // Gives a control a font of its own instead of the dialog font; it follows
  // the DPI like the dialog font.
  void SetControlFont(HWND control, const FontDescription& font);
  // A font at the present DPI for drawing; valid until the next DPI change.
  HFONT FontAtDpi(const FontDescription& font);
  // Shows the program's icon in the title bar, at the present DPI.
  void UseProgramIcon();
  // Sizes the frame so that the client area is exactly width by height
  // device pixels. Centred on the monitor's work area, or with the top-left
  // corner kept.
  enum class Placement { Centred, KeepTopLeft };
  void SetClientSize(int width, int height, Placement placement);

  // The dialog font at a DPI; a dialog that uses another face overrides it.
  virtual UniqueFont MakeDialogFont(int dpi) const;
  // Runs after a change of DPI, once the fonts are swapped and the frame
  // fitted; lays the controls out and reloads images.
  virtual void OnDpiChanged() {}
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  struct ScaledFont {
    FontDescription description;
    UniqueFont font;
  };
  struct ControlFont {
    HWND control;
    size_t font;  // index into fonts_
  };
  void ApplyDpi(int dpi, const RECT* suggested);
  void LoadIcons();
  void FitFrame(int left, int top, int width, int height);

  int dpi_ = 96;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  int clientWidth96_ = 0;  // 0: sized by the dialog
  int clientHeight96_ = 0;
  UniqueFont dialogFont_;
  std::vector<ScaledFont> fonts_;
  std::vector<ControlFont> controlFonts_;
  bool programIcon_ = false;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
};

// Base of the modeless dialogs opened from the popup menu. Each click makes a
// new one; it frees itself after it closes, on a later turn of the message
// loop, never inside one of its own messages.
class ModelessDialog : public DialogWindow {
 public:
  // Takes ownership of a new dialog; it lives until it closes.
  static ModelessDialog* Open(std::unique_ptr<ModelessDialog> dialog);
  // Open, then shows the new dialog in front, as a menu command does.
  static ModelessDialog* OpenInFront(std::unique_ptr<ModelessDialog> dialog);
  // Gives Tab, Enter and Esc to the dialog the message is for; true when handled.
  static bool RouteDialogMessage(MSG& msg);
  // The window whose queue frees closed dialogs (the hidden application window).
  static void SetReaper(HWND reaper);
  // Called by the reaper window for the message below.
  static void Release(ModelessDialog* dialog);
  static constexpr UINT kReleaseMessage = WM_APP + 0x40;

  // Hides the dialog and schedules its deletion.
  void Close();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};
