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
// idle minutes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "sim/devices/cd_drive_faults.h"
#include "sim/disc/disc.h"

namespace sim {

class Clock;

// Handshake bytes.
constexpr uint8_t kAckCommand = 0x01;
constexpr uint8_t kRefuseCommand = 0x05;
constexpr uint8_t kAckParameters = 0x02;
constexpr uint8_t kRefuseParameters = 0x06;

// The status byte, reply of 20h and 22h.
namespace drive_status {
constexpr uint8_t kDiscChanged = 0x01;   // bit 0: a disc was inserted or swapped since last reported
constexpr uint8_t kActivityMask = 0x1C;  // bits 2-4: what the head is doing
constexpr uint8_t kIdle = 0x00;
constexpr uint8_t kPlaying = 0x04;
constexpr uint8_t kPaused = 0x08;
constexpr uint8_t kSeeking = 0x0C;
constexpr uint8_t kSpinningUp = 0x10;
constexpr uint8_t kReading = 0x14;
constexpr uint8_t kTrayMoving = 0x18;
// Bit 5: set by a data read, seek or prefetch and cleared by the next play
// (and by reset and an opened tray); 70h leaves it as it was. While it is
// set the activity bits speak of data, not of audio.
constexpr uint8_t kDataMode = 0x20;
constexpr uint8_t kNoDisc = 0x40;        // bit 6: door open or no disc
constexpr uint8_t kErrorPending = 0x80;  // bit 7, 22h only: 21h returns the code
}  // namespace drive_status

// Error codes: the reply of 21h, nonzero completion codes, and (for the
// data phase) the status byte sent in place of a sector. The high nibble
// says the class: 1 drive error, 2 data error, 3 not ready.
enum class DriveError : uint8_t {
  none = 0x00,
  invalidRequest = 0x10,  // not possible in this state or with these values (end before start, resume without a held play)
  beyondDisc = 0x11,      // address at or past the lead-out
  notDataSector = 0x12,   // a data read or a play start in the wrong kind of track
  noSuchTrack = 0x13,     // A2h with a track the disc does not have
  noDisc = 0x14,          // tray open or empty
  doorLocked = 0x15,      // 90h while the door is locked
  uncorrectable = 0x21,   // the sector could not be read or corrected
  notReady = 0x31,        // status byte of a read with no disc (the pending code is 14h)
};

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

  DriveFaults& faults() { return faults_; }
  DriveTiming& timing() { return timing_; }
  void setTimingInstant(bool on) { timing_.instant = on; }
  void setIdentification(std::vector<uint8_t> bytes) { identification_ = std::move(bytes); }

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
  const std::array<uint8_t, 6>& audioChannels() const { return audio_channels_; }
  const std::vector<uint8_t>& controlString() const { return control_string_; }
  uint8_t statusByte();  // what 20h would answer, without reporting anything
  const std::vector<uint8_t>& identification() const { return identification_; }

  // The ten bytes B0h would answer now (only meaningful with a disc).
  std::array<uint8_t, 10> currentQFrame();

 private:
  enum class Reception { command, parameters, controlStringCount, controlString };
  enum class AfterSeek { idle, play, read, leadIn };
  struct OutByte {
    uint8_t value;
    uint64_t ready_ns;
  };

  // cd_drive.cpp: time, mechanics, the answer queue
  uint64_t now() const;
  void sync();
  void send(uint8_t value, uint64_t ready_ns);
  uint64_t lastQueuedNs() const;
  bool mediumReady();  // tray closed with a disc
  void setError(DriveError e) { error_ = e; }
  uint8_t composeStatus(bool withErrorBit);
  void startTray(TrayState motion);
  void endHeadActivity();

  // cd_drive_commands.cpp
  void beginCommand(uint8_t command);
  void endParameters();
  void execute();
  void sendCompletion(DriveError code, uint64_t at_ns);
  void sendReply(const uint8_t* bytes, uint32_t count, uint64_t first_ns);
  void receiveControlStringByte(uint8_t value);

  // cd_drive_audio.cpp: head movement and play
  uint64_t spindleAtSpeedNs();  // starts the motor when needed; when it is at speed
  uint64_t moveHead(uint32_t target, AfterSeek after);  // returns when the head arrives
  uint64_t seekTimeNs(uint32_t from, uint32_t to) const;
  void playPositionUpdate(uint64_t t);
  DriveError startPlay(uint32_t start, uint32_t end, uint64_t& ready_ns);
  DriveError playTracks(uint8_t first_bcd, uint8_t last_bcd, uint64_t& ready_ns);

  // cd_drive_data.cpp: the read pipeline
  void startRead(uint32_t frame, uint32_t count, bool raw);
  void advanceRead();
  void loadSector();
  void sectorTaken();
  uint64_t sectorPeriodNs() const;

  // cd_drive_qchannel.cpp
  std::array<uint8_t, 10> positionFrame(uint32_t frame) const;
  std::array<uint8_t, 10> leadInFrame(uint64_t index) const;
  std::array<uint8_t, 10> catalogFrame(uint8_t control, uint8_t aframe) const;
  std::array<uint8_t, 10> isrcFrame(const Track& track, uint8_t aframe) const;
  uint64_t subcodeFrameIndex(uint64_t since_ns) const;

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
  uint32_t head_frame_ = 150;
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
  std::array<uint8_t, kRawSectorBytes> sector_{};
  uint32_t sector_pos_ = 0;
  uint32_t sector_end_ = 0;  // bytes of the loaded sector the host may take

  // controller
  std::deque<OutByte> out_;
  uint64_t last_taken_ns_ = 0;
  uint64_t busy_until_ns_ = 0;  // after a reset
  Reception reception_ = Reception::command;
  uint8_t command_ = 0;
  std::array<uint8_t, 6> params_{};
  uint32_t params_needed_ = 0;
  uint32_t params_got_ = 0;
  uint32_t string_count_ = 0;
  uint32_t string_count_bytes_ = 0;
  std::array<uint8_t, 6> audio_channels_{};
  std::vector<uint8_t> control_string_;
  std::vector<uint8_t> identification_;
};

}  // namespace sim
