// Express and Custom Install's change to the system: the settings checked
// against the PC, both system files backed up and written anew with the
// installer's lines after every line they held.
#pragma once

// 1 when both files were written, else the message code of what refused
// (9, 10, 12, 14 to 17, 21 to 24) or 2 when the files could not be written.
int writeSystemFiles();
