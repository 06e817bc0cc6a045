// The three install flows, each one straight run from the Install menu:
// close the README window, check the free space of the target drive, gather
// the settings (detected, entered, or upgraded in CONFIG.SYS), confirm, warn
// about earlier installations, write the system files, copy the files under
// two meters, and sum up. A flow that stops before the copy opens the
// Install menu again (Alt-I); one that reaches the copy ends the program
// (Alt-X), whatever the copy's outcome.
#pragma once

#include <stdint.h>

#include <string>

#include "install/app/app.h"

enum class InstallKind { express, custom, upgrade };

void runInstallFlow(TMyApp& app, InstallKind kind);

// The boxes' places in the desktop.
const TRect kSystemCheckRect(20, 4, 60, 16);
const TRect kNoDriveFoundRect(10, 5, 70, 19);
const TRect kNothingToUpgradeRect(14, 4, 66, 19);
const TRect kUpgradeCompletedRect(7, 4, 73, 19);
const TRect kEarlierInstallationRect(10, 3, 70, 16);
const TRect kWriteErrorRect(15, 3, 65, 20);
const TRect kSystemRunningRect(20, 3, 60, 15);
const TRect kFinalBoxRect(10, 3, 70, 19);

extern const char* const systemCheckText;
extern const char* const noDriveFoundText;
extern const char* const nothingToUpgradeText;
extern const char* const readyToUpgradeText;
extern const char* const upgradeCompletedText;
extern const char* const readyToInstallText;
extern const char* const earlierExtensionProgramText;
extern const char* const earlierDriverText;
extern const char* const upgradeCompleteText;  // its backup made
extern const char* const installCompleteText;  // both backups made

// Which backups this run made, and which older ones it found and kept.
struct BackupsMade {
  bool config = true;
  bool autoexec = true;
  bool config_had_backup = false;
  bool autoexec_had_backup = false;
};
// The final boxes, naming only the backups that were made.
std::string finalInstallText(const BackupsMade& backups);
std::string finalUpgradeText(bool backedUp);
// The final box of an install that failed once it had begun to change the
// disk: the cause, and whether the disk is as it was.
std::string failedInstallText(bool upgrade, const std::string& cause, bool undone);

// "Insufficient free disk space on target drive 'C'! Minimum space ..."
std::string insufficientSpaceText(char drive, uint32_t minimum);
// The question after a file has failed to copy again and again.
std::string copyAgainText(const char* filename, int failedAttempts);
