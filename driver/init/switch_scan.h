// How the switches on a DEVICE= line are read: /D:name /P:port /S:speed
// /X:transfer /V. One scan, whatever holds the characters and whatever is
// done with each switch: the driver scans its INIT text and sets itself up;
// a tool on the host scans the same text to learn what the driver will
// choose (the DMA channel a card must be jumpered to).
//
// A Cursor has `char peek() const`, `bool atEnd() const` (at the CR or LF
// ending the line) and `void skip()` (never past that end). Switches has
// nameChar(index, c), nameEnd(copied), port(value), speed(digit),
// transfer(TransferChoice) and verbose().
#pragma once

#include <stdint.h>

namespace driver {

// The value of /X: as the driver takes it.
struct TransferChoice {
  enum Kind : uint8_t { programmedIo, dma, invalid };
  Kind kind;
  uint8_t channel;  // for dma
};

inline TransferChoice transferChoice(char c) {
  if (c == 'S' || c == 's') return {TransferChoice::programmedIo, 0};
  if ((c >= '0' && c <= '3') || (c >= '5' && c <= '7')) return {TransferChoice::dma, static_cast<uint8_t>(c - '0')};
  return {TransferChoice::invalid, 0};
}

inline bool switchHexDigit(char c, uint16_t& digit) {
  if (c >= '0' && c <= '9') digit = static_cast<uint16_t>(c - '0');
  else if (c >= 'A' && c <= 'F') digit = static_cast<uint16_t>(c - 'A' + 10);
  else if (c >= 'a' && c <= 'f') digit = static_cast<uint16_t>(c - 'a' + 10);
  else return false;
  return true;
}

namespace switch_scan {

constexpr uint16_t kNameChars = 8;

template <typename Cursor, typename Switches>
void deviceName(Cursor& cur, Switches& on) {
  uint16_t copied = 0;
  while (copied < kNameChars) {
    char c = cur.peek();
    if (c == ' ' || c == 0x0D || c == 0x0A || c == '\t') break;
    on.nameChar(copied++, c);
    if (copied < kNameChars) cur.skip();  // after the eighth, scanning resumes at it
  }
  on.nameEnd(copied);
}

template <typename Cursor, typename Switches>
void port(Cursor& cur, Switches& on) {
  uint16_t value = 0;
  uint16_t digit = 0;
  if (!switchHexDigit(cur.peek(), digit)) {
    cur.skip();
    return;
  }
  while (switchHexDigit(cur.peek(), digit)) {
    value = static_cast<uint16_t>((value << 4) | digit);
    cur.skip();
  }
  on.port(value);
}

}  // namespace switch_scan

template <typename Cursor, typename Switches>
void scanSwitchText(Cursor& cur, Switches& on) {
  while (!cur.atEnd()) {
    if (cur.peek() != '/') {
      cur.skip();
      continue;
    }
    cur.skip();
    if (cur.atEnd()) break;
    char letter = static_cast<char>(cur.peek() | 0x20);
    cur.skip();
    if (letter == 'v') {
      on.verbose();
      continue;
    }
    if (letter != 'd' && letter != 'p' && letter != 's' && letter != 'x') continue;
    cur.skip();  // the colon, whatever it is
    char c = cur.peek();
    switch (letter) {
      case 'd': switch_scan::deviceName(cur, on); break;
      case 'p': switch_scan::port(cur, on); break;
      case 's':
        if (c >= '1' && c <= '3') on.speed(static_cast<uint8_t>(c - '0'));
        cur.skip();
        break;
      case 'x':
        on.transfer(transferChoice(c));
        cur.skip();
        break;
    }
  }
}

}  // namespace driver
