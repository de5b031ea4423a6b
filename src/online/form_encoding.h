#pragma once
#include <string>
#include <string_view>
#include <vector>

// Bodies of the web form posts (application/x-www-form-urlencoded).

// One text's UTF-8 bytes for a form: a space becomes "+", ASCII letters,
// digits and "*-._" stay, every other byte becomes "%" and two upper-case
// hex digits.
std::string FormEncodeText(std::string_view text);

// Fields "name=value" (the name ends at the first "="; a field without one is
// a name with an empty value), each part encoded, joined by "=" and the fields
// by "&", in order. No fields give "".
std::string FormEncode(const std::vector<std::string>& fields);
