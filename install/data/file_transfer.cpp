#include "install/data/file_transfer.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "dos/file_stream.h"
#include "dos/dos_calls.h"
#include "install/data/disk_journal.h"
#include "install/data/install_dat.h"
#include "install/state/globals.h"
#include "install/state/result_codes.h"
#include "install/state/rounded_fractions.h"

int allFilesAccumulator = 0;
CopyFailure lastCopyFailure;
CopyRetryQuestion copyRetryQuestion = nullptr;

namespace {

// What one read or write moves: large enough that the copy goes at the
// speed of the disk, no larger than a DOS read may ask for.
constexpr uint32_t kBlockBytes = 32768;

enum class Attempt { copied, failed, cutShort };

// The per-file meter is told, after every byte, how many bytes of the file
// were written before it, counted in a 16-bit signed word that wraps from
// 32767 to -32768: the bar fills during the first bytes of a file and again
// after every further 65536. Values outside the meter's range would be
// ignored by it, so only those inside are passed, in the order the bytes
// reach them.
void showBytesWritten(ProgressGauge* PM, uint64_t first, uint64_t count) {
  if (PM == nullptr || count == 0) return;
  // The word's values within the range, as offsets into one 65536-byte period.
  struct Span {
    int64_t from, to;
  };
  const Span spans[2] = {{std::max(PM->lowest(), 0), std::min(PM->highest(), 32767)},
                         {std::max(PM->lowest(), -32768) + 65536, std::min(PM->highest(), -1) + 65536}};
  const uint64_t end = first + count;
  for (uint64_t period = first & ~uint64_t{0xFFFF}; period < end; period += 0x10000)
    for (const Span& s : spans) {
      if (s.from > s.to) continue;
      const uint64_t from = std::max<uint64_t>(period + static_cast<uint64_t>(s.from), first);
      const uint64_t to = std::min<uint64_t>(period + static_cast<uint64_t>(s.to), end - 1);
      for (uint64_t i = from; i <= to; ++i) PM->setValue(static_cast<int16_t>(i & 0xFFFF));
    }
}

void showFileDone(ProgressGauge* allPM, const files2copy& entry, int allFilesGauge) {
  const uint64_t size = strtoul(entry.filesize, nullptr, 10);
  // Nothing to copy at all: every file's share is nothing. The share is the
  // double-precision ceiling of the file's percentage, as ever.
  const uint64_t share = totFileSize == 0 ? 0 : ceilOfDoubleFractionTimes(size, totFileSize, 100);
  allFilesAccumulator = static_cast<int>(std::min<uint64_t>(INT_MAX, static_cast<uint64_t>(allFilesAccumulator) + share));
  // accumulator x gauge / 100, cut to an integer: exact in integers, as the
  // quotient of an integer by 100 is never within a rounding of the next.
  const uint64_t scaled = static_cast<uint64_t>(allFilesAccumulator) * static_cast<uint64_t>(allFilesGauge);
  const uint64_t whole = uint64_t{100} * static_cast<uint64_t>(allFilesGauge);
  if (allPM != nullptr) allPM->setValue(scaled < whole ? static_cast<int>(scaled / 100) : allFilesGauge);
}

std::string sourcePath(const files2copy& entry) { return std::string(src_drive) + src_dir + entry.filename; }

bool fail(CopyFailure::Cause cause, const std::string& path, dos::DosError error) {
  lastCopyFailure = CopyFailure{cause, path, error};
  return false;
}

// Makes way for a copy: an old file of that name waits under a holding
// name until the install is done, so that a failure can put it back.
bool makeWay(const std::string& target, int index) {
  DiskJournal& journal = installJournal();
  if (journal.createdHere(target)) return true;  // an earlier entry of this copy
  dos::DosCalls& dos = dos::calls();
  dos::Result<dos::Handle> old = dos.open(target, dos::OpenAccess::read);
  if (!old) {
    if (old.error == dos::DosError::fileNotFound) return true;
    return fail(CopyFailure::Cause::targetNotCreated, target, old.error);
  }
  (void)dos.close(old.value);
  const std::string holding = std::string(destPath) + "\\~INST" + std::to_string(index) + ".$$$";
  const dos::Status held = journal.holdUntilCommit(target, holding);
  if (held) return true;
  return fail(held.error == dos::DosError::accessDenied ? CopyFailure::Cause::inTheWay : CopyFailure::Cause::targetNotCreated,
              held.error == dos::DosError::accessDenied ? holding : target, held.error);
}

Attempt copyOnce(const files2copy& entry, ProgressGauge* PM, ProgressGauge* allPM, int allFilesGauge, char* buffer) {
  dos::DosCalls& dos = dos::calls();
  const std::string target_path = copyTargetPath(entry.filename);
  dos::Result<dos::Handle> source = dos.open(sourcePath(entry), dos::OpenAccess::read);
  dos::Result<dos::Handle> target = dos.create(target_path);
  if (target) installJournal().created(target_path);
  if (!source || !target) {
    if (source) (void)dos.close(source.value);
    if (target) (void)dos.close(target.value);
    if (!source)
      fail(CopyFailure::Cause::sourceMissing, sourcePath(entry), source.error);
    else
      fail(CopyFailure::Cause::targetNotCreated, target_path, target.error);
    return Attempt::failed;
  }
  bool whole = true;
  uint64_t written = 0;
  diskErrorRetries = 1;
  for (;;) {
    const dos::Result<uint32_t> got = dos.read(source.value, buffer, kBlockBytes);
    if (!got) {
      whole = false;
      fail(CopyFailure::Cause::sourceUnreadable, sourcePath(entry), got.error);
      break;
    }
    if (got.value == 0) break;
    // A full disk is no error to DOS: the write just moves fewer bytes.
    const dos::Result<uint32_t> put = dos.write(target.value, buffer, got.value);
    const uint32_t moved = put ? std::min(put.value, got.value) : 0;
    showBytesWritten(PM, written, moved);
    written += moved;
    if (moved != got.value) {
      whole = false;
      fail(put ? CopyFailure::Cause::diskFull : CopyFailure::Cause::diskError, target_path,
           put ? dos::DosError::none : put.error);
      break;
    }
  }
  diskErrorRetries = 0;
  showFileDone(allPM, entry, allFilesGauge);
  (void)dos.close(source.value);
  if (!dos.close(target.value) && whole) {
    whole = false;
    fail(CopyFailure::Cause::diskFull, target_path, dos::DosError::none);
  }
  if (isProblem_disk) {
    lastCopyFailure.cause = CopyFailure::Cause::diskError;
    return Attempt::cutShort;
  }
  return whole ? Attempt::copied : Attempt::failed;
}

// The copy gets the date and time its source had at start-up.
bool stamp(const files2copy& entry) {
  dos::File* copy = dos::fopen(copyTargetPath(entry.filename).c_str(), "rb");
  if (copy == nullptr) return false;
  dos::fflush(copy);
  uint16_t words[2];
  static_assert(sizeof words == sizeof entry.ftime, "the time word, then the date word");
  memcpy(words, &entry.ftime, sizeof words);
  const dos::PackedFileTime stamp{words[0], words[1]};
  const bool stamped = dos::calls().setFileTime(dos::fileno(copy), stamp).ok();
  return dos::fclose(copy) == 0 && stamped;
}

}  // namespace

std::string copyTargetPath(const char* filename) {
  const char* name = filename;
  for (const char* p = filename; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return std::string(destPath) + "\\" + name;
}

int copyFiles(ProgressGauge* PM, ProgressGauge* allPM, int allFilesGauge) {
  lastCopyFailure = CopyFailure{};
  // An existing directory is fine; a missing parent shows as a target that
  // cannot be created.
  (void)installJournal().makeDirectory(destPath);
  const auto buffer = std::make_unique<char[]>(kBlockBytes);
  for (int i = 0; i < maxLines && datLines[i] != nullptr; ++i) {
    if (!makeWay(copyTargetPath(datLines[i]->filename), i)) return kFailure;
    for (int failedAttempts = 1;; ++failedAttempts) {
      const Attempt a = copyOnce(*datLines[i], PM, allPM, allFilesGauge, buffer.get());
      if (a == Attempt::copied) break;
      if (a == Attempt::failed) return kFailure;
      // Cut short by a disk error the user has been told of: copy the file
      // again from its start, until the user gives up on a drive that
      // keeps failing.
      isProblem_disk = 0;
      if (failedAttempts > kQuietCopyRetries &&
          (copyRetryQuestion == nullptr || !copyRetryQuestion(datLines[i]->filename, failedAttempts))) {
        lastCopyFailure.path = copyTargetPath(datLines[i]->filename);
        return kFailure;
      }
    }
  }
  for (int i = 0; i < maxLines && datLines[i] != nullptr; ++i)
    if (!stamp(*datLines[i])) {
      fail(CopyFailure::Cause::notStamped, copyTargetPath(datLines[i]->filename), dos::DosError::none);
      return kFailure;
    }
  return kSuccess;
}
