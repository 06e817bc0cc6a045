/*
 * Runs the device line through the driver's own parser and returns its channel only for DMA
 * transfer.
 */
#include "tools/cdrom_sim/line_dma_channel.h"

#include "driver/device_line.h"

namespace tools {

std::optional<uint8_t> lineDmaChannel(const std::string& deviceLine) {
  const driver::LineTransfer t = driver::deviceLineTransfer(deviceLine.data(), deviceLine.size());
  if (!t.dma) return std::nullopt;
  return t.channel;
}

}  // namespace tools
