#include "disk_info/install_dat_parser.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "dos/file_stream.h"

namespace {

constexpr size_t kPathChars = 79;     // what an 80-character path buffer holds
constexpr size_t kNameChars = 79;     // what an entry's 80-character record field holds
constexpr size_t kMinSizeChars = 49;  // what the number's 50-character buffer holds

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool equalsIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool beginsIgnoringCase(const std::string& text, const char* key) {
  const size_t n = std::strlen(key);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(key[i])))
      return false;
  return true;
}

struct DatLine {
  std::string text;  // the first 99 characters, trimmed
  int number;        // 1 for the file's first line
  // The line's first word ran past the 99 characters kept: the word that
  // matters was cut, so the line cannot be trusted.
  bool word_cut;
};

DatLine keptLine(const std::string& full, int number) {
  size_t word_start = 0;
  while (word_start < full.size() && isWhite(full[word_start])) ++word_start;
  size_t word_end = word_start;
  while (word_end < full.size() && !isWhite(full[word_end])) ++word_end;
  char kept[maxDatLineChars + 1];
  std::snprintf(kept, sizeof kept, "%s", full.substr(0, maxDatLineChars).c_str());
  alltrim(kept);
  return DatLine{kept, number, word_end > maxDatLineChars};
}

// The first 100 lines; an overlong line is one line, cut, never a phantom
// next line.
std::vector<DatLine> splitLines(const std::string& text) {
  std::vector<DatLine> lines;
  size_t at = 0;
  while (at < text.size() && lines.size() < static_cast<size_t>(maxDatFileLines)) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(keptLine(text.substr(at, end - at), static_cast<int>(lines.size()) + 1));
    at = end + 1;
  }
  return lines;
}

// The decimal number at the start of `text`, as the C library reads one,
// but saturating: a requirement too large for 32 bits must not wrap round
// into a small one that any disk would pass.
uint32_t parseMinSize(const std::string& text) {
  const std::string kept = text.substr(0, kMinSizeChars);
  const char* p = kept.c_str();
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

class Parser {
 public:
  Parser(const std::string& text, const std::string& source) : lines_(splitLines(text)), source_(source) {}

  InstallDatParse run() {
    walk();
    if (out_.ok() && out_.contents.files.size() < 2)
      fail(0, "lists fewer than two files (the driver, then the CD-ROM extension program)");
    if (!out_.ok()) out_.contents.files.clear();
    return out_;
  }

 private:
  int count() const { return static_cast<int>(lines_.size()); }

  void fail(int line, const std::string& why) {
    out_.error = line > 0 ? "line " + std::to_string(line) + ": " + why : why;
  }

  bool params(int& pos) {
    static const char* const keys[] = {"TargetDriveName", "TargetDirName", "TargetMinSize"};
    for (int slot = 0; slot < 3; ++slot) {
      ++pos;
      if (pos >= count()) continue;
      const DatLine& line = lines_[pos];
      if (!beginsIgnoringCase(line.text, keys[slot])) continue;
      const size_t equals = line.text.find('=');
      if (line.word_cut) return fail(line.number, std::string(keys[slot]) + " is longer than 99 characters"), false;
      if (equals == std::string::npos)
        return fail(line.number, std::string(keys[slot]) + " has no '=' right after it (no blanks allowed)"), false;
      const std::string value = line.text.substr(equals + 1);
      std::optional<std::string>& dest = out_.contents.destPath;
      if (slot == 0) {
        if (value.size() + 1 > kPathChars) return fail(line.number, "the target drive name is too long"), false;
        dest = value + ":";
        (*dest)[0] = static_cast<char>(std::toupper(static_cast<unsigned char>((*dest)[0])));
      } else if (slot == 1) {
        const std::string joined = dest.value_or("") + value;
        if (joined.size() > kPathChars)
          return fail(line.number, "the target path " + joined + " is longer than 79 characters"), false;
        dest = joined;
      } else {
        out_.contents.minSize = parseMinSize(value);
      }
    }
    return true;
  }

  bool files(int& pos) {
    for (++pos; pos < count() && !equalsIgnoringCase(lines_[pos].text, "[End]"); ++pos) {
      const DatLine& line = lines_[pos];
      // An entry that does not fit its record, or whose source path DOS
      // could not even name, would be copied under a wrong name or not at all.
      if (line.word_cut || line.text.size() > kNameChars)
        return fail(line.number, "the file name is longer than 79 characters"), false;
      if (source_.size() + line.text.size() > kPathChars)
        return fail(line.number, "the path " + source_ + line.text + " is longer than 79 characters"), false;
      if (out_.contents.files.size() >= static_cast<size_t>(maxLines - 1))
        return fail(line.number, "too many files"), false;
      out_.contents.files.push_back(line.text);
    }
    return true;
  }

  void walk() {
    for (int pos = 0; pos < count(); ++pos) {
      const std::string& text = lines_[pos].text;
      if (text.empty() || text[0] != '[' || text.find(']') == std::string::npos) continue;
      if (equalsIgnoringCase(lines_[pos].text, "[Params]") && !params(pos)) return;
      if (pos < count() && equalsIgnoringCase(lines_[pos].text, "[Files]") && !files(pos)) return;
      if (pos < count() && equalsIgnoringCase(lines_[pos].text, "[End]")) return;
    }
  }

  const std::vector<DatLine> lines_;
  const std::string source_;
  InstallDatParse out_;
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

InstallDatParse parseInstallDat(const std::string& text, const std::string& sourceDirectory) {
  return Parser(text, sourceDirectory).run();
}

InstallDatParse readInstallDat(const std::string& sourceDirectory) {
  InstallDatParse out;
  const std::string path = sourceDirectory + "INSTALL.DAT";
  dos::File* fp = dos::fopen(path.c_str(), "rt");
  if (fp == nullptr) {
    out.error = path + " cannot be opened (" + dos::describe(dos::lastOpenError()) + ")";
    return out;
  }
  std::string text;
  int line_ends = 0;
  for (int c; line_ends < maxDatFileLines && (c = dos::fgetc(fp)) != dos::kEof;) {
    text += static_cast<char>(c);
    if (c == '\n') ++line_ends;
  }
  // A read that failed part-way leaves a cut-off file list that would look
  // complete: the file is as unreadable as a missing one.
  const bool read_failed = dos::ferror(fp) != 0;
  dos::fclose(fp);
  if (read_failed) {
    out.error = path + " cannot be read (a read error part-way)";
    return out;
  }
  out = parseInstallDat(text, sourceDirectory);
  if (!out.ok()) out.error = path + " " + out.error;
  return out;
}
