// The small integer codes the installer's parts return to each other. 1 is
// success everywhere. A check's or the writer's code selects the message
// box the install flows show (WriteERRORCODE); the reading of the system
// files sums up what it found (ReadERRORCODE); the loaders and the copy
// answer 1 or 0.
#pragma once

constexpr int kSuccess = 1;
constexpr int kFailure = 0;  // the loaders' and the copy's other answer

// Outcomes of the checks and of the system-file writer.
constexpr int kSystemFileNotWritten = 2;  // a system file could not be read whole, moved or written
constexpr int kPortNotFourDigits = 9;
constexpr int kPortNotHex = 10;
constexpr int kPortNotNumber = 11;  // has a message; no check returns it
constexpr int kPortNotMultipleOfFour = 12;
constexpr int kDriveInUse = 14;
constexpr int kDriveNotLetter = 15;
constexpr int kDriveBeyondLastdrive = 16;
constexpr int kAllDrivesInUse = 17;
constexpr int kNoCardDetected = 18;
constexpr int kNameInAutoexec = 21;
constexpr int kNameInConfig = 22;
constexpr int kPortInConfig = 23;
constexpr int kNoFreeDefaultName = 24;
constexpr int kLineTooLong = 26;  // a line to be added would be longer than 79 characters
// Refusals and failures of the change itself; the disk is then as it was.
// Each names WriteERRORFILE in its message.
constexpr int kBackupNotMade = 25;         // the backup name is taken by something that is no file
constexpr int kFileInTheWay = 27;          // a name the change needs for a moment is taken
constexpr int kSystemFileUnreadable = 28;  // the file is there and could not be read at start-up
constexpr int kDriveNotReady = 29;
constexpr int kDiskFull = 30;
constexpr int kWriteFailed = 31;  // a disk error (lastDiskError) or a refusal of the drive

// What the reading of C:\AUTOEXEC.BAT and C:\CONFIG.SYS found.
constexpr int kFoundNothing = 1;
constexpr int kSystemFileUnread = 2;  // a file is there and could not be read whole
constexpr int kFoundDriverLines = 6;
constexpr int kFoundExtensionLines = 7;
constexpr int kFoundBoth = 8;
constexpr int kFoundUnmarkedDriverLine = 20;  // a driver line without switches decided the answer
