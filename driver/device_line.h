// What the driver takes from the text after DEVICE=, for programs on the
// host that must know it before the driver runs: cdrom-sim jumpers the
// simulated card to the DMA channel the driver will program. The scan is
// the driver's own (init/switch_scan.h), so the two cannot disagree.
//
// Freestanding like the rest of the driver; a host program includes this
// header and nothing else of driver/.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver/image.h"
#include "driver/init/switch_scan.h"

namespace driver {

struct LineTransfer {
  bool dma;         // false: programmed I/O, as without any /X:
  uint8_t channel;  // with dma
};

namespace device_line {

// `length` characters of text, ended early by a CR or LF as DOS ends the line.
class TextCursor {
 public:
  TextCursor(const char* text, size_t length) : text_(text), length_(length) {}
  char peek() const { return at_ < length_ ? text_[at_] : '\r'; }
  bool atEnd() const { return peek() == '\r' || peek() == '\n'; }
  void skip() {
    if (!atEnd()) ++at_;
  }

 private:
  const char* text_;
  size_t length_;
  size_t at_ = 0;
};

struct TransferOnly {
  LineTransfer transferChosen{false, 0};
  void nameChar(uint16_t, char) {}
  void nameEnd(uint16_t) {}
  void port(uint16_t) {}
  void speed(uint8_t) {}
  void verbose() {}
  void transfer(TransferChoice choice) {
    if (choice.kind == TransferChoice::programmedIo) transferChosen = LineTransfer{false, 0};
    else transferChosen = LineTransfer{true, choice.kind == TransferChoice::dma ? choice.channel : kDefaultDmaChannel};
  }
};

}  // namespace device_line

// The transfer of the line's last /X: (a bad value is the driver's default
// DMA channel, as INIT takes it).
inline LineTransfer deviceLineTransfer(const char* text, size_t length) {
  device_line::TextCursor cursor(text, length);
  device_line::TransferOnly on;
  scanSwitchText(cursor, on);
  return on.transferChosen;
}

}  // namespace driver
