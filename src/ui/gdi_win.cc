#include "ui/gdi_win.h"

#include <cwchar>

#include "ui/text_win.h"

UniqueFont CreateFontFor(const FontSpec& spec, int dpi) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(spec.sizePt, dpi, 72);
  lf.lfWeight = (spec.style & FontSpec::kBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (spec.style & FontSpec::kItalic) ? TRUE : FALSE;
  lf.lfUnderline = (spec.style & FontSpec::kUnderline) ? TRUE : FALSE;
  lf.lfStrikeOut = (spec.style & FontSpec::kStrikeOut) ? TRUE : FALSE;
  lf.lfCharSet = static_cast<BYTE>(spec.charset & 0xFF);
  lf.lfQuality = CLEARTYPE_QUALITY;
  const std::wstring face = Widen(spec.name);
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return UniqueFont(CreateFontIndirectW(&lf));
}

COLORREF ResolveColor(uint32_t color, COLORREF fallback) {
  if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFF));
  if (color & 0xFF000000u) return fallback;  // clNone, clDefault and other flagged values
  return static_cast<COLORREF>(color);
}
