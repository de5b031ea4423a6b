#pragma once
#include <string>

// The product's path segment on the maker's help site: A-Z lowered, blanks to "-".
std::string HelpPathSegment(const std::string& product);

// The address of the product's help page.
std::string HelpPageAddress(const std::string& host, const std::string& product);
