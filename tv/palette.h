// A palette: entry 0 holds the count, entries 1..count map a view's colour
// index to an index in its owner's palette (or, at the application, to a
// text-mode attribute byte).
#pragma once

#include <stdint.h>

#include <vector>

class TPalette {
 public:
  TPalette() : data_(1, 0) {}
  // d holds len entries (a string literal without its terminator).
  TPalette(const char* d, uint16_t len);

  uint8_t& operator[](int index) { return data_[index]; }
  uint8_t operator[](int index) const { return data_[index]; }
  int count() const { return data_[0]; }

 private:
  std::vector<uint8_t> data_;
};
