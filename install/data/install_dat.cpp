#include "install/data/install_dat.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "dos/file_stream.h"
#include "dos/machine.h"
#include "install/app/globals.h"

char destPath[80] = "";
uint32_t tgtMinSize = 0;
uint32_t totFileSize = 0;
files2copy* datLines[maxLines] = {};
int16_t datLineCount = 0;

namespace {

constexpr size_t kPathChars = 79;       // what an 80-character path buffer holds
constexpr size_t kMinSizeChars = 49;    // what the number's 50-character buffer holds

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool equalsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

bool beginsIgnoringCase(const char* text, const char* key) {
  for (; *key; ++text, ++key)
    if (*text == '\0' || std::toupper(static_cast<unsigned char>(*text)) != std::toupper(static_cast<unsigned char>(*key)))
      return false;
  return true;
}

struct DatLine {
  char text[maxDatLineChars + 1];
  // The line's first word ran past the 99 characters kept: the word that
  // matters was cut, so the line cannot be trusted.
  bool word_cut;
};

// Reads one whole line; keeps its first 99 characters, so that an overlong
// line never spills into a phantom next line.
bool readLine(dos::File* fp, DatLine& line) {
  std::string full;
  int c = dos::fgetc(fp);
  if (c == dos::kEof) return false;
  while (c != dos::kEof && c != '\n') {
    full += static_cast<char>(c);
    c = dos::fgetc(fp);
  }
  size_t word_start = 0;
  while (word_start < full.size() && isWhite(full[word_start])) ++word_start;
  size_t word_end = word_start;
  while (word_end < full.size() && full[word_end] != ' ' && !isWhite(full[word_end])) ++word_end;
  line.word_cut = word_end > maxDatLineChars;
  std::snprintf(line.text, sizeof line.text, "%s", full.substr(0, maxDatLineChars).c_str());
  return true;
}

// The decimal number at the start of `text`, as the C library reads one,
// but saturating: a requirement too large for 32 bits must not wrap round
// into a small one that any disk would pass.
uint32_t parseMinSize(const char* text) {
  char kept[kMinSizeChars + 1];
  std::snprintf(kept, sizeof kept, "%s", text);
  const char* p = kept;
  while (isWhite(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint64_t value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  // A negative requirement is no requirement one can meet sensibly; as the C
  // library turns it into a huge unsigned number, the space check refuses.
  if (negative && value != 0) return UINT32_MAX;
  return static_cast<uint32_t>(value);
}

bool appendToDestPath(const char* text) {
  if (std::strlen(destPath) + std::strlen(text) > kPathChars) return false;
  std::strcat(destPath, text);
  return true;
}

void freeRecords() {
  for (int i = 0; i < datLineCount; ++i) {
    delete datLines[i];
    datLines[i] = nullptr;
  }
  datLineCount = 0;
  datLines[0] = nullptr;
}

enum class Step { go_on, failed };

struct Reader {
  DatLine lines[maxDatFileLines];
  int count = 0;
  std::string source;  // src_drive + src_dir

  Step params(int& pos) {
    static const char* const keys[] = {"TargetDriveName", "TargetDirName", "TargetMinSize"};
    for (int slot = 0; slot < 3; ++slot) {
      ++pos;
      if (pos >= count) continue;
      const DatLine& line = lines[pos];
      if (!beginsIgnoringCase(line.text, keys[slot])) continue;
      const char* equals = std::strchr(line.text, '=');
      if (equals == nullptr || line.word_cut) return Step::failed;
      const char* value = equals + 1;
      if (slot == 0) {
        if (std::strlen(value) + 1 > kPathChars) return Step::failed;
        std::snprintf(destPath, sizeof destPath, "%s:", value);
        destPath[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(destPath[0])));
      } else if (slot == 1) {
        if (!appendToDestPath(value)) return Step::failed;
      } else {
        tgtMinSize = parseMinSize(value);
      }
    }
    return Step::go_on;
  }

  Step files(int& pos) {
    for (++pos; pos < count && !equalsIgnoringCase(lines[pos].text, "[End]"); ++pos) {
      const DatLine& line = lines[pos];
      const std::string path = source + line.text;
      // An entry that does not fit its record, or whose source path DOS
      // could not even name, would be copied under a wrong name or not at all.
      if (line.word_cut || std::strlen(line.text) >= sizeof(files2copy::filename) || path.size() > kPathChars ||
          datLineCount >= maxLines - 1)
        return Step::failed;
      files2copy* record = new files2copy{};
      std::snprintf(record->filename, sizeof record->filename, "%s", line.text);
      dos::Machine& dos = dos::machine();
      dos::Result<dos::Handle> h = dos.open(path, dos::OpenAccess::read);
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
      datLines[datLineCount++] = record;
    }
    datLines[datLineCount] = nullptr;
    return Step::go_on;
  }

  bool walk() {
    for (int pos = 0; pos < count; ++pos) {
      if (lines[pos].text[0] != '[' || std::strchr(lines[pos].text, ']') == nullptr) continue;
      if (equalsIgnoringCase(lines[pos].text, "[Params]") && params(pos) == Step::failed) return false;
      if (pos < count && equalsIgnoringCase(lines[pos].text, "[Files]") && files(pos) == Step::failed) return false;
      if (pos < count && equalsIgnoringCase(lines[pos].text, "[End]")) break;
    }
    return true;
  }
};

}  // namespace

void alltrim(char* str) {
  if (str == nullptr) return;
  char* start = str;
  while (*start && isWhite(*start)) ++start;
  size_t length = std::strlen(start);
  while (length > 0 && isWhite(start[length - 1])) start[--length] = '\0';
  if (char* blank = std::strchr(start, ' ')) *blank = '\0';
  std::memmove(str, start, std::strlen(start) + 1);
}

int readFileDat() {
  auto reader = std::make_unique<Reader>();
  reader->source = std::string(src_drive) + src_dir;
  const std::string path = reader->source + "INSTALL.DAT";
  dos::File* fp = dos::fopen(path.c_str(), "rt");
  if (fp == nullptr) return 0;
  while (reader->count < maxDatFileLines && readLine(fp, reader->lines[reader->count])) {
    alltrim(reader->lines[reader->count].text);
    ++reader->count;
  }
  // A read that failed part-way leaves a cut-off file list that would look
  // complete: the file is as unreadable as a missing one.
  const bool read_failed = dos::ferror(fp) != 0;
  dos::fclose(fp);
  if (read_failed) return 0;

  const int16_t records_before = datLineCount;
  if (!reader->walk()) {
    if (datLineCount != records_before) freeRecords();
    return 0;
  }
  // Entries 0 and 1 (the driver and the extension program) are written into
  // the system files; without both the installer has nothing to install.
  if (datLineCount < 2) {
    freeRecords();
    return 0;
  }
  return 1;
}

void deleteFileDat() { freeRecords(); }
