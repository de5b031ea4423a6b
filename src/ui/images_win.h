#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "ui/gdi_win.h"

using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// The program's drawn images, embedded as PNG resources named like
// "MENU_HELP_16" (base name, size). Decoded with WIC into 32-bit
// premultiplied DIB sections, ready for AlphaBlend and menus.
//
// The image of a base name such as "menu_help" or "flag_de" for a square of
// size96 pixels at 96 dpi, at the given DPI: the drawn size that fits, or the
// next larger one scaled down. Empty when there is no such image.
UniqueBitmap LoadImageForDpi(const std::string& baseName, int size96, int dpi);

// Draws a premultiplied bitmap at (x, y) with its alpha.
void DrawImage(HDC dc, HBITMAP image, int x, int y);
