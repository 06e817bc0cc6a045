// The file transfer: every file INSTALL.DAT lists, copied from the
// distribution location into destPath under the two progress meters, then
// given the date and time its source had when INSTALL.DAT was read.
#pragma once

#include <string>

#include "install/data/progress_gauge.h"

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

// kSuccess when every file was copied whole and stamped. kFailure when a source could
// not be opened or read, a target could not be created or written in full
// (a full disk), the user gave up after disk errors, or a copy could not be
// stamped. PM goes through each file's bytes, allPM (range 0 to
// allFilesGauge) through all of them.
int copyFiles(ProgressGauge* PM, ProgressGauge* allPM, int allFilesGauge);

// Where an entry is copied to: destPath, a backslash and the entry's file
// name without any directory part ("DRIVERS\X.SYS" lands as destPath\X.SYS).
std::string copyTargetPath(const char* filename);
