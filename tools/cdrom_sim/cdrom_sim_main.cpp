// cdrom-sim: the driver on a simulated PC, for a person or a script.
//
// Loads the driver from a DEVICE= line, sends INIT (printing the driver's
// report), then serves the commands given as arguments, or one per line on
// standard input. A bad option or command prints why to standard error and
// ends the run with a non-zero exit code.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "host/binary_driver.h"
#include "host/client_memory.h"
#include "sim/disc/disc_image.h"
#include "tools/cdrom_sim/commands.h"
#include "tools/cdrom_sim/fault_options.h"
#include "tools/common/hex_text.h"
#include "tools/common/session.h"

namespace {

constexpr int kBadUsage = 2;

void usage(std::ostream& out) {
  out << "usage: cdrom-sim [options] [command [args...]]\n"
         "  --port HEX        base port of the interface card (default 300)\n"
         "  --mode S|P1|P2    the card's register access: direct, or indexed in the first or second layout\n"
         "  --line TEXT       the text after DEVICE= (default C:\\CDROM\\VEL001.SYS)\n"
         "  --no-card         no interface card in the machine\n"
         "  --card-dma N      the DMA channel the card is jumpered to (0-3, 5-7; default: the\n"
         "                    channel of /X: in the --line text, else 3)\n"
         "  --disc IMAGE      a disc in the drive (.iso, or .cue with its BIN files)\n"
         "  --binary FILE     run this driver file (VEL001.SYS) on an emulated real-mode processor\n"
         "                    instead of the host build of the driver\n"
         "  --echo            print each command (after \"> \") before its answer\n"
         "  --fault F         inject a drive fault; F is one of:\n";
  tools::printFaultHelp(out);
  out << "Commands (as arguments, or one per line on standard input):\n";
  tools::printCommandHelp(out);
}

int fail(const std::string& why) {
  std::cerr << "cdrom-sim: " << tools::terminalSafe(why) << "\n";
  return kBadUsage;
}

}  // namespace

int main(int argc, char** argv) {
  tools::SessionOptions options;
  std::vector<std::string> commandWords;
  std::string discPath;
  bool echo = false;
  bool cardDmaGiven = false;

  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char*) -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      usage(std::cout);
      return 0;
    } else if (a == "--port") {
      const char* v = value("port");
      auto port = v ? tools::parseHex(v, 0xFFFC) : std::nullopt;
      if (!port || *port % 4 != 0) return fail("--port needs a hex base port that is a multiple of 4, e.g. 300");
      options.machine.basePort = static_cast<uint16_t>(*port);
    } else if (a == "--mode") {
      const char* v = value("mode");
      std::string m = v ? v : "";
      if (m == "S" || m == "s") options.machine.accessMode = sim::AccessMode::direct;
      else if (m == "P1" || m == "p1") options.machine.accessMode = sim::AccessMode::indexedFirst;
      else if (m == "P2" || m == "p2") options.machine.accessMode = sim::AccessMode::indexedSecond;
      else return fail("--mode takes S, P1 or P2");
    } else if (a == "--line") {
      const char* v = value("line");
      if (!v) return fail("--line needs the text after DEVICE=");
      options.deviceLine = v;
      if (options.deviceLine.size() > hostplatform::kMaxDeviceLineChars)
        return fail("--line: " + std::to_string(options.deviceLine.size()) +
                    " characters is longer than a CONFIG.SYS line can be (at most " +
                    std::to_string(hostplatform::kMaxDeviceLineChars) + " after DEVICE=)");
    } else if (a == "--echo") {
      echo = true;
    } else if (a == "--no-card") {
      options.machine.cardPresent = false;
    } else if (a == "--card-dma") {
      const char* v = value("card-dma");
      auto ch = v ? tools::parseDecimal(v, 7) : std::nullopt;
      if (!ch || *ch == 4) return fail("--card-dma takes a channel 0-3 or 5-7");
      options.machine.dmaChannel = static_cast<uint8_t>(*ch);
      cardDmaGiven = true;
    } else if (a == "--disc") {
      const char* v = value("disc");
      if (!v) return fail("--disc needs an image file");
      discPath = v;
    } else if (a == "--binary") {
      const char* v = value("binary");
      if (!v) return fail("--binary needs a driver file");
      hostplatform::DriverFile file = hostplatform::readDriverFile(v);
      if (!file.ok()) return fail(file.error);
      options.driverFile = std::move(file.bytes);
    } else if (a == "--fault") {
      const char* v = value("fault");
      std::string error;
      if (!v || !tools::applyFault(v, options.faults, error))
        return fail(v ? error : "--fault needs a fault name");
    } else if (!a.empty() && a[0] == '-' && commandWords.empty()) {
      return fail("unknown option '" + a + "' (--help lists them)");
    } else {
      commandWords.push_back(a);
    }
  }

  // A person choosing DMA with /X: means the card to be jumpered to that
  // channel too; the last /X: counts, as the driver reads it.
  if (!cardDmaGiven) {
    for (size_t at = options.deviceLine.find('/'); at != std::string::npos; at = options.deviceLine.find('/', at + 1)) {
      if (at + 3 < options.deviceLine.size() && (options.deviceLine[at + 1] == 'X' || options.deviceLine[at + 1] == 'x') &&
          options.deviceLine[at + 2] == ':') {
        char c = options.deviceLine[at + 3];
        if ((c >= '0' && c <= '3') || (c >= '5' && c <= '7')) options.machine.dmaChannel = c - '0';
      }
    }
  }

  if (!discPath.empty()) {
    sim::DiscOpenResult d = sim::openDiscImage(discPath);
    if (!d.ok()) return fail(d.error);
    options.machine.disc = std::move(d.disc);
  }

  tools::Session session(options);
  std::cout << session.start() << std::flush;
  if (!session.startFailure().empty()) {
    std::cerr << "cdrom-sim: INIT: " << tools::terminalSafe(session.startFailure()) << "\n";
    return 1;
  }
  if (!session.driverStayed()) {
    std::cerr << "cdrom-sim: the driver did not stay resident\n";
    return 1;
  }

  auto run = [&](const tools::Words& words) {
    if (echo) {
      std::cout << ">";
      for (const std::string& w : words) std::cout << " " << w;
      std::cout << "\n";
    }
    tools::CommandResult r = tools::runCommand(session, words, std::cout);
    std::cout << std::flush;
    if (!r.ok) std::cerr << "cdrom-sim: " << tools::terminalSafe(r.error) << "\n";
    return r.ok;
  };

  if (!commandWords.empty()) {
    // Several commands on one command line are separated by their names:
    // each word that names a command starts a new one.
    std::vector<tools::Words> commands;
    for (const std::string& w : commandWords) {
      bool isName = false;
      for (const tools::Command& c : tools::allCommands()) isName = isName || w == c.name;
      if (isName || commands.empty()) commands.emplace_back();
      commands.back().push_back(w);
    }
    for (const tools::Words& c : commands)
      if (!run(c)) return kBadUsage;
    return 0;
  }

  bool interactive = isatty(STDIN_FILENO);
  bool allOk = true;
  std::string line;
  while (true) {
    if (interactive) std::cout << "> " << std::flush;
    if (!std::getline(std::cin, line)) break;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    tools::Words words = tools::splitWords(line);
    if (words.empty()) continue;
    if (words[0] == "quit" || words[0] == "exit") break;
    if (!run(words)) {
      allOk = false;
      if (!interactive) return kBadUsage;
    }
  }
  return allOk ? 0 : kBadUsage;
}
