// The installer's error codes and the fixed message each one selects.
//
// Checks and the system-file writer return small codes (1 is success); the
// install flows show the message of a code in an error box. A code without a
// message of its own shows the "Critical Installation Error" text.
#pragma once

#include <string>

extern const char* const FILETOVIEWmsgError;
extern const char* const SPECDRIVEERRORmsgError;
extern const char* const SPECDRIVENOTLASTmsgError;
extern const char* const SPECDRIVENOTLETTERmsgError;
extern const char* const DEVICENAMESAMEmsgError;
extern const char* const CONFIGDRVSAMEmsgError;
extern const char* const CANNOTEXPRESSINSTALLmsgError;
extern const char* const ALLDRIVEINUSEmsgError;
extern const char* const CHECKPORTX048CmsgError;
extern const char* const CHECKPORTNOTNUMmsgError;
extern const char* const CHECKPORT4DIGITSmsgError;
extern const char* const CHECKPORTNONHEXmsgError;
extern const char* const DETECTCDERRORmsgError;
extern const char* const UNDEFERRORmsgError;
extern const char* const IOADDRESSNAMESAMEmsgError;
// Code 26: a line the installer would add is longer than 79 characters.
extern const char* const LINETOOLONGmsgError;

// The message the install flows show for `code`; UNDEFERRORmsgError for 1 and
// for every code that has no message of its own.
const char* messageForErrorCode(int code);

// The error box's text for `code`: the fixed message, or for a code that
// names a file or a cause, its message with WriteERRORFILE and
// lastDiskError filled in.
std::string errorBoxText(int code);
// One or two lines that say why an install that had begun to change the
// disk failed, for its final box.
std::string failureCause(int code);
