// Placeholders until detection and validation are built: nothing is found
// and no setting passes.
#include "install/detect/detection.h"
#include "install/detect/validation.h"

int expressSetup() { return 18; }
uint16_t detectCDROMIOaddr() { return 0; }
uint16_t detectPanasonicInterface() { return 0; }
uint16_t detectPanasonicInterface2() { return 0; }
int checkPortAddr(const char*) { return 9; }
int checkDrive(const char*, char) { return 15; }
