// DOS's DIR as it shows a directory of a CD-ROM drive: the volume line
// (the disc's volume identifier, cut to the eleven characters of a DOS
// label), "Directory of", a line per entry with the name and extension in
// their 8.3 columns, the size or <DIR>, the date and the time as DOS prints
// them (mm-dd-yy, 12-hour with a or p), and the totals; a CD-ROM has no
// free bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/iso9660_walk.h"

namespace dosboot {

struct DirView {
  char letter = 'D';
  std::string volumeLabel;  // the disc's volume identifier
  std::string directory;    // as DIR names it: "D:\" or "D:\DOCS"
  std::vector<tools::IsoEntry> entries;  // in disc order; "." and ".." by those names
};

// The whole output of DIR; without entries, "File not found" after the heading.
std::string formatDir(const DirView& view);

// DIR's heading alone (the volume lines and "Directory of"), with its blank lines.
std::string dirHeading(char letter, const std::string& volumeLabel, const std::string& directory);

// The eleven characters of a DOS volume label made of an ISO volume identifier.
std::string dosVolumeLabel(const std::string& volumeId);

// DOS's wildcard match of a file name against a pattern such as *.TXT or
// A?C.*: name and extension matched apart, "*" standing for the rest of
// its part, case ignored.
bool matchesWildcard(const std::string& pattern, const std::string& name);
bool hasWildcard(const std::string& text);

}  // namespace dosboot
