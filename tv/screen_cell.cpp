#include "tv/screen_cell.h"

void TScreenBuffer::resize(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  cells_.assign(static_cast<size_t>(width_) * height_, TScreenCell{});
}

TScreenCell TScreenBuffer::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return cells_[static_cast<size_t>(y) * width_ + x];
}

void TScreenBuffer::put(int x, int y, TScreenCell cell) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  cells_[static_cast<size_t>(y) * width_ + x] = cell;
}

void TScreenBuffer::clear(TScreenCell cell) {
  for (auto& c : cells_) c = cell;
}
