#include "tv/draw_buffer.h"

TDrawBuffer::TDrawBuffer() {
  for (auto& c : data_) c = TScreenCell{' ', 0x07};
}

void TDrawBuffer::moveChar(int indent, char c, uint8_t attr, int count) {
  for (int i = indent; i < indent + count && i < maxViewWidth; ++i) {
    if (i < 0) continue;
    if (c != 0) data_[i].ch = static_cast<uint8_t>(c);
    if (attr != 0) data_[i].attr = attr;
  }
}

int TDrawBuffer::moveStr(int indent, const char* str, uint8_t attr) {
  return moveStr(indent, str, attr, maxViewWidth);
}

int TDrawBuffer::moveStr(int indent, const char* str, uint8_t attr, int maxWidth) {
  if (str == nullptr) return 0;
  int n = 0;
  for (; str[n] && n < maxWidth && indent + n < maxViewWidth; ++n) {
    if (indent + n < 0) continue;
    data_[indent + n].ch = static_cast<uint8_t>(str[n]);
    if (attr != 0) data_[indent + n].attr = attr;
  }
  return n;
}

int TDrawBuffer::moveCStr(int indent, const char* str, TAttrPair attrs) {
  if (str == nullptr) return 0;
  bool hot = false;
  int n = 0;
  for (const char* p = str; *p && indent + n < maxViewWidth; ++p) {
    if (*p == '~') {
      hot = !hot;
      continue;
    }
    if (indent + n >= 0) {
      data_[indent + n].ch = static_cast<uint8_t>(*p);
      const uint8_t a = hot ? (attrs >> 8) : (attrs & 0xFF);
      if (a != 0) data_[indent + n].attr = a;
    }
    ++n;
  }
  return n;
}

void TDrawBuffer::moveBuf(int indent, const void* source, uint8_t attr, int count) {
  const auto* s = static_cast<const uint8_t*>(source);
  for (int i = 0; i < count && indent + i < maxViewWidth; ++i) {
    if (indent + i < 0) continue;
    data_[indent + i].ch = s[i];
    if (attr != 0) data_[indent + i].attr = attr;
  }
}

void TDrawBuffer::putAttribute(int indent, uint8_t attr) {
  if (indent >= 0 && indent < maxViewWidth) data_[indent].attr = attr;
}

void TDrawBuffer::putChar(int indent, char c) {
  if (indent >= 0 && indent < maxViewWidth) data_[indent].ch = static_cast<uint8_t>(c);
}

int cstrlen(const char* s) {
  if (s == nullptr) return 0;
  int n = 0;
  for (; *s; ++s)
    if (*s != '~') ++n;
  return n;
}
