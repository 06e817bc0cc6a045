// Finding a DOS path's names in the host folder that holds the drive.
//
// Host file systems are case-sensitive, DOS is not: each name is looked up
// ignoring case (an exact upper-case match wins, then the first match in
// sorted order, so the answer never depends on directory order). Every step
// is checked to stay inside the drive's folder once symbolic links are
// followed; a name that leads out is refused, not followed.
#pragma once

#include <string>
#include <vector>

#include "dos/dos_error.h"

namespace dos {

struct HostEntry {
  std::string host_path;  // the real path when it exists, else where it would be created
  bool exists = false;
  bool is_directory = false;
};

// `root` is the drive's folder, already a real path.
Result<HostEntry> findOnHost(const std::string& root, const std::vector<std::string>& components);

}  // namespace dos
