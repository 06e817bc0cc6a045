#include "tv/palette.h"

TPalette::TPalette(const char* d, uint16_t len) : data_(len + 1u, 0) {
  // Entry 0 is one byte: a longer table cannot be addressed by colour index.
  if (len > 255) len = 255, data_.resize(256);
  data_[0] = static_cast<uint8_t>(len);
  for (uint16_t i = 0; i < len; ++i) data_[i + 1u] = static_cast<uint8_t>(d[i]);
}
