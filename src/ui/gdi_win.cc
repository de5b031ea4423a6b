/*
 * GDI helpers for the dialogs: fonts built from a FontDescription at a DPI, stored colour values
 * turned into screen colours, the line height of a font, and placement of child windows.
 */
#include "ui/gdi_win.h"

#include <cwchar>

#include "ui/text_win.h"

LOGFONTW LogFontFor(const FontDescription& font, int dpi) {
  LOGFONTW lf{};
  // Points to pixels: 18 pt at 96 dpi gives -MulDiv(18, 96, 72) = -24; the negative height asks
  // for that character height, not cell height.
  lf.lfHeight = -MulDiv(font.sizePt, dpi, 72);
  lf.lfWeight = (font.style & FontDescription::kBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.style & FontDescription::kItalic) ? TRUE : FALSE;
  lf.lfUnderline = (font.style & FontDescription::kUnderline) ? TRUE : FALSE;
  lf.lfStrikeOut = (font.style & FontDescription::kStrikeOut) ? TRUE : FALSE;
  lf.lfCharSet = static_cast<BYTE>(font.charset & 0xFF);
  lf.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = Widen(font.name);
  // At most LF_FACESIZE - 1 characters; lf was zeroed, so the name stays terminated and a longer
  // one is cut.
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return lf;
}

UniqueFont CreateFontFor(const FontDescription& font, int dpi) {
  const LOGFONTW lf = LogFontFor(font, dpi);
  return UniqueFont(CreateFontIndirectW(&lf));
}

COLORREF ResolveColor(uint32_t color, COLORREF fallback) {
  // A top byte of 0xFF marks a system colour index in the low byte: 0xFF000005 gives
  // GetSysColor(5).
  if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFF));
  if (color & 0xFF000000u) return fallback;  // clNone, clDefault and other flagged values
  return static_cast<COLORREF>(color);
}

int FontHeight(HWND window, HFONT font) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return metrics.tmHeight;
}

void PlaceChild(HWND child, int x, int y, int width, int height) {
  SetWindowPos(child, nullptr, x, y, width > 0 ? width : 0, height > 0 ? height : 0, SWP_NOZORDER | SWP_NOACTIVATE);
}
