#include "driver/init/switches.h"

#include "driver/control/dma_setup.h"
#include "driver/image.h"
#include "driver/init/console.h"
#include "driver/init/switch_scan.h"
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

// What the driver does with each switch: the device header's name and the
// drive control layer's settings directly, the rest into the
// initialisation record; a bad /P: or /X: value is reported as it is met.
struct DriverSwitches {
  void nameChar(uint16_t index, char c) { image().header.name[index] = c; }
  void nameEnd(uint16_t copied) {
    for (uint16_t i = copied; i < 8; ++i) image().header.name[i] = ' ';
    initState().nameLength = copied ? copied : 8;
  }
  void port(uint16_t value) {
    if (value % 4 != 0) {
      print("\r\n  Invalid /p switch  : ");
      value = kDefaultBasePort;
    }
    setBasePort(value);
  }
  void speed(uint8_t digit) { initState().speed = digit; }
  void transfer(TransferChoice choice) {
    if (choice.kind == TransferChoice::programmedIo) {
      controlBlock().dmaEnabled = 0;
    } else if (choice.kind == TransferChoice::dma) {
      (void)configureDma(choice.channel);
    } else {
      print("\r\n  Invalid /x option, default to DMA ch. 3");
      (void)configureDma(kDefaultDmaChannel);
    }
  }
  void verbose() { initState().verbose = 1; }
};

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
  DriverSwitches on;
  scanSwitchText(cur, on);
}

}  // namespace driver
