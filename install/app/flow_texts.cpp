// The texts of the install flows' boxes, exactly as the installer shows
// them; tildes and dots in them are shown as they stand.
#include <stdio.h>

#include <string>

#include "install/app/install_flows.h"

const char* const systemCheckText = "\n\nChecking available disk space\non system...";

const char* const noDriveFoundText =
    "Setup has failed to detect the presence of\n"
    "a CD-ROM drive on your system.\n"
    "\n"
    "\n"
    "Please verify that all connections (power cable, \n"
    "jumper settings, etc.) are set up properly.\n";

const char* const nothingToUpgradeText =
    "Upgrade Unable To Proceed !\n"
    "\n"
    "\n"
    "Upgrade did not find any previous installation\n"
    "of a Velmora CD-ROM device driver in your\n"
    "system file: CONFIG.SYS\n"
    "\n"
    "\n"
    "Please perform either Express Install or \n"
    "Custom Install instead.\n";

const char* const readyToUpgradeText = "Ready to perform upgrade now?";

const char* const upgradeCompletedText =
    "Upgrade Completed !\n"
    "\n"
    "\n"
    "Any changes made will cause the system file backup:\n"
    "CONFIG.SYS   ......... ~ONFIG.SY~\n"
    "\n"
    "\n"
    "This backup file will not exist if you did not make any\n"
    "changes. Please remember to reboot after this procedure\n"
    "to allow changes to take effect.\n";

const char* const readyToInstallText = "Ready to begin file transfer and\nprogram installation now?";

const char* const earlierExtensionProgramText =
    "Install has detected the presence of a previous\n"
    "version of a Microsoft CD-ROM Extension Program\n"
    "in your AUTOEXEC.BAT system file.\n"
    "\n"
    "\n"
    "Do you wish to continue installation ?\n";

const char* const earlierDriverText =
    "Install has detected the presence of a \n"
    "version of a Velmora CD-ROM Device Driver Program\n"
    "in your CONFIG.SYS system file.\n"
    "\n"
    "\n"
    "Do you wish to continue installation ?\n";

const char* const upgradeCompleteText =
    "Upgrade and File Transfer Complete !\n"
    "\n"
    "\n"
    "Remember that the following file was backed up:\n"
    "CONFIG.SYS   ......... ~ONFIG.SY~\n"
    "\n"
    "\n"
    "If you have made changes to your system files,\n"
    "remember to reboot your system.\n"
    "\n"
    "\n"
    "Press <Enter> to quit this Install program.\n";

const char* const installCompleteText =
    "Installation Complete !\n"
    "\n"
    "\n"
    "The following files were backed up:\n"
    "AUTOEXEC.BAT ......... ~UTOEXEC.BA~\n"
    "CONFIG.SYS   ......... ~ONFIG.SY~\n"
    "\n"
    "\n"
    "Do reboot the system after quitting this program.\n"
    "Press <Enter> to quit this Install program.\n";

std::string insufficientSpaceText(char drive, uint32_t minimum) {
  char text[160];
  snprintf(text, sizeof text,
           "Insufficient free disk space on target drive '%c'! Minimum space required is %lu bytes.", drive,
           static_cast<unsigned long>(minimum));
  return text;
}

std::string copyAgainText(const char* filename, int failedAttempts) {
  return "Copying " + std::string(filename) + " failed " + std::to_string(failedAttempts) +
         " times.\n\nTry again? No ends the copy.";
}

namespace {

std::string backupLine(const char* file, const char* backup, bool made, bool existed) {
  if (made) return std::string(file) + " ......... " + backup + "\n";
  if (existed) return std::string(file) + " ......... earlier " + backup + " kept\n";
  return std::string(file) + " (new file: nothing to back up)\n";
}

}  // namespace

std::string finalInstallText(const BackupsMade& b) {
  if (b.config && b.autoexec) return installCompleteText;
  return "Installation Complete !\n\n\nThe following files were backed up:\n" +
         backupLine("AUTOEXEC.BAT", "~UTOEXEC.BA~", b.autoexec, b.autoexec_had_backup) +
         backupLine("CONFIG.SYS  ", "~ONFIG.SY~", b.config, b.config_had_backup) +
         "\n\nDo reboot the system after quitting this program.\nPress <Enter> to quit this Install program.\n";
}

std::string finalUpgradeText(bool backedUp) {
  if (backedUp) return upgradeCompleteText;
  return "Upgrade and File Transfer Complete !\n\n\nNo line of CONFIG.SYS was changed, so no\nbackup was made.\n"
         "\n\nIf you have made changes to your system files,\nremember to reboot your system.\n\n\n"
         "Press <Enter> to quit this Install program.\n";
}

std::string failedInstallText(bool upgrade, const std::string& cause, bool undone) {
  const std::string after = undone ? (upgrade ? "CONFIG.SYS and drive C: are as they were\nbefore Install started.\n"
                                              : "Nothing was changed: drive C: is as it\nwas before Install started.\n")
                                   : "Install could not undo every change on\ndrive C:; please check its files.\n";
  return std::string(upgrade ? "File Transfer Error !\n\nUpgrade procedure stopped.\n" : "Installation Error !\n\n") +
         cause + "\n\n" + after + "\nProgram will terminate...\n";
}
