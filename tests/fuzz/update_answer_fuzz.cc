// An update answer from arbitrary bytes: the lines hold no line breaks and
// give the body back, and a tag value is only ever read from a line that is
// exactly the value inside its two tags.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "online/update_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte sets how long a tag name the fuzzer picks from the data.
  const size_t tagLength = std::min<size_t>(data[0] % 8, size - 1);
  const std::string_view fuzzTag(reinterpret_cast<const char*>(data) + 1, tagLength);
  const std::string_view body(reinterpret_cast<const char*>(data) + 1 + tagLength, size - 1 - tagLength);

  const std::vector<std::string> lines = SplitAnswerLines(body);
  // Joined with LF the lines split the same way, and give back a body whose
  // breaks were all LF (with a final LF added when it had none).
  std::string joined;
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    joined += line;
    joined += '\n';
  }
  if (joined.size() > body.size() + 1) std::abort();
  if (SplitAnswerLines(joined) != lines) std::abort();
  if (body.find('\r') == std::string_view::npos) {
    const bool ended = body.empty() || body.back() == '\n';
    if (joined != std::string(body) + (ended ? "" : "\n")) std::abort();
  }

  const std::string_view tags[] = {"result", "Version", "url", "", fuzzTag};
  for (const std::string_view tag : tags) {
    std::string name(tag);
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    for (size_t number = 0; number <= lines.size() + 1; ++number) {
      const std::string value = TagOfLine(lines, number, tag);
      if (value.empty()) continue;
      if (number == 0 || number > lines.size()) std::abort();
      if (lines[number - 1] != "<" + name + ">" + value + "</" + name + ">") std::abort();
    }
  }
  return 0;
}
