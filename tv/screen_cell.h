// One cell of a text-mode screen as the display adapter holds it: a code
// page 437 character and an attribute byte (high nibble background, low
// nibble foreground).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct TScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;

  friend bool operator==(const TScreenCell& a, const TScreenCell& b) {
    return a.ch == b.ch && a.attr == b.attr;
  }
  friend bool operator!=(const TScreenCell& a, const TScreenCell& b) { return !(a == b); }
};

// The back buffer the views draw into; a back end shows it.
class TScreenBuffer {
 public:
  TScreenBuffer(int width = 80, int height = 25) { resize(width, height); }

  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // Out-of-range reads give a blank cell; out-of-range writes are dropped.
  TScreenCell at(int x, int y) const;
  void put(int x, int y, TScreenCell cell);
  void clear(TScreenCell cell = {});

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TScreenCell> cells_;
};
