#include "about/letter_rain.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "about/popup_memory.h"

namespace {

// Hands out the scripted numbers in order, then zeros; remembers the bounds asked for.
class ScriptedRandom : public RainRandom {
 public:
  explicit ScriptedRandom(std::deque<int> values = {}) : values_(std::move(values)) {}
  int Below(int bound) override {
    bounds.push_back(bound);
    if (values_.empty()) return 0;
    const int value = values_.front();
    values_.pop_front();
    return value;
  }
  void Push(std::initializer_list<int> values) { values_.insert(values_.end(), values); }
  std::vector<int> bounds;

 private:
  std::deque<int> values_;
};

// Writes each drawing call as text, e.g. "erase 0,27" or "draw 0,4 z 101,173,68".
class RecordingCanvas : public RainCanvas {
 public:
  void EraseCell(int column, int row) override {
    calls.push_back("erase " + std::to_string(column) + "," + std::to_string(row));
  }
  void DrawLetter(int column, int row, char letter, RainColor c) override {
    calls.push_back("draw " + std::to_string(column) + "," + std::to_string(row) + " " + letter + " " +
                    std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue));
  }
  std::vector<std::string> calls;
};

TEST(LetterRainTest, GridFromTheSizeAndTwoDropsPerColumn) {
  struct Case {
    int width, height, cellWidth, cellHeight, columns, rows;
  };
  const Case cases[] = {
      {452, 397, 8, 12, 56, 33},   // the box's outer size at 96 dpi
      {678, 595, 12, 18, 56, 33},  // the same at 144 dpi with scaled cells
      {15, 23, 8, 12, 1, 1},       // parts of a cell do not count
      {7, 400, 8, 12, 0, 33},      // narrower than a cell: no columns
      {400, 11, 8, 12, 50, 0},     // lower than a cell: no rows
      {0, 0, 8, 12, 0, 0},
  };
  for (const Case& c : cases) {
    ScriptedRandom random;
    LetterRain rain(random, "zor");
    rain.Reset(c.width, c.height, c.cellWidth, c.cellHeight);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(rain.Columns(), c.columns);
    EXPECT_EQ(rain.Rows(), c.rows);
    // Without rows or columns there is no drop; otherwise two in each column.
    const size_t drops = c.columns > 0 && c.rows > 0 ? 2u * c.columns : 0u;
    ASSERT_EQ(rain.Drops().size(), drops);
    std::vector<int> perColumn(static_cast<size_t>(c.columns));
    for (const MatrixDrop& d : rain.Drops()) ++perColumn.at(static_cast<size_t>(d.column));
    for (int n : perColumn) EXPECT_EQ(n, drops ? 2 : 0);
    // A step without drops draws nothing and does not fail.
    RecordingCanvas canvas;
    rain.Step(canvas);
    if (drops == 0) EXPECT_TRUE(canvas.calls.empty());
  }
}

TEST(LetterRainTest, NewDropTakesRowSpeedAndBrightnessFromTheRandomSource) {
  ScriptedRandom random({5, 2, 42, 0, 0, 99});
  LetterRain rain(random, "zor");
  rain.Reset(16, 120, 8, 12);  // 2 columns, 10 rows: 4 drops
  ASSERT_EQ(rain.Drops().size(), 4u);
  const MatrixDrop& first = rain.Drops()[0];
  EXPECT_EQ(first.column, 0);
  EXPECT_EQ(first.row, 5);
  EXPECT_EQ(first.speed, 3);
  EXPECT_EQ(first.brightness, 42);
  const MatrixDrop& second = rain.Drops()[1];
  EXPECT_EQ(second.column, 1);
  EXPECT_EQ(second.row, 0);
  EXPECT_EQ(second.speed, 1);
  EXPECT_EQ(second.brightness, 99);
  EXPECT_EQ(rain.Drops()[2].column, 0);
  EXPECT_EQ(rain.Drops()[3].column, 1);
  // Rows are drawn from the grid's height, speeds from three, brightness from a hundred.
  EXPECT_EQ(std::vector<int>(random.bounds.begin(), random.bounds.begin() + 3), (std::vector<int>{10, 3, 100}));
}

TEST(LetterRainTest, TailIsFortyRowsAboveTheHeadCountedCyclically) {
  struct Case {
    int head, matrixHeight, tail;
  };
  const Case cases[] = {
      {45, 60, 5},   // far enough down: plainly 40 rows up
      {40, 60, 0},
      {39, 60, 60},  // one row short wraps to the last of the 61 rows
      {0, 60, 21},
      {5, 30, 27},   // -35 + 31 = -4, + 31 = 27: wraps twice
      {0, 0, 0},     // a single row
  };
  for (const Case& c : cases) EXPECT_EQ(TailRow(c.head, c.matrixHeight), c.tail) << c.head << " of " << c.matrixHeight;
}

TEST(LetterRainTest, ColoursFollowTheBrightness) {
  struct Case {
    int brightness;
    RainColor bright, dim;
  };
  const Case cases[] = {
      {0, {0, 0, 0}, {0, 0, 0}},
      {50, {74, 127, 49}, {24, 42, 16}},   // c = 127, c / 3 = 42
      {99, {148, 252, 98}, {49, 84, 32}},  // c = 252, c / 3 = 84
      {1, {1, 2, 0}, {0, 0, 0}},           // c = 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrightColor(c.brightness), c.bright) << c.brightness;
    EXPECT_EQ(DimColor(c.brightness), c.dim) << c.brightness;
  }
}

TEST(LetterRainTest, StepErasesTheTailDimsTheCellAboveAndDrawsTheHead) {
  // One column, 50 rows: drop 0 at row 45 with speed 1, drop 1 at row 0 with speed 2.
  ScriptedRandom random({45, 0, 50, 0, 1, 99});
  LetterRain rain(random, "zor");
  rain.Reset(8, 600, 8, 12);
  random.Push({0, 2});  // letters "z" for drop 0, "r" for drop 1
  RecordingCanvas canvas;
  rain.Step(canvas);
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{
                              "erase 0,5", "draw 0,44 z 24,42,16", "draw 0,45 z 74,127,49",
                              "erase 0,11", "draw 0,0 r 148,252,98",  // at the top: nothing above
                          }));
  EXPECT_EQ(rain.Drops()[0].lastLetter, 'z');
  EXPECT_EQ(rain.Drops()[1].lastLetter, 'r');
  // Step 0 is a multiple of every speed: both moved down.
  EXPECT_EQ(rain.Drops()[0].row, 46);
  EXPECT_EQ(rain.Drops()[1].row, 1);
  EXPECT_EQ(rain.Tick(), 1);
  // Step 1: the speed-2 drop waits.
  rain.Step(canvas);
  EXPECT_EQ(rain.Drops()[0].row, 47);
  EXPECT_EQ(rain.Drops()[1].row, 1);
  rain.Step(canvas);
  EXPECT_EQ(rain.Drops()[1].row, 2);
}

TEST(LetterRainTest, DropStartsAgainAtTheTopPastTheLastRowPlusOne) {
  // Ten rows: a drop may stand at rows 0 to 11 and starts again from 12 on.
  ScriptedRandom random({9, 0, 10, 0, 0, 0});
  LetterRain rain(random, "zor");
  rain.Reset(8, 120, 8, 12);
  RecordingCanvas canvas;
  rain.Step(canvas);  // 9 -> 10
  rain.Step(canvas);  // 10 -> 11
  EXPECT_EQ(rain.Drops()[0].row, 11);
  EXPECT_EQ(rain.Drops()[0].brightness, 10);
  random.Push({1, 2, 77});  // the first drop's letter "o", then its new speed 3 and brightness 77
  canvas.calls.clear();
  rain.Step(canvas);       // 11 -> 12: back to the top
  EXPECT_EQ(rain.Drops()[0].row, 0);
  EXPECT_EQ(rain.Drops()[0].speed, 3);
  EXPECT_EQ(rain.Drops()[0].brightness, 77);
  // Drawn at row 11 before the move: below the visible rows, the window clips it.
  EXPECT_EQ(canvas.calls.at(2), "draw 0,11 o 14,25,9");
}

TEST(LetterRainTest, AtMostFiveThousandDrops) {
  ScriptedRandom random;
  LetterRain rain(random, "zor");
  rain.Reset(8 * 3000, 120, 8, 12);  // 3000 columns would want 6000 drops
  EXPECT_EQ(rain.Drops().size(), static_cast<size_t>(LetterRain::kMaxDrops));
  rain.AddDrop();
  EXPECT_EQ(rain.Drops().size(), static_cast<size_t>(LetterRain::kMaxDrops));
  EXPECT_EQ(rain.Drops().back().column, (LetterRain::kMaxDrops - 1) % 3000);
}

TEST(LetterRainTest, ResizeKeepsTheStepCountAndRestartsTheDrops) {
  ScriptedRandom random;
  LetterRain rain(random, "zor");
  rain.Reset(80, 120, 8, 12);
  RecordingCanvas canvas;
  rain.Step(canvas);
  rain.Step(canvas);
  rain.Reset(40, 120, 8, 12);
  EXPECT_EQ(rain.Tick(), 2);
  EXPECT_EQ(rain.Drops().size(), 10u);
  for (const MatrixDrop& d : rain.Drops()) EXPECT_EQ(d.row, 0);
}

// The Info menu's re-open rule, against a simulated tick count.
TEST(PopupMemoryTest, ClickRightAfterTheMenuClosedDoesNotReopenIt) {
  const uintptr_t button = 0x10, menu = 0x20, otherButton = 0x11, otherMenu = 0x21;
  struct Case {
    const char* what;
    uintptr_t button, menu;
    uint32_t closedAt, clickAt;
    bool opens;
  };
  const Case cases[] = {
      {"99 ms later", button, menu, 5000, 5099, false},
      {"at once", button, menu, 5000, 5000, false},
      {"100 ms later", button, menu, 5000, 5100, true},
      {"another button", otherButton, menu, 5000, 5010, true},
      {"another menu", button, otherMenu, 5000, 5010, true},
      {"across the tick count's wrap", button, menu, 0xFFFFFFF0u, 0x20u, false},
      {"a tick count that went back", button, menu, 5000, 4990, true},  // 2^32 - 10 ms apart
  };
  for (const Case& c : cases) {
    PopupMemory memory;
    memory.Closed(button, menu, c.closedAt);
    EXPECT_EQ(memory.ShouldOpen(c.button, c.menu, c.clickAt), c.opens) << c.what;
  }
}

TEST(PopupMemoryTest, SuppressedClickForgetsSoTheNextOneOpens) {
  PopupMemory memory;
  EXPECT_TRUE(memory.ShouldOpen(0x10, 0x20, 0));  // nothing remembered at start
  memory.Closed(0x10, 0x20, 1000);
  EXPECT_FALSE(memory.ShouldOpen(0x10, 0x20, 1020));
  EXPECT_TRUE(memory.ShouldOpen(0x10, 0x20, 1040));
  // A popup of another button replaces the memory.
  memory.Closed(0x10, 0x20, 2000);
  memory.Closed(0x11, 0x20, 2010);
  EXPECT_TRUE(memory.ShouldOpen(0x10, 0x20, 2020));
  EXPECT_FALSE(memory.ShouldOpen(0x11, 0x20, 2020));
}

}  // namespace
