#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <type_traits>

#include "ui/font_description.h"

struct GdiObjectDeleter {
  void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

// The font's description for the given DPI; the size is in points.
LOGFONTW LogFontFor(const FontDescription& font, int dpi);
UniqueFont CreateFontFor(const FontDescription& font, int dpi);

// The screen colour of a stored colour value: plain colours as they are, the
// desktop colours (0xFF0000nn) through GetSysColor, clNone and clDefault as
// the given fallback.
COLORREF ResolveColor(uint32_t color, COLORREF fallback);

// Height in pixels of a line of text in the font, as drawn on the window.
int FontHeight(HWND window, HFONT font);

// Moves and sizes a child window; negative sizes count as 0.
void PlaceChild(HWND child, int x, int y, int width, int height);
