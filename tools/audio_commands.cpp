#include "tools/audio_commands.h"

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "host/request_client.h"
#include "protocol/cd_format.h"
#include "sim/disc/disc_image.h"
#include "sim/pc/clock.h"
#include "tools/hex_text.h"
#include "tools/session.h"

namespace tools {

namespace {

using cd::fromBcd;
using cd::kFramesPerMinute;
using cd::kFramesPerSecond;
using cd::kProgramStartFrame;  // HSG sector 0
using hostplatform::IoctlAnswer;
using sim::kNsPerSecond;

constexpr double kMaxWaitSeconds = 24 * 3600;

bool failed(uint16_t status) { return (status & driver::kStatusErrorBit) != 0; }

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::string msf(uint32_t minute, uint32_t second, uint32_t frame) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", minute, second, frame);
  return text;
}
// A Red Book field as the driver packs it: frame, second, minute.
std::string redBookText(uint32_t rb) { return msf((rb >> 16) & 0xFF, (rb >> 8) & 0xFF, rb & 0xFF); }
uint32_t redBookToHsg(uint32_t rb) {
  return ((rb >> 16) & 0xFF) * kFramesPerMinute + ((rb >> 8) & 0xFF) * kFramesPerSecond + (rb & 0xFF) -
         kProgramStartFrame;
}
std::string hsgText(uint32_t hsg) {
  uint32_t f = hsg + kProgramStartFrame;
  return msf(f / kFramesPerMinute, f / kFramesPerSecond % cd::kSecondsPerMinute, f % kFramesPerSecond);
}

IoctlAnswer ioctlIn(Session& s, uint8_t code, size_t size, std::vector<uint8_t> bytes = {}) {
  std::vector<uint8_t> block(size, 0);
  block[0] = code;
  for (size_t i = 0; i < bytes.size() && i + 1 < size; ++i) block[i + 1] = bytes[i];
  return s.client().ioctlInput(block);
}
IoctlAnswer ioctlOut(Session& s, uint8_t code, std::vector<uint8_t> bytes = {}) {
  std::vector<uint8_t> block(1 + bytes.size(), code);
  for (size_t i = 0; i < bytes.size(); ++i) block[1 + i] = bytes[i];
  return s.client().ioctlOutput(block);
}

struct DiskInfo {
  uint16_t status = 0;
  int first = 0;
  int last = 0;
  uint32_t leadOut = 0;  // Red Book
};
DiskInfo diskInfo(Session& s) {
  IoctlAnswer a = ioctlIn(s, 10, 7);
  return DiskInfo{a.status, a.block[1], a.block[2], le32(a.block, 3)};
}

struct TrackInfo {
  uint16_t status = 0;
  uint32_t start = 0;  // Red Book
  uint8_t control = 0;
  bool audio() const { return (control & 0x40) == 0; }
};
TrackInfo trackInfo(Session& s, int track) {
  IoctlAnswer a = ioctlIn(s, 11, 7, {static_cast<uint8_t>(track)});
  return TrackInfo{a.status, le32(a.block, 2), a.block[6]};
}

// Where the head is, from the Q sub-channel as the driver hands it over.
std::string headText(Session& s) {
  IoctlAnswer q = ioctlIn(s, 12, 11);
  if (failed(q.status)) return "head position unknown (" + statusText(q.status) + ")";
  const std::vector<uint8_t>& b = q.block;
  if ((b[1] & 0x0F) != 1) return "head position not reported";
  if (b[2] == 0) return "head in the lead-in";
  std::string where = b[2] == 0xAA ? std::string("the lead-out") : "track " + std::to_string(fromBcd(b[2])) +
                                                                        " index " + std::to_string(fromBcd(b[3]));
  return "head at " + msf(b[8], b[9], b[10]) + " (" + where + ", " + msf(b[4], b[5], b[6]) +
         (b[3] == 0 ? " before it starts)" : " into it)");
}

// The audio status as the driver reports it, with the head's position; the
// status word of the query heads it unless the command printed its own.
void printAudio(Session& s, std::ostream& out, bool withStatus) {
  IoctlAnswer a = ioctlIn(s, 15, 11);
  const std::vector<uint8_t>& b = a.block;
  if (withStatus) out << statusText(a.status) << "\n";
  bool anything = false;
  for (size_t i = 1; i < b.size(); ++i) anything = anything || b[i] != 0;
  if (!anything) {
    out << "audio stopped";
  } else {
    bool paused = (b[1] & 1) != 0;
    out << "audio " << (paused ? "paused" : "playing") << ", play " << redBookText(le32(b, 3)) << " to "
        << redBookText(le32(b, 7));
  }
  out << "; " << headText(s) << "\n";
}

CommandResult tocCommand(Session& s, const Words& args, std::ostream& out) {
  if (!args.empty()) return CommandResult::failure("toc takes no arguments");
  DiskInfo d = diskInfo(s);
  out << statusText(d.status) << "\n";
  if (failed(d.status)) {
    const bool scanFailed = d.status == driver::kStatusGeneralFailure;
    out << "no table of contents" << (scanFailed ? " (the last scan failed; change the disc)" : "") << "\n";
    return CommandResult::success();
  }
  IoctlAnswer volume = ioctlIn(s, 8, 5);
  out << "tracks " << d.first << "-" << d.last << ", lead-out " << redBookText(d.leadOut);
  if (!failed(volume.status)) out << ", volume size " << le32(volume.block, 1) << " (the last sector before the lead-out)";
  out << "\n";
  for (int t = d.first; t <= d.last; ++t) {
    TrackInfo info = trackInfo(s, t);
    char number[8];
    std::snprintf(number, sizeof number, "%2d", t);
    if (failed(info.status)) {
      out << "  track " << number << "  " << statusText(info.status) << "\n";
      continue;
    }
    out << "  track " << number << "  " << redBookText(info.start) << "  " << (info.audio() ? "audio" : "data")
        << "\n";
  }
  out << "  lead-out  " << redBookText(d.leadOut) << "\n";
  return CommandResult::success();
}

// A position as typed: MM:SS:FF (absolute time) or a decimal HSG sector.
bool parsePosition(const std::string& text, uint32_t& hsg) {
  size_t a = text.find(':');
  if (a == std::string::npos) {
    auto v = parseDecimal(text, 0xFFFFFFFF);
    if (!v) return false;
    hsg = *v;
    return true;
  }
  size_t b = text.find(':', a + 1);
  if (b == std::string::npos) return false;
  auto m = parseDecimal(text.substr(0, a), 99);
  auto sec = parseDecimal(text.substr(a + 1, b - a - 1), 59);
  auto f = parseDecimal(text.substr(b + 1), 74);
  if (!m || !sec || !f) return false;
  uint32_t frames = *m * kFramesPerMinute + *sec * kFramesPerSecond + *f;
  if (frames < kProgramStartFrame) return false;
  hsg = frames - kProgramStartFrame;
  return true;
}

CommandResult playCommand(Session& s, const Words& args, std::ostream& out) {
  uint32_t start = 0;
  uint32_t end = 0;
  std::string what;
  if (args.size() == 1) {
    auto track = parseDecimal(args[0], 99);
    if (!track || *track == 0) return CommandResult::failure("a TRACK is a number from 1 to 99");
    DiskInfo d = diskInfo(s);
    if (failed(d.status)) {
      out << statusText(d.status) << "\nno table of contents to find track " << *track << " in\n";
      return CommandResult::success();
    }
    TrackInfo t = trackInfo(s, static_cast<int>(*track));
    if (failed(t.status)) {
      out << statusText(t.status) << "\nthe disc has tracks " << d.first << "-" << d.last << "\n";
      return CommandResult::success();
    }
    uint32_t next = d.leadOut;
    if (static_cast<int>(*track) < d.last) {
      TrackInfo n = trackInfo(s, static_cast<int>(*track) + 1);
      if (!failed(n.status)) next = n.start;
    }
    start = redBookToHsg(t.start);
    end = redBookToHsg(next);
    what = "track " + std::to_string(*track) + (t.audio() ? "" : " (a data track)") + ": ";
  } else if (args.size() == 2) {
    if (!parsePosition(args[0], start) || !parsePosition(args[1], end))
      return CommandResult::failure("START and END are MM:SS:FF from 00:02:00, or HSG sector numbers");
    if (end < start) return CommandResult::failure("END lies before START");
  } else {
    return CommandResult::failure("play takes a TRACK or START END");
  }
  uint16_t status = s.client().playAudio(start, end - start);
  out << statusText(status) << "\n";
  if (failed(status)) {
    out << what << "the play did not start\n";
  } else {
    out << what << (end == start ? "nothing to play, " : "playing ") << hsgText(start) << " to " << hsgText(end)
        << " (" << end - start << " sectors)\n";
  }
  return CommandResult::success();
}

CommandResult pauseCommand(Session& s, const Words& args, std::ostream& out) {
  if (!args.empty()) return CommandResult::failure("pause takes no arguments");
  uint16_t status = s.client().stopAudio();
  out << statusText(status) << "\n";
  printAudio(s, out, false);
  return CommandResult::success();
}

CommandResult resumeCommand(Session& s, const Words& args, std::ostream& out) {
  if (!args.empty()) return CommandResult::failure("resume takes no arguments");
  uint16_t status = s.client().resumeAudio();
  out << statusText(status) << "\n";
  if (status == driver::kStatusGeneralFailure) {
    out << "nothing paused to resume\n";
    return CommandResult::success();
  }
  printAudio(s, out, false);
  return CommandResult::success();
}

// STOP AUDIO pauses a running play; a second one forgets the pause.
CommandResult stopCommand(Session& s, const Words& args, std::ostream& out) {
  if (!args.empty()) return CommandResult::failure("stop takes no arguments");
  uint16_t status = s.client().stopAudio();
  IoctlAnswer a = ioctlIn(s, 15, 11);
  if (!failed(status) && (a.block[1] & 1)) status = s.client().stopAudio();
  out << statusText(status) << "\n";
  out << (failed(status) ? "the drive did not stop" : "stopped; nothing left to resume") << "\n";
  return CommandResult::success();
}

CommandResult statusCommand(Session& s, const Words& args, std::ostream& out) {
  if (!args.empty()) return CommandResult::failure("status takes no arguments");
  printAudio(s, out, true);
  IoctlAnswer d = ioctlIn(s, 6, 5);
  if (failed(d.status)) {
    out << "device status unknown (" << statusText(d.status) << ")\n";
  } else {
    uint32_t w = le32(d.block, 1);
    out << "door " << ((w & 0x0001) ? "open" : "closed") << ", " << ((w & 0x0002) ? "unlocked" : "locked") << ", "
        << ((w & 0x0800) ? "no disc" : "disc present");
  }
  IoctlAnswer m = ioctlIn(s, 9, 2);
  const char* changed = m.block[1] == 0xFF ? "yes" : m.block[1] == 1 ? "no" : "don't know";
  out << "; media changed: " << changed << "\n";
  return CommandResult::success();
}

CommandResult upcCommand(Session& s, const Words& args, std::ostream& out) {
  if (!args.empty()) return CommandResult::failure("upc takes no arguments");
  IoctlAnswer a = ioctlIn(s, 14, 11);
  out << statusText(a.status) << "\n";
  if (a.status == driver::kStatusSectorNotFound) {
    out << "no catalogue number on this disc\n";
  } else if (failed(a.status)) {
    out << "the catalogue number could not be read\n";
  } else {
    std::string digits;
    for (int i = 0; i < 13; ++i) {
      uint8_t byte = a.block[2 + i / 2];
      digits += static_cast<char>('0' + ((i % 2 == 0 ? byte >> 4 : byte) & 0x0F));
    }
    out << "catalogue number " << digits << "\n";
  }
  return CommandResult::success();
}

CommandResult simpleOutput(Session& s, const Words& args, std::ostream& out, const char* name, uint8_t code,
                           std::vector<uint8_t> bytes, const char* done) {
  if (!args.empty()) return CommandResult::failure(std::string(name) + " takes no arguments");
  IoctlAnswer a = ioctlOut(s, code, std::move(bytes));
  out << statusText(a.status) << "\n";
  if (a.status == driver::kStatusInvalidDiskChange) {
    out << "the door stays locked\n";
  } else if (failed(a.status)) {
    out << "the drive did not do it\n";
  } else {
    out << done << "\n";
  }
  return CommandResult::success();
}

CommandResult ejectCommand(Session& s, const Words& args, std::ostream& out) {
  return simpleOutput(s, args, out, "eject", 0, {}, "tray opening");
}
CommandResult closeCommand(Session& s, const Words& args, std::ostream& out) {
  return simpleOutput(s, args, out, "close", 5, {}, "tray closing");
}
CommandResult lockCommand(Session& s, const Words& args, std::ostream& out) {
  return simpleOutput(s, args, out, "lock", 1, {1}, "door locked");
}
CommandResult unlockCommand(Session& s, const Words& args, std::ostream& out) {
  return simpleOutput(s, args, out, "unlock", 1, {0}, "door unlocked");
}

CommandResult volumeCommand(Session& s, const Words& args, std::ostream& out) {
  if (args.size() != 2) return CommandResult::failure("volume takes LEFT and RIGHT");
  auto left = parseDecimal(args[0], 255);
  auto right = parseDecimal(args[1], 255);
  if (!left || !right) return CommandResult::failure("a volume is a number from 0 to 255");
  IoctlAnswer a = ioctlOut(s, 3, {0, static_cast<uint8_t>(*left), 1, static_cast<uint8_t>(*right), 2, 0, 3, 0});
  out << statusText(a.status) << "\n";
  // Read back: the driver keeps each output on or muted.
  IoctlAnswer info = ioctlIn(s, 4, 9);
  out << "left " << (info.block[2] ? "on" : "muted") << ", right " << (info.block[4] ? "on" : "muted")
      << (failed(a.status) ? " (the drive did not take it)" : "") << "\n";
  return CommandResult::success();
}

CommandResult waitCommand(Session& s, const Words& args, std::ostream& out) {
  if (args.size() != 1) return CommandResult::failure("wait takes SECONDS");
  double seconds = 0;
  size_t used = 0;
  try {
    seconds = std::stod(args[0], &used);
  } catch (...) {
    used = 0;
  }
  if (used != args[0].size() || !(seconds >= 0) || seconds > kMaxWaitSeconds)
    return CommandResult::failure("SECONDS is a number from 0 to 86400");
  s.machine().clock().advance(static_cast<uint64_t>(seconds * kNsPerSecond));
  printAudio(s, out, true);
  return CommandResult::success();
}

// A person opens the tray, puts another disc in and pushes it shut.
CommandResult swapCommand(Session& s, const Words& args, std::ostream& out) {
  if (args.size() != 1) return CommandResult::failure("swap takes an IMAGE (.iso or .cue)");
  sim::DiscOpenResult d = sim::openDiscImage(args[0]);
  if (!d.ok()) return CommandResult::failure(args[0] + ": " + d.error);
  std::string description = d.disc->description();
  if (!s.machine().swapDisc(std::shared_ptr<sim::Disc>(std::move(d.disc))))
    return CommandResult::failure("the door is locked: unlock it first");
  s.machine().clock().advance(2 * kNsPerSecond);  // the tray's travel out and back in
  IoctlAnswer status = ioctlIn(s, 6, 5);
  out << statusText(status.status) << "\n";
  out << "new disc in the drive" << (description.empty() ? "" : ": " + description) << "\n";
  return CommandResult::success();
}

}  // namespace

std::vector<Command> audioCommands() {
  return {
      {"toc", "", "the disc's tracks with their start times and types, lead-out and volume size", tocCommand},
      {"play", "TRACK|START END", "PLAY AUDIO a track, or from START up to END (MM:SS:FF or HSG)", playCommand},
      {"pause", "", "STOP AUDIO while playing: pause at the head's position", pauseCommand},
      {"resume", "", "RESUME AUDIO from the pause", resumeCommand},
      {"stop", "", "STOP AUDIO until nothing is left to resume", stopCommand},
      {"status", "", "audio state and position, door, lock, media changed", statusCommand},
      {"upc", "", "the disc's catalogue number", upcCommand},
      {"eject", "", "Eject Disk", ejectCommand},
      {"close", "", "Close Tray", closeCommand},
      {"lock", "", "lock the door", lockCommand},
      {"unlock", "", "unlock the door", unlockCommand},
      {"volume", "LEFT RIGHT", "Audio Channel Control, volumes 0-255", volumeCommand},
      {"wait", "SECONDS", "let virtual time pass (a play goes on)", waitCommand},
      {"swap", "IMAGE", "change the disc, as a person at the drive", swapCommand},
  };
}

}  // namespace tools
