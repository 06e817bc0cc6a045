#include "tools/cdrom_sim/file_commands.h"

#include <optional>
#include <ostream>

#include "host/request_client.h"
#include "protocol/cd_format.h"
#include "protocol/request_packets.h"
#include "sim/pc/memory.h"
#include "tools/cdrom_sim/output_file.h"
#include "tools/common/hex_text.h"
#include "tools/common/ioctl_call.h"
#include "tools/common/iso9660_walk.h"
#include "tools/common/session.h"

namespace tools {

namespace {

using hostplatform::Addressing;
using hostplatform::ReadMode;

// Where the tool's reads land: above the driver, below the client's own
// packets at 9000:0000.
constexpr dosdev::FarPtr kReadBuffer = {0x0000, 0x1000};
constexpr uint32_t kReadBufferBytes = 0x80000;

struct ReadArgs {
  uint32_t start = 0;
  uint32_t count = 0;
  Addressing addressing = Addressing::hsg;
  ReadMode mode = ReadMode::cooked;
  std::string outPath;
};

// "MM:SS:FF" as a Red Book address; each part below 256.
std::optional<uint32_t> parseRedBook(const std::string& text) {
  size_t a = text.find(':');
  size_t b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos) return std::nullopt;
  auto m = parseDecimal(text.substr(0, a), 255);
  auto s = parseDecimal(text.substr(a + 1, b - a - 1), 255);
  auto f = parseDecimal(text.substr(b + 1), 255);
  if (!m || !s || !f) return std::nullopt;
  return *m << 16 | *s << 8 | *f;
}

// START [COUNT] [hsg|redbook] [cooked|raw] [--out FILE], in any order after
// the numbers.
// A failure is a usage error.
support::Result<ReadArgs> parseReadArgs(const Words& args, bool withCount, bool withMode, bool withOut) {
  using support::failure;
  ReadArgs r;
  size_t numbers = withCount ? 2 : 1;
  if (args.size() < numbers) return failure(withCount ? "missing START and COUNT" : "missing START");
  for (size_t i = numbers; i < args.size(); ++i) {
    const std::string& w = args[i];
    if (w == "hsg") {
      r.addressing = Addressing::hsg;
    } else if (w == "redbook") {
      r.addressing = Addressing::redBook;
    } else if (withMode && w == "cooked") {
      r.mode = ReadMode::cooked;
    } else if (withMode && w == "raw") {
      r.mode = ReadMode::raw;
    } else if (withOut && w == "--out" && i + 1 < args.size()) {
      r.outPath = args[++i];
    } else {
      return failure("'" + w + "' is not understood here");
    }
  }
  if (r.addressing == Addressing::redBook) {
    auto v = parseRedBook(args[0]);
    if (!v) return failure("a Red Book START is MM:SS:FF, e.g. 00:02:16");
    r.start = *v;
  } else {
    auto v = parseDecimal(args[0], 0xFFFFFFFF);
    if (!v) return failure("an HSG START is a decimal sector number");
    r.start = *v;
  }
  if (withCount) {
    auto c = parseDecimal(args[1], 0xFFFF);
    if (!c) return failure("COUNT is a decimal number of sectors, at most 65535");
    r.count = *c;
  }
  return r;
}

uint32_t sectorBytes(ReadMode mode) { return mode == ReadMode::raw ? cd::kRawSectorBytes : cd::kCookedSectorBytes; }

std::string sectorRange(uint32_t first, uint32_t count) {
  return count == 1 ? "sector " + std::to_string(first)
                    : "sectors " + std::to_string(first) + " to " + std::to_string(uint64_t{first} + count - 1);
}

// The disc's last sector as the driver reports it (Return Volume Size);
// none when the driver does not say.
std::optional<uint32_t> lastSector(Session& s) {
  const auto volume = ioctlIn<dosdev::VolumeSizeBlock>(s, dosdev::IoctlInput::volumeSize);
  if (volume.status & dosdev::kStatusErrorBit) return std::nullopt;
  return volume.block.size;
}

// Why a refused read failed when it reached past the disc's end; empty
// when it did not.
std::string pastTheEnd(Session& s, uint32_t first, uint32_t count) {
  const std::optional<uint32_t> last = lastSector(s);
  if (!last || count == 0 || uint64_t{first} + count - 1 <= *last) return "";
  return ", as " + sectorRange(first, count) + (count == 1 ? " lies" : " reach") + " past the disc's last sector, " +
         std::to_string(*last);
}

const uint8_t* readBufferData(Session& s) {
  return s.pc().memory().data() + sim::linearAddress(kReadBuffer.segment, kReadBuffer.offset);
}

CommandResult readCommand(Session& s, const Words& args, std::ostream& out) {
  const support::Result<ReadArgs> parsed = parseReadArgs(args, true, true, true);
  if (!parsed.ok()) return CommandResult::failure(parsed.error());
  const ReadArgs& r = parsed.value();
  if (r.outPath.empty()) return CommandResult::failure("read needs --out FILE for the data");
  const uint32_t bytes = r.count * sectorBytes(r.mode);
  if (bytes > kReadBufferBytes)
    return CommandResult::failure("at most " + std::to_string(kReadBufferBytes / sectorBytes(r.mode)) +
                                  " sectors fit the buffer of one request");
  uint16_t status = s.client().readLong(r.start, static_cast<uint16_t>(r.count), kReadBuffer, r.addressing, r.mode);
  // A request the driver did not finish has no status worth printing.
  if (!s.client().failure().empty()) return CommandResult::notDone("read: " + s.client().failure());
  out << statusText(status) << "\n";
  // Only a completed read has data to keep.
  if (status != dosdev::kStatusDone) {
    const std::string why = r.addressing == Addressing::hsg ? pastTheEnd(s, r.start, r.count) : "";
    return CommandResult::refused("read: nothing written to " + r.outPath + why, status);
  }
  OutputFile file(r.outPath);
  if (support::Result<void> written = file.write(readBufferData(s), bytes); !written.ok())
    return CommandResult::notDone(written.error());
  if (support::Result<void> finished = file.finish(); !finished.ok()) return CommandResult::notDone(finished.error());
  return CommandResult::success();
}

CommandResult seekCommand(Session& s, const Words& args, std::ostream& out) {
  const support::Result<ReadArgs> parsed = parseReadArgs(args, false, false, false);
  if (!parsed.ok()) return CommandResult::failure(parsed.error());
  const ReadArgs& r = parsed.value();
  out << statusText(s.client().seek(r.start, r.addressing)) << "\n";
  return CommandResult::success();
}

CommandResult prefetchCommand(Session& s, const Words& args, std::ostream& out) {
  const support::Result<ReadArgs> parsed = parseReadArgs(args, true, true, false);
  if (!parsed.ok()) return CommandResult::failure(parsed.error());
  const ReadArgs& r = parsed.value();
  out << statusText(s.client().readLongPrefetch(r.start, static_cast<uint16_t>(r.count), r.addressing, r.mode))
      << "\n";
  return CommandResult::success();
}

Iso9660Walk walkerFor(Session& s) {
  Iso9660Walk walk([&s](uint32_t first, uint32_t count) -> support::Result<const uint8_t*> {
    uint16_t status = s.client().readLong(first, static_cast<uint16_t>(count), kReadBuffer);
    if (!s.client().failure().empty()) return support::failure(s.client().failure());
    if (status != dosdev::kStatusDone)
      return support::failure("READ LONG of " + sectorRange(first, count) + " failed" + pastTheEnd(s, first, count) + " (" +
                              statusText(status) + ": " + statusMeaning(status) + ")");
    // The sectors are read where the driver put them, in PC memory.
    return readBufferData(s);
  });
  if (const std::optional<uint32_t> last = lastSector(s)) walk.setLastSector(*last);
  return walk;
}

void printEntry(const IsoEntry& e, std::ostream& out) {
  std::string size = e.directory ? "<DIR>" : std::to_string(e.sizeBytes);
  if (size.size() < 10) size.insert(0, 10 - size.size(), ' ');
  // A name on a disc may hold any byte; the terminal gets none of its controls.
  out << size << "  " << formatIsoDate(e.recorded) << "  " << terminalSafe(e.name) << "\n";
}

CommandResult lsCommand(Session& s, const Words& args, std::ostream& out) {
  if (args.size() > 1) return CommandResult::failure("ls takes one PATH");
  Iso9660Walk walk = walkerFor(s);
  const std::string path = args.empty() ? "/" : args[0];
  const support::Result<IsoListing> listing = walk.list(path);
  if (!listing.ok()) return CommandResult::notDone("ls " + path + ": " + listing.error());
  if (!listing->self.directory) {
    printEntry(listing->self, out);
    return CommandResult::success();
  }
  for (const IsoEntry& e : listing->entries) printEntry(e, out);
  return CommandResult::success();
}

CommandResult catCommand(Session& s, const Words& args, std::ostream& out) {
  std::string outPath;
  if (args.size() == 3 && args[1] == "--out") {
    outPath = args[2];
  } else if (args.size() != 1) {
    return CommandResult::failure("cat takes one PATH");
  }
  // The data goes out as it arrives, never held whole.
  Iso9660Walk walk = walkerFor(s);
  if (outPath.empty()) {
    const support::Result<IsoEntry> file = walk.stream(args[0], [&out](const uint8_t* bytes, size_t count) -> support::Result<void> {
      out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
      return {};
    });
    if (!file.ok()) return CommandResult::notDone("cat " + args[0] + ": " + file.error());
    return CommandResult::success();
  }
  OutputFile target(outPath);
  const support::Result<IsoEntry> file =
      walk.stream(args[0], [&target](const uint8_t* bytes, size_t count) { return target.write(bytes, count); });
  if (!file.ok()) return CommandResult::notDone("cat " + args[0] + ": " + file.error());
  if (support::Result<void> finished = target.finish(); !finished.ok()) return CommandResult::notDone(finished.error());
  return CommandResult::success();
}

}  // namespace

std::vector<Command> fileCommands() {
  return {
      {"read", "START COUNT [hsg|redbook] [cooked|raw] --out FILE", "READ LONG into FILE; prints the status",
       readCommand},
      {"seek", "START [hsg|redbook]", "SEEK; prints the status", seekCommand},
      {"prefetch", "START COUNT [hsg|redbook] [cooked|raw]", "READ LONG PREFETCH; prints the status",
       prefetchCommand},
      {"ls", "[PATH]", "list an ISO 9660 directory (size, date, name) by READ LONG", lsCommand},
      {"cat", "PATH [--out FILE]", "print an ISO 9660 file read by READ LONG", catCommand},
  };
}

}  // namespace tools
