/*
 * Implements the rain's arithmetic. Reset sizes the grid from pixel and cell sizes and refills the
 * drops, two per column. Step then advances one shared tick: each drop draws a random letter
 * through the canvas, and moves down when the tick is a multiple of its speed. Colours come from a
 * single level, scaled into red, green and blue.
 */
#include "about/letter_rain.h"

#include <utility>

namespace {

RainColor ColorOfLevel(int level) {
  // Example: level 255 gives (150, 255, 100), and level 85 gives (50, 85, 33).
  return RainColor{static_cast<uint8_t>(level * 150 / 255), static_cast<uint8_t>(level),
                   static_cast<uint8_t>(level * 100 / 255)};
}

}  // namespace

RainColor BrightColor(int brightness) { return ColorOfLevel(brightness * 255 / 100); }

// Brightness 99 gives level 252 for the head, while this dimmed cell gets 252 / 3 = 84.
RainColor DimColor(int brightness) { return ColorOfLevel(brightness * 255 / 100 / 3); }

int TailRow(int headRow, int matrixHeight) {
  const int cycle = matrixHeight + 1;
  int row = headRow - LetterRain::kTailDistance;
  if (row < 0 && cycle > 0) {
    // Adding the cycle until the row is not negative, in one step.
    row %= cycle;
    // Example with 20 rows (cycle 21): head row 5 gives -35, then -35 % 21 = -14, plus 21 = 7.
    if (row < 0) row += cycle;
  }
  return row;
}

LetterRain::LetterRain(RainRandom& random, std::string letters) : random_(random), letters_(std::move(letters)) {
  if (letters_.empty()) letters_ = " ";
}

void LetterRain::Reset(int width, int height, int cellWidth, int cellHeight) {
  columns_ = cellWidth > 0 && width > 0 ? width / cellWidth : 0;
  rows_ = cellHeight > 0 && height > 0 ? height / cellHeight : 0;
  ResetDrops();
}

void LetterRain::ResetDrops() {
  drops_.clear();
  for (int i = 0; i < 2 * columns_; ++i) AddDrop();
}

void LetterRain::AddDrop() {
  // Without a grid there is no column to put a drop in (and no division by zero).
  if (static_cast<int>(drops_.size()) >= kMaxDrops || columns_ <= 0 || rows_ <= 0) return;
  MatrixDrop drop;
  // Columns are handed out in turn: with 10 columns, the drop at index 12 goes to column 2.
  drop.column = static_cast<int>(drops_.size()) % columns_;
  drop.row = random_.Below(rows_);
  drop.speed = Speed();
  drop.brightness = Brightness();
  drops_.push_back(drop);
}

void LetterRain::Step(RainCanvas& canvas) {
  for (MatrixDrop& drop : drops_) {
    DrawDropLetter(drop, letters_[static_cast<size_t>(random_.Below(static_cast<int>(letters_.size())))], canvas);
    // tick_ starts at 0, so every drop moves on the first step; a drop of speed 3 then moves on
    // every third step.
    if (tick_ % drop.speed == 0) {
      ++drop.row;
      // The restart comes at row rows_ + 2, so a drop passes through rows 0 to rows_ + 1, the
      // cycle that TailRow counts over.
      if (drop.row > rows_ + 1) {
        drop.row = 0;
        drop.speed = Speed();
        drop.brightness = Brightness();
      }
    }
  }
  ++tick_;
}

void LetterRain::DrawDropLetter(MatrixDrop& drop, char letter, RainCanvas& canvas) const {
  // lastLetter is overwritten first, so the dimmed cell above shows the same letter as the new
  // head.
  drop.lastLetter = letter;
  canvas.EraseCell(drop.column, TailRow(drop.row, rows_));
  // The cell above the head keeps the head's letter, dimmed.
  if (drop.row > 0) canvas.DrawLetter(drop.column, drop.row - 1, drop.lastLetter, DimColor(drop.brightness));
  canvas.DrawLetter(drop.column, drop.row, letter, BrightColor(drop.brightness));
}
