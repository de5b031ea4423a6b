/*
 * Implements the feedback rules that need no window: checking a draft, building the form fields,
 * posting them and judging the answer. PrepareFeedback uses IsValidEmail and FeedbackText to
 * produce the fields; DeliverFeedback hands them to a caller-supplied poster and reads the reply
 * with IsFeedbackReceived. The compiled e-mail pattern, built on first use, is the only shared
 * state.
 */
#include "online/feedback.h"

#include <pcre2.h>

#include <memory>

#include "online/update_answer.h"
#include "ui/text.h"

namespace {

constexpr char kEmailPattern[] = R"(^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$)";

// Let unique_ptr release PCRE2 objects through PCRE2's own free functions on every return path.
struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using UniqueCode = std::unique_ptr<pcre2_code, CodeDeleter>;
using UniqueMatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// Compiled once, with no options: byte-wise and case-sensitive. A compiled
// pattern may be used by several threads at once; match data may not, so each
// match has its own.
const pcre2_code* EmailPattern() {
  static const UniqueCode code = [] {
    int error = 0;
    PCRE2_SIZE offset = 0;
    return UniqueCode(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kEmailPattern), PCRE2_ZERO_TERMINATED, 0, &error,
                                    &offset, nullptr));
  }();
  return code.get();
}

}  // namespace

bool IsValidEmail(std::string_view text) {
  const pcre2_code* code = EmailPattern();
  // A pattern that failed to compile stays null for the life of the process, and every address is
  // then refused.
  if (!code) return false;
  UniqueMatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!data) return false;
  // "No empty match" is a match option; as a compile option the same bit
  // would mean PCRE2_AUTO_CALLOUT.
  const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, PCRE2_NOTEMPTY,
                                 data.get(), nullptr);
  return result >= 0;
}

std::string ChoiceText(std::string_view englishWords, std::string_view caption) {
  std::string text(englishWords);
  if (caption != englishWords) {
    text += " (";
    text += caption;
    text += ")";
  }
  return text;
}

std::string FeedbackText(FeedbackChoice choice, std::string_view likeCaption, std::string_view dislikeCaption,
                         std::string_view message) {
  std::string text;
  if (choice == FeedbackChoice::kLike) text = ChoiceText(kLikeWords, likeCaption) + "\r";
  // With kNone no prefix is set, so the text is the message alone.
  if (choice == FeedbackChoice::kDislike) text = ChoiceText(kDislikeWords, dislikeCaption) + "\r";
  text += message;
  return text;
}

PreparedFeedback PrepareFeedback(const FeedbackDraft& draft, const std::string& appCaption,
                                 const std::string& appVersion) {
  PreparedFeedback prepared;
  const std::string_view message = TrimBlanksAndControls(draft.message);
  // A choice alone is no feedback.
  if (message.empty()) {
    prepared.problem = FeedbackProblem::kEmptyMessage;
    return prepared;
  }
  const std::string_view email = TrimBlanksAndControls(draft.email);
  if (!email.empty() && !IsValidEmail(email)) {
    prepared.problem = FeedbackProblem::kInvalidEmail;
    return prepared;
  }
  prepared.fields = {"cmd=feedback", "appname=" + appCaption, "version=" + appVersion,
                     "feedback=" + FeedbackText(draft.choice, draft.likeCaption, draft.dislikeCaption, message)};
  if (!email.empty()) prepared.fields.push_back("email=" + std::string(email));
  return prepared;
}

bool IsFeedbackReceived(std::string_view answer) {
  const std::vector<std::string> lines = SplitAnswerLines(answer);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += "\r\n";
    joined += lines[i];
  }
  // An empty answer, as left when both posts fail, joins to nothing and so reads as not received.
  return TrimBlanksAndControls(joined) == "OK";
}

bool DeliverFeedback(const FormPoster& post, const std::string& host, const std::vector<std::string>& fields) {
  try {
    std::string answer;
    try {
      // Any exception from the https post leads to the plain http retry; a second failure leaves
      // the answer empty.
      answer = post("https://" + host + kFeedbackPath, fields, kFeedbackTimeoutMs);
    } catch (...) {
      try {
        answer = post("http://" + host + kFeedbackPath, fields, kFeedbackTimeoutMs);
      } catch (...) {
        answer.clear();
      }
    }
    return IsFeedbackReceived(answer);
  } catch (...) {
    return false;
  }
}
