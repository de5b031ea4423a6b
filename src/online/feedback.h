#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language.h"

// The rules of the feedback dialog that need no window: what "Send" makes of
// the dialog's contents, the e-mail check, the post and the reading of the answer.

// The choice at the top of the dialog; once made it can be switched, not cleared.
enum class FeedbackChoice { kNone, kLike, kDislike };

// The English words of the two choices. The service always receives these,
// whatever the interface language.
inline constexpr const char* kLikeWords = TextToTranslate("I like it!");
inline constexpr const char* kDislikeWords = TextToTranslate("I dislike it!");

inline constexpr char kFeedbackPath[] = "/php/feedback.php";
inline constexpr int kFeedbackTimeoutMs = 3000;
// The dialog's limits, in UTF-16 code units as the edit controls count.
inline constexpr int kFeedbackMessageLimit = 10000;
inline constexpr int kFeedbackEmailLimit = 100;

// True when the whole text matches ^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$
// (byte-wise, case-sensitive; an empty match is refused). The text is taken as
// it is: the caller trims it.
bool IsValidEmail(std::string_view text);

// The English words of a choice, followed by " (" caption ")" when the
// interface shows the choice in other words.
std::string ChoiceText(std::string_view englishWords, std::string_view caption);

// The text stored by the service: the chosen choice's text and a CR, then the
// message (already trimmed).
std::string FeedbackText(FeedbackChoice choice, std::string_view likeCaption, std::string_view dislikeCaption,
                         std::string_view message);

// What the dialog holds when "Send" is pressed.
struct FeedbackDraft {
  FeedbackChoice choice = FeedbackChoice::kNone;
  std::string likeCaption = kLikeWords;        // the choice panels' translated captions
  std::string dislikeCaption = kDislikeWords;
  std::string message;                         // the text box, untrimmed
  std::string email;                           // the address box, untrimmed
};

enum class FeedbackProblem { kNone, kEmptyMessage, kInvalidEmail };

struct PreparedFeedback {
  FeedbackProblem problem = FeedbackProblem::kNone;
  // The form fields, in order, when there is no problem: cmd, appname,
  // version, feedback, and email only when an address was given.
  std::vector<std::string> fields;
};

// Checks the draft and builds the form fields. A message that is empty after
// trimming is refused before the address is looked at.
PreparedFeedback PrepareFeedback(const FeedbackDraft& draft, const std::string& appCaption,
                                 const std::string& appVersion);

// Delivery succeeded when the answer's lines, joined with CR LF and trimmed of
// blanks and control characters, are exactly "OK".
bool IsFeedbackReceived(std::string_view answer);

// Posts a form to an address and returns the answer's body; throws on failure.
using FormPoster =
    std::function<std::string(const std::string& url, const std::vector<std::string>& fields, int timeoutMs)>;

// Posts the fields to the service over https, and over http when that fails
// in any way; true when the answer says the feedback was received. Never
// throws: any failure is a failed delivery.
bool DeliverFeedback(const FormPoster& post, const std::string& host, const std::vector<std::string>& fields);
