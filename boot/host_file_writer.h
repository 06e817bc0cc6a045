// A host file replaced as a whole or not at all: the new bytes go to a file
// beside it with no name (or a hidden temporary one where the file system
// cannot do that), get their mode and time, and are renamed over the old
// file only when complete. A kill, a full disk or an error at any moment
// leaves it as it was or as it is meant to be, never short.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace boot {

// Done, or why not in the system's words ("No space left on device").
support::Result<void> replaceHostFile(const std::string& path, std::string_view bytes, mode_t mode, std::time_t modified);

// For tests: called before each file's bytes are written with the file's
// path; an errno it answers fails that write after half of the bytes, as a
// disk that fills would. None by default.
using HostWriteFault = std::function<int(const std::string& path)>;
void setHostWriteFault(HostWriteFault fault);

}  // namespace boot
