// The CD-ROM drive behind the interface card: a double-speed tray-loading
// drive of the early 1990s, run by its own microcontroller.
//
// The host talks to it one byte at a time through the card's data register:
// a command byte (acknowledged 01h, or 05h when refused), its parameter bytes
// (acknowledged 02h, or 06h), then completion codes, reply bytes or sector
// data. Nothing runs by itself: every entry point first brings the mechanics
// (tray, spindle, head, audio play, the read pipeline) up to the virtual time
// of the PC's clock, and every byte the drive sends becomes readable only at
// the virtual time the drive would have produced it.
//
// Where the host protocol leaves the drive's behaviour open, this model does
// what drives of the period did; each such choice is noted where it is made.
// The main ones: 50h spins the disc down; 28h/29h answer the speed factor
// (1 or 2); a reset restarts the controller but keeps the door lock and the
// speed; 82h with no held play fails with 10h; a play may not start inside a
// data track and stops at the lead-out; after a table-of-contents read the
// pickup parks at the first track; the spindle goes to standby after three
// idle minutes; at power-on the two audio outputs carry their own channels
// at full level, and each frame of a play sounds at the line output in the
// 1/75 s after the head has passed it (line_output.h).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "protocol/drive_commands.h"
#include "sim/devices/cd_drive_faults.h"
#include "sim/devices/line_output.h"
#include "sim/disc/disc.h"

namespace sim {

class Clock;

// The command bytes, acknowledgements, status bits and error codes are the
// protocol's (protocol/drive_commands.h); here they keep the short names the
// model and its tests use.
using drive::kAckCommand;
using drive::kAckParameters;
using drive::kRefuseCommand;
using drive::kRefuseParameters;
using DriveError = drive::Error;
namespace drive_status = drive::status;

// What the drive sends once it has acknowledged a command (and its
// parameters, when it takes any).
enum class CommandAnswer : uint8_t {
  reply,               // reply bytes only
  completion,          // one completion code
  completionAndReply,  // a completion code, then reply bytes
  controlString,       // two completion codes, then the host's string, taken unanswered
  headMoves,           // nothing more: the head moves by itself, trouble is left pending for 21h
  sectors,             // the data phase: sectors, or a status byte in place of one
};

// Whether the answer begins with a completion code, so that the command can
// fail with a nonzero one.
constexpr bool startsWithCompletion(CommandAnswer answer) {
  return answer == CommandAnswer::completion || answer == CommandAnswer::completionAndReply ||
         answer == CommandAnswer::controlString;
}

// The ten bytes of a Q sub-channel frame, as B0h answers them.
using QFrame = std::array<uint8_t, drive::kQFrameBytes>;

enum class TrayState { closed, opening, open, closing };

// What the head is doing; busy phases carry the time they end.
enum class HeadMode { idle, seeking, playing, paused, reading, leadIn };

// Timing of the mechanics and the controller, in virtual nanoseconds.
struct DriveTiming {
  uint64_t ackDelayNs = 40'000;           // controller reaction to a command or parameter byte
  uint64_t byteGapNs = 20'000;            // between consecutive bytes of one answer
  uint64_t commandNs = 500'000;           // a command that moves nothing
  uint64_t qReadNs = 2'000'000;           // B0h: latch and decode a subcode frame
  uint64_t seekBaseNs = 80'000'000;       // any seek that moves the sled
  uint64_t seekFullStrokeNs = 300'000'000;
  uint64_t spinUpNs = 800'000'000;
  uint64_t standbyAfterNs = 180'000'000'000ull;  // spindle stops after 3 minutes idle
  uint64_t trayTravelNs = 800'000'000;
  uint64_t resetNs = 100'000'000;         // controller busy after a reset before it takes commands
  bool instant = false;                   // no seek, spin-up, tray or transfer delays (benchmarks)
};

class CdDrive {
 public:
  explicit CdDrive(Clock& clock);

  // --- the host side, through the card ---------------------------------
  void writeByte(uint8_t value);     // command, parameter or control-string byte
  bool byteWaiting();                // an answer byte is readable now
  uint8_t readByte();                // takes it; FFh when none is waiting
  bool sectorDataReady();            // part of a sector is ready for the host
  uint8_t readSectorByte();          // FFh when none is ready
  uint16_t readSectorWord();         // low byte first
  uint32_t readSectorBlock(uint8_t* dst, uint32_t count);  // returns the bytes moved
  void clearDataPath();              // the card's control value 08h
  void reset();                      // the card's reset write
  // The first virtual time after now at which byteWaiting() or
  // sectorDataReady() may change without the host doing anything;
  // UINT64_MAX when nothing is under way that could change them.
  uint64_t nextEventNs();

  // --- the outside world -------------------------------------------------
  // Disc placed on the tray (null: none) and the tray closed, as a person
  // loading it. A locked door does not open, so nothing changes then.
  bool insertDisc(std::shared_ptr<Disc> disc);
  bool removeDisc();  // the tray opens and the disc is taken out; it stays open
  bool swapDisc(std::shared_ptr<Disc> disc) { return insertDisc(std::move(disc)); }
  bool openTray();    // the eject button: ignored while the door is locked
  void closeTray();   // pushing the tray in
  // The door's lock set from outside, as the lock command sets it (a
  // monitor's command to the PC; no person at the drive can).
  void setLocked(bool locked) { locked_ = locked; }

  DriveFaults& faults() { return faults_; }
  DriveTiming& timing() { return timing_; }
  void setTimingInstant(bool on) { timing_.instant = on; }
  void setIdentification(std::vector<uint8_t> bytes) { identification_ = std::move(bytes); }
  // Something plugged into the audio line output (null: unplugged); it
  // hears the output from now on, as virtual time passes.
  void connectLineOutput(AudioSink* sink);
  // Brings the line output up to now, as when the session that listens ends.
  void updateLineOutput() { sync(); }

  // --- inspection, for tests and cdrom-sim ---------------------------------
  TrayState trayState();
  bool discPresent() const { return disc_ != nullptr; }
  const Disc* disc() const { return disc_.get(); }
  bool locked() const { return locked_; }
  bool discChanged() const { return disc_changed_; }
  DriveError pendingError() const { return error_; }
  int speedFactor() const { return double_speed_ ? 2 : 1; }
  HeadMode headMode();
  uint32_t headFrame();  // absolute frame under the head
  uint32_t playEndFrame() const { return play_end_frame_; }
  const AudioChannelSettings& audioChannels() const { return audio_channels_; }
  const std::vector<uint8_t>& controlString() const { return control_string_; }
  uint8_t statusByte();  // what 20h would answer, without reporting anything
  const std::vector<uint8_t>& identification() const { return identification_; }

  // The ten bytes B0h would answer now (only meaningful with a disc).
  QFrame currentQFrame();

 private:
  enum class Reception { command, parameters, controlStringCount, controlString };
  enum class AfterSeek { idle, play, read, leadIn };
  struct OutByte {
    uint8_t value;
    uint64_t readyNs;
  };

  // cd_drive.cpp: time, mechanics, the answer queue
  uint64_t now() const;
  // Brings the mechanics up to the clock. Most calls come while the host
  // takes a sector or the drive is at rest, when nothing can fall due: then
  // they cost a compare.
  void sync() {
    if (motionUnderWay() || line_out_.connected()) bringUpToDate();
  }
  bool motionUnderWay() const {
    return tray_ == TrayState::opening || tray_ == TrayState::closing || mode_ == HeadMode::seeking ||
           mode_ == HeadMode::playing || (mode_ == HeadMode::reading && sector_left_ == 0);
  }
  void bringUpToDate();
  void send(uint8_t value, uint64_t readyNs);
  uint64_t lastQueuedNs() const;
  bool mediumReady();  // tray closed with a disc
  void setError(DriveError e) { error_ = e; }
  uint8_t composeStatus(bool withErrorBit);
  void startTray(TrayState motion);
  void endHeadActivity();

  // cd_drive_commands.cpp: reception and the command table, one row a
  // command the drive knows.
  struct AnswerTimes {
    uint64_t replyNs;  // a reply byte's earliest time
    uint64_t doneNs;   // a completion code's earliest time
  };
  using CommandHandler = void (CdDrive::*)(const AnswerTimes&);
  struct CommandRow {
    drive::Command command;
    uint8_t parameterBytes;
    bool (*parametersValid)(const uint8_t* parameters);  // null: any values; else 06h for the rest
    CommandAnswer answer;
    CommandHandler run;
  };
  static const CommandRow kCommandTable[];
  static const CommandRow* findCommand(uint8_t command);

  void beginCommand(uint8_t command);
  void endParameters();
  void execute();
  void sendCompletion(DriveError code, uint64_t atNs);
  void sendReply(const uint8_t* bytes, uint32_t count, uint64_t firstNs);
  void receiveControlStringByte(uint8_t value);

  // cd_drive_command_handlers.cpp: what each command does and answers.
  void runGetStatus(const AnswerTimes& at);
  void runGetErrorCode(const AnswerTimes& at);
  void runGetDeviceStatus(const AnswerTimes& at);
  void runSingleSpeed(const AnswerTimes& at);
  void runDoubleSpeed(const AnswerTimes& at);
  void runUnlockDoor(const AnswerTimes& at);
  void runLockDoor(const AnswerTimes& at);
  void runQueryDoorLock(const AnswerTimes& at);
  void runReadIdentification(const AnswerTimes& at);
  void runSpinDown(const AnswerTimes& at);
  void runPositioning(const AnswerTimes& at);
  void runReadCooked(const AnswerTimes& at);
  void runReadRaw(const AnswerTimes& at);
  void runStartTocRead(const AnswerTimes& at);
  void runStop(const AnswerTimes& at);
  void runResume(const AnswerTimes& at);
  void runOpenTray(const AnswerTimes& at);
  void runCloseTray(const AnswerTimes& at);
  void runPlayMsf(const AnswerTimes& at);
  void runPlayTracks(const AnswerTimes& at);
  void runReadQChannel(const AnswerTimes& at);
  void runSetAudioChannels(const AnswerTimes& at);
  void runWriteControlString(const AnswerTimes& at);
  void replyStatus(bool withErrorBit, const AnswerTimes& at);
  void replySpeed(bool doubleSpeed, const AnswerTimes& at);
  void replyLock(const AnswerTimes& at);

  // cd_drive_audio.cpp: head movement and play
  uint64_t spindleAtSpeedNs();  // starts the motor when needed; when it is at speed
  uint64_t moveHead(uint32_t target, AfterSeek after);  // returns when the head arrives
  uint64_t seekTimeNs(uint32_t from, uint32_t to) const;
  void playPositionUpdate(uint64_t t);
  void passFramesToLineOutput(uint32_t to_frame);
  DriveError startPlay(uint32_t start, uint32_t end, uint64_t& readyNs);
  DriveError playTracks(uint8_t firstBcd, uint8_t lastBcd, uint64_t& readyNs);

  // cd_drive_data.cpp: the read pipeline
  void startRead(uint32_t frame, uint32_t count, bool raw);
  void advanceRead();
  void loadSector();
  void sectorTaken();
  uint64_t sectorPeriodNs() const;

  // cd_drive_qchannel.cpp
  QFrame positionFrame(uint32_t frame) const;
  QFrame leadInFrame(uint64_t index) const;
  QFrame catalogFrame(uint8_t control, uint8_t aframe) const;
  QFrame isrcFrame(const Track& track, uint8_t aframe) const;
  uint64_t subcodeFrameIndex(uint64_t sinceNs) const;

  Clock& clock_;
  DriveFaults faults_;
  DriveTiming timing_;

  // medium and tray
  std::shared_ptr<Disc> disc_;
  TrayState tray_ = TrayState::closed;
  uint64_t tray_done_ns_ = 0;
  bool locked_ = false;
  bool disc_changed_ = false;
  DriveError error_ = DriveError::none;
  bool double_speed_ = true;

  // spindle
  bool motor_on_ = false;
  uint64_t spun_up_ns_ = 0;   // the spindle is at speed from this time on
  uint64_t idle_since_ns_ = 0;

  // head
  HeadMode mode_ = HeadMode::idle;
  bool data_mode_ = false;
  uint32_t head_frame_ = kProgramStartFrame;
  uint64_t seek_start_ns_ = 0;  // after any spin-up
  uint64_t seek_end_ns_ = 0;
  AfterSeek after_seek_ = AfterSeek::idle;
  uint32_t play_start_frame_ = 0;
  uint64_t play_start_ns_ = 0;
  uint32_t play_end_frame_ = 0;
  uint64_t lead_in_start_ns_ = 0;

  // read pipeline
  uint32_t read_next_frame_ = 0;
  uint32_t read_remaining_ = 0;
  uint32_t read_delivered_ = 0;
  bool read_raw_ = false;
  uint64_t next_sector_ns_ = 0;
  bool read_stalled_ = false;
  std::array<uint8_t, kRawSectorBytes> sector_{};  // a sector the disc had to make or copy
  // The loaded sector's bytes the host has still to take: in sector_, or
  // straight in the disc image when it holds them as they are read.
  const uint8_t* sector_next_ = nullptr;
  uint32_t sector_left_ = 0;

  // controller
  std::deque<OutByte> out_;
  uint64_t last_taken_ns_ = 0;
  uint64_t busy_until_ns_ = 0;  // after a reset
  Reception reception_ = Reception::command;
  uint8_t command_ = 0;
  const CommandRow* command_row_ = nullptr;  // the row of command_
  std::array<uint8_t, 6> params_{};
  uint32_t params_needed_ = 0;
  uint32_t params_got_ = 0;
  uint32_t string_count_ = 0;
  uint32_t string_count_bytes_ = 0;
  AudioChannelSettings audio_channels_ = kPowerOnChannelSettings;
  LineOutput line_out_;
  std::array<uint8_t, kRawSectorBytes> line_frame_{};
  std::vector<uint8_t> control_string_;
  std::vector<uint8_t> identification_;
};

}  // namespace sim
