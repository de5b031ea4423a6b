#include "overlay/placement.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

int ClampToInt(int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(value);
}

Rect PlacementRect(int left, int top, int width, int height) {
  return Rect{left, top, ClampToInt(int64_t(left) + width), ClampToInt(int64_t(top) + height)};
}

bool SnapApplies(int newX, int newY, int newWidth, int newHeight, int currentWidth, int currentHeight) {
  return (newX != 0 || newY != 0) && newWidth == currentWidth && newHeight == currentHeight;
}

void SnapToWorkArea(int& x, int& y, int width, int height, Rect workArea, int snapBuffer) {
  // Distances in 64 bits: coordinates far off screen must not overflow.
  auto within = [snapBuffer](int64_t a, int64_t b) { return std::llabs(a - b) < snapBuffer; };
  // The right and bottom tests see the values the left and top tests set.
  if (within(x, workArea.left)) x = workArea.left;
  if (within(y, workArea.top)) y = workArea.top;
  if (within(int64_t(x) + width, workArea.right)) x = ClampToInt(int64_t(workArea.right) - width);
  if (within(int64_t(y) + height, workArea.bottom)) y = ClampToInt(int64_t(workArea.bottom) - height);
}

int RescaleForDpi(int length, int newDpi, int oldDpi) {
  if (newDpi <= 0 || oldDpi <= 0) return length;
  // The product is exact in 64 bits; nearbyint rounds half to even in the
  // default rounding mode.
  const double scaled = std::nearbyint(double(int64_t(length) * newDpi) / oldDpi);
  if (scaled > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (scaled < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(scaled);
}
