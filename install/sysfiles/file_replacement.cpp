#include "install/sysfiles/file_replacement.h"

#include "dos/file_stream.h"
#include "dos/machine.h"

bool FileReplacement::moveAside() {
  dos::Machine& m = dos::machine();
  if (backup_path_ != nullptr) {
    const dos::Status s = m.rename(path_, backup_path_);
    if (s) {
      aside_ = Aside::toBackup;
      return true;
    }
    if (s.error == dos::DosError::fileNotFound) return true;  // no old file: nothing to keep
  }
  const dos::Status s = m.rename(path_, holding_path_);
  if (s) {
    aside_ = Aside::toHolding;
    return true;
  }
  return s.error == dos::DosError::fileNotFound;
}

bool FileReplacement::write(const std::string& text) {
  dos::File* fp = dos::fopen(path_, "wt");
  if (fp == nullptr) return false;
  created_ = true;
  const size_t written = dos::fwrite(text.data(), 1, text.size(), fp);
  const bool flushed = dos::fflush(fp) == 0;
  const bool clean = dos::ferror(fp) == 0;
  const bool closed = dos::fclose(fp) == 0;
  return written == text.size() && flushed && clean && closed;
}

void FileReplacement::rollBack() {
  dos::Machine& m = dos::machine();
  if (created_) (void)m.remove(path_);
  if (aside_ == Aside::toBackup) (void)m.rename(backup_path_, path_);
  if (aside_ == Aside::toHolding) (void)m.rename(holding_path_, path_);
  aside_ = Aside::nothing;
  created_ = false;
}

void FileReplacement::commit() {
  if (aside_ == Aside::toHolding) (void)dos::machine().remove(holding_path_);
  aside_ = Aside::nothing;
  created_ = false;
}

void FileReplacement::commitKeepingOldAs(const char* backup_path) {
  dos::Machine& m = dos::machine();
  if (aside_ == Aside::toHolding) {
    (void)m.remove(backup_path);  // a missing backup is no error
    if (m.rename(holding_path_, backup_path)) aside_ = Aside::toBackup;
  }
  commit();
}
