#include "sim/disc/cue_sheet.h"

#include <cctype>
#include <sstream>

#include "protocol/cd_format.h"

namespace sim {
namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A word of the sheet as a message quotes it: never more than a short word.
std::string shown(const std::string& word) {
  constexpr size_t kShownChars = 40;
  return word.size() <= kShownChars ? word : word.substr(0, kShownChars) + "...";
}

// Whether a FILE name stays in the sheet's folder or below it: relative,
// and no ".." climbing above where it started. A sheet is data that came
// with the disc; it must not reach other files of the computer.
bool staysInTheSheetsFolder(const std::string& name) {
  if (name.front() == '/') return false;
  int depth = 0;
  size_t from = 0;
  while (from <= name.size()) {
    size_t slash = name.find('/', from);
    if (slash == std::string::npos) slash = name.size();
    const std::string part = name.substr(from, slash - from);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    from = slash + 1;
  }
  return true;
}

// Words of one line; a double-quoted word may hold spaces.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        error = "unterminated quoted name";
        return false;
      }
      word = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    words.push_back(word);
  }
  return true;
}

bool parseNumber(const std::string& s, uint32_t limit, uint32_t& value) {
  if (s.empty() || s.size() > 3) return false;
  value = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value <= limit;
}

// mm:ss:ff as frames; seconds below 60, frames below 75.
bool parseTime(const std::string& s, uint32_t& frames) {
  size_t a = s.find(':');
  size_t b = a == std::string::npos ? a : s.find(':', a + 1);
  if (b == std::string::npos) return false;
  uint32_t m, sec, f;
  if (!parseNumber(s.substr(0, a), 99, m) || !parseNumber(s.substr(a + 1, b - a - 1), 59, sec) ||
      !parseNumber(s.substr(b + 1), 74, f))
    return false;
  frames = cd::Msf{m, static_cast<uint8_t>(sec), static_cast<uint8_t>(f)}.frames();
  return true;
}

class Parser {
 public:
  support::Result<CueSheet> run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
      ++line_;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (line_ == 1 && raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
      // A sheet is text: control characters mean some other kind of file,
      // whose bytes must not end up in a message.
      for (char c : raw)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
          return fail("not a line of text (a CUE sheet is a text file)");
      std::vector<std::string> words;
      std::string why;
      if (!splitWords(raw, words, why)) return fail(why);
      if (words.empty()) continue;
      any_command_ = true;
      if (!command(words)) return fail(error_);
    }
    if (!finishTrack()) return fail(error_, track_line_);
    if (sheet_.files.empty()) return support::failure(any_command_ ? "the sheet names no FILE" : "the sheet is empty");
    for (const CueFile& f : sheet_.files)
      if (f.tracks.empty()) return fail("FILE \"" + shown(f.name) + "\" has no TRACK", f.line);
    return std::move(sheet_);
  }

 private:
  support::Failure fail(const std::string& why) { return fail(why, line_); }
  support::Failure fail(const std::string& why, int line) {
    return support::failure("line " + std::to_string(line) + ": " + why);
  }
  bool error(const std::string& why) {
    error_ = why;
    return false;
  }
  CueTrack* track() {
    if (sheet_.files.empty() || sheet_.files.back().tracks.empty() || !in_track_) return nullptr;
    return &sheet_.files.back().tracks.back();
  }

  bool command(const std::vector<std::string>& w) {
    const std::string key = upper(w[0]);
    if (key == "REM" || key == "TITLE" || key == "PERFORMER" || key == "SONGWRITER" || key == "CDTEXTFILE")
      return true;
    if (key == "CATALOG") return catalog(w);
    if (key == "FILE") return file(w);
    if (key == "TRACK") return newTrack(w);
    if (key == "FLAGS") return flags(w);
    if (key == "ISRC") return isrc(w);
    if (key == "PREGAP" || key == "POSTGAP") return gap(w, key == "PREGAP");
    if (key == "INDEX") return index(w);
    return error("unknown command " + shown(w[0]));
  }

  bool catalog(const std::vector<std::string>& w) {
    if (w.size() != 2 || w[1].size() != 13) return error("CATALOG needs 13 digits");
    for (char c : w[1])
      if (!std::isdigit(static_cast<unsigned char>(c))) return error("CATALOG needs 13 digits");
    if (!sheet_.catalog.empty()) return error("a second CATALOG");
    sheet_.catalog = w[1];
    return true;
  }

  bool file(const std::vector<std::string>& w) {
    if (w.size() != 3) return error("FILE needs a name and a type");
    if (upper(w[2]) != "BINARY") return error("file type " + shown(w[2]) + " is not supported (only BINARY)");
    if (w[1].empty()) return error("FILE with an empty name");
    if (!staysInTheSheetsFolder(w[1]))
      return error("FILE \"" + shown(w[1]) + "\" is outside the sheet's folder (its files lie in that folder or below)");
    if (!finishTrack()) return false;
    CueFile f;
    f.line = line_;
    f.name = w[1];
    sheet_.files.push_back(f);
    last_position_ = 0;  // index times count from the start of each file
    return true;
  }

  bool newTrack(const std::vector<std::string>& w) {
    if (sheet_.files.empty()) return error("TRACK before any FILE");
    if (w.size() != 3) return error("TRACK needs a number and a mode");
    uint32_t number;
    if (!parseNumber(w[1], 99, number) || number == 0) return error("track number " + shown(w[1]) + " is not 1-99");
    if (last_number_ && number != last_number_ + 1u)
      return error("track " + shown(w[1]) + " does not follow track " + std::to_string(last_number_));
    const std::string mode = upper(w[2]);
    CueTrack t;
    if (mode == "MODE1/2352") {
      t.mode = CueTrackMode::mode1Raw;
    } else if (mode == "MODE1/2048") {
      t.mode = CueTrackMode::mode1Cooked;
    } else if (mode == "AUDIO") {
      t.mode = CueTrackMode::audio;
    } else {
      return error("track mode " + shown(w[2]) + " is not supported (MODE1/2352, MODE1/2048 or AUDIO)");
    }
    if (!finishTrack()) return false;
    t.line = line_;
    t.number = static_cast<uint8_t>(number);
    last_number_ = number;
    sheet_.files.back().tracks.push_back(t);
    in_track_ = true;
    track_line_ = line_;
    seen_index_ = false;
    last_index_ = -1;
    return true;
  }

  bool flags(const std::vector<std::string>& w) {
    CueTrack* t = track();
    if (!t) return error("FLAGS outside a TRACK");
    if (seen_index_) return error("FLAGS after INDEX");
    for (size_t i = 1; i < w.size(); ++i) {
      const std::string f = upper(w[i]);
      if (f == "PRE") {
        t->control |= 0x1;
      } else if (f == "DCP") {
        t->control |= 0x2;
      } else if (f == "4CH") {
        t->control |= 0x8;
      } else if (f != "SCMS") {
        return error("unknown flag " + shown(w[i]));
      }
    }
    return true;
  }

  bool isrc(const std::vector<std::string>& w) {
    CueTrack* t = track();
    if (!t) return error("ISRC outside a TRACK");
    if (w.size() != 2 || w[1].size() != 12) return error("ISRC needs 12 characters");
    for (char c : w[1])
      if (!std::isalnum(static_cast<unsigned char>(c))) return error("ISRC needs 12 letters or digits");
    t->isrc = upper(w[1]);
    return true;
  }

  bool gap(const std::vector<std::string>& w, bool pregap) {
    CueTrack* t = track();
    const char* name = pregap ? "PREGAP" : "POSTGAP";
    if (!t) return error(std::string(name) + " outside a TRACK");
    uint32_t frames;
    if (w.size() != 2 || !parseTime(w[1], frames)) return error(std::string(name) + " needs a time mm:ss:ff");
    if (pregap) {
      if (seen_index_) return error("PREGAP after INDEX");
      t->pregapFrames = frames;
    } else {
      if (last_index_ < 1) return error("POSTGAP before INDEX 01");
      t->postgapFrames = frames;
    }
    return true;
  }

  bool index(const std::vector<std::string>& w) {
    CueTrack* t = track();
    if (!t) return error("INDEX outside a TRACK");
    uint32_t number, frames;
    if (w.size() != 3) return error("INDEX needs a number and a time");
    if (!parseNumber(w[1], 99, number)) return error("index number " + shown(w[1]) + " is not 0-99");
    if (!parseTime(w[2], frames)) return error("bad time " + shown(w[2]) + " (mm:ss:ff, seconds below 60, frames below 75)");
    if (static_cast<int>(number) <= last_index_) return error("INDEX " + w[1] + " out of order");
    if (number > 1 && last_index_ < 1) return error("INDEX " + w[1] + " before INDEX 01");
    if (frames < last_position_) return error("INDEX " + w[1] + " at " + w[2] + " goes back in the file");
    if (number == 0) t->index0 = frames;
    if (number == 1) t->index1 = frames;
    last_index_ = static_cast<int>(number);
    last_position_ = frames;
    seen_index_ = true;
    return true;
  }

  // Checks on a track once its lines are over.
  bool finishTrack() {
    if (!in_track_) return true;
    in_track_ = false;
    if (last_index_ < 1) {
      error_ = "track " + std::to_string(last_number_) + " has no INDEX 01";
      line_ = track_line_;
      return false;
    }
    return true;
  }

  CueSheet sheet_;
  std::string error_;
  bool any_command_ = false;
  int line_ = 0;
  int track_line_ = 0;
  uint32_t last_number_ = 0;
  bool in_track_ = false;
  bool seen_index_ = false;
  int last_index_ = -1;
  uint32_t last_position_ = 0;
};

}  // namespace

support::Result<CueSheet> parseCueSheet(const std::string& text) { return Parser().run(text); }

}  // namespace sim
