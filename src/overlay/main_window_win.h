#pragma once
#include <windows.h>

#include <string>

#include "core/app_state.h"
#include "overlay/presentation.h"
#include "settings/settings_store.h"

// What the dialogs opened from the menu need of the main window (the overlay).
class MainWindow {
 public:
  virtual ~MainWindow() = default;
  virtual AppState& State() = 0;
  virtual SettingsStore& Settings() = 0;
  virtual OverlayPresenter& Presenter() = 0;
  virtual HWND OverlayHandle() const = 0;
  // Present size of the overlay in pixels.
  virtual SIZE OverlaySize() const = 0;
  // Resizes the overlay; the rounded shape is not rebuilt here (YuvarlakKoseler).
  virtual void SetOverlaySize(int width, int height) = 0;
  // Applies LabelFont, TextColor and BackColor of State() to the overlay.
  virtual void ApplyLook() = 0;
  // Writes LanguageFile to settings.ini.
  virtual void SetLanguageFile(const std::string& filename) = 0;
  // Writes start.bat, starts it and ends the program (throws when the batch file cannot be written or started).
  virtual void Restart() = 0;
};
