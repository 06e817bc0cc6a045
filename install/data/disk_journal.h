// Every change an install makes to the disk, in the order made, so that a
// failure at any later point puts the disk back exactly as it was, and a
// finished install drops what was only kept for that.
//
// Nothing is overwritten or deleted while the install runs: an old file is
// renamed out of the way (to its backup, or to a holding name dropped at
// commit), and new files only ever take names that were free. Undoing is
// then renames and removals, which a drive whose writes fail still does.
#pragma once

#include <string>
#include <vector>

#include "dos/dos_error.h"

class DiskJournal {
 public:
  // A rename that stays: undone by renaming back.
  dos::Status rename(const std::string& from, const std::string& to);
  // A rename to a holding name: undone by renaming back, dropped at commit.
  dos::Status holdUntilCommit(const std::string& from, const std::string& holding);
  // A directory made here (one that was there already is not recorded).
  dos::Status makeDirectory(const std::string& path);
  // A file made under a name that was free: undone by removing it.
  void created(const std::string& path);
  bool createdHere(const std::string& path) const;

  // Undoes everything, last change first. False when some step could not
  // be undone (the drive stopped answering); the rest is undone all the same.
  bool rollBack();
  // The changes stand; the holding copies go.
  void commit();
  // Drops the record without touching the disk (a new PC).
  void forget() { steps_.clear(); }
  bool empty() const { return steps_.empty(); }

 private:
  enum class Kind { renamed, held, directory, file };
  struct Step {
    Kind kind;
    std::string path;   // the new name, the directory, the file
    std::string other;  // for renames: the old name
  };
  std::vector<Step> steps_;
};

// The one journal of this run's install flow.
DiskJournal& installJournal();
