#pragma once
#include <cstdint>

// Screen rectangle in pixels; right and bottom lie just outside it.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A value computed in 64 bits, held to the range of int.
int ClampToInt(int64_t value);

// The rectangle at (left, top) of width x height. Right and bottom are summed
// in 64 bits and held to the range of int: a hand-edited position or size
// near the 32-bit limits must not overflow.
Rect PlacementRect(int left, int top, int width, int height);

// A position change of the overlay snaps to the work area only when it is a
// pure move (the size stays) to somewhere other than (0, 0).
bool SnapApplies(int newX, int newY, int newWidth, int newHeight, int currentWidth, int currentHeight);

// Pulls the new position flush with each work-area edge that lies closer than
// snapBuffer pixels: left, top, right, bottom, in that order.
void SnapToWorkArea(int& x, int& y, int width, int height, Rect workArea, int snapBuffer);

// A length rescaled from oldDpi to newDpi, rounded half to even. A failed DPI
// query (0 or less on either side) leaves the length as it is.
int RescaleForDpi(int length, int newDpi, int oldDpi);
