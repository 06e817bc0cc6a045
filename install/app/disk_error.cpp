#include "install/app/disk_error.h"

#include <stdio.h>

#include <string>

#include "dos/critical_error.h"
#include "install/state/globals.h"
#include "tv/message_box.h"
#include "tv/program.h"

const char* const errMsgDisk[16] = {
    "Write protect",       "Unknown unit",         "Drive not ready", "Unknown command",
    "Data error (CRC)",    "Bad request",          "Seek error",      "Unknown media type",
    "Sector not found",    "Printer out of paper", "Write fault",     "Read fault",
    "General failure",     "reserved",             "reserved",        "Invalid disk change"};

namespace {

const char* const kDeviceErrorText = "Device error. Exit program and\n run INSTALL again!";

// Without the application (before it is built or after it is gone) the
// message goes to the text screen; the failing call fails all the same.
void report(const char* text) {
  if (TProgram::application != nullptr) {
    messageBox(text, mfError + mfOKButton);
    return;
  }
  fprintf(stderr, "\n%s\n", text);
  fflush(stderr);
}

}  // namespace

void composeDiskErrorText(int errval, int ax, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const int code = errval & 0xFF;
  const int drive = ax & 0xFF;
  const char* what = code < 16 ? errMsgDisk[code] : "Unknown error";
  const char letter = drive < 26 ? static_cast<char>('A' + drive) : '?';
  // Only the copy tries a failed call again; elsewhere the box must not
  // promise it.
  snprintf(out, size, "%s on drive %c:\n\nFix the drive, then\nchoose OK%s.", what, letter,
           diskErrorRetries ? " to retry" : "");
}

int handlerDiskError(int errval, int ax, int, int) {
  if (ax < 0) {
    report(kDeviceErrorText);
    dos::hardretn(2);
    return dos::kCriticalFail;
  }
  static char diskMessage[80];
  composeDiskErrorText(errval, ax, diskMessage, sizeof diskMessage);
  // The first line, for the box that later says why the install failed.
  lastDiskError = std::string(diskMessage).substr(0, std::string(diskMessage).find('\n'));
  report(diskMessage);
  isProblem_disk = 1;
  dos::hardretn(-1);
  return dos::kCriticalFail;
}
