// A format of arbitrary bytes over fixed arguments: the result is filled or
// std::invalid_argument is thrown, never anything else, and a format without
// "%" comes back as it is.
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "online/os_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view format(reinterpret_cast<const char*>(data), size);
  static const std::vector<FormatArg> args = {
      std::string("Windows 10"), int64_t(10), int64_t(0), int64_t(-19045), std::string(), INT64_MIN,
      std::string("%s %d %%"),
  };
  const std::vector<FormatArg> none;
  for (const std::vector<FormatArg>* list : {&args, &none}) {
    try {
      const std::string text = FormatIndexed(format, *list);
      if (format.find('%') == std::string_view::npos && text != format) std::abort();
      if (list->empty() && text.size() > format.size()) std::abort();  // only "%%" can be filled
    } catch (const std::invalid_argument&) {
      // a refused format is fine
    }
  }
  return 0;
}
