// The description of a simulated DOS PC, read from a small TOML file.
//
//   [dos]
//   version = "5.0"          # major.minor
//   lastdrive = "E"          # LASTDRIVE= of CONFIG.SYS
//   in_use = ["A", "C", "F"] # optional; default: the drives that have folders
//   current_drive = "C"      # optional; default: C when present, else the first
//   program = "A:\\INSTALL.EXE" # the DOS path the program is started as
//
//   [drives.A]
//   folder = "floppy"        # host folder holding the drive; relative to this file
//   free_bytes = 1213952     # optional; default: the host's free space (statvfs)
//   total_bytes = 1457664    # optional; default: the host's size
//   not_ready = false        # every access raises "drive not ready"
//   failing_reads = 2        # the next 2 reads end in a critical error
//   reads_before_failure = 1 # ... once this many reads have gone well
//   failing_writes = 0       # likewise for writes
//   writes_before_failure = 0 # ... once this many writes have gone well
//   critical_error = 2       # the code those failures report (default 2)
//
//   [card]                   # the CD-ROM interface card on the ISA bus; optional
//   port = 0x300
//   mode = "S"               # S: direct access; P1, P2: indexed, first or second layout
//   address_bits = 10        # address lines the card decodes: 10 (answers at every
//                            # 400h alias of its ports, as most cards did) or 16
//   drive = true             # false: nothing answers behind the card (no drive on its cable)
//   dma = 3                  # the DMA channel the card is jumpered to: 0-3 or 5-7
//
//   [[cards]]                # further cards, each with the keys of [card]
//   port = 0x2A0
//   mode = "P1"
//
// Free space is real: a write that would take more than `free_bytes` comes
// out short, and the space goes down as files grow and up as they shrink.
// Under a real DOS (boot/, dos-boot --dos) the drive's image holds it: a
// `free_bytes` below the image's free space leaves that much free (rounded
// down to clusters), the clusters beyond it marked bad.
// A card in direct access is what the installer calls the product's own
// card; one in indexed access is what it calls a Panasonic-type interface.
// Letters in use without a folder (a network drive) answer the drive queries
// but hold no files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_calls.h"
#include "support/result.h"

namespace sim {
struct CardConfig;
}

namespace dos {

// Faults injected into one drive. Counts go down as they strike.
struct DriveFaults {
  bool not_ready = false;
  uint32_t failing_reads = 0;
  uint32_t reads_before_failure = 0;  // reads that succeed before failing_reads strike
  uint32_t failing_writes = 0;
  uint32_t writes_before_failure = 0;  // writes that succeed before failing_writes strike
  uint8_t critical_error = 2;  // DOS critical-error code the failures report
};

struct DriveDescription {
  bool in_use = false;
  std::string host_folder;  // absolute; empty for a drive without files
  std::optional<uint64_t> free_bytes;  // as given, then as it is now: writes use it up
  std::optional<uint64_t> total_bytes;
  DriveFaults faults;
};

enum class CardAccess { direct, indexedFirstLayout, indexedSecondLayout };

struct CardDescription {
  uint16_t port = 0x300;
  CardAccess access = CardAccess::direct;
  int address_bits = 10;     // 10 or 16
  bool drive_answers = true;  // false: a card with nothing behind it
  int dma_channel = 3;        // 0-3 (8-bit) or 5-7 (16-bit)
};

// The card's jumpers as the simulated card takes them, and the base of every
// four-port window it answers at (its 400h aliases with ten address lines).
sim::CardConfig cardConfig(const CardDescription& card);
std::vector<uint16_t> cardBases(const CardDescription& card);

struct PcDescription {
  DosVersion version;
  uint8_t lastdrive_count = 5;  // LASTDRIVE as a count: 5 means E
  uint8_t current_drive = 2;    // 0 = A
  std::string program_path = "A:\\INSTALL.EXE";
  // A program's waits (delay) last as long on the host as on the PC; off,
  // they pass at once in the PC's own time, for scripted runs.
  bool real_time_waits = true;
  std::array<DriveDescription, 26> drives;
  std::vector<CardDescription> cards;  // [card] first, then [[cards]] in order
  std::string source_file;  // where it was read from, for messages

  const DriveDescription& drive(uint8_t index) const { return drives[index % 26]; }
  DriveDescription& drive(uint8_t index) { return drives[index % 26]; }
};

// Reads a description file; folders are taken relative to its directory.
// Refused with why, naming the key at fault.
support::Result<PcDescription> loadPcDescription(const std::string& host_path);
// Reads a description from text; relative folders are taken against `base_dir`.
support::Result<PcDescription> parsePcDescription(std::string_view toml_text, const std::string& base_dir);

}  // namespace dos
