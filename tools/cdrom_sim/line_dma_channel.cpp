#include "tools/cdrom_sim/line_dma_channel.h"

#include "driver/image.h"
#include "driver/init/switch_scan.h"

namespace tools {

namespace {

// The text after DEVICE= as the driver sees it, ended by CR or LF (or the
// string's end, where DOS would have put the CR).
class TextCursor {
 public:
  explicit TextCursor(const std::string& text) : text_(text) {}
  char peek() const { return at_ < text_.size() ? text_[at_] : '\r'; }
  bool atEnd() const { return peek() == '\r' || peek() == '\n'; }
  void skip() {
    if (!atEnd()) ++at_;
  }

 private:
  const std::string& text_;
  size_t at_ = 0;
};

struct TransferOnly {
  std::optional<uint8_t> channel;
  void nameChar(uint16_t, char) {}
  void nameEnd(uint16_t) {}
  void port(uint16_t) {}
  void speed(uint8_t) {}
  void verbose() {}
  void transfer(driver::TransferChoice choice) {
    if (choice.kind == driver::TransferChoice::programmedIo) channel.reset();
    else channel = choice.kind == driver::TransferChoice::dma ? choice.channel : driver::kDefaultDmaChannel;
  }
};

}  // namespace

std::optional<uint8_t> lineDmaChannel(const std::string& deviceLine) {
  TextCursor cur(deviceLine);
  TransferOnly on;
  driver::scanSwitchText(cur, on);
  return on.channel;
}

}  // namespace tools
