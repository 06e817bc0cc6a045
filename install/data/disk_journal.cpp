#include "install/data/disk_journal.h"

#include <algorithm>

#include "dos/dos_calls.h"

dos::Status DiskJournal::rename(const std::string& from, const std::string& to) {
  const dos::Status s = dos::calls().rename(from, to);
  if (s) steps_.push_back(Step{Kind::renamed, to, from});
  return s;
}

dos::Status DiskJournal::holdUntilCommit(const std::string& from, const std::string& holding) {
  const dos::Status s = dos::calls().rename(from, holding);
  if (s) steps_.push_back(Step{Kind::held, holding, from});
  return s;
}

dos::Status DiskJournal::makeDirectory(const std::string& path) {
  const dos::Status s = dos::calls().makeDirectory(path);
  if (s) steps_.push_back(Step{Kind::directory, path, ""});
  return s;
}

void DiskJournal::created(const std::string& path) {
  if (!createdHere(path)) steps_.push_back(Step{Kind::file, path, ""});
}

bool DiskJournal::createdHere(const std::string& path) const {
  return std::any_of(steps_.begin(), steps_.end(),
                     [&](const Step& s) { return s.kind == Kind::file && s.path == path; });
}

bool DiskJournal::rollBack() {
  dos::DosCalls& m = dos::calls();
  bool whole = true;
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
    dos::Status s;
    switch (it->kind) {
      case Kind::renamed:
      case Kind::held: s = m.rename(it->path, it->other); break;
      case Kind::directory: s = m.removeDirectory(it->path); break;
      case Kind::file: s = m.remove(it->path); break;
    }
    if (!s && !(it->kind == Kind::file && s.error == dos::DosError::fileNotFound)) whole = false;
  }
  steps_.clear();
  return whole;
}

void DiskJournal::commit() {
  for (const Step& s : steps_)
    if (s.kind == Kind::held) (void)dos::calls().remove(s.path);
  steps_.clear();
}

DiskJournal& installJournal() {
  static DiskJournal journal;
  return journal;
}
