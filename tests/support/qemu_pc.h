// A second PC, independent of the simulated one: qemu-system-i386 with a
// 486 (no VGA window, no default devices but a VGA card, and no ACPI, as
// such a PC had none: the ACPI timer's ever-changing bytes at 608h would
// otherwise sit among the ports the installer probes for a card), booted
// from a copy of the DOS boot floppy in A:, with our files on a FAT12 floppy in B:
// made by mtools, and when asked a hard disk C:. Keys are typed through
// QEMU's monitor (sendkey), and the 80x25 text screen is read from the
// PC's memory at B8000 (xp). Every wait is bounded; the PC is killed when
// the object goes (or the test process does), and its folder with the disk
// images is removed.
//
//   QemuPc pc;
//   if (const auto qemu = QemuPc::available(); !qemu.ok()) GTEST_SKIP() << qemu.error();
//   const support::Result<void> booted = pc.boot(floppy, {"build/pmode/selftest/PMTEST.EXE"});
//   ASSERT_TRUE(booted.ok()) << booted.error();
//   pc.typeLine("B:");
//   pc.typeLine("PMTEST");
//   std::string screen = pc.waitFor("B:\\>", 30);
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/result.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_folder.h"

namespace test_support {

class QemuPc {
 public:
  QemuPc() = default;
  QemuPc(const QemuPc&) = delete;
  QemuPc& operator=(const QemuPc&) = delete;
  ~QemuPc() { stop(); }

  // Whether QEMU and mtools are here; refused with a one-line reason to skip.
  static support::Result<void> available() {
    for (const char* p : {"qemu-system-i386", "mformat", "mcopy"})
      if (!haveProgram(p))
        return support::failure(std::string(p) + " is missing: apt-get install -y qemu-system-x86 mtools");
    return {};
  }

  // A hard disk C: for the next boot: 16 MB, one FAT16 partition at sector
  // 63 (16 heads, 63 sectors a track, as a BIOS of the time sees such a
  // disk), holding `files` (DOS name, contents) in its root; refused with
  // what went wrong. DOS reaches it through int 13h only, so the controller
  // behind it is not DOS's concern: it is virtio, because on a loaded host
  // QEMU's BIOS now and then waits out its full 32 s timeout on an IDE
  // command while the kernel looks at the drives (one boot in five or so
  // under load), and twice that fails a boot.
  support::Result<void> addHardDisk(const std::vector<std::pair<std::string, std::string>>& files) {
    constexpr uint32_t kHeads = 16, kSectors = 63, kCylinders = 32;
    constexpr uint32_t kDiskSectors = kHeads * kSectors * kCylinders, kStart = kSectors;
    const std::string c = folder_.file("c.img");
    std::string disk(static_cast<size_t>(kDiskSectors) * 512, '\0');
    // The partition table's one entry: not active, FAT16, from C0 H1 S1 to
    // the last cylinder's last sector, with its LBA start and length.
    const uint32_t length = kDiskSectors - kStart;
    const uint8_t entry[16] = {0x00, 1, 1, 0, 0x06, kHeads - 1, kSectors, kCylinders - 1,
                               kStart & 0xFF, (kStart >> 8) & 0xFF, 0, 0,
                               length & 0xFF, (length >> 8) & 0xFF, (length >> 16) & 0xFF, 0};
    for (int i = 0; i < 16; ++i) disk[446 + i] = static_cast<char>(entry[i]);
    disk[510] = static_cast<char>(0x55);
    disk[511] = static_cast<char>(0xAA);
    writeFile(c, disk);
    ProgramRun made = runProgram("mkfs.fat -F 16 -n HARDDISK -g 16/63 -h " + std::to_string(kStart) + " --offset " +
                                 std::to_string(kStart) + " " + quoted(c) + " " + std::to_string(length / 2));
    if (!made.ok()) return support::failure("mkfs.fat: " + made.said());
    const std::string on_c = quoted(c + "@@" + std::to_string(kStart * 512));
    for (const auto& [name, contents] : files) {
      const std::string host = folder_.file("to-c");
      writeFile(host, contents);
      ProgramRun copied = runProgram("mcopy -i " + on_c + " " + quoted(host) + " ::/" + name);
      if (!copied.ok()) return support::failure("mcopy " + name + ": " + copied.said());
    }
    std::filesystem::remove(folder_.file("to-c"));
    hard_disk_ = c;
    return {};
  }

  // Starts the PC from `boot_floppy` (copied: the original is never
  // written) with `files` on B:, and waits until DOS shows `prompt`; refused
  // with what went wrong.
  support::Result<void> boot(const std::string& boot_floppy, const std::vector<std::string>& files,
                             const std::string& prompt = "A:\\>", int seconds = 60, const std::string& cpu = "486") {
    const std::string a = folder_.file("a.img"), b = folder_.file("b.img");
    std::error_code e;
    std::filesystem::copy_file(boot_floppy, a, e);
    if (e) return support::failure("cannot copy " + boot_floppy + ": " + e.message());
    ProgramRun made = runProgram("mformat -C -f 1440 -v OURS -i " + quoted(b) + " ::");
    if (!made.ok()) return support::failure("mformat: " + made.said());
    for (const std::string& f : files) {
      ProgramRun copied = runProgram("mcopy -i " + quoted(b) + " " + quoted(f) + " ::/");
      if (!copied.ok()) return support::failure("mcopy " + f + ": " + copied.said());
    }
    const std::vector<std::string> args = {
        "qemu-system-i386", "-cpu", cpu, "-m", "4", "-machine", "acpi=off", "-nodefaults", "-vga", "std", "-display", "none",
        "-drive", "file=" + a + ",if=floppy,index=0,format=raw", "-drive", "file=" + b + ",if=floppy,index=1,format=raw",
        "-boot", "a", "-monitor", "stdio", "-serial", "none", "-parallel", "none"};
    std::vector<std::string> with_disk = args;
    if (!hard_disk_.empty())
      with_disk.insert(with_disk.end(), {"-drive", "file=" + hard_disk_ + ",if=virtio,format=raw"});
    if (!launch(with_disk)) return support::failure("qemu-system-i386 did not start");
    const std::string banner = readUntilPrompt();
    if (pid_ <= 0) return support::failure("qemu-system-i386 ended: " + banner + pending_);
    if (waitFor(prompt, seconds).find(prompt) != std::string::npos) return {};
    return support::failure("DOS did not show " + prompt + " within " + std::to_string(seconds) + " s:\n" +
                            screen());
  }

  // A QEMU monitor command ("eject -f floppy0": A:'s disk out) and what it
  // answered, up to the next prompt (at most 30 s); "" when QEMU has gone.
  std::string monitor(const std::string& command) {
    if (pid_ <= 0) return "";
    const std::string line = command + "\n";
    if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    return readUntilPrompt();
  }

  // QEMU's key names ("ret", "alt-x", "shift-a"), one after the other: each
  // held 30 ms and let go before the next, so that none overlaps the next
  // and the keyboard controller's small queue never overflows on a busy host.
  void keys(const std::vector<std::string>& names) {
    for (const std::string& k : names) {
      monitor("sendkey " + k + " 30");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // `text` typed at a prompt that echoes it (DOS's), as on a US keyboard,
  // then Enter. Each key is sent once the one before it shows on the screen;
  // a key that has not shown after 15 s (a busy host can make the guest miss
  // it) is sent again, once. A shorter wait typed keys twice under load, as
  // a guest that had the key but not yet the time to echo it shows it late.
  void typeLine(const std::string& text) {
    for (char c : text) {
      const std::string before = screenAndCursor();
      for (int attempt = 0; attempt < 2; ++attempt) {
        keys({keyName(c)});
        if (screenChangesFrom(before, 15000)) break;
      }
    }
    keys({"ret"});
  }

  // The text screen: 25 lines, trailing blanks cut, joined by '\n'.
  std::string screen() {
    const std::string dump = monitor("xp /2000hx 0xb8000");
    static const std::regex row(R"(^[0-9a-f]+:((?: 0x[0-9a-f]{4})+))", std::regex::multiline);
    std::vector<uint16_t> cells;
    for (std::sregex_iterator i(dump.begin(), dump.end(), row), end; i != end; ++i) {
      const std::string words = (*i)[1];
      for (size_t at = words.find("0x"); at != std::string::npos; at = words.find("0x", at + 2))
        cells.push_back(static_cast<uint16_t>(std::stoul(words.substr(at + 2, 4), nullptr, 16)));
    }
    std::string text;
    for (size_t r = 0; r < 25; ++r) {
      std::string line;
      for (size_t c = 0; c < 80 && r * 80 + c < cells.size(); ++c) {
        const unsigned char ch = static_cast<unsigned char>(cells[r * 80 + c] & 0xFF);
        line += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : ' ';
      }
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
    return text;
  }
  // The attribute byte of a cell.
  uint8_t attributeAt(int row, int column) {
    const std::string dump = monitor("xp /1bx " + std::to_string(0xB8000 + row * 160 + column * 2 + 1));
    const size_t at = dump.find(": 0x");
    return at == std::string::npos ? 0 : static_cast<uint8_t>(std::stoul(dump.substr(at + 4, 2), nullptr, 16));
  }

  // The screen once it shows `text` (looked at every 100 ms for up to
  // `seconds`); what it showed last otherwise.
  std::string waitFor(const std::string& text, int seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string s;
    while (pid_ > 0) {
      s = screen();
      if (s.find(text) != std::string::npos || std::chrono::steady_clock::now() > until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return s;
  }

  // The screen with the cursor's place (the BIOS's, at 0040:0050), which
  // moves on a typed blank too.
  std::string screenAndCursor() { return screen() + monitor("xp /2bx 0x450"); }
  // Whether the screen or the cursor differ from `before` within `ms`.
  bool screenChangesFrom(const std::string& before, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
      if (screenAndCursor() != before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Ends the PC; then B:'s files can be read.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    ::close(to_);
    ::close(from_);
  }
  // A file of B: (after stop()); "" when there is none.
  std::string fileOnB(const std::string& name) {
    const std::string out = folder_.file("from-b");
    std::filesystem::remove(out);
    runProgram("mcopy -n -i " + quoted(folder_.file("b.img")) + " ::/" + quoted(name) + " " + quoted(out));
    return std::filesystem::exists(out) ? readFile(out) : "";
  }

 private:
  static std::string keyName(char c) {
    if (c >= 'a' && c <= 'z') return std::string(1, c);
    if (c >= 'A' && c <= 'Z') return "shift-" + std::string(1, static_cast<char>(c - 'A' + 'a'));
    if (c >= '0' && c <= '9') return std::string(1, c);
    switch (c) {
      case ' ': return "spc";
      case ':': return "shift-semicolon";
      case ';': return "semicolon";
      case '\\': return "backslash";
      case '/': return "slash";
      case '.': return "dot";
      case ',': return "comma";
      case '-': return "minus";
      case '_': return "shift-minus";
      case '=': return "equal";
      case '>': return "shift-dot";
      case '<': return "shift-comma";
      case '*': return "shift-8";
      case '?': return "shift-slash";
      default: return "spc";
    }
  }

  bool launch(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (::pipe(in) != 0) return false;
    if (::pipe(out) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(in[1]);
      ::close(out[0]);
      ::setenv("TMPDIR", folder_.str().c_str(), 1);  // anything QEMU makes goes with the folder
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
    return pid_ > 0;
  }

  std::string readUntilPrompt() {
    static const std::string kPrompt = "(qemu) ";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const size_t at = pending_.find(kPrompt);
      if (at != std::string::npos) {
        std::string answer = pending_.substr(0, at);
        pending_.erase(0, at + kPrompt.size());
        return answer;
      }
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      if (left <= 0) return "";
      pollfd p{from_, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) return "";
      char buffer[4096];
      const ssize_t n = ::read(from_, buffer, sizeof buffer);
      if (n <= 0) {
        stop();
        return "";
      }
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }

  ScratchFolder folder_{"qemu-pc"};
  pid_t pid_ = -1;
  std::string hard_disk_;  // c.img once addHardDisk made it
  int to_ = -1, from_ = -1;
  std::string pending_;
};

}  // namespace test_support
