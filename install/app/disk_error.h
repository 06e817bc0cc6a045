// The installer's DOS critical-error handler. A disk error during the copy
// is shown in a box and flags isProblem_disk, so that the copy loop tries
// the same file again once the user has fixed the drive; the failing DOS
// call itself returns as failed.
#pragma once

#include <stddef.h>

// The sixteen DOS critical-error texts, by error code.
extern const char* const errMsgDisk[16];

// The text of the box for a disk error: what went wrong and on which drive.
// Writes at most size bytes including the terminator.
void composeDiskErrorText(int errval, int ax, char* out, size_t size);

// Installed with harderr; ends every error with hardretn: 2 for a
// character device, -1 for a disk.
int handlerDiskError(int errval, int ax, int bp, int si);
