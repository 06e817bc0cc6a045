// Taking a fuzz input apart into the values a target needs: bytes, numbers
// in a range, pieces of text. Once the input runs out every value is 0 and
// every piece empty, so a target never reads past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
  uint32_t dword() { return word() | static_cast<uint32_t>(word()) << 16; }
  // A value from 0 to `max` (inclusive), from as few bytes as it needs.
  uint32_t upTo(uint32_t max) {
    if (max == 0) return 0;
    const uint32_t v = max < 0x100 ? byte() : max < 0x10000 ? word() : dword();
    return v % (max + 1);
  }
  std::vector<uint8_t> bytes(size_t n) {
    std::vector<uint8_t> out;
    while (n-- > 0 && !empty()) out.push_back(byte());
    return out;
  }
  // Everything that is left.
  std::string rest() {
    std::string out(reinterpret_cast<const char*>(data_ + at_), size_ > at_ ? size_ - at_ : 0);
    at_ = size_;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Stops the run as a finding when a property every input must keep is
// broken (libFuzzer saves the input, as for a crash).
[[noreturn]] void propertyBroken(const char* what);
#define FUZZ_EXPECT(condition)                                 \
  do {                                                         \
    if (!(condition)) ::fuzz::propertyBroken(#condition);      \
  } while (0)

// A folder of this process's own, made once and removed at exit.
const std::string& scratchFolder();
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace fuzz
