#include "install/data/drive_queries.h"

#include <cstring>
#include <memory>
#include <vector>

#include "dos/far_memory.h"
#include "dos/dos_calls.h"

namespace {

enum class CdsState { unknown, usable, unusable };

struct CdsCache {
  CdsState ok = CdsState::unknown;
  dos::FarAddress dir{};
  uint8_t lastdrv = 0;
  uint16_t currdir_size = 81;
};
CdsCache cache;

// Every text _dos_availLastDrive hands out, kept until the program ends.
std::vector<std::unique_ptr<char[]>> avail_texts;

void learnCds() {
  const dos::CdsTable table = dos::readCdsTable();
  if (!table.present || dos::isNoTable(table.array)) {
    cache.ok = CdsState::unusable;
    return;
  }
  cache.ok = CdsState::usable;
  cache.dir = table.array;
  cache.lastdrv = table.lastdrive_count;
  cache.currdir_size = table.entry_bytes;
}

}  // namespace

void resetDriveQueries() { cache = CdsCache{}; }

CDS* currdir(uint16_t drive) {
  if (cache.ok == CdsState::unknown) learnCds();
  if (cache.ok != CdsState::usable || drive >= cache.lastdrv) return nullptr;
  const uint32_t entry = dos::linearOf(cache.dir) + uint32_t{drive} * cache.currdir_size;
  // A pointer near the top of the first megabyte would run the entry off
  // its end; on DOS that reads wrapped-round memory, here it is refused.
  return reinterpret_cast<CDS*>(dos::farBytes(dos::normalisedFarAddress(entry), sizeof(CDS)));
}

int _dos_lastdrive(char* dosLastdrive, char* valLastdrive) {
  dos::DosCalls& m = dos::calls();
  const uint8_t n = m.selectDrive(m.currentDrive());
  int in_use = 0;
  for (uint16_t drive = 0; drive < n; ++drive) {
    const CDS* entry = currdir(drive);
    if (entry == nullptr) return 0;
    if (entry->flags != 0) ++in_use;
  }
  *dosLastdrive = static_cast<char>(64 + n);
  *valLastdrive = static_cast<char>(64 + in_use);
  return 1;
}

char* _dos_availLastDrive(char* dosLastdrive, char* valLastdrive) {
  avail_texts.push_back(std::make_unique<char[]>(27));
  char* text = avail_texts.back().get();
  std::memset(text, ' ', 26);
  text[26] = '\0';
  char dos_letter = 0, val_letter = 0;
  if (!_dos_lastdrive(&dos_letter, &val_letter)) {
    dos::DosCalls& m = dos::calls();
    dos_letter = static_cast<char>(64 + m.selectDrive(m.currentDrive()));
    val_letter = dos_letter;
  }
  int free_count = dos_letter - val_letter;
  if (free_count < 0) free_count = 0;
  for (int i = 0; i < free_count && i < 26; ++i) text[i] = static_cast<char>(val_letter + 1 + i);
  text[free_count < 26 ? free_count : 26] = '\0';
  *dosLastdrive = dos_letter;
  *valLastdrive = val_letter;
  return text;
}

support::Result<dfree> queryFreeSpace(int drive) {
  const dos::FreeSpace fs =
      drive < 0 || drive > 26 ? dos::FreeSpace{} : dos::calls().freeSpace(static_cast<uint8_t>(drive));
  if (!fs.valid()) return support::failure("DOS knows no such drive");
  return dfree{fs.available_clusters, fs.total_clusters, fs.bytes_per_sector, fs.sectors_per_cluster};
}

void _dos_freeDiskSpace(int drive, uint32_t* freediskspace) {
  const support::Result<dfree> space = queryFreeSpace(drive);
  *freediskspace = space.ok() ? uint32_t{space->df_avail} * space->df_sclus * space->df_bsec : 0;
}
