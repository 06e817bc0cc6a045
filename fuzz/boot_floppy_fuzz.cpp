// A real DOS's start from bytes that are no DOS: any bytes as the boot
// floppy image (checked, its KERNEL.SYS and COMMAND.COM read, or one reason),
// and any bytes as KERNEL.SYS on a good floppy, started on the simulated PC
// and run to small limits. Each ends, within them, in one of the ends a run
// has; nothing crashes and nothing hangs.
//
// Input: a byte whose low bit picks the case; for an image, a byte saying
// whether it is padded to a floppy's size, then the image's first bytes;
// for a kernel, the kernel's bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "boot/boot_floppy.h"
#include "boot/fat_volume.h"
#include "boot/real_dos.h"
#include "dos/pc_description.h"
#include "fuzz/fuzz_input.h"
#include "sim/devices/machine.h"

namespace {

constexpr size_t kFloppyBytes = 1474560;

void checkImage(fuzz::FuzzInput& in) {
  const bool padded = in.byte() & 1;
  std::string image = in.rest();
  if (padded) image.resize(kFloppyBytes, '\0');
  const std::string path = fuzz::scratchFolder() + "/floppy.img";
  fuzz::writeFile(path, image);
  const support::Result<boot::BootFloppyFiles> files = boot::readBootFloppy(path);
  // One line naming the image, or both files.
  if (!files.ok()) {
    FUZZ_EXPECT(files.error().find(path) == 0);
    FUZZ_EXPECT(files.error().find('\n') == std::string::npos);
    return;
  }
  FUZZ_EXPECT(!files->kernel.empty() || !files->shell.empty() || image.size() >= 512);
  FUZZ_EXPECT(files->kernel.size() <= image.size() && files->shell.size() <= image.size());
}

// Unicorn 2.0.1 aborts the whole process ("tcg fatal error") translating a
// far CALL or JMP through a register (FF /3, FF /5 with mod 11), which no
// assembler makes and a processor refuses as invalid: such pairs become NOPs,
// so that the fuzzing goes on past the emulator's own fault.
std::string withoutUnicornAborts(std::string code) {
  for (size_t i = 0; i + 1 < code.size(); ++i) {
    const uint8_t modrm = static_cast<uint8_t>(code[i + 1]);
    const int reg = (modrm >> 3) & 7;
    if (static_cast<uint8_t>(code[i]) == 0xFF && (modrm >> 6) == 3 && (reg == 3 || reg == 5)) code[i] = '\x90';
  }
  return code;
}

void runKernel(fuzz::FuzzInput& in) {
  const std::string kernel = withoutUnicornAborts(in.rest());
  std::vector<uint8_t> image(kFloppyBytes, 0);
  FUZZ_EXPECT(boot::FatVolume::format(image.data(), image.size(), boot::floppyFormat(), "FUZZ").ok());
  const support::Result<boot::FatLayout> layout = boot::FatVolume::check(image.data(), image.size());
  FUZZ_EXPECT(layout.ok());
  boot::FatVolume volume(image.data(), image.size(), layout.value());
  FUZZ_EXPECT(volume.writeFile(0, boot::kKernelFile, kernel, 0, {}).ok());
  FUZZ_EXPECT(volume.writeFile(0, boot::kShellFile, "\xCD\x20", 0, {}).ok());  // int 20h
  const std::string path = fuzz::scratchFolder() + "/floppy.img";
  fuzz::writeFile(path, std::string(image.begin(), image.end()));

  static const dos::PcDescription description = [] {
    std::filesystem::create_directories(fuzz::scratchFolder() + "/a");
    support::Result<dos::PcDescription> d = dos::parsePcDescription("[drives.A]\nfolder = \"a\"\n", fuzz::scratchFolder());
    if (!d.ok()) fuzz::propertyBroken(d.error().c_str());
    return *d;
  }();
  sim::Machine machine;
  boot::RealDos pc(machine.pc(), description);
  if (!pc.prepare(path).ok()) return;  // a kernel too large to place
  const boot::RealDosResult r = pc.run(sim::BootRunLimits{2'000'000ull, 100});
  FUZZ_EXPECT(r.end == boot::RealDosEnd::atPrompt || r.end == boot::RealDosEnd::waitingKey ||
              r.end == boot::RealDosEnd::stopped || r.end == boot::RealDosEnd::pcTimeLimit ||
              r.end == boot::RealDosEnd::realTimeLimit);
  FUZZ_EXPECT(pc.finish().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return -1;
  fuzz::FuzzInput in(data, size);
  if (in.byte() & 1)
    runKernel(in);
  else
    checkImage(in);
  return 0;
}
