// Placeholders until the system-file reader, writer and upgrade are built:
// no earlier installation is found and nothing is ever written.
#include "install/sysfiles/driver_lines.h"
#include "install/sysfiles/system_file_reader.h"
#include "install/sysfiles/system_file_writer.h"

int readSystemFiles() { return 1; }
int CheckNeedUpgrade() { return 0; }
void deleteSystemFiles() {}
int GetLineCount() { return 0; }
std::string OldConfigSysLine() { return {}; }
std::string NewConfigSysLine() { return {}; }
int WriteConfigSysLine(const std::string&) { return 2; }
int writeSystemFiles() { return 2; }
