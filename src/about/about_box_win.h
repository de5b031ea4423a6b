#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "overlay/main_window_win.h"
#include "ui/dialog_win.h"
#include "ui/gdi_win.h"
#include "ui/images_win.h"
#include "ui/timer_win.h"

class LetterRain;
class RainRandom;
class TPopupMenu;

// The about box, opened from the popup menu; a new one per click, each
// freeing itself when closed. A black tool window with the information panel
// (the maker's logo, the program icon, product and version, OK, Info and the
// web link), letters of the maker's short name raining around it, and a
// hidden picture that a double-click on the icon uncovers by sliding the
// panel away.
class TAboutBox : public ModelessDialog {
 public:
  static void Show(MainWindow& main);

  explicit TAboutBox(const AppState& state);
  ~TAboutBox() override;

  // Creates the windows and runs FormCreate; hidden until shown.
  bool Create();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnDpiChanged() override;

 private:
  class Part;
  struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
  };
  struct WindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
  };

  void FormCreate();
  void FormPaint(HDC dc, const RECT& area) const;
  void LoadLook();
  void Layout();
  void PlacePanel1();

  // The letter rain.
  void InitMatrix();
  void ResetMatrix();
  void MatrixStep();

  // Commands.
  void OnCommand(WPARAM wp, LPARAM lp);
  void BitBtn2Click();
  void PopupBelowButton(HWND button, TPopupMenu& menu);
  void Label5Click();
  void Credits1Click();
  void Howtouninstall1Click();
  void LicensePrivacyPolicy1Click();
  // Closes now, or once the Info menu and what it runs have returned.
  void RequestClose();

  // The slide show.
  void Image1DblClick();
  void ImageEggDblClick();
  void TimerEggTimer();

  // Dragging, shared by the box, Panel1, Image1, Label2, Image2 and ImageEgg.
  // Handles a mouse message of one of them; false when it is none.
  bool DragMouse(HWND from, UINT msg, LPARAM lp);
  void EndDrag();

  void DrawButton(const DRAWITEMSTRUCT& item) const;

  std::string product_;
  std::string version_;

  // Declared before the parts that use them, so they go after the parts.
  UniqueFont formFont_;
  UniqueFont bigFont_;
  UniqueFont linkFont_;
  UniqueFont rainFont_;
  UniqueBitmap logo_;
  UniqueBitmap hiddenPicture_;
  UniqueBitmap arrow_;
  std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter> icon_;

  std::unique_ptr<Part> panel1_;
  std::unique_ptr<Part> image2_;
  std::unique_ptr<Part> image1_;
  std::unique_ptr<Part> label2_;
  std::unique_ptr<Part> label5_;
  std::unique_ptr<Part> panelEgg_;
  std::unique_ptr<Part> imageEgg_;
  HWND bitBtn1_ = nullptr;  // children of Panel1, destroyed with it
  HWND bitBtn2_ = nullptr;
  std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter> tooltip_;  // owned by the box
  HWND lastFocus_ = nullptr;

  std::unique_ptr<TPopupMenu> popupMenu1_;
  bool inPopup_ = false;
  bool closePending_ = false;

  std::unique_ptr<RainRandom> random_;
  std::unique_ptr<LetterRain> rain_;
  int bitmapWidth_ = 0;  // the box's outer size when the rain started
  int bitmapHeight_ = 0;

  int panel1Left96_ = 0;  // Panel1's left edge in 96-dpi pixels; moves during the slide

  bool dragging_ = false;
  POINT dragFrom_{};

  // Declared last: the timers stop before the parts and the window go.
  std::unique_ptr<WindowTimerHost> timers_;
  std::unique_ptr<Timer> tmTimer_;
  std::unique_ptr<Timer> timerEgg_;
};
