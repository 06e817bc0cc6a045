// Installer error codes and the message each one shows.
#include <gtest/gtest.h>

#include <string>

#include "install/app/messages.h"

namespace {

TEST(Messages, EachListedCodeHasItsOwnMessage) {
  struct Case {
    int code;
    const char* message;
  };
  const Case cases[] = {
      {2, FILETOVIEWmsgError},        {9, CHECKPORT4DIGITSmsgError},      {10, CHECKPORTNONHEXmsgError},
      {11, CHECKPORTNOTNUMmsgError},  {12, CHECKPORTX048CmsgError},       {14, SPECDRIVEERRORmsgError},
      {15, SPECDRIVENOTLETTERmsgError}, {16, SPECDRIVENOTLASTmsgError},   {17, ALLDRIVEINUSEmsgError},
      {18, DETECTCDERRORmsgError},    {21, DEVICENAMESAMEmsgError},       {22, CONFIGDRVSAMEmsgError},
      {23, IOADDRESSNAMESAMEmsgError}, {24, CANNOTEXPRESSINSTALLmsgError},
  };
  for (const Case& c : cases) EXPECT_EQ(messageForErrorCode(c.code), c.message) << "code " << c.code;
}

TEST(Messages, CodesWithoutAMessageShowTheUndefinedError) {
  for (int code : {0, 1, 3, 4, 5, 6, 7, 8, 13, 19, 20, 25, 100, -1, -32768})
    EXPECT_EQ(messageForErrorCode(code), UNDEFERRORmsgError) << "code " << code;
}

TEST(Messages, EveryTextIsATitleARuleAndABody) {
  const std::string rule(43, '_');
  for (const char* text :
       {FILETOVIEWmsgError, SPECDRIVEERRORmsgError, SPECDRIVENOTLASTmsgError, SPECDRIVENOTLETTERmsgError,
        DEVICENAMESAMEmsgError, CONFIGDRVSAMEmsgError, CANNOTEXPRESSINSTALLmsgError, ALLDRIVEINUSEmsgError,
        CHECKPORTX048CmsgError, CHECKPORTNOTNUMmsgError, CHECKPORT4DIGITSmsgError, CHECKPORTNONHEXmsgError,
        DETECTCDERRORmsgError, UNDEFERRORmsgError, IOADDRESSNAMESAMEmsgError}) {
    std::string t = text;
    size_t first_break = t.find('\n');
    ASSERT_NE(first_break, std::string::npos) << t;
    EXPECT_EQ(t.substr(first_break + 1, 44), rule + "\n") << t;
    EXPECT_GT(t.size(), first_break + 45) << t;
    EXPECT_EQ(t.back(), '\n') << t;
  }
}

TEST(Messages, TextsAreReproducedExactly) {
  EXPECT_STREQ(CHECKPORTNOTNUMmsgError,
               "Invalid Port Address Specification\n___________________________________________\n\n\nYou have "
               "attempted to specify a port\naddress that is not a number.\n\n\nPlease perform Custom Install "
               "again.\nThank you.\n");
  EXPECT_STREQ(DETECTCDERRORmsgError,
               "CD Detection Failure\n___________________________________________\n\n\nInstall is unable to detect "
               "the presence\nof a CD-ROM in your system.\n\nPlease select Install again.\n");
  EXPECT_STREQ(CANNOTEXPRESSINSTALLmsgError,
               "Cannot Perform Express Install\n___________________________________________\n\nExpress Install has "
               "stopped because :\n1) The CD-ROM connections (power cable, \n\t\tjumper settings, etc.) are not set "
               "up\n \tproperly or\n2) The default port address settings are.\n\t\tcurrently in use.\nPlease "
               "perform Custom Install instead.\n");
}

}  // namespace
