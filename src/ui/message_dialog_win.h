#pragma once
#include <string>
#include <vector>

// The message dialog of the program: a modal window of class "TMessageForm"
// with an icon for the type, the message, and one push button per kind in the
// set. The caller gives the window caption and the button texts, so both can
// be translated.

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum MsgDlgButton : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
  mbClose = 1u << 11,
};

// Modal results, one per button kind.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrClose = 8;
inline constexpr int mrHelp = 9;
inline constexpr int mrAll = 12;
inline constexpr int mrNoToAll = 13;
inline constexpr int mrYesToAll = 14;

// Shows the dialog modally and returns the modal result of the button that
// ended it. The buttons appear in the fixed kind order (Yes, No, OK, Cancel,
// Abort, Retry, Ignore, All, NoToAll, YesToAll, Help, Close); button k gets
// buttonCaptions[k] when the list is long enough and keeps its English text
// otherwise. Enter answers the focused button (at first the default: OK, else
// Yes, else Retry); Esc answers Cancel, else No, else OK. The close box, a
// WM_QUIT arriving while the dialog is open (it is posted again) and a failure
// to create the window all give mrCancel.
int MessageDlgCustom(const std::string& message, MsgDlgType type, unsigned buttons,
                     const std::vector<std::string>& buttonCaptions, const std::string& caption);
