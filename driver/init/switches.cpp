#include "driver/init/switches.h"

#include "driver/control/dma_setup.h"
#include "driver/image.h"
#include "driver/init/console.h"
#include "protocol/card_registers.h"

namespace driver {

namespace {

using platform::FarPtr;

constexpr char CR = 0x0D;
constexpr char LF = 0x0A;

// A cursor over the DEVICE= text that never moves past the CR or LF ending it.
class LineCursor {
 public:
  explicit LineCursor(FarPtr at) : at_(at) {}
  char peek() const { return static_cast<char>(platform::peek8(at_)); }
  bool atEnd() const { return peek() == CR || peek() == LF; }
  // Skip the current character unless it ends the line.
  void skip() {
    if (!atEnd()) at_ = platform::farAdd(at_, 1);
  }

 private:
  FarPtr at_;
};

bool hexValue(char c, uint16_t& digit) {
  if (c >= '0' && c <= '9') digit = static_cast<uint16_t>(c - '0');
  else if (c >= 'A' && c <= 'F') digit = static_cast<uint16_t>(c - 'A' + 10);
  else if (c >= 'a' && c <= 'f') digit = static_cast<uint16_t>(c - 'a' + 10);
  else return false;
  return true;
}

void deviceNameSwitch(LineCursor& cur) {
  DeviceHeader& h = image().header;
  uint16_t copied = 0;
  while (copied < 8) {
    char c = cur.peek();
    if (c == ' ' || c == CR || c == LF || c == '\t') break;
    h.name[copied++] = c;
    if (copied < 8) cur.skip();  // after the eighth, scanning resumes at it
  }
  for (uint16_t i = copied; i < 8; ++i) h.name[i] = ' ';
  initState().nameLength = copied ? copied : 8;
}

void portSwitch(LineCursor& cur) {
  uint16_t value = 0;
  uint16_t digit = 0;
  if (!hexValue(cur.peek(), digit)) {
    cur.skip();
    return;
  }
  while (hexValue(cur.peek(), digit)) {
    value = static_cast<uint16_t>((value << 4) | digit);
    cur.skip();
  }
  if (value % 4 != 0) {
    print("\r\n  Invalid /p switch  : ");
    value = kDefaultBasePort;
  }
  setBasePort(value);
}

void speedSwitch(LineCursor& cur) {
  char c = cur.peek();
  if (c >= '1' && c <= '3') initState().speed = static_cast<uint8_t>(c - '0');
  cur.skip();
}

void transferSwitch(LineCursor& cur) {
  char c = cur.peek();
  DriveControlBlock& cb = controlBlock();
  if (c == 'S' || c == 's') {
    cb.dmaEnabled = 0;
  } else if ((c >= '0' && c <= '3') || (c >= '5' && c <= '7')) {
    (void)configureDma(static_cast<uint8_t>(c - '0'));
  } else {
    print("\r\n  Invalid /x option, default to DMA ch. 3");
    (void)configureDma(kDefaultDmaChannel);
  }
  cur.skip();
}

}  // namespace

void setBasePort(uint16_t base) {
  DriveControlBlock& cb = controlBlock();
  cb.basePort = base;
  cb.dataPort = base;
  cb.replyPort = base;
  cb.windowPort = base;
  cb.statusPort = static_cast<uint16_t>(base + card::kStatusOffset);
  cb.controlPort = static_cast<uint16_t>(base + card::kControlOffset);
  cb.indexPort = static_cast<uint16_t>(base + card::kIndexOffset);
}

void scanSwitches(FarPtr line) {
  LineCursor cur(line);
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
      initState().verbose = 1;
      continue;
    }
    if (letter != 'd' && letter != 'p' && letter != 's' && letter != 'x') continue;
    cur.skip();  // the colon, whatever it is
    switch (letter) {
      case 'd': deviceNameSwitch(cur); break;
      case 'p': portSwitch(cur); break;
      case 's': speedSwitch(cur); break;
      case 'x': transferSwitch(cur); break;
    }
  }
}

}  // namespace driver
