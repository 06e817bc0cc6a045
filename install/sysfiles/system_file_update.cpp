#include "install/sysfiles/system_file_update.h"

#include "dos/file_stream.h"
#include "install/data/disk_journal.h"
#include "install/data/drive_queries.h"
#include "install/state/globals.h"
#include "install/state/result_codes.h"
#include "install/sysfiles/text_file_lines.h"

namespace {

int inTheWay(int code, const char* path) {
  WriteERRORFILE = path;
  return code;
}

// `text` with its line feeds as CR LF, then `tail` byte for byte.
int writeWhole(const char* path, const std::string& text, const std::string& tail, bool& created) {
  dos::File* fp = dos::fopen(path, "wt");
  if (fp == nullptr) return writeFailureCode(path, false, static_cast<int>(dos::lastOpenError()));
  created = true;
  const size_t written = dos::fwrite(text.data(), 1, text.size(), fp);
  bool whole = written == text.size() && dos::fflush(fp) == 0 && dos::ferror(fp) == 0;
  whole = dos::fclose(fp) == 0 && whole;
  if (whole && !tail.empty()) {
    dos::File* bp = dos::fopen(path, "ab");
    if (bp == nullptr) return writeFailureCode(path, false, static_cast<int>(dos::lastOpenError()));
    whole = dos::fwrite(tail.data(), 1, tail.size(), bp) == tail.size() && dos::fflush(bp) == 0 &&
            dos::ferror(bp) == 0;
    whole = dos::fclose(bp) == 0 && whole;
  }
  return whole ? kSuccess : writeFailureCode(path, true, 0);
}

}  // namespace

int writeFailureCode(const std::string& path, bool opened, int open_error) {
  WriteERRORFILE = path;
  const auto error = static_cast<dos::DosError>(open_error);
  if (error == dos::DosError::driveNotReady) {
    isProblem_disk = 0;
    return kDriveNotReady;
  }
  if (isProblem_disk) {
    // The handler has said what the drive reported; its words are the cause.
    isProblem_disk = 0;
    return kWriteFailed;
  }
  if (opened) {
    // DOS reports a full disk as a short write, nothing more.
    const support::Result<dfree> space = queryFreeSpace(path[0] - 64);
    if (space.ok() && space->df_avail == 0) return kDiskFull;
    lastDiskError = "the drive failed the write";
    return kWriteFailed;
  }
  lastDiskError = dos::describe(error);
  return kWriteFailed;
}

ReplaceResult replaceSystemFile(const SystemFileNames& names, OlderBackup older, const std::string& text,
                                const std::string& tail) {
  DiskJournal& journal = installJournal();
  bool backed_up = false;
  const FilePresence present = filePresence(names.path);
  if (present == FilePresence::unknown) return {writeFailureCode(names.path, false, static_cast<int>(dos::lastOpenError())), false};
  if (present == FilePresence::present) {
    const FilePresence backup = filePresence(names.backup);
    if (backup == FilePresence::present) {
      if (older == OlderBackup::keep) {
        if (filePresence(names.holding) != FilePresence::absent) return {inTheWay(kFileInTheWay, names.holding), false};
        if (!journal.holdUntilCommit(names.path, names.holding))
          return {writeFailureCode(names.path, false, 0), false};
      } else {
        if (filePresence(names.older_backup_holding) != FilePresence::absent)
          return {inTheWay(kFileInTheWay, names.older_backup_holding), false};
        if (!journal.holdUntilCommit(names.backup, names.older_backup_holding))
          return {inTheWay(kBackupNotMade, names.backup), false};
      }
    }
    if (!backed_up && (backup != FilePresence::present || older == OlderBackup::giveWay)) {
      // A backup name held by a folder (or anything DOS will not rename
      // onto) leaves no backup: no change without one.
      if (!journal.rename(names.path, names.backup)) return {inTheWay(kBackupNotMade, names.backup), false};
      backed_up = true;
    }
  }
  bool created = false;
  const int code = writeWhole(names.path, text, tail, created);
  if (created) journal.created(names.path);
  return {code, backed_up};
}

int rewriteSystemFile(const char* path, const std::string& text, const std::string& tail) {
  bool created = false;
  return writeWhole(path, text, tail, created);
}
