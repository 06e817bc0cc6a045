#include "install/app/app_pending_parts.h"

// Nothing is loaded yet: a README counts as present (isOK_readFile stays 1).
int readFile(const char*) { return 1; }
void deleteFile() {}
