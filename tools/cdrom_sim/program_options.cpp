#include "tools/cdrom_sim/program_options.h"

#include "host/binary_driver.h"
#include "host/client_memory.h"
#include "sim/disc/disc_image.h"
#include "tools/cdrom_sim/commands.h"
#include "tools/cdrom_sim/fault_options.h"
#include "tools/cdrom_sim/line_dma_channel.h"
#include "tools/common/hex_text.h"

namespace tools {

namespace {

// Each option's handler gets the word after it (nullptr at the end of the
// command line), or says why it cannot use it.
using OptionFn = support::Result<void> (*)(ProgramOptions& o, const char* value);

support::Result<void> portOption(ProgramOptions& o, const char* v) {
  auto port = v ? parseHex(v, 0xFFFC) : std::nullopt;
  if (!port || *port % 4 != 0) return support::failure("--port needs a hex base port that is a multiple of 4, e.g. 300");
  o.session.machine.basePort = static_cast<uint16_t>(*port);
  return {};
}

support::Result<void> modeOption(ProgramOptions& o, const char* v) {
  const std::string m = v ? v : "";
  if (m == "S" || m == "s") o.session.machine.accessMode = sim::AccessMode::direct;
  else if (m == "P1" || m == "p1") o.session.machine.accessMode = sim::AccessMode::indexedFirst;
  else if (m == "P2" || m == "p2") o.session.machine.accessMode = sim::AccessMode::indexedSecond;
  else return support::failure("--mode takes S, P1 or P2");
  return {};
}

support::Result<void> lineOption(ProgramOptions& o, const char* v) {
  if (!v) return support::failure("--line needs the text after DEVICE=");
  o.session.deviceLine = v;
  const size_t chars = o.session.deviceLine.size();
  if (chars > hostplatform::kMaxDeviceLineChars)
    return support::failure("--line: " + std::to_string(chars) + " characters is longer than a CONFIG.SYS line can be (at most " +
                            std::to_string(hostplatform::kMaxDeviceLineChars) + " after DEVICE=)");
  return {};
}

support::Result<void> cardDmaOption(ProgramOptions& o, const char* v) {
  auto ch = v ? parseDecimal(v, 7) : std::nullopt;
  if (!ch || *ch == 4) return support::failure("--card-dma takes a channel 0-3 or 5-7");
  o.session.machine.dmaChannel = static_cast<uint8_t>(*ch);
  o.cardDmaGiven = true;
  return {};
}

support::Result<void> discOption(ProgramOptions& o, const char* v) {
  if (!v) return support::failure("--disc needs an image file");
  o.discPath = v;
  return {};
}

support::Result<void> binaryOption(ProgramOptions& o, const char* v) {
  if (!v) return support::failure("--binary needs a driver file");
  support::Result<std::vector<uint8_t>> file = hostplatform::readDriverFile(v);
  if (!file.ok()) return file.failure();
  o.session.driverFile = std::move(file).value();
  return {};
}

support::Result<void> faultOption(ProgramOptions& o, const char* v) {
  if (!v) return support::failure("--fault needs a fault name");
  return applyFault(v, o.session.faults);
}

support::Result<void> audioOutOption(ProgramOptions& o, const char* v) {
  if (!v) return support::failure("--audio-out needs a WAV file to write, or \"default\" for the computer's sound device");
  o.audioOut = v;
  return {};
}

support::Result<void> timingOption(ProgramOptions& o, const char* v) {
  const std::string t = v ? v : "";
  if (t == "real") o.session.machine.timingInstant = false;
  else if (t == "instant") o.session.machine.timingInstant = true;
  else return support::failure("--timing takes instant or real");
  return {};
}

support::Result<void> noCardOption(ProgramOptions& o, const char*) {
  o.session.machine.cardPresent = false;
  return {};
}
support::Result<void> echoOption(ProgramOptions& o, const char*) {
  o.echo = true;
  return {};
}
support::Result<void> helpOption(ProgramOptions& o, const char*) {
  o.help = true;
  return {};
}

struct Option {
  const char* name;
  bool takesValue;
  OptionFn apply;
};

const Option kOptions[] = {
    {"--port", true, portOption},     {"--mode", true, modeOption},     {"--line", true, lineOption},
    {"--card-dma", true, cardDmaOption}, {"--disc", true, discOption},  {"--binary", true, binaryOption},
    {"--fault", true, faultOption},   {"--audio-out", true, audioOutOption}, {"--timing", true, timingOption},
    {"--no-card", false, noCardOption}, {"--echo", false, echoOption},
    {"--help", false, helpOption},    {"-h", false, helpOption},
};

const Option* findOption(const std::string& word) {
  for (const Option& o : kOptions)
    if (word == o.name) return &o;
  return nullptr;
}

}  // namespace

support::Result<ProgramOptions> parseProgramOptions(int argc, char** argv) {
  ProgramOptions options;
  for (int i = 1; i < argc && !options.help; ++i) {
    const std::string a = argv[i];
    if (const Option* o = findOption(a)) {
      const char* value = o->takesValue ? (i + 1 < argc ? argv[++i] : nullptr) : nullptr;
      if (support::Result<void> applied = o->apply(options, value); !applied.ok()) return applied.failure();
    } else if (!a.empty() && a[0] == '-' && options.commandWords.empty()) {
      return support::failure("unknown option '" + a + "' (--help lists them)");
    } else {
      options.commandWords.push_back(a);
    }
  }
  return options;
}

support::Result<void> prepareMachine(ProgramOptions& options, std::ostream& notices) {
  if (!options.cardDmaGiven)
    if (auto channel = lineDmaChannel(options.session.deviceLine)) options.session.machine.dmaChannel = *channel;
  if (options.discPath.empty()) return {};
  support::Result<sim::OpenedDisc> d = sim::openDiscImage(options.discPath);
  if (!d.ok()) return support::failure(d.error());
  if (!d->notice.empty()) notices << "cdrom-sim: " << d->notice << "\n";
  options.session.machine.disc = std::move(d->disc);
  return {};
}

void printProgramUsage(std::ostream& out) {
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
         "  --audio-out FILE  the drive's audio output over the session's virtual time, silence\n"
         "                    included, as a 44.1 kHz 16-bit stereo WAV file; \"default\" plays it\n"
         "                    on this computer's sound device instead\n"
         "  --timing real|instant  the drive's mechanics take their real (virtual) time, or none:\n"
         "                    no seek, spin-up, tray or sector-rate delays (default real)\n"
         "  --echo            print each command (after \"> \") before its answer\n"
         "  --fault F         inject a drive fault; F is one of:\n";
  printFaultHelp(out);
  out << "Commands (as arguments, or one per line on standard input):\n";
  printCommandHelp(out);
}

}  // namespace tools
