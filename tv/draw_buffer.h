// A row of cells a view composes before writing it with writeLine/writeBuf.
#pragma once

#include <stdint.h>

#include "tv/screen_cell.h"

constexpr int maxViewWidth = 256;

// Two attributes in one word: low byte normal, high byte highlight (~hot~).
using TAttrPair = uint16_t;

class TDrawBuffer {
 public:
  TDrawBuffer();

  // Each writes from column indent and stops at the end of the buffer.
  // An attribute of 0 leaves the cells' attributes as they are.
  void moveChar(int indent, char c, uint8_t attr, int count);
  // Returns the number of cells written.
  int moveStr(int indent, const char* str, uint8_t attr);
  int moveStr(int indent, const char* str, uint8_t attr, int maxWidth);
  // Text with ~hot~ marks: tildes toggle between the two attributes and
  // take no cell. Returns the number of cells written.
  int moveCStr(int indent, const char* str, TAttrPair attrs);
  void moveBuf(int indent, const void* source, uint8_t attr, int count);
  void putAttribute(int indent, uint8_t attr);
  void putChar(int indent, char c);

  const TScreenCell* cells() const { return data_; }
  TScreenCell operator[](int i) const { return data_[i]; }

 private:
  TScreenCell data_[maxViewWidth];
};

// Width of a text without its tildes.
int cstrlen(const char* s);
