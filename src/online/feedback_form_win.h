#pragma once
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "overlay/main_window_win.h"
#include "online/feedback.h"
#include "ui/dialog_win.h"
#include "ui/images_win.h"

// The feedback dialog: an optional "I like it!" / "I dislike it!" choice, a
// message and an optional e-mail address, posted to the maker's web service.
// The post runs on a worker thread while the dialog is disabled, so the
// overlay and the rest of the program go on meanwhile.
class TFeedbackForm : public ModelessDialog {
 public:
  // Control identifiers. Memo1, Edit1 and BitBtn1 are made in this order,
  // which is the tab order.
  enum ControlId : int {
    kMemo1 = 101,
    kEdit1,
    kBitBtn1,
    kPanel4,  // "I like it!"
    kPanel5,  // "I dislike it!"
    kLabel1,
    kLabel2,
    kLabel3,
  };
  // Posted by the worker to the dialog when the post has ended. It carries no
  // pointer: the outcome waits in the dialog's own send state.
  static constexpr UINT kSendEndedMessage = WM_APP + 0x50;

  // Opens a new dialog without blocking the rest of the program. Each call
  // opens another one; each frees itself after it closes.
  static void Show(MainWindow& mainWindow);

  explicit TFeedbackForm(MainWindow& mainWindow);
  ~TFeedbackForm() override;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnDpiChanged() override;

 private:
  // Shared by the dialog and its worker; the worker only writes here, so a
  // dialog closed during the post is never touched.
  struct SendState {
    std::atomic<bool> delivered{false};
    std::atomic<bool> ended{false};  // set last, with release
  };

  bool FormCreate();
  void Image1Click();
  void Image2Click();
  void BitBtn1Click();
  void StartSending(std::vector<std::string> fields);
  void SendEnded();
  void RequestClose();
  int ShowBox(const std::string& text, const std::string& caption, UINT icon);

  void LoadImages();
  void Layout();
  void DrawChoice(const DRAWITEMSTRUCT& item);
  LRESULT BitBtn1CustomDraw(const NMCUSTOMDRAW& draw);
  bool Selected(int panelId) const;

  MainWindow& main_;
  FeedbackChoice choice_ = FeedbackChoice::kNone;

  HWND panel4_ = nullptr;
  HWND panel5_ = nullptr;
  HWND label1_ = nullptr;
  HWND label2_ = nullptr;
  HWND memo1_ = nullptr;
  HWND label3_ = nullptr;
  HWND edit1_ = nullptr;
  HWND bitBtn1_ = nullptr;
  HWND lastFocus_ = nullptr;

  // At the present DPI.
  UniqueBitmap likeImage_;
  UniqueBitmap dislikeImage_;
  UniqueBitmap sendImage_;

  std::shared_ptr<SendState> send_;  // while a post runs
  int openBoxes_ = 0;                // message boxes of ours on the stack
  bool closeWhenBoxEnds_ = false;
  bool closing_ = false;
};
