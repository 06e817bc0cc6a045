// The DMA channel the driver will take from a DEVICE= line, read by the
// driver's own switch scan: a person choosing a channel with /X: means the
// card to be jumpered to it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tools {

// The channel of the line's last /X: that the driver takes for DMA (a bad
// value is the driver's default channel); none when the line has no /X: or
// ends with programmed I/O.
std::optional<uint8_t> lineDmaChannel(const std::string& deviceLine);

}  // namespace tools
