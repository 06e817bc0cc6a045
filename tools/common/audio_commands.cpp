#include "tools/common/audio_commands.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/request_client.h"
#include "protocol/cd_format.h"
#include "protocol/ioctl_blocks.h"
#include "protocol/request_packets.h"
#include "sim/disc/disc_image.h"
#include "sim/pc/clock.h"
#include "tools/common/hex_text.h"
#include "tools/common/ioctl_call.h"
#include "tools/common/session.h"

namespace tools {

namespace {

using cd::fromBcd;
using cd::Msf;
using sim::kNsPerSecond;

bool failed(uint16_t status) { return (status & dosdev::kStatusErrorBit) != 0; }

std::string msfText(const Msf& at) {
  char text[24];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", at.minute, static_cast<unsigned>(at.second),
                static_cast<unsigned>(at.frame));
  return text;
}
// A Red Book field as the driver packs it: frame, second, minute.
std::string redBookText(uint32_t rb) { return msfText(Msf::fromRedBook(rb)); }
uint32_t redBookToHsg(uint32_t rb) { return Msf::fromRedBook(rb).hsg(); }
std::string hsgText(uint32_t hsg) { return msfText(Msf::fromHsg(hsg)); }

struct DiskInfo {
  uint16_t status = 0;
  int first = 0;
  int last = 0;
  uint32_t leadOut = 0;  // Red Book
};
DiskInfo diskInfo(Session& s) {
  auto a = ioctlIn<dosdev::AudioDiskInfoBlock>(s, dosdev::IoctlInput::audioDiskInfo);
  return DiskInfo{a.status, a.block.firstTrack, a.block.lastTrack, a.block.leadOut};
}

struct TrackInfo {
  uint16_t status = 0;
  uint32_t start = 0;  // Red Book
  uint8_t control = 0;
  bool audio() const { return (control & 0x40) == 0; }
};
TrackInfo trackInfo(Session& s, int track) {
  dosdev::AudioTrackInfoBlock ask = {};
  ask.track = static_cast<uint8_t>(track);
  auto a = ioctlIn(s, dosdev::IoctlInput::audioTrackInfo, ask);
  return TrackInfo{a.status, a.block.start, a.block.controlAdr};
}

// Where the head is, from the Q sub-channel as the driver hands it over:
// CONTROL/ADR, track, index, time in the track, zero, absolute time.
std::string headText(Session& s) {
  auto q = ioctlIn<dosdev::QFrameBlock>(s, dosdev::IoctlInput::audioQChannelInfo);
  if (failed(q.status)) return "head position unknown (" + statusText(q.status) + ")";
  const uint8_t* f = q.block.frame;
  if ((f[0] & 0x0F) != 1) return "head position not reported";
  if (f[1] == 0) return "head in the lead-in";
  std::string where = f[1] == 0xAA ? std::string("the lead-out") : "track " + std::to_string(fromBcd(f[1])) +
                                                                        " index " + std::to_string(fromBcd(f[2]));
  return "head at " + msfText(Msf{f[7], f[8], f[9]}) + " (" + where + ", " + msfText(Msf{f[3], f[4], f[5]}) +
         (f[2] == 0 ? " before it starts)" : " into it)");
}

// The audio status as the driver reports it, with the head's position; the
// status word of the query heads it unless the command printed its own.
void printAudio(Session& s, std::ostream& out, bool withStatus) {
  auto a = ioctlIn<dosdev::AudioStatusInfoBlock>(s, dosdev::IoctlInput::audioStatusInfo);
  const dosdev::AudioStatusInfoBlock& b = a.block;
  if (withStatus) out << statusText(a.status) << "\n";
  const bool anything = b.status != 0 || b.start != 0 || b.end != 0;
  if (!anything) {
    out << "audio stopped";
  } else {
    bool paused = (b.status & dosdev::kAudioStatusPaused) != 0;
    out << "audio " << (paused ? "paused" : "playing") << ", play " << redBookText(b.start) << " to "
        << redBookText(b.end);
  }
  out << "; " << headText(s) << "\n";
}

CommandResult tocCommand(Session& s, const Words& args, std::ostream& out) {
  if (!args.empty()) return CommandResult::failure("toc takes no arguments");
  DiskInfo d = diskInfo(s);
  out << statusText(d.status) << "\n";
  if (failed(d.status)) {
    const bool scanFailed = d.status == dosdev::kStatusGeneralFailure;
    return CommandResult::refused(
        std::string("toc: no table of contents") + (scanFailed ? "; the last scan failed, change the disc" : ""),
        d.status);
  }
  auto volume = ioctlIn<dosdev::VolumeSizeBlock>(s, dosdev::IoctlInput::volumeSize);
  out << "tracks " << d.first << "-" << d.last << ", lead-out " << redBookText(d.leadOut);
  if (!failed(volume.status)) {
    out << ", volume size " << volume.block.size << " (the last sector before the lead-out)";
  }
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
std::optional<uint32_t> parsePosition(const std::string& text) {
  size_t a = text.find(':');
  if (a == std::string::npos) return parseDecimal(text, 0xFFFFFFFF);
  size_t b = text.find(':', a + 1);
  if (b == std::string::npos) return std::nullopt;
  auto m = parseDecimal(text.substr(0, a), 99);
  auto sec = parseDecimal(text.substr(a + 1, b - a - 1), 59);
  auto f = parseDecimal(text.substr(b + 1), 74);
  if (!m || !sec || !f) return std::nullopt;
  const Msf at{*m, static_cast<uint8_t>(*sec), static_cast<uint8_t>(*f)};
  if (at.frames() < cd::kProgramStartFrame) return std::nullopt;
  return at.hsg();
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
      out << statusText(d.status) << "\n";
      return CommandResult::refused("play: no table of contents to find track " + std::to_string(*track) + " in",
                                    d.status);
    }
    TrackInfo t = trackInfo(s, static_cast<int>(*track));
    if (failed(t.status)) {
      out << statusText(t.status) << "\n";
      return CommandResult::refused("play: the disc has tracks " + std::to_string(d.first) + "-" +
                                        std::to_string(d.last),
                                    t.status);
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
    const std::optional<uint32_t> from = parsePosition(args[0]);
    const std::optional<uint32_t> to = parsePosition(args[1]);
    if (!from || !to) return CommandResult::failure("START and END are MM:SS:FF from 00:02:00, or HSG sector numbers");
    start = *from;
    end = *to;
    if (end < start) return CommandResult::failure("END lies before START");
  } else {
    return CommandResult::failure("play takes a TRACK or START END");
  }
  uint16_t status = s.client().playAudio(start, end - start);
  out << statusText(status) << "\n";
  if (failed(status)) return CommandResult::refused("play: " + what + "the play did not start", status);
  out << what << (end == start ? "nothing to play, " : "playing ") << hsgText(start) << " to " << hsgText(end)
      << " (" << end - start << " sectors)\n";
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
  if (status == dosdev::kStatusGeneralFailure) {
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
  auto a = ioctlIn<dosdev::AudioStatusInfoBlock>(s, dosdev::IoctlInput::audioStatusInfo);
  if (!failed(status) && (a.block.status & dosdev::kAudioStatusPaused)) status = s.client().stopAudio();
  out << statusText(status) << "\n";
  out << (failed(status) ? "the drive did not stop" : "stopped; nothing left to resume") << "\n";
  return CommandResult::success();
}

CommandResult statusCommand(Session& s, const Words& args, std::ostream& out) {
  if (!args.empty()) return CommandResult::failure("status takes no arguments");
  printAudio(s, out, true);
  auto d = ioctlIn<dosdev::DeviceStatusBlock>(s, dosdev::IoctlInput::deviceStatus);
  if (failed(d.status)) {
    out << "device status unknown (" << statusText(d.status) << ")\n";
  } else {
    const uint32_t w = d.block.status;
    out << "door " << ((w & dosdev::kDeviceDoorOpen) ? "open" : "closed") << ", "
        << ((w & dosdev::kDeviceDoorUnlocked) ? "unlocked" : "locked") << ", "
        << ((w & dosdev::kDeviceNoDisc) ? "no disc" : "disc present");
  }
  auto m = ioctlIn<dosdev::MediaChangedBlock>(s, dosdev::IoctlInput::mediaChanged);
  const uint8_t media = m.block.media;
  const char* changed = media == dosdev::kMediaChanged ? "yes" : media == dosdev::kMediaNotChanged ? "no" : "don't know";
  out << "; media changed: " << changed << "\n";
  return CommandResult::success();
}

CommandResult upcCommand(Session& s, const Words& args, std::ostream& out) {
  if (!args.empty()) return CommandResult::failure("upc takes no arguments");
  auto a = ioctlIn<dosdev::QFrameBlock>(s, dosdev::IoctlInput::upcCode);
  out << statusText(a.status) << "\n";
  if (a.status == dosdev::kStatusSectorNotFound) {
    return CommandResult::refused("upc: no catalogue number on this disc", a.status);
  } else if (failed(a.status)) {
    return CommandResult::refused("upc: the catalogue number could not be read", a.status);
  } else {
    std::string digits;
    // Thirteen digits, two a byte, after the frame's CONTROL/ADR byte.
    for (int i = 0; i < 13; ++i) {
      uint8_t byte = a.block.frame[1 + i / 2];
      digits += static_cast<char>('0' + ((i % 2 == 0 ? byte >> 4 : byte) & 0x0F));
    }
    out << "catalogue number " << digits << "\n";
  }
  return CommandResult::success();
}

template <typename Block>
CommandResult simpleOutput(Session& s, const Words& args, std::ostream& out, const char* name,
                           dosdev::IoctlOutput code, Block block, const char* done) {
  if (!args.empty()) return CommandResult::failure(std::string(name) + " takes no arguments");
  auto a = ioctlOut(s, code, block);
  out << statusText(a.status) << "\n";
  if (a.status == dosdev::kStatusInvalidDiskChange) {
    out << "the door stays locked\n";
  } else if (failed(a.status)) {
    out << "the drive did not do it\n";
  } else {
    out << done << "\n";
  }
  return CommandResult::success();
}

CommandResult ejectCommand(Session& s, const Words& args, std::ostream& out) {
  return simpleOutput(s, args, out, "eject", dosdev::IoctlOutput::ejectDisk, dosdev::CodeOnlyBlock{}, "tray opening");
}
CommandResult closeCommand(Session& s, const Words& args, std::ostream& out) {
  return simpleOutput(s, args, out, "close", dosdev::IoctlOutput::closeTray, dosdev::CodeOnlyBlock{}, "tray closing");
}
CommandResult lockDoor(Session& s, const Words& args, std::ostream& out, bool lock) {
  dosdev::LockDoorBlock block = {};
  block.lock = lock ? 1 : 0;
  return simpleOutput(s, args, out, lock ? "lock" : "unlock", dosdev::IoctlOutput::lockDoor, block,
                      lock ? "door locked" : "door unlocked");
}
CommandResult lockCommand(Session& s, const Words& args, std::ostream& out) { return lockDoor(s, args, out, true); }
CommandResult unlockCommand(Session& s, const Words& args, std::ostream& out) { return lockDoor(s, args, out, false); }

CommandResult volumeCommand(Session& s, const Words& args, std::ostream& out) {
  if (args.size() != 2) return CommandResult::failure("volume takes LEFT and RIGHT");
  auto left = parseDecimal(args[0], 255);
  auto right = parseDecimal(args[1], 255);
  if (!left || !right) return CommandResult::failure("a volume is a number from 0 to 255");
  // Each output from its own input channel.
  dosdev::AudioChannelControlBlock channels = {};
  channels.channels = {0, static_cast<uint8_t>(*left), 1, static_cast<uint8_t>(*right), 2, 0, 3, 0};
  auto a = ioctlOut(s, dosdev::IoctlOutput::audioChannelControl, channels);
  out << statusText(a.status) << "\n";
  // Read back: the driver keeps each output on or muted.
  auto info = ioctlIn<dosdev::AudioChannelInfoBlock>(s, dosdev::IoctlInput::audioChannelInfo);
  out << "left " << (info.block.channels.volume0 ? "on" : "muted") << ", right "
      << (info.block.channels.volume1 ? "on" : "muted")
      << (failed(a.status) ? " (the drive did not take it)" : "") << "\n";
  return CommandResult::success();
}

CommandResult waitCommand(Session& s, const Words& args, std::ostream& out) {
  if (args.size() != 1) return CommandResult::failure("wait takes SECONDS");
  const std::optional<double> seconds = parseSeconds(args[0]);
  if (!seconds) return CommandResult::failure("SECONDS is a number from 0 to 86400");
  s.machine().clock().advance(static_cast<uint64_t>(*seconds * kNsPerSecond));
  printAudio(s, out, true);
  return CommandResult::success();
}

// A person opens the tray, puts another disc in and pushes it shut.
CommandResult swapCommand(Session& s, const Words& args, std::ostream& out) {
  if (args.size() != 1) return CommandResult::failure("swap takes an IMAGE (.iso or .cue)");
  support::Result<sim::OpenedDisc> d = sim::openDiscImage(args[0]);
  if (!d.ok()) return CommandResult::notDone(d.error());
  std::string description = d->disc->description();
  if (!d->notice.empty()) description += "; " + d->notice;
  if (!s.machine().swapDisc(std::shared_ptr<sim::Disc>(std::move(d->disc))))
    return CommandResult::notDone("the door is locked: unlock it first");
  s.machine().clock().advance(2 * kNsPerSecond);  // the tray's travel out and back in
  auto status = ioctlIn<dosdev::DeviceStatusBlock>(s, dosdev::IoctlInput::deviceStatus);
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
