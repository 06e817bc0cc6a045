// Express and Custom Install's change to the system: the settings checked
// against the PC, both system files backed up and written anew with the
// installer's lines after every line they held.
#pragma once

// A line to be written would be longer than the 79 characters a line may
// have (a long target path or device name): refused before any change.
constexpr int LINETOOLONG = 26;

// 1 when both files were written, else the message code of what refused
// (9, 10, 12, 14 to 17, 21 to 24, 26) or 2 when the files could not be
// written (the PC then holds both files as before) or a system file that is
// there could not be read whole at start-up.
int writeSystemFiles();
