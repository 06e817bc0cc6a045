#include "tools/dos_boot/real_dos_run.h"

#include <iostream>
#include <memory>
#include <sstream>

#include "boot/real_dos.h"
#include "dos/described_pc.h"
#include "dos/pc_description.h"
#include "sim/bios/text_screen.h"
#include "sim/devices/machine.h"
#include "sim/disc/disc_image.h"
#include "tools/common/hex_text.h"
#include "tools/dos_boot/pc_commands.h"
#include "tools/dos_boot/start_up.h"
#include "tools/dos_boot/terminal_keys.h"
#include "tools/dos_boot/terminal_screen.h"
#include "tools/dos_boot/terminal_session.h"

namespace dosboot {

namespace {


// The screen's line at the cursor, or the last one above it with something
// on it: what the program showed last.
std::string lastShownLine(const sim::TextScreen& screen) {
  const std::vector<std::string> lines = screen.lines();
  for (int row = screen.cursorRow(); row >= 0; --row) {
    if (!lines[static_cast<size_t>(row)].empty()) return lines[static_cast<size_t>(row)];
  }
  return "";
}

constexpr int kCtrlCByte = 0x03;
// How long a Ctrl-C waits for DOS before the person is told.
constexpr std::chrono::milliseconds kCtrlCNoticeAfter{500};

}  // namespace

int runRealDos(const RealDosOptions& options, std::ostream& out, std::ostream& errors) {
  support::Result<dos::PcDescription> d = dos::loadPcDescription(options.pcFile);
  if (!d.ok()) {
    errors << "dos-boot: " << d.error() << "\n";
    return kRealDosBadInput;
  }
  if (support::Result<void> startable = checkStartDrive(*d, options.pcFile); !startable.ok()) {
    errors << "dos-boot: " << startable.error() << "\n";
    return kRealDosBadInput;
  }
  std::shared_ptr<sim::Disc> disc;
  if (!options.discPath.empty()) {
    support::Result<sim::OpenedDisc> opened = sim::openDiscImage(options.discPath);
    if (!opened.ok()) {
      errors << "dos-boot: " << opened.error() << "\n";  // the error names the image
      return kRealDosBadInput;
    }
    if (!opened->notice.empty()) errors << "dos-boot: " << opened->notice << "\n";
    disc = std::move(opened->disc);
  }
  // The PC as the description builds it; its DOS is the real one started below.
  dos::DescribedPc described(*d);
  const dos::PcDescription& description = *d;
  if (disc && described.pc().cardCount() > 0) described.pc().drive().insertDisc(std::move(disc));

  boot::RealDos pc(described.pc().pc(), description);
  // Every line understood before the PC starts.
  PcMonitor monitor{described.pc(), pc.screen(), out, errors};
  for (const std::string& line : options.lines) {
    support::Result<sim::KeyStep> step = scriptStep(line, monitor);
    if (!step.ok()) {
      errors << "dos-boot: " << tools::terminalSafe(line) << ": " << step.error() << "\n";
      return kRealDosBadInput;
    }
    pc.keyboard().typeStep(std::move(step).value());  // typed once the PC runs
  }
  if (support::Result<void> prepared = pc.prepare(options.bootFloppy); !prepared.ok()) {
    errors << "dos-boot: " << prepared.error() << "\n";
    return kRealDosBadInput;
  }
  for (const std::string& line : pc.leftOut()) errors << "dos-boot: " << tools::terminalSafe(line, 1000) << "\n";
  std::unique_ptr<TerminalSession> terminal;
  std::unique_ptr<TerminalKeyReader> keys;
  std::unique_ptr<ScreenOnTerminal> shown;
  // At the terminal, what the commands to the PC say waits until the
  // terminal is back, and !screen's screen is the one drawn there.
  std::ostringstream terminalMessages, terminalScreen;
  PcMonitor terminalMonitor{described.pc(), pc.screen(), terminalScreen, terminalMessages};
  sim::BootRunLimits limits = options.limits;
  if (options.lines.empty() && options.fromTerminal) {
    terminal = std::make_unique<TerminalSession>(out);
    limits.stopRequest = TerminalSession::stopRequest();
    keys = std::make_unique<TerminalKeyReader>([&t = *terminal](int timeoutMs) {
      // Ctrl-C, heard as a signal, reaches DOS as the key.
      if (TerminalSession::takeCtrlC()) return kCtrlCByte;
      const int b = t.readByte(timeoutMs);
      return b < 0 && TerminalSession::takeCtrlC() ? kCtrlCByte : b;
    });
    shown = std::make_unique<ScreenOnTerminal>(pc.screen(), out);
    // A program at work that never looks at the keyboard is seen too, and
    // told of a Ctrl-C it has not taken.
    pc.cpu().setPeriodicHook([&shown, &terminal, pendingSince = std::chrono::steady_clock::time_point{}]() mutable {
      shown->update(false);
      if (!TerminalSession::ctrlCPending()) {
        pendingSince = {};
        return;
      }
      const auto now = std::chrono::steady_clock::now();
      if (pendingSince == std::chrono::steady_clock::time_point{}) pendingSince = now;
      if (now - pendingSince >= kCtrlCNoticeAfter) {
        terminal->say("dos-boot: DOS has not taken the Ctrl-C; Ctrl-C once more stops the run", sim::TextScreen::kRows - 1);
        pendingSince = now + std::chrono::hours(1);  // said once
      }
    });
    sim::Keyboard& keyboard = pc.keyboard();
    keyboard.setKeySource([&, ended = false](uint16_t& key, bool wait) mutable {
      // What DOS has shown so far is on the terminal before the person is
      // waited for, and now and then while DOS works.
      shown->update(wait);
      while (!ended) {
        const TerminalKeyReader::Read read = keys->read(key, wait);
        if (read == TerminalKeyReader::Read::key) return true;
        if (read == TerminalKeyReader::Read::none) return false;
        if (read == TerminalKeyReader::Read::end) {
          // Whether or not DOS waits: a DOS at work ends at its next look.
          keyboard.endInput();
          ended = true;
          break;
        }
        // Ctrl-]: a command to the PC, done when DOS next waits for a key.
        if (const std::optional<std::string> line = terminal->promptLine("PC> ", sim::TextScreen::kRows - 1)) {
          support::Result<sim::KeyStep> step = pcCommandStep(line->substr(line->rfind('!', 0) == 0 ? 1 : 0), terminalMonitor);
          if (step.ok()) {
            keyboard.typeStep(std::move(step).value());
          } else {
            terminal->tell("dos-boot: " + step.error(), sim::TextScreen::kRows - 1);
          }
        }
        shown->invalidate();
        shown->update(true);
        if (keyboard.stepsLeft() > 0 || !wait) break;
      }
      return false;
    });
  } else if (options.lines.empty() && options.fromInput) {
    pc.keyboard().setStepSource([&monitor, &errors](sim::KeyStep& step) {
      std::string line;
      for (;;) {
        if (!std::getline(std::cin, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        support::Result<sim::KeyStep> made = scriptStep(line, monitor);
        if (made.ok()) {
          step = std::move(made).value();
          return true;
        }
        // Nothing of a line it cannot use is typed; the run goes on.
        errors << "dos-boot: " << tools::terminalSafe(line) << ": " << made.error() << "\n";
        ++monitor.failures;
      }
    });
  }
  const boot::RealDosResult result = pc.run(limits);
  if (terminal) {
    // The terminal as it was, then the last screen there, below what it
    // showed before, and what the commands to the PC said.
    shown->update(true);
    terminal->end();
    errors << terminalMessages.str();
    monitor.failures += terminalMonitor.failures;
  }
  if (options.transcript) {
    out << pc.screen().transcript();
    if (!pc.screen().transcript().empty() && pc.screen().transcript().back() != '\n') out << "\n";
  } else {
    out << screenText(pc.screen());
  }
  out << std::flush;
  // What DOS wrote is copied back however the run ended.
  const std::vector<std::string> not_copied = pc.finish();
  for (const std::string& line : not_copied) errors << "dos-boot: " << tools::terminalSafe(line, 1000) << "\n";
  if (result.cutByLimit()) {
    const bool pcTime = result.end == boot::RealDosEnd::pcTimeLimit;
    errors << "dos-boot: stopped by the " << (pcTime ? "PC-time" : "real-time") << " limit: " << result.detail << " ("
           << (pcTime ? "--pc-time-limit" : "--real-time-limit") << " SECONDS changes it); "
           << (pc.keyboard().lastStep().empty() ? std::string("nothing typed yet")
                                                 : "the last line typed: '" + tools::terminalSafe(pc.keyboard().lastStep()) + "'")
           << "; on the screen last: \"" << tools::terminalSafe(lastShownLine(pc.screen())) << "\"\n";
    return kRealDosLimitReached;
  }
  if (result.end == boot::RealDosEnd::stopRequested) {
    errors << "dos-boot: stopped by Ctrl-C pressed twice (what DOS wrote is copied back)\n";
    return kRealDosStopRequested;
  }
  if (!result.shellReached) {
    errors << "dos-boot: the DOS kernel did not reach the shell's prompt: " << result.detail << "\n";
    return kRealDosNotDone;
  }
  if (result.end == boot::RealDosEnd::stopped) {
    errors << "dos-boot: the PC stopped: " << result.detail << "\n";
    return kRealDosNotDone;
  }
  return not_copied.empty() && monitor.failures == 0 ? kRealDosDone : kRealDosNotDone;
}

sim::BootRunLimits defaultLimits(bool atTerminal) {
  return atTerminal ? sim::BootRunLimits{} : sim::BootRunLimits{kScriptPcTimeLimitNs, kScriptRealTimeLimitMs};
}

}  // namespace dosboot
