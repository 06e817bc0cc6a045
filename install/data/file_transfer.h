// The file transfer: every file INSTALL.DAT lists, copied from the
// distribution location into destPath under the two progress meters, then
// given the date and time its source had when INSTALL.DAT was read.
#pragma once

#include <string>

#include "dos/dos_error.h"
#include "install/data/progress_gauge.h"

// Why the last copy failed, for the box that says so.
struct CopyFailure {
  enum class Cause {
    none,
    sourceMissing,     // a source did not open (missing from the distribution disk)
    sourceUnreadable,  // a source could not be read
    targetNotCreated,  // a target could not be made (error says why)
    inTheWay,          // the name an old target would wait under is taken
    diskFull,          // a write came out short
    diskError,         // a disk error the user gave up on (lastDiskError says which)
    notStamped,        // a copy could not be given its time
  };
  Cause cause = Cause::none;
  std::string path;  // the file concerned
  dos::DosError error = dos::DosError::none;
};
extern CopyFailure lastCopyFailure;

// The overall meter's count: each copied file adds its share of
// totFileSize in percent (a file copied again adds it again). It starts at
// 0 with the program and is never reset by the copy.
extern int allFilesAccumulator;

// Asked when the copy of `filename` has been cut short by a disk error
// `failedAttempts` times in a row; true tries once more, false gives up.
using CopyRetryQuestion = bool (*)(const char* filename, int failedAttempts);
// Who answers; without one the copy gives up at the first question.
extern CopyRetryQuestion copyRetryQuestion;
// Failed attempts of one file that are tried again without asking, once
// the disk-error box has told the user.
constexpr int kQuietCopyRetries = 2;

// Every change goes through the install journal (an old file of a
// target's name waits under a holding name), so that the install can undo
// the copy; the copy itself leaves what it made in place when it fails.
// kSuccess when every file was copied whole and stamped. kFailure when a source could
// not be opened or read, a target could not be created or written in full
// (a full disk), the user gave up after disk errors, or a copy could not be
// stamped. PM goes through each file's bytes, allPM (range 0 to
// allFilesGauge) through all of them.
int copyFiles(ProgressGauge* PM, ProgressGauge* allPM, int allFilesGauge);

// Where an entry is copied to: destPath, a backslash and the entry's file
// name without any directory part ("DRIVERS\X.SYS" lands as destPath\X.SYS).
std::string copyTargetPath(const char* filename);
