#include "install/app/messages.h"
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
