#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The about box's letter rain: letters of the maker's short name fall down a
// grid of cells. This is the arithmetic only; the window draws what Step asks
// for, cell by cell.

// Random integers for the rain; tests script them.
class RainRandom {
 public:
  virtual ~RainRandom() = default;
  // A uniformly chosen integer in [0, bound); bound is at least 1.
  virtual int Below(int bound) = 0;
};

struct RainColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const RainColor&) const = default;
};

// The head's colour for a brightness of 0 to 99: level c = brightness * 255 / 100,
// then red c * 150 / 255, green c, blue c * 100 / 255 (integer divisions).
RainColor BrightColor(int brightness);
// The cell above the head: the same formula with a third of the level.
RainColor DimColor(int brightness);

// The row whose cell a drop erases: 40 rows above the head, counted
// cyclically over the matrixHeight + 1 rows a drop passes through.
int TailRow(int headRow, int matrixHeight);

struct MatrixDrop {
  int column = 0;
  int row = 0;         // of the head
  int speed = 1;       // rain steps per row, 1 to 3
  int brightness = 0;  // 0 to 99
  char lastLetter = ' ';
};

// Where Step draws. Cells are given by column and row; they may lie below the
// visible area (rows up to matrixHeight + 1), where drawing is clipped.
class RainCanvas {
 public:
  virtual ~RainCanvas() = default;
  virtual void EraseCell(int column, int row) = 0;
  virtual void DrawLetter(int column, int row, char letter, RainColor color) = 0;
};

class LetterRain {
 public:
  static constexpr int kMaxDrops = 5000;
  static constexpr int kTailDistance = 40;

  LetterRain(RainRandom& random, std::string letters);

  // Sizes the grid for an area in pixels and cells of the given size, then
  // starts every drop afresh (ResetDrops). Too small an area gives no columns
  // or no rows, and then no drops.
  void Reset(int width, int height, int cellWidth, int cellHeight);
  // Empties the drops and adds two per column.
  void ResetDrops();
  // Adds one drop in column (count mod columns) at a random row, speed and
  // brightness; nothing at kMaxDrops or without a grid.
  void AddDrop();
  // One rain step: each drop in order draws a random letter (erasing its
  // tail, dimming the cell above), then moves down a row when the step count
  // is a multiple of its speed, and starts again at the top with a new speed
  // and brightness once past row matrixHeight + 1.
  void Step(RainCanvas& canvas);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  long long Tick() const { return tick_; }
  const std::vector<MatrixDrop>& Drops() const { return drops_; }

 private:
  void DrawDropLetter(MatrixDrop& drop, char letter, RainCanvas& canvas) const;
  int Speed() { return 1 + random_.Below(3); }
  int Brightness() { return random_.Below(100); }

  RainRandom& random_;
  std::string letters_;
  int columns_ = 0;  // matrixWidth
  int rows_ = 0;     // matrixHeight
  long long tick_ = 0;
  std::vector<MatrixDrop> drops_;
};
