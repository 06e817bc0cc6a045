// The commands' IOCTL calls, their control blocks in the driver's own
// layout (protocol/ioctl_blocks.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/request_client.h"
#include "protocol/ioctl_blocks.h"
#include "tools/common/session.h"

namespace tools {

// An IOCTL call with its control block in the driver's own layout: the
// fields the caller set go in, the block as the driver left it comes back.
template <typename Block>
struct Ioctl {
  uint16_t status;
  Block block;
};

template <typename Block>
Ioctl<Block> ioctlCall(Session& s, bool input, uint8_t code, Block block) {
  block.code = code;
  std::vector<uint8_t> bytes(sizeof block);
  std::memcpy(bytes.data(), &block, sizeof block);
  hostplatform::IoctlAnswer a = input ? s.client().ioctlInput(bytes) : s.client().ioctlOutput(bytes);
  Ioctl<Block> result{a.status, {}};
  std::memcpy(&result.block, a.block.data(), sizeof result.block);
  return result;
}
template <typename Block>
Ioctl<Block> ioctlIn(Session& s, dosdev::IoctlInput code, Block block = {}) {
  return ioctlCall(s, true, static_cast<uint8_t>(code), block);
}
template <typename Block>
Ioctl<Block> ioctlOut(Session& s, dosdev::IoctlOutput code, Block block = {}) {
  return ioctlCall(s, false, static_cast<uint8_t>(code), block);
}

}  // namespace tools
