// Integer and colour text from arbitrary bytes: no crash, and every colour
// that reads survives a trip through its text form.
#include <cstdlib>
#include <string_view>

#include "settings/settings_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (std::optional<int32_t> value = ParseSettingsInteger(text)) {
    // Decimal output reads back as the same number.
    if (ParseSettingsInteger(std::to_string(*value)) != value) std::abort();
  }

  if (std::optional<uint32_t> color = TextToColor(text)) {
    if (TextToColor(ColorToText(*color)) != color) std::abort();
  }

  // Any 32-bit value from the first bytes round trips too.
  if (size >= 4) {
    const uint32_t raw = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    if (TextToColor(ColorToText(raw)) != raw) std::abort();
  }
  return 0;
}
