#include "install/app/app_pending_parts.h"

// Nothing is loaded yet: the README viewer and the system-file analysis are
// later parts. A README counts as present (isOK_readFile stays 1), and the
// analysis finds no earlier installation.
int readFile(const char*) { return 1; }
void deleteFile() {}
int readSystemFiles() { return 1; }
void deleteSystemFiles() {}
