#include "install/app/intro_box.h"

#include "install/app/app.h"

const char* const introBoxText =
    "INSTALL (R)   Velmora Peripherals Inc.\n"
    "Release 1.10   03/14/95   Eastbridge\n"
    "\n"
    "\n"
    "This program will install the necessary\n"
    "files into your local fixed disk drive.\n"
    "Select a menu option by holding down the\n"
    "Alt-key combination or press the F10 key.";

const char* const aboutBoxText =
    "   INSTALL (R) Velmora CD-ROM\n"
    "   Release 1.10, 14 March 1995\n"
    "   Velmora Peripherals Inc.\n"
    "\n"
    "\n"
    "   All rights reserved.\n"
    "\n";

void showIntroBox() {
  messageBoxRect(introBoxRect, introBoxText, mfInformation + mfOKButton);
  postKey(kbAltI);
}

void showAboutBox() {
  messageBoxRect(aboutBoxRect, aboutBoxText, mfInformation + mfOKButton);
  postKey(kbAltI);
}
