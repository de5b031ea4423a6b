#include "overlay/placement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PlacementTest, SnapAppliesOnlyToPureMovesAwayFromOrigin) {
  EXPECT_TRUE(SnapApplies(5, 0, 370, 140, 370, 140));
  EXPECT_TRUE(SnapApplies(0, -3, 370, 140, 370, 140));
  EXPECT_FALSE(SnapApplies(0, 0, 370, 140, 370, 140));
  EXPECT_FALSE(SnapApplies(5, 5, 555, 140, 370, 140));
  EXPECT_FALSE(SnapApplies(5, 5, 370, 210, 370, 140));
}

TEST(PlacementTest, SnapsWithinTheBuffer) {
  const Rect workArea{0, 0, 1920, 1040};
  struct Case {
    int x, y, expectedX, expectedY;
  };
  const Case cases[] = {
      {2, 500, 0, 500},        // 2 px from the left edge snaps
      {3, 500, 3, 500},        // 3 px does not
      {-2, 500, 0, 500},       // overlapping the edge snaps back
      {700, 1, 700, 0},        // top
      {1548, 500, 1550, 500},  // right edge 2 px away
      {1547, 500, 1547, 500},
      {1552, 500, 1550, 500},
      {700, 898, 700, 900},  // bottom
      {700, 897, 700, 897},
      {1, 1, 0, 0},
      {1551, 899, 1550, 900},
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    SnapToWorkArea(x, y, 370, 140, workArea, 3);
    EXPECT_EQ(x, c.expectedX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.expectedY) << c.x << "," << c.y;
  }
}

TEST(PlacementTest, RightAndBottomSeeTheLeftAndTopResult) {
  // The work area is 2 px larger than the window: the left snap to 0 puts the
  // right edge 2 px short, so the right snap moves it on to 2.
  int x = 1, y = 1;
  SnapToWorkArea(x, y, 370, 140, Rect{0, 0, 372, 142}, 3);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);

  // A monitor left of and above the primary has negative coordinates.
  x = -1918, y = -1081;
  SnapToWorkArea(x, y, 370, 140, Rect{-1920, -1080, 0, 0}, 3);
  EXPECT_EQ(x, -1920);
  EXPECT_EQ(y, -1080);

  // Far-off coordinates do not overflow the distance.
  x = INT_MIN, y = INT_MAX - 10;
  SnapToWorkArea(x, y, 370, 140, Rect{0, 0, 1920, 1040}, 3);
  EXPECT_EQ(x, INT_MIN);
  EXPECT_EQ(y, INT_MAX - 10);
}

TEST(PlacementTest, PlacementRectHoldsExtremeValues) {
  // Hand-edited Left, Top, Width and Height near the 32-bit limits.
  struct Case {
    const char* what;
    int left, top, width, height;
    Rect expected;
  };
  const Case cases[] = {
      {"ordinary", 100, 200, 370, 140, {100, 200, 470, 340}},
      {"negative monitor", -1920, -1080, 370, 140, {-1920, -1080, -1550, -940}},
      {"right and bottom past the limit", INT_MAX - 10, INT_MAX, 370, 140, {INT_MAX - 10, INT_MAX, INT_MAX, INT_MAX}},
      {"largest size", 5, 5, INT_MAX, INT_MAX, {5, 5, INT_MAX, INT_MAX}},
      {"below the limit", INT_MIN, INT_MIN + 10, -370, -140, {INT_MIN, INT_MIN + 10, INT_MIN, INT_MIN}},
      {"both limits", INT_MIN, INT_MAX, INT_MAX, INT_MIN, {INT_MIN, INT_MAX, -1, -1}},
  };
  for (const Case& c : cases) {
    const Rect r = PlacementRect(c.left, c.top, c.width, c.height);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
  }
}

TEST(PlacementTest, RescaleForDpi) {
  struct Case {
    int length, newDpi, oldDpi, expected;
  };
  const Case cases[] = {
      {370, 144, 96, 555}, {140, 144, 96, 210}, {555, 96, 144, 370}, {210, 96, 144, 140},
      {5, 1, 2, 2},    // 2.5 rounds to even
      {7, 1, 2, 4},    // 3.5 rounds to even
      {-5, 1, 2, -2},  // and so does -2.5
      {370, 120, 96, 462},  // 462.5
      {370, 0, 96, 370},    // a failed query leaves the size alone
      {370, 144, 0, 370},
      {370, -1, 96, 370},
      {2000000000, 192, 96, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RescaleForDpi(c.length, c.newDpi, c.oldDpi), c.expected)
        << c.length << " " << c.newDpi << "/" << c.oldDpi;
  }
}

}  // namespace
