#include "online/feedback_form_win.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "i18n/language.h"
#include "online/http_post_win.h"
#include "ui/text_win.h"

namespace {

// Client area in 96-dpi pixels, scaled to the window's DPI.
constexpr int kClientWidth = 525;
constexpr int kClientHeight = 326;
constexpr int kMargin = 8;
constexpr int kChoiceBarHeight = 46;  // Panel3
constexpr int kAddressBarHeight = 30;  // Panel1
constexpr int kButtonBarHeight = 40;   // Panel2
constexpr int kButtonWidth = 180;
constexpr int kButtonHeight = 34;
constexpr int kGlyphLeft = 3;
constexpr int kFaceSize = 32;
constexpr int kGlyphSize = 16;

struct Bounds {
  int x, y, width, height;
};
// The two choices share the choice bar: 257 and 256 wide, with equal gaps.
constexpr Bounds kPanel4Bounds{4, 4, 257, 38};
constexpr Bounds kPanel5Bounds{265, 4, 256, 38};

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// The choices and Label1; Label2 and BitBtn1; Label3, Memo1 and Edit1.
const FontDescription kCaptionFont{"Tahoma", 1, 12, 0};
const FontDescription kBoldFont{"Tahoma", 1, 10, FontDescription::kBold};
const FontDescription kTextFont{"Tahoma", 1, 10, 0};

std::string TextOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return Narrow(text);
}

SIZE TextExtent(HWND window, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

SIZE ImageSize(HBITMAP image) {
  BITMAP bitmap{};
  if (!image || !GetObjectW(image, sizeof bitmap, &bitmap)) return SIZE{0, 0};
  return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

// Escape in Memo1, Edit1 or BitBtn1 closes the dialog. The dialog manager
// turns it into IDCANCEL for the edit box and the button; the multi-line box
// asks for every key, so it gets Escape itself and closes here.
LRESULT CALLBACK EscapeCloses(HWND control, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  switch (msg) {
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) {
        SendMessageW(GetParent(control), WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == 0x1B) return 0;  // the Escape character that follows
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(control, EscapeCloses, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(control, msg, wp, lp);
}

}  // namespace

void TFeedbackForm::Show(MainWindow& mainWindow) {
  auto form = std::make_unique<TFeedbackForm>(mainWindow);
  if (form->FormCreate()) OpenInFront(std::move(form));
}

TFeedbackForm::TFeedbackForm(MainWindow& mainWindow) : main_(mainWindow) {}

TFeedbackForm::~TFeedbackForm() {
  // The window goes while the images its controls draw still exist. A post
  // still running keeps its own share of the send state.
  if (Handle()) DestroyWindow(Handle());
}

bool TFeedbackForm::FormCreate() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const AppState& state = main_.State();
  if (!CreateDialogWindow(L"TFeedbackForm", state.AppProduct + " " + TranslateString("feedback"), kClientWidth,
                          kClientHeight, kStyle, 0)) {
    return false;
  }
  UseProgramIcon();

  // Made in tab order: Memo1, Edit1, BitBtn1; the rest takes no focus.
  memo1_ = AddControl(L"EDIT", "",
                      WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0, 0, 0,
                      kMemo1, WS_EX_CLIENTEDGE);
  edit1_ = AddControl(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, kEdit1, WS_EX_CLIENTEDGE);
  bitBtn1_ = AddControl(L"BUTTON", TranslateString("Send"), WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, kBitBtn1);
  panel4_ = AddControl(L"STATIC", TranslateString(kLikeWords), SS_OWNERDRAW | SS_NOTIFY, 0, 0, 0, 0, kPanel4);
  panel5_ = AddControl(L"STATIC", TranslateString(kDislikeWords), SS_OWNERDRAW | SS_NOTIFY, 0, 0, 0, 0, kPanel5);
  label1_ = AddControl(L"STATIC", TranslateString("We would really appreciate your feedback."), SS_LEFT | SS_NOPREFIX,
                       0, 0, 0, 0, kLabel1);
  label2_ = AddControl(L"STATIC", TranslateString("What did you like or dislike?"), SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                       kLabel2);
  label3_ = AddControl(L"STATIC", TranslateString("Include my e-mail:"), SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, kLabel3);
  SendMessageW(memo1_, EM_SETLIMITTEXT, kFeedbackMessageLimit, 0);
  SendMessageW(edit1_, EM_SETLIMITTEXT, kFeedbackEmailLimit, 0);
  for (HWND control : {memo1_, edit1_, bitBtn1_}) SetWindowSubclass(control, EscapeCloses, 1, 0);
  for (HWND control : {label1_, panel4_, panel5_}) SetControlFont(control, kCaptionFont);
  for (HWND control : {label2_, bitBtn1_}) SetControlFont(control, kBoldFont);
  for (HWND control : {memo1_, label3_, edit1_}) SetControlFont(control, kTextFont);

  LoadImages();
  Layout();
  lastFocus_ = memo1_;
  return true;
}

void TFeedbackForm::LoadImages() {
  // Until the faces are drawn there is nothing to load; the panels then show their text alone.
  likeImage_ = LoadImageForDpi("face_like", kFaceSize, Dpi());
  dislikeImage_ = LoadImageForDpi("face_dislike", kFaceSize, Dpi());
  sendImage_ = LoadImageForDpi("menu_feedback", kGlyphSize, Dpi());
}

void TFeedbackForm::Layout() {
  RECT client{};
  GetClientRect(Handle(), &client);
  const int width = client.right;
  const int height = client.bottom;
  const auto place = [this](HWND control, const Bounds& b) {
    MoveWindow(control, Scale(b.x), Scale(b.y), Scale(b.width), Scale(b.height), TRUE);
  };
  place(panel4_, kPanel4Bounds);
  place(panel5_, kPanel5Bounds);

  // The two labels as high as their fonts make them, the message box below
  // them down to the address bar.
  const int margin = Scale(kMargin);
  const int innerWidth = width - 2 * margin;
  const int label1Height = TextExtent(label1_, FontAtDpi(kCaptionFont), L"Ag").cy;
  const int label2Height = TextExtent(label2_, FontAtDpi(kBoldFont), L"Ag").cy;
  int y = Scale(kChoiceBarHeight) + Scale(6);
  MoveWindow(label1_, margin, y, innerWidth, label1Height, TRUE);
  y += label1Height + Scale(4);
  MoveWindow(label2_, margin, y, innerWidth, label2Height, TRUE);
  y += label2Height + Scale(4);
  const int buttonBarTop = height - Scale(kButtonBarHeight);
  const int addressBarTop = buttonBarTop - Scale(kAddressBarHeight);
  MoveWindow(memo1_, margin, y, innerWidth, std::max(addressBarTop - Scale(4) - y, Scale(20)), TRUE);

  // Address bar: the label at the left, vertically centred, the box in the rest.
  const SIZE label3 = TextExtent(label3_, FontAtDpi(kTextFont), Widen(TextOf(label3_)));
  const int label3Width = std::min<int>(label3.cx + Scale(2), innerWidth / 2);
  const int barMiddle = addressBarTop + Scale(kAddressBarHeight) / 2;
  MoveWindow(label3_, margin, barMiddle - label3.cy / 2, label3Width, label3.cy, TRUE);
  const int editHeight = std::min<int>(label3.cy + Scale(8), Scale(kAddressBarHeight));
  const int editLeft = margin + label3Width + Scale(6);
  MoveWindow(edit1_, editLeft, barMiddle - editHeight / 2, width - margin - editLeft, editHeight, TRUE);

  // Button bar: Send at the right edge.
  MoveWindow(bitBtn1_, width - margin - Scale(kButtonWidth),
             buttonBarTop + (Scale(kButtonBarHeight) - Scale(kButtonHeight)) / 2, Scale(kButtonWidth),
             Scale(kButtonHeight), TRUE);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TFeedbackForm::OnDpiChanged() {
  LoadImages();
  Layout();
}

bool TFeedbackForm::Selected(int panelId) const {
  return (panelId == kPanel4 && choice_ == FeedbackChoice::kLike) ||
         (panelId == kPanel5 && choice_ == FeedbackChoice::kDislike);
}

void TFeedbackForm::DrawChoice(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool selected = Selected(static_cast<int>(item.CtlID));
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  DrawEdge(dc, &r, selected ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);

  // The face at the left edge; the caption centred, but never over the face.
  const int height = r.bottom - r.top;
  HBITMAP face = (item.CtlID == kPanel4 ? likeImage_ : dislikeImage_).get();
  const SIZE faceSize = ImageSize(face);
  if (face) DrawImage(dc, face, r.left + Scale(3), r.top + (height - faceSize.cy) / 2);
  const int textLeft = r.left + Scale(3) + std::max<int>(faceSize.cx, Scale(kFaceSize)) + Scale(4);

  const std::wstring caption = Widen(TextOf(item.hwndItem));
  HGDIOBJ oldFont = SelectObject(dc, FontAtDpi(kCaptionFont));
  SIZE extent{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
  RECT text = r;
  text.left = std::max<int>(textLeft, r.left + (r.right - r.left - extent.cx) / 2);
  text.right -= Scale(4);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

LRESULT TFeedbackForm::BitBtn1CustomDraw(const NMCUSTOMDRAW& draw) {
  // The button draws itself and its caption; the envelope goes on top, near its left edge.
  if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYPOSTPAINT;
  if (draw.dwDrawStage == CDDS_POSTPAINT && sendImage_) {
    const SIZE size = ImageSize(sendImage_.get());
    const RECT& r = draw.rc;
    DrawImage(draw.hdc, sendImage_.get(), r.left + Scale(kGlyphLeft), r.top + (r.bottom - r.top - size.cy) / 2);
  }
  return CDRF_DODEFAULT;
}

void TFeedbackForm::Image1Click() {
  if (choice_ == FeedbackChoice::kLike) return;
  choice_ = FeedbackChoice::kLike;
  InvalidateRect(panel4_, nullptr, TRUE);
  InvalidateRect(panel5_, nullptr, TRUE);
}

void TFeedbackForm::Image2Click() {
  if (choice_ == FeedbackChoice::kDislike) return;
  choice_ = FeedbackChoice::kDislike;
  InvalidateRect(panel4_, nullptr, TRUE);
  InvalidateRect(panel5_, nullptr, TRUE);
}

void TFeedbackForm::BitBtn1Click() {
  // A click queued behind a post or a box of ours waits for nothing: it is dropped.
  if (send_ || closing_ || openBoxes_ > 0) return;
  FeedbackDraft draft;
  draft.choice = choice_;
  draft.likeCaption = TextOf(panel4_);
  draft.dislikeCaption = TextOf(panel5_);
  draft.message = TextOf(memo1_);
  draft.email = TextOf(edit1_);
  PreparedFeedback prepared = PrepareFeedback(draft, main_.State().AppCaption, main_.State().AppVersion);
  switch (prepared.problem) {
    case FeedbackProblem::kEmptyMessage:
      SetFocus(memo1_);
      MessageBeep(0);
      return;
    case FeedbackProblem::kInvalidEmail:
      SetFocus(edit1_);
      ShowBox(TranslateString("Invalid e-mail address!"), TranslateString("Failure"), MB_ICONERROR);
      return;
    case FeedbackProblem::kNone:
      break;
  }
  StartSending(std::move(prepared.fields));
}

void TFeedbackForm::StartSending(std::vector<std::string> fields) {
  HWND focus = GetFocus();
  if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
  send_ = std::make_shared<SendState>();
  // Disabled, and with the focus off its controls, the dialog takes no input
  // until the post has ended; the rest of the program goes on.
  SetFocus(Handle());
  EnableWindow(Handle(), FALSE);
  SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
  try {
    std::thread([state = send_, window = Handle(), fields = std::move(fields)] {
      state->delivered.store(DeliverFeedback(HttpPostForm, PRESSGLOW_MAKER_HOST, fields), std::memory_order_relaxed);
      state->ended.store(true, std::memory_order_release);
      // Fails harmlessly when the dialog has gone meanwhile.
      PostMessageW(window, kSendEndedMessage, 0, 0);
    }).detach();
  } catch (const std::system_error&) {
    // No thread, no post: a failed delivery.
    send_->ended.store(true, std::memory_order_release);
    PostMessageW(Handle(), kSendEndedMessage, 0, 0);
  }
}

void TFeedbackForm::SendEnded() {
  // The message tells only that a post has ended; the state says whether it was ours.
  if (!send_ || !send_->ended.load(std::memory_order_acquire)) return;
  const bool delivered = send_->delivered.load(std::memory_order_relaxed);
  send_.reset();
  if (closing_) return;
  EnableWindow(Handle(), TRUE);
  POINT cursor{};
  RECT frame{};
  if (GetCursorPos(&cursor) && GetWindowRect(Handle(), &frame) && PtInRect(&frame, cursor)) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  }
  if (delivered) {
    ShowBox(TranslateString("Your feedback is received.") + "\r\r" + TranslateString("Thank you!"),
            TranslateString("Success"), MB_ICONINFORMATION);
    RequestClose();
    return;
  }
  // Everything typed stays for another try.
  SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : memo1_);
  ShowBox(TranslateString("Something went wrong. Your feedback could not be delivered.") + "\r\r" +
              TranslateString("Please try again later."),
          TranslateString("Failure"), MB_ICONERROR);
}

int TFeedbackForm::ShowBox(const std::string& text, const std::string& caption, UINT icon) {
  // The box runs its own message loop: a close asked for meanwhile waits
  // until it returns, so the dialog is never freed under it.
  ++openBoxes_;
  const int answer = MessageBoxW(Handle(), Widen(text).c_str(), Widen(caption).c_str(), MB_OK | icon);
  --openBoxes_;
  if (openBoxes_ == 0 && closeWhenBoxEnds_) RequestClose();
  return answer;
}

void TFeedbackForm::RequestClose() {
  if (closing_) return;
  if (openBoxes_ > 0) {
    closeWhenBoxEnds_ = true;
    return;
  }
  closing_ = true;
  Close();
}

LRESULT TFeedbackForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      if (id == kBitBtn1 && code == BN_CLICKED) {
        BitBtn1Click();
      } else if (id == kPanel4 && (code == STN_CLICKED || code == STN_DBLCLK)) {
        Image1Click();
      } else if (id == kPanel5 && (code == STN_CLICKED || code == STN_DBLCLK)) {
        Image2Click();
      } else if (id == IDCANCEL) {
        RequestClose();  // Escape in Edit1 or BitBtn1, through the dialog manager
      }
      return 0;
    }
    case WM_CLOSE:
      RequestClose();
      return 0;
    case WM_NEXTDLGCTL: {
      // The multi-line box asks for every key and sends Tab here, as to a
      // dialog box; the window manager of dialogs is not ours to lean on.
      HWND next = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(Handle(), GetFocus(), wp != 0);
      if (next && IsChild(Handle(), next)) {
        SetFocus(next);
        if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
      }
      return 0;
    }
    case kSendEndedMessage:
      SendEnded();
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item->CtlID != kPanel4 && item->CtlID != kPanel5) break;
      DrawChoice(*item);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header->hwndFrom == bitBtn1_ && header->code == NM_CUSTOMDRAW) {
        return BitBtn1CustomDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(lp));
      }
      break;
    }
    case WM_SETCURSOR: {
      if (send_) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      HWND over = reinterpret_cast<HWND>(wp);
      if ((over == panel4_ || over == panel5_) && LOWORD(lp) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_ACTIVATE:
      // The focus returns to the control that had it; during a post it stays off them.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
      } else if (!send_) {
        SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : memo1_);
      }
      return 0;
    default:
      break;
  }
  return ModelessDialog::HandleMessage(msg, wp, lp);
}
