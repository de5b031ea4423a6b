#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "overlay/main_window_win.h"
#include "ui/dialog_win.h"
#include "ui/gdi_win.h"
#include "ui/images_win.h"

// The language chooser: lists the language files found at start with their
// flags, shows who translated the selected one, links to the maker's
// translation page, and on "OK" with another language stores it and restarts
// the program, which loads a language only at start.
class TTranslateForm : public ModelessDialog {
 public:
  // Control identifiers; OK and Cancel are IDOK and IDCANCEL so that Enter and
  // Esc press them.
  static constexpr int kLabel1 = 101;
  static constexpr int kComboBox1 = 102;
  static constexpr int kLabel2 = 103;
  static constexpr int kRichEdit1 = 104;
  static constexpr int kLabel3 = 105;
  static constexpr int kBitBtn1 = IDOK;
  static constexpr int kBitBtn2 = IDCANCEL;

  // Creates a new chooser, fills it and shows it without waiting for it. Each
  // call makes another one; each frees itself after it closes.
  static void Show(MainWindow& mainWindow);

  explicit TTranslateForm(MainWindow& mainWindow);
  ~TTranslateForm() override;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnDpiChanged() override;

 private:
  bool Create();
  void FormCreate();
  void ComboBox1Change();
  void ComboBox1DrawItem(const DRAWITEMSTRUCT& item);
  void Label3Click();
  void BitBtn1Click();
  void BitBtn2Click();

  void SetItemHeights();
  void Layout();
  std::string EntryAt(int index) const;
  std::string SelectedEntry() const;
  HBITMAP FlagImage(const std::string& code);
  LRESULT ColorStatic(HDC dc, HWND control);

  MainWindow& mainWindow_;
  std::string languageAtOpen_;
  bool confirming_ = false;  // between the question and the restart

  HWND label1_ = nullptr;
  HWND comboBox1_ = nullptr;
  HWND label2_ = nullptr;
  HWND richEdit1_ = nullptr;
  HWND label3_ = nullptr;
  HWND bevel_ = nullptr;
  HWND bitBtn1_ = nullptr;
  HWND bitBtn2_ = nullptr;
  HWND hint_ = nullptr;
  HWND lastFocus_ = nullptr;

  std::map<std::string, UniqueBitmap> flags_;  // by image code, at the present DPI
  std::wstring hintText_;
};
