// DOS's redirector interface (int 2Fh, AH = 11h) for the program's drive
// letters: DOS hands over each file system call on a letter whose current
// directory structure is marked as a network drive. The disc is read only:
// what would change it answers "access denied".
#pragma once

#include "cdext/resident/frame.h"

namespace cdext {

Answer serveRedirector(Frame& f);

}  // namespace cdext
