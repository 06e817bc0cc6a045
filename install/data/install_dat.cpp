#include "install/data/install_dat.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dos/dos_calls.h"
#include "install/state/globals.h"
#include "install/state/result_codes.h"

char destPath[80] = "";
uint32_t tgtMinSize = 0;
uint32_t totFileSize = 0;
files2copy* datLines[maxLines] = {};
int16_t datLineCount = 0;

namespace {

void freeRecords() {
  for (int i = 0; i < datLineCount; ++i) {
    delete datLines[i];
    datLines[i] = nullptr;
  }
  datLineCount = 0;
  datLines[0] = nullptr;
}

// A record with what the source has now: its length and its time, or
// nothing when it does not open (its copy fails later).
files2copy* recordFor(const std::string& source, const std::string& name) {
  files2copy* record = new files2copy{};
  std::snprintf(record->filename, sizeof record->filename, "%s", name.c_str());
  dos::DosCalls& dos = dos::calls();
  dos::Result<dos::Handle> h = dos.open(source + name, dos::OpenAccess::read);
  if (h) {
    dos::Result<uint32_t> size = dos.seek(h.value, 0, dos::SeekOrigin::end);
    dos::Result<dos::PackedFileTime> stamp = dos.fileTime(h.value);
    std::snprintf(record->filesize, sizeof record->filesize, "%lu", static_cast<unsigned long>(size.value));
    totFileSize += size.value;
    if (stamp) std::memcpy(&record->ftime, &stamp.value, sizeof record->ftime);
    (void)dos.close(h.value);
  } else {
    totFileSize = 1;
  }
  return record;
}

}  // namespace

int readFileDat() {
  const std::string source = std::string(src_drive) + src_dir;
  const InstallDatParse parsed = readInstallDat(source);
  const InstallDatContents& c = parsed.contents;
  if (c.destPath) std::snprintf(destPath, sizeof destPath, "%s", c.destPath->c_str());
  if (c.minSize) tgtMinSize = *c.minSize;
  if (!parsed.ok()) return kFailure;
  freeRecords();
  for (const std::string& name : c.files) datLines[datLineCount++] = recordFor(source, name);
  datLines[datLineCount] = nullptr;
  return kSuccess;
}

void deleteFileDat() { freeRecords(); }
