#include "online/update_answer.h"

std::vector<std::string> SplitAnswerLines(std::string_view body) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < body.size()) {
    const size_t end = body.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(body.substr(start));
      break;
    }
    lines.emplace_back(body.substr(start, end - start));
    start = end + 1;
    if (body[end] == '\r' && start < body.size() && body[start] == '\n') ++start;
  }
  return lines;
}

std::string ExtractTagValue(std::string_view line, std::string_view tag) {
  std::string name(tag);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::string open = "<" + name + ">";
  const std::string close = "</" + name + ">";
  // A line shorter than both tags could still start with one and end with the
  // other when they share characters (tag "></" on "<></></>"); it holds no value.
  if (line.size() < open.size() + close.size()) return "";
  if (!line.starts_with(open) || !line.ends_with(close)) return "";
  return std::string(line.substr(open.size(), line.size() - open.size() - close.size()));
}

std::string TagOfLine(const std::vector<std::string>& lines, size_t lineNumber, std::string_view tag) {
  if (lineNumber == 0 || lineNumber > lines.size()) return "";
  return ExtractTagValue(lines[lineNumber - 1], tag);
}
