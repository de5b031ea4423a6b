#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "ui/gdi_win.h"
#include "ui/images_win.h"
#include "ui/timer_win.h"
#include "ui/window_win.h"

// What the update notice names and where its link leads.
struct NoticeContent {
  std::string Product;
  std::string LatestVersion;
  std::string DownloadUrl;  // from the maker's web service; opened only when it is a plain web address
  std::string HomePage;     // opened instead of anything else
};

// Ticks of TimerClose left before the notice closes itself. Shared by the
// whole process, 11 at start and never reset.
extern std::int64_t NoticeCloseCountdown;

struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// The small notice of a new version: opens in the top right corner of the
// primary screen with a short animation, names the product and the new
// version, offers a link to the download page, can be dragged away and
// closes itself after about eleven seconds. It never takes the keyboard
// focus from the program the user works in. Closing hides it for good; the
// window itself lives as long as the object.
class TNewVer : public Window {
 public:
  using OpenAddress = std::function<void(const std::string& address)>;

  // An empty opener asks the shell to open the address in the browser.
  TNewVer(NoticeContent content, HWND mainWindow, OpenAddress open = {});
  ~TNewVer() override;

  // Creates the windows and runs FormCreate; hidden until the first TimerStart tick.
  bool Create();

  // The parts, for tests and drivers.
  HWND Panel1() const;
  HWND Image1() const;
  HWND Panel2() const;
  HWND Label1() const;
  HWND Label2() const;
  HWND Panel3() const;
  HWND Button1() const { return button1_; }
  // The colour Label2's text is drawn in now.
  COLORREF LinkColor() const { return linkColor_; }
  int Dpi() const { return dpi_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  class Panel;
  class Picture;
  class Text;

  void FormCreate();
  void TimerStartTimer();
  void TimerCloseTimer();
  void TimerLinkTimer();
  void Label2Click();
  void Button1Click();
  void CloseNotice();
  // Hands the focus to the main window when the notice holds it.
  void ReturnFocus();

  // Dragging, shared by the window, Panel1, Image1, Label1 and Panel3.
  // Handles a mouse message of one of them; false when it is none.
  bool DragMouse(HWND from, UINT msg, LPARAM lp);
  void BeginDrag(POINT screen);
  void DragTo(POINT screen);
  void EndDrag();

  int Scale(int value96) const { return MulDiv(value96, dpi_, 96); }
  void LoadLook();
  void Layout();
  void DrawButton1(const DRAWITEMSTRUCT& item) const;

  NoticeContent content_;
  HWND mainWindow_;
  OpenAddress open_;
  int dpi_ = 96;

  std::unique_ptr<Panel> panel1_;
  std::unique_ptr<Picture> image1_;
  std::unique_ptr<Panel> panel2_;
  std::unique_ptr<Text> label1_;
  std::unique_ptr<Text> label2_;
  std::unique_ptr<Panel> panel3_;
  HWND button1_ = nullptr;  // a child of Panel3, destroyed with it

  UniqueFont formFont_;
  UniqueFont titleFont_;
  UniqueFont linkFont_;
  UniqueIcon appIcon_;
  UniqueBitmap closeGlyph_;
  COLORREF linkColor_ = 0;

  // Declared last: the timers stop before the parts and the window go.
  std::unique_ptr<WindowTimerHost> timers_;
  std::unique_ptr<Timer> timerStart_;
  std::unique_ptr<Timer> timerClose_;
  std::unique_ptr<Timer> timerLink_;

  bool shown_ = false;
  bool closed_ = false;
  bool dragging_ = false;
  POINT dragFrom_{};
};
