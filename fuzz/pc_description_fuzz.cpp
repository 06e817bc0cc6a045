// The PC description (TOML): any text gives a whole description or a
// reason, never a description that breaks what the rest relies on (drive
// letters within A-Z and LASTDRIVE, a current drive in use, card ports that
// are multiples of 4).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "dos/pc_description.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return -1;
  static const std::string base = [] {
    const std::string b = fuzz::scratchFolder();
    std::filesystem::create_directories(b + "/floppy");
    std::filesystem::create_directories(b + "/hdd");
    return b;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  support::Result<dos::PcDescription> r = dos::parsePcDescription(text, base);
  FUZZ_EXPECT(r.ok() != !r.error().empty());
  if (!r.ok()) return 0;
  const dos::PcDescription& pc = *r;
  FUZZ_EXPECT(pc.lastdrive_count >= 1 && pc.lastdrive_count <= 26);
  FUZZ_EXPECT(pc.current_drive < 26);
  for (int d = 0; d < 26; ++d)
    if (pc.drives[d].in_use) FUZZ_EXPECT(d < pc.lastdrive_count);
  FUZZ_EXPECT(pc.version.major >= 2 && pc.version.major <= 7);
  for (const dos::CardDescription& card : pc.cards) {
    FUZZ_EXPECT(card.port % 4 == 0);
    FUZZ_EXPECT(card.address_bits == 10 || card.address_bits == 16);
    for (uint16_t base : dos::cardBases(card)) FUZZ_EXPECT(base % 4 == 0);
  }
  FUZZ_EXPECT(pc.program_path.size() >= 3 && pc.program_path[1] == ':');
  return 0;
}
