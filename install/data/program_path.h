// The installer's name for where it was started from: `splitProgramPath`
// lives in disk_info/, below the installer and dos-boot, which both take the
// distribution location from a program's own path.
#pragma once

#include "disk_info/program_path.h"
