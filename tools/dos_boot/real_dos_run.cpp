#include "tools/dos_boot/real_dos_run.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "boot/real_dos.h"
#include "dos/described_pc.h"
#include "dos/pc_description.h"
#include "sim/devices/machine.h"
#include "sim/disc/disc_image.h"

namespace dosboot {

namespace fs = std::filesystem;

namespace {

constexpr int kNotReached = 1;
constexpr int kBadInput = 2;

// A scratch folder of its own for the drive images, gone at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "dos-boot-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int runRealDos(const RealDosOptions& options, std::ostream& out, std::ostream& errors) {
  dos::DescriptionResult d = dos::loadPcDescription(options.pcFile);
  if (!d.ok()) {
    errors << "dos-boot: " << d.error << "\n";
    return kBadInput;
  }
  std::shared_ptr<sim::Disc> disc;
  if (!options.discPath.empty()) {
    sim::DiscOpenResult opened = sim::openDiscImage(options.discPath);
    if (!opened.ok()) {
      errors << "dos-boot: " << options.discPath << ": " << opened.error << "\n";
      return kBadInput;
    }
    disc = std::move(opened.disc);
  }
  // The PC as the description builds it; its DOS is the real one started below.
  dos::DescribedPc described(*d.description);
  const dos::PcDescription& description = *d.description;
  if (disc && described.pc().cardCount() > 0) described.pc().drive().insertDisc(std::move(disc));

  ScratchFolder scratch;
  if (scratch.path().empty()) {
    errors << "dos-boot: cannot make a scratch folder for the drive images\n";
    return kBadInput;
  }
  boot::RealDos pc(described.pc().pc(), description, scratch.path());
  if (std::string e = pc.prepare(options.bootFloppy); !e.empty()) {
    errors << "dos-boot: " << e << "\n";
    return kBadInput;
  }
  for (const std::string& line : options.lines) pc.typeLine(line);
  if (options.lines.empty() && (options.fromTerminal || options.fromInput)) {
    const bool terminal = options.fromTerminal;
    pc.keyboard().setLineSource([&pc, &out, terminal](std::string& line) {
      if (terminal) {
        // Show what DOS has shown so far, then let the person type.
        out << "\x1b[H\x1b[2J" << pc.screen().text() << std::flush;
      }
      if (!std::getline(std::cin, line)) return false;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    });
  }
  boot::RealDosLimits limits;
  limits.real_ms = options.realTimeLimitMs;
  const boot::RealDosResult result = pc.run(limits);
  if (options.transcript) {
    out << pc.screen().transcript();
    if (!pc.screen().transcript().empty() && pc.screen().transcript().back() != '\n') out << "\n";
  } else {
    out << pc.screen().text();
  }
  out << std::flush;
  const std::string copied = pc.finish();
  if (!copied.empty()) errors << "dos-boot: " << copied << "\n";
  if (!result.reachedShell()) {
    errors << "dos-boot: the DOS kernel did not reach the shell's prompt: " << result.detail << "\n";
    return kNotReached;
  }
  return copied.empty() ? 0 : kNotReached;
}

}  // namespace dosboot
