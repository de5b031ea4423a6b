#pragma once
#include <windows.h>

#include "overlay/main_window_win.h"
#include "settings/settings_dialog.h"
#include "ui/dialog_win.h"

// The settings dialog: overlay size, text and background colour, font,
// display duration, least number of held keys, and five switches. "Save"
// writes everything to settings.ini and applies it to the running overlay at
// once; "Cancel", Esc and the close box discard the dialog's changes.
class TSettingsF : public ModelessDialog {
 public:
  // Control identifiers, in tab order. BitBtn2 is the cancel button, so Esc
  // presses it.
  enum ControlId : int {
    kBitBtn1 = 1001,  // Save
    kBitBtn2 = IDCANCEL,
    kLabel1 = 1010,
    kSpinEdit1,
    kUpDown1,
    kLabel2,
    kSpinEdit2,
    kUpDown2,
    kGroupBox1,
    kButton3,  // Change Font...
    kLabel3,
    kColorBox1,
    kButton1,  // text colour picker
    kLabel4,
    kColorBox2,
    kButton2,  // background colour picker
    kCheckBox3,
    kCheckBox2,
    kCheckBox1,
    kCheckBox4,
    kCheckBox5,
    kLabel5,
    kSpinEdit3,
    kUpDown3,
    kLabel6,
    kLabel7,
    kSpinEdit4,
    kUpDown4,
    kBevel1,
  };

  // Opens a new dialog filled from the present state, without blocking the
  // rest of the program. Each call opens another one; each frees itself
  // after it closes.
  static void Show(MainWindow& mainWindow);

  explicit TSettingsF(MainWindow& mainWindow);
  ~TSettingsF() override;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnDpiChanged() override;

 private:
  bool FormCreate();
  void CreateControls();
  void Layout();
  void ResizeMyCheckBox(HWND checkBox, int availableWidth);
  int ScaleDimension(int x) const { return Scale(x); }
  void LoadEditImage();

  void BitBtn1Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void ColorBox1Change();
  void ColorBox2Change();
  void SpinEditExit(int id);

  void SetSpin(int id, int32_t value);
  int32_t ReadSpin(int id) const;
  void CollectControls();
  void SyncColorBox(int id, const ColorList& list);
  const ColorList* ListOf(int id) const;
  void MeasureColorItem(MEASUREITEMSTRUCT& item) const;
  void DrawColorItem(const DRAWITEMSTRUCT& item) const;
  int ColorItemHeight() const;
  HWND Item(int id) const { return GetDlgItem(Handle(), id); }

  MainWindow& main_;
  SettingsDialogModel model_;
  HWND hint_ = nullptr;
  HICON editIcon_ = nullptr;
  HWND lastFocus_ = nullptr;
};
