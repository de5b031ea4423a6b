#pragma once
#include <windows.h>

#include <memory>
#include <span>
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

// A picture resource such as "ABOUT_LOGO_516" (PNG or JPEG) decoded with WIC,
// scaled to exactly width x height; empty when it cannot be had.
UniqueBitmap DecodePictureResource(const std::string& resourceName, int width, int height);

// The picture of a base name drawn for the smallest of drawnWidths that is
// not below width (else the largest), scaled to width x height: drawn anew
// for each DPI, never stretched from a much smaller drawing.
UniqueBitmap LoadPicture(const std::string& baseName, std::span<const int> drawnWidths, int width, int height);

// Draws a premultiplied bitmap at (x, y) with its alpha.
void DrawImage(HDC dc, HBITMAP image, int x, int y);
