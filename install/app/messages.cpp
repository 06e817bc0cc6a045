#include "install/app/messages.h"

#include "install/state/globals.h"
#include "install/state/result_codes.h"

const char* const FILETOVIEWmsgError =
    "File Open Error\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "Install has failed to locate the presence\n"
    "of system files in your system.\n"
    "\n"
    "Please perform Custom Install again.\n"
    "Thank you.\n";

const char* const SPECDRIVEERRORmsgError =
    "Invalid Drive Specification\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "You have attempted to specify a drive that\n"
    "is already in use by this system.\n"
    "\n"
    "\n"
    "Please perform Custom Install again.\n"
    "Thank you.\n";

const char* const SPECDRIVENOTLASTmsgError =
    "Invalid Drive Specification\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "You have attempted to specify a drive that\n"
    "is at least one letter beyond the last drive\n"
    "currently in use by this system.\n"
    "\n"
    "\n"
    "Please perform Custom Install again.\n"
    "Thank you.\n";

const char* const SPECDRIVENOTLETTERmsgError =
    "Invalid Drive Specification\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "You have specified a non-alphabet character\n"
    "for your drive specification.\n"
    "\n"
    "\n"
    "Please perform Custom Install again.\n"
    "Thank you.\n";

const char* const DEVICENAMESAMEmsgError =
    "Same Device Name Entered\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "Install has detected a similar device name\n"
    "in your system's AUTOEXEC.BAT file.\n"
    "\n"
    "\n"
    "Please perform Install again but use another\n"
    "device name. Thank you.\n";

const char* const CONFIGDRVSAMEmsgError =
    "Same Drive Label Entered\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "Install has detected a similar drive label\n"
    "in your system's CONFIG.SYS file.\n"
    "\n"
    "\n"
    "Please perform Custom Install again but\n"
    "type in another device name. Thank you.\n";

const char* const CANNOTEXPRESSINSTALLmsgError =
    "Cannot Perform Express Install\n"
    "___________________________________________\n"
    "\n"
    "Express Install has stopped because :\n"
    "1) The CD-ROM connections (power cable, \n"
    "\t\tjumper settings, etc.) are not set up\n"
    " \tproperly or\n"
    "2) The default port address settings are.\n"
    "\t\tcurrently in use.\n"
    "Please perform Custom Install instead.\n";

const char* const ALLDRIVEINUSEmsgError =
    "All Logical Drives In Use\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "If you insist on installing the CD-ROM,\n"
    "please quit this installation program\n"
    "and remove one of your drivers.\n"
    "\n"
    "\n"
    "Please reboot after this procedure andperform Custom Install again. Thank you.\n";

const char* const CHECKPORTX048CmsgError =
    "Invalid Port Address Specification\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "You have attempted to specify a Base I/O\n"
    "address with the 4th number that does not\n"
    "end with 0,4,8 or C (in hexadecimal code).\n"
    "\n"
    "\n"
    "Please perform Custom Install again.\n"
    "Thank you.\n";

const char* const CHECKPORTNOTNUMmsgError =
    "Invalid Port Address Specification\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "You have attempted to specify a port\n"
    "address that is not a number.\n"
    "\n"
    "\n"
    "Please perform Custom Install again.\n"
    "Thank you.\n";

const char* const CHECKPORT4DIGITSmsgError =
    "Invalid Port Address Specification\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "Only 4 hexadecimal (i.e. from 0 to 9 or\n"
    "from A to F) values are allowed.\n"
    "\n"
    "\n"
    "Please perform Custom Install again\n"
    "and re-enter your Base I/O Addr setting.\n"
    "Thank you.\n";

const char* const CHECKPORTNONHEXmsgError =
    "Invalid Port Address Specification\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "Port Addresses can only take Hexadecimal\n"
    "(i.e. from 0 to 9 and from A to F) values.\n"
    "\n"
    "\n"
    "Please perform Custom Install again\n"
    "and re-enter your Base I/O Addr setting.\n"
    "Thank you.\n";

const char* const DETECTCDERRORmsgError =
    "CD Detection Failure\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "Install is unable to detect the presence\n"
    "of a CD-ROM in your system.\n"
    "\n"
    "Please select Install again.\n";

const char* const UNDEFERRORmsgError =
    "Critical Installation Error\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "A critical installation error has occurred.\n"
    "\n"
    "Please check that your INSTALL disk\n"
    "contains the necessary files.\n"
    "You are advised to quit this program.\n";

const char* const IOADDRESSNAMESAMEmsgError =
    "Same I/O Port Address Entered\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "Install has detected a similar IO Address\n"
    "in your system's CONFIG.SYS file.\n"
    "\n"
    "\n"
    "Please perform Custom Install again but\n"
    "specify another Base I/O Port address.\n"
    "Thank you.\n";

const char* const LINETOOLONGmsgError =
    "Installation Line Too Long\n"
    "___________________________________________\n"
    "\n"
    "\n"
    "A line Install has to add to your system\n"
    "files would be longer than 79 characters.\n"
    "\n"
    "\n"
    "Please perform Custom Install again with a\n"
    "shorter device name. Thank you.\n";

const char* messageForErrorCode(int code) {
  switch (code) {
    case kSystemFileNotWritten: return FILETOVIEWmsgError;
    case kPortNotFourDigits: return CHECKPORT4DIGITSmsgError;
    case kPortNotHex: return CHECKPORTNONHEXmsgError;
    case kPortNotNumber: return CHECKPORTNOTNUMmsgError;
    case kPortNotMultipleOfFour: return CHECKPORTX048CmsgError;
    case kDriveInUse: return SPECDRIVEERRORmsgError;
    case kDriveNotLetter: return SPECDRIVENOTLETTERmsgError;
    case kDriveBeyondLastdrive: return SPECDRIVENOTLASTmsgError;
    case kAllDrivesInUse: return ALLDRIVEINUSEmsgError;
    case kNoCardDetected: return DETECTCDERRORmsgError;
    case kNameInAutoexec: return DEVICENAMESAMEmsgError;
    case kNameInConfig: return CONFIGDRVSAMEmsgError;
    case kPortInConfig: return IOADDRESSNAMESAMEmsgError;
    case kNoFreeDefaultName: return CANNOTEXPRESSINSTALLmsgError;
    case kLineTooLong: return LINETOOLONGmsgError;
    default: return UNDEFERRORmsgError;
  }
}

namespace {

const char* const kRule = "___________________________________________\n";

std::string boxText(const char* title, const std::string& body) {
  return std::string(title) + "\n" + kRule + "\n\n" + body;
}

// "C" from "C:\\CONFIG.SYS"; the target drive when no file is named.
char driveOf(const std::string& path) { return path.size() >= 2 && path[1] == ':' ? path[0] : 'C'; }

std::string fileName(const std::string& path) {
  const size_t slash = path.find_last_of("\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string errorBoxText(int code) {
  const std::string& file = WriteERRORFILE;
  const std::string drive(1, driveOf(file));
  switch (code) {
    case kBackupNotMade:
      return boxText("Backup Not Possible",
                     "Install could not make the backup\n" + file +
                         ": that name is taken\nby a folder or another entry.\nNothing was changed.\n\n"
                         "Please remove or rename it, then\nperform Install again. Thank you.\n");
    case kFileInTheWay:
      return boxText("File In The Way",
                     file + " is in the way:\nInstall needs that name for a moment.\nNothing was changed.\n\n"
                            "Please remove or rename it, then\nperform Install again. Thank you.\n");
    case kSystemFileUnreadable:
      return boxText("System File Unreadable",
                     "Install could not read " + file +
                         "\n(a read error), so it cannot change\nit safely. Nothing was changed.\n\n"
                         "Please check the drive, then\nperform Install again. Thank you.\n");
    case kDriveNotReady:
      return boxText("Drive Not Ready", "Drive " + drive +
                                            ": is not ready.\nNothing was changed.\n\n\n"
                                            "Please check the drive, then\nperform Install again. Thank you.\n");
    case kDiskFull:
      return boxText("Disk Full", "Drive " + drive + ": has no room left for\n" + fileName(file) +
                                      ". Nothing was changed.\n\n\n"
                                      "Please free some space, then\nperform Install again. Thank you.\n");
    case kWriteFailed:
      return boxText("Write Error", "Install could not write " + file + ":\n" + lastDiskError +
                                        ".\nNothing was changed.\n\n"
                                        "Please check the drive, then\nperform Install again. Thank you.\n");
    default: return messageForErrorCode(code);
  }
}

std::string failureCause(int code) {
  const std::string& file = WriteERRORFILE;
  switch (code) {
    case kBackupNotMade: return "The backup " + file + " could not be made:\nthe name is taken by a folder.";
    case kFileInTheWay: return file + " is in the way.";
    case kSystemFileUnreadable: return file + " could not be read.";
    case kDriveNotReady: return std::string("Drive ") + driveOf(file) + ": is not ready.";
    case kDiskFull: return std::string("Drive ") + driveOf(file) + ": is full: " + fileName(file) + "\ndid not fit.";
    case kWriteFailed: return lastDiskError + "\nwhile writing " + file + ".";
    default: return file + " could not be written.";
  }
}
