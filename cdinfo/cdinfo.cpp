// CDINFO.COM: what a CD-ROM driver tells of its drive and disc, asked the
// way the CD-ROM extension program asks: the driver opened by its device
// name, its header's address from DOS (IOCTL read, control block code 0),
// then request packets through its strategy and interrupt entries: device
// status, volume size, the catalogue number, the audio disc and track
// information, READ LONG of the primary volume descriptor, and with /P an
// audio play of the first audio track. When a CD-ROM extension program has
// given the driver a drive letter (int 2Fh 1500h, 1501h, 150Dh), the
// requests go through it (1510h) instead.
//
//   CDINFO [/D:NAME] [/P] [/L:X]     (/L: is taken and passed over)
//
// Exit code 0 when the driver answered, 1 when no driver has that name,
// 2 when it answered a request with an error.
#include <stddef.h>
#include <stdint.h>

#include "cdinfo/dos_calls.h"
#include "cdinfo/text_out.h"
#include "protocol/cd_format.h"
#include "protocol/device_header.h"
#include "protocol/dos_redirector.h"
#include "protocol/ioctl_blocks.h"
#include "protocol/request_packets.h"

// The program segment prefix DOS builds at offset 0 (com.ld).
extern "C" uint8_t com_psp[256];

namespace cdinfo {
namespace {

constexpr uint16_t kCharacterDevice = 0x0080;  // device information bit 7
constexpr uint32_t kPrimaryDescriptorSector = 16;
constexpr uint8_t kCatalogueAdr = 2;
constexpr uint8_t kDataTrackControl = 0x40;
constexpr uint8_t kMaxTracks = 99;

constexpr uint16_t kNoLetter = 0xFFFF;
constexpr uint16_t kLetters = 26;

uint8_t g_sector[cd::kCookedSectorBytes];

struct Driver {
  uint16_t segment = 0;
  uint16_t header = 0;
  uint16_t letter = kNoLetter;  // the CD-ROM extension's drive (0 is A:), when it gave one
  uint16_t strategy = 0;
  uint16_t interrupt = 0;
};

struct Options {
  char name[9] = "VELCD001";
  bool play = false;
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The command line in the PSP at 80h: a count, then the text.
bool readOptions(Options& options) {
  const uint8_t count = com_psp[0x80];
  const char* text = reinterpret_cast<const char*>(com_psp + 0x81);
  for (uint8_t i = 0; i < count; ++i) {
    if (text[i] != '/' || i + 1 >= count) continue;
    const char option = upper(text[i + 1]);
    if (option == 'P') {
      options.play = true;
    } else if (option == 'D' && i + 2 < count && text[i + 2] == ':') {
      uint8_t n = 0;
      for (uint8_t j = static_cast<uint8_t>(i + 3); j < count && n < 8 && text[j] != ' ' && text[j] != '/' && text[j] != '\r'; ++j)
        options.name[n++] = upper(text[j]);
      options.name[n] = 0;
      if (n == 0) return false;
    } else if (option != 'L' && option != 'M' && option != 'V' && option != 'E' && option != 'K' && option != 'S') {
      return false;
    }
  }
  return true;
}

uint16_t request(const Driver& driver, void* packet, uint8_t length, uint8_t command) {
  dosdev::RequestHeader* header = static_cast<dosdev::RequestHeader*>(packet);
  header->length = length;
  header->unit = 0;
  header->command = command;
  header->status = 0;
  if (driver.letter != kNoLetter) {
    uint16_t bx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(packet)), cx = driver.letter;
    multiplex(0x1510, bx, cx);
    return header->status;
  }
  callDriver(driver.segment, driver.strategy, packet);
  callDriver(driver.segment, driver.interrupt, packet);
  return header->status;
}

uint16_t ioctlInput(const Driver& driver, void* block, uint16_t bytes) {
  dosdev::IoctlRequest packet = {};
  packet.transferAddress = dosdev::farPtr(ownSegment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(block)));
  packet.transferCount = bytes;
  return request(driver, &packet, sizeof packet, dosdev::cmdIoctlInput);
}

bool failed(uint16_t status) { return (status & dosdev::kStatusErrorBit) != 0; }

void reportError(const char* what, uint16_t status) {
  putText("CDINFO: ");
  putText(what);
  putText(" failed, status ");
  putHex(status, 4);
  putText("\n");
}

void putRedBook(uint32_t address) {
  const cd::Msf at = cd::Msf::fromRedBook(address);
  putDecimal2(static_cast<uint8_t>(at.minute));
  putChar(':');
  putDecimal2(at.second);
  putChar(':');
  putDecimal2(at.frame);
}

uint32_t redBookToSector(uint32_t address) { return cd::Msf::fromRedBook(address).hsg(); }

// The label: the primary volume descriptor's volume identifier, 32 bytes
// padded with blanks.
void putVolumeLabel(const uint8_t* descriptor) {
  int end = 32;
  while (end > 0 && descriptor[40 + end - 1] == ' ') --end;
  for (int i = 0; i < end; ++i) putChar(static_cast<char>(descriptor[40 + i]));
}

bool findDriver(const Options& options, Driver& driver) {
  uint16_t handle = 0;
  if (!openForReading(options.name, handle)) return false;
  uint16_t info = 0;
  dosdev::DeviceHeaderAddressBlock block = {};
  uint16_t moved = 0;
  const bool found = deviceInformation(handle, info) && (info & kCharacterDevice) &&
                     ioctlRead(handle, &block, sizeof block, moved) && moved == sizeof block;
  closeHandle(handle);
  if (!found) return false;
  driver.segment = block.address.segment;
  driver.header = block.address.offset;
  // The header's entries, read through ES from the driver's segment.
  uint16_t strategy = 0, interrupt = 0;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w2, %%es\n\t"
      "movw %%es:6(%%bx), %w0\n\t"
      "movw %%es:8(%%bx), %w1\n\t"
      "popw %%es"
      : "=&r"(strategy), "=&r"(interrupt)
      : "r"(block.address.segment), "b"(block.address.offset)
      : "memory");
  driver.strategy = strategy;
  driver.interrupt = interrupt;
  return true;
}

// The letter a loaded CD-ROM extension program gave the driver's first unit.
void findExtensionLetter(Driver& driver) {
  uint16_t bx = 0, cx = 0;
  multiplex(0x1500, bx, cx);
  const uint16_t count = bx;
  if (count == 0 || count > kLetters) return;
  dosdev::DriveDevice devices[kLetters] = {};
  uint8_t letters[kLetters] = {};
  bx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(devices));
  multiplex(0x1501, bx, cx);
  bx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(letters));
  multiplex(0x150D, bx, cx);
  for (uint16_t i = 0; i < count; ++i)
    if (devices[i].unit == 0 && devices[i].header.segment == driver.segment && devices[i].header.offset == driver.header)
      driver.letter = letters[i];
}

uint8_t run() {
  Options options;
  if (!readOptions(options)) {
    putText("CDINFO: usage: CDINFO [/D:NAME] [/P]\n");
    return 2;
  }
  putText("CDINFO: the project's CD-ROM information program (no drive letter is given)\n");
  Driver driver;
  if (!findDriver(options, driver)) {
    putText("CDINFO: no CD-ROM driver named ");
    putText(options.name);
    putText(" found\n");
    return 1;
  }
  putText("Driver:  ");
  putText(options.name);
  putText("\n");
  findExtensionLetter(driver);
  if (driver.letter != kNoLetter) {
    putText("Drive:   ");
    putChar(static_cast<char>('A' + driver.letter));
    putText(": (requests through the CD-ROM extension)\n");
  }

  dosdev::DeviceStatusBlock status = {};
  status.code = static_cast<uint8_t>(dosdev::IoctlInput::deviceStatus);
  uint16_t s = ioctlInput(driver, &status, sizeof status);
  if (failed(s)) {
    reportError("device status", s);
    return 2;
  }
  putText("Status:  ");
  putHex(status.status, 8);
  putText((status.status & dosdev::kDeviceDoorOpen) ? ", door open" : ", door closed");
  putText((status.status & dosdev::kDeviceNoDisc) ? ", no disc\n" : ", disc in\n");
  if (status.status & dosdev::kDeviceNoDisc) return 0;

  dosdev::VolumeSizeBlock size = {};
  size.code = static_cast<uint8_t>(dosdev::IoctlInput::volumeSize);
  s = ioctlInput(driver, &size, sizeof size);
  if (failed(s)) {
    reportError("volume size", s);
    return 2;
  }

  dosdev::ReadLongRequest read = {};
  read.addressing = static_cast<uint8_t>(dosdev::Addressing::hsg);
  read.transferAddress = dosdev::farPtr(ownSegment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(g_sector)));
  read.sectorCount = 1;
  read.startSector = kPrimaryDescriptorSector;
  read.readMode = static_cast<uint8_t>(dosdev::ReadMode::cooked);
  s = request(driver, &read, sizeof read, dosdev::cmdReadLong);
  const bool iso = !failed(s) && g_sector[0] == 1 && g_sector[1] == 'C' && g_sector[2] == 'D' && g_sector[3] == '0' &&
                   g_sector[4] == '0' && g_sector[5] == '1';
  // A refused read is reported and the rest still asked, but the program
  // then ends with the error's exit code.
  uint8_t exit_code = failed(s) ? 2 : 0;
  putText("Volume:  ");
  if (failed(s)) {
    putText("(READ LONG failed, status ");
    putHex(s, 4);
    putText(")\n");
  } else if (iso) {
    putVolumeLabel(g_sector);
    putText("\n");
  } else {
    putText("(no ISO 9660 volume)\n");
  }
  // The volume's size as its descriptor gives it (bytes 80-83, little-endian),
  // and the driver's last sector before the lead-out.
  if (iso) {
    const uint32_t blocks = g_sector[80] | static_cast<uint32_t>(g_sector[81]) << 8 | static_cast<uint32_t>(g_sector[82]) << 16 |
                            static_cast<uint32_t>(g_sector[83]) << 24;
    putText("Size:    ");
    putDecimal(blocks);
    putText(" sectors\n");
  }
  putText("Last:    sector ");
  putDecimal(size.size);
  putText("\n");

  dosdev::QFrameBlock upc = {};
  upc.code = static_cast<uint8_t>(dosdev::IoctlInput::upcCode);
  s = ioctlInput(driver, &upc, sizeof upc);
  // Sector not found: the disc has no catalogue number, which is no error.
  if (failed(s) && s != dosdev::kStatusSectorNotFound) exit_code = 2;
  putText("UPC:     ");
  if (failed(s) || (upc.frame[0] & 0x0F) != kCatalogueAdr) {
    putText("none\n");
  } else {
    for (int digit = 0; digit < 13; ++digit) {
      const uint8_t byte = upc.frame[1 + digit / 2];
      putChar(static_cast<char>('0' + ((digit % 2) ? (byte & 0x0F) : (byte >> 4))));
    }
    putText("\n");
  }

  dosdev::AudioDiskInfoBlock disc = {};
  disc.code = static_cast<uint8_t>(dosdev::IoctlInput::audioDiskInfo);
  s = ioctlInput(driver, &disc, sizeof disc);
  if (failed(s)) {
    reportError("audio disc information", s);
    return 2;
  }
  putText("Tracks:  ");
  putDecimal(disc.firstTrack);
  putText(" to ");
  putDecimal(disc.lastTrack);
  putText(", lead-out ");
  putRedBook(disc.leadOut);
  putText("\n");
  uint8_t first_audio = 0;
  uint32_t first_audio_start = 0, first_audio_end = disc.leadOut;
  for (uint16_t t = disc.firstTrack; t <= disc.lastTrack && t <= kMaxTracks; ++t) {
    dosdev::AudioTrackInfoBlock track = {};
    track.code = static_cast<uint8_t>(dosdev::IoctlInput::audioTrackInfo);
    track.track = static_cast<uint8_t>(t);
    s = ioctlInput(driver, &track, sizeof track);
    if (failed(s)) {
      reportError("audio track information", s);
      return 2;
    }
    const bool data = (track.controlAdr & kDataTrackControl) != 0;
    putText("  ");
    putDecimal2(static_cast<uint8_t>(t));
    putText("  ");
    putRedBook(track.start);
    putText(data ? "  data\n" : "  audio\n");
    if (first_audio != 0 && t == first_audio + 1) first_audio_end = track.start;
    if (!data && first_audio == 0) {
      first_audio = static_cast<uint8_t>(t);
      first_audio_start = track.start;
    }
  }
  if (options.play) {
    if (first_audio == 0) {
      putText("Play:    no audio track\n");
    } else {
      dosdev::PlayAudioRequest play = {};
      play.addressing = static_cast<uint8_t>(dosdev::Addressing::redBook);
      play.startSector = first_audio_start;
      play.sectorCount = redBookToSector(first_audio_end) - redBookToSector(first_audio_start);
      s = request(driver, &play, sizeof play, dosdev::cmdPlayAudio);
      if (failed(s)) {
        reportError("audio play", s);
        return 2;
      }
      putText("Play:    track ");
      putDecimal(first_audio);
      putText("\n");
    }
  }
  return exit_code;
}

}  // namespace
}  // namespace cdinfo

extern "C" uint8_t cdinfoMain() { return cdinfo::run(); }
