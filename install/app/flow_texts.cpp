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

const char* const upgradeCopyFailedText =
    "File Transfer Error !\n"
    "\n"
    "Upgrade procedure stopped.\n"
    "Required files missing on distribution disk.\n"
    "\n"
    "The following file was backed up:\n"
    "\n"
    "CONFIG.SYS   ......... ~ONFIG.SY~\n"
    "\n"
    "Program will terminate...\n";

const char* const installCopyFailedText =
    "Installation Error !\n"
    "\n"
    "Required files missing on distribution disk.\n"
    "\n"
    "The following files were backed up:\n"
    "\n"
    "AUTOEXEC.BAT ......... ~UTOEXEC.BA~\n"
    "CONFIG.SYS   ......... ~ONFIG.SY~\n"
    "\n"
    "Program will terminate...\n";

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
