#include "tools/dos_boot/real_dos_run.h"

#include <chrono>
#include <iostream>
#include <memory>

#include "boot/real_dos.h"
#include "dos/described_pc.h"
#include "dos/pc_description.h"
#include "sim/bios/text_screen.h"
#include "sim/devices/machine.h"
#include "sim/disc/disc_image.h"
#include "support/scratch_folder.h"
#include "tools/common/hex_text.h"
#include "tools/dos_boot/pc_commands.h"
#include "tools/dos_boot/terminal_keys.h"
#include "tools/dos_boot/terminal_session.h"

namespace dosboot {

namespace {


// The PC's screen on the person's terminal, drawn again when it has
// changed: at once when the person is to type, else at most every so often,
// so that a program printing a character at a time is not slowed to the
// terminal's pace.
class ScreenOnTerminal {
 public:
  ScreenOnTerminal(const sim::TextScreen& screen, std::ostream& out) : screen_(screen), out_(out) {}
  void update(bool now) {
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - looked_at_ < kRedrawGap) return;
    looked_at_ = time;
    // Read from the screen's memory, so what a program wrote there itself shows too.
    std::vector<std::string> lines = screen_.lines();
    const int row = screen_.cursorRow(), column = screen_.cursorColumn();
    if (lines == lines_ && row == row_ && column == column_) return;
    TerminalSession::show(lines, row, column, out_);
    lines_ = std::move(lines);
    row_ = row;
    column_ = column;
  }

 private:
  static constexpr std::chrono::milliseconds kRedrawGap{50};
  const sim::TextScreen& screen_;
  std::ostream& out_;
  std::vector<std::string> lines_;  // as last drawn; none before the first
  int row_ = -1, column_ = -1;
  std::chrono::steady_clock::time_point looked_at_;
};

// The screen's line at the cursor, or the last one above it with something
// on it: what the program showed last.
std::string lastShownLine(const sim::TextScreen& screen) {
  const std::vector<std::string> lines = screen.lines();
  for (int row = screen.cursorRow(); row >= 0; --row) {
    if (!lines[static_cast<size_t>(row)].empty()) return lines[static_cast<size_t>(row)];
  }
  return "";
}

}  // namespace

int runRealDos(const RealDosOptions& options, std::ostream& out, std::ostream& errors) {
  dos::DescriptionResult d = dos::loadPcDescription(options.pcFile);
  if (!d.ok()) {
    errors << "dos-boot: " << d.error << "\n";
    return kRealDosBadInput;
  }
  std::shared_ptr<sim::Disc> disc;
  if (!options.discPath.empty()) {
    sim::DiscOpenResult opened = sim::openDiscImage(options.discPath);
    if (!opened.ok()) {
      errors << "dos-boot: " << opened.error << "\n";  // the error names the image
      return kRealDosBadInput;
    }
    if (!opened.notice.empty()) errors << "dos-boot: " << opened.notice << "\n";
    disc = std::move(opened.disc);
  }
  // The PC as the description builds it; its DOS is the real one started below.
  dos::DescribedPc described(*d.description);
  const dos::PcDescription& description = *d.description;
  if (disc && described.pc().cardCount() > 0) described.pc().drive().insertDisc(std::move(disc));

  // A scratch folder of its own for the drive images, gone at the end.
  const support::ScratchFolder scratch("dos-boot");
  if (!scratch.made()) {
    errors << "dos-boot: cannot make a scratch folder for the drive images\n";
    return kRealDosBadInput;
  }
  boot::RealDos pc(described.pc().pc(), description, scratch.path().string());
  // Every line understood before the PC starts.
  PcMonitor monitor{described.pc(), pc.screen(), out, errors};
  for (const std::string& line : options.lines) {
    ScriptStepResult step = scriptStep(line, monitor);
    if (!step.ok()) {
      errors << "dos-boot: " << tools::terminalSafe(line) << ": " << step.error << "\n";
      return kRealDosBadInput;
    }
    pc.keyboard().typeStep(std::move(step.step));  // typed once the PC runs
  }
  if (std::string e = pc.prepare(options.bootFloppy); !e.empty()) {
    errors << "dos-boot: " << e << "\n";
    return kRealDosBadInput;
  }
  std::unique_ptr<TerminalSession> terminal;
  std::unique_ptr<TerminalKeyReader> keys;
  std::unique_ptr<ScreenOnTerminal> shown;
  if (options.lines.empty() && options.fromTerminal) {
    terminal = std::make_unique<TerminalSession>();
    keys = std::make_unique<TerminalKeyReader>([&t = *terminal](int timeoutMs) { return t.readByte(timeoutMs); });
    shown = std::make_unique<ScreenOnTerminal>(pc.screen(), out);
    bool ended = false;
    pc.keyboard().setKeySource([&keys, &shown, ended](uint16_t& key, bool wait) mutable {
      // What DOS has shown so far is on the terminal before the person is
      // waited for, and now and then while DOS works.
      shown->update(wait);
      if (ended) return false;
      const TerminalKeyReader::Read read = keys->read(key, wait);
      ended = read == TerminalKeyReader::Read::end;
      return read == TerminalKeyReader::Read::key;
    });
  } else if (options.lines.empty() && options.fromInput) {
    pc.keyboard().setStepSource([&monitor, &errors](sim::KeyStep& step) {
      std::string line;
      for (;;) {
        if (!std::getline(std::cin, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ScriptStepResult made = scriptStep(line, monitor);
        if (made.ok()) {
          step = std::move(made.step);
          return true;
        }
        // Nothing of a line it cannot use is typed; the run goes on.
        errors << "dos-boot: " << tools::terminalSafe(line) << ": " << made.error << "\n";
        ++monitor.failures;
      }
    });
  }
  const boot::RealDosResult result = pc.run(options.limits);
  if (shown) {
    // The last screen where the person saw it, and the terminal's own
    // prompt on the line below DOS's cursor.
    shown->update(true);
    out << "\n";
  }
  if (options.transcript) {
    out << pc.screen().transcript();
    if (!pc.screen().transcript().empty() && pc.screen().transcript().back() != '\n') out << "\n";
  } else if (!terminal) {
    out << pc.screen().text();
  }
  out << std::flush;
  // What DOS wrote is copied back however the run ended.
  const std::string copied = pc.finish();
  if (!copied.empty()) errors << "dos-boot: " << copied << "\n";
  if (result.cutByLimit()) {
    const bool pcTime = result.end == boot::RealDosEnd::pcTimeLimit;
    errors << "dos-boot: stopped by the " << (pcTime ? "PC-time" : "real-time") << " limit: " << result.detail << " ("
           << (pcTime ? "--pc-time-limit" : "--real-time-limit") << " SECONDS changes it); "
           << (pc.keyboard().lastStep().empty() ? std::string("nothing typed yet")
                                                 : "the last line typed: '" + tools::terminalSafe(pc.keyboard().lastStep()) + "'")
           << "; on the screen last: \"" << tools::terminalSafe(lastShownLine(pc.screen())) << "\"\n";
    return kRealDosLimitReached;
  }
  if (!result.shellReached) {
    errors << "dos-boot: the DOS kernel did not reach the shell's prompt: " << result.detail << "\n";
    return kRealDosNotDone;
  }
  if (result.end == boot::RealDosEnd::stopped) {
    errors << "dos-boot: the PC stopped: " << result.detail << "\n";
    return kRealDosNotDone;
  }
  return copied.empty() && monitor.failures == 0 ? kRealDosDone : kRealDosNotDone;
}

sim::BootRunLimits defaultLimits(bool atTerminal) {
  return atTerminal ? sim::BootRunLimits{} : sim::BootRunLimits{kScriptPcTimeLimitNs, kScriptRealTimeLimitMs};
}

}  // namespace dosboot
