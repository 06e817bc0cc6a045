#include "tools/dos_boot/autoexec_bat.h"

#include "tools/dos_boot/dos_text.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace dosboot {

namespace {

// A GOTO loop would otherwise never end; start-up stops it after this many lines.
constexpr int kMaxLinesRun = 10000;
constexpr size_t kLabelChars = 8;  // COMMAND.COM compares the first eight

const std::set<std::string> kBuiltIn = {
    "BREAK", "CALL",  "CD",    "CHCP",  "CHDIR", "CLS",    "COPY",  "CTTY",   "DATE",  "DEL",   "DIR",
    "ERASE", "EXIT",  "FOR",   "IF",    "MD",    "MKDIR",  "PAUSE", "PROMPT", "RD",    "REM",   "REN",
    "RENAME", "RMDIR", "SHIFT", "TIME", "TYPE",  "VER",    "VERIFY", "VOL",   "LOADFIX", "TRUENAME",
};

// %NAME% from the environment (empty when unset), %% a percent sign, %0 to
// %9 the batch file's parameters (none at start-up).
std::string expand(const std::string& line, const Environment& env) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      out += line[i];
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
      ++i;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string::npos) {
        out += line.substr(i);
        break;
      }
      auto v = env.find(upper(line.substr(i + 1, close - i - 1)));
      if (v != env.end()) out += v->second;
      i = close;
    }
  }
  return out;
}

// A command word ends at a blank or at a character COMMAND.COM takes as a
// separator or a switch.
size_t wordEnd(const std::string& s, size_t from) {
  size_t i = from;
  while (i < s.size() && !isBlank(s[i]) && s[i] != '/' && s[i] != '=' && s[i] != ',' && s[i] != ';') ++i;
  return i;
}

std::string labelOf(const std::string& text) {
  std::string t = trimLeft(text);
  while (!t.empty() && t[0] == ':') t.erase(0, 1);
  t = upper(trim(t.substr(0, wordEnd(t, 0))));
  return t.substr(0, kLabelChars);
}

class Interpreter {
 public:
  Interpreter(std::vector<std::string> lines, Environment env) : lines_(std::move(lines)), env_(std::move(env)) {}

  std::vector<BatchStep> run() {
    int ran = 0;
    for (size_t at = 0; at < lines_.size(); ++at) {
      if (++ran > kMaxLinesRun) {
        show(static_cast<int>(at) + 1, "dos-boot: AUTOEXEC.BAT goes round in a loop; stopped after " +
                                           std::to_string(kMaxLinesRun) + " lines");
        break;
      }
      std::optional<size_t> next = runLine(at);
      if (next) {
        if (*next >= lines_.size()) break;
        at = *next;
      }
    }
    return std::move(steps_);
  }

 private:
  void show(int line, const std::string& text) { steps_.push_back({BatchStep::Kind::show, line, text, "", "", ""}); }

  // Runs one line; a jump answers the index of the label line (or past the
  // end, to stop).
  std::optional<size_t> runLine(size_t at) {
    const int number = static_cast<int>(at) + 1;
    std::string text = trimLeft(lines_[at]);
    if (!text.empty() && text[0] == ':') return std::nullopt;  // a label
    bool quiet = false;
    while (!text.empty() && text[0] == '@') {
      quiet = true;
      text = trimLeft(text.substr(1));
    }
    text = expand(text, env_);
    if (trim(text).empty()) return std::nullopt;
    if (echo_ && !quiet) show(number, std::string(kBootPrompt) + text);

    const std::string word = upper(text.substr(0, wordEnd(text, 0)));
    // ECHO takes any one separator: "ECHO.", "ECHO:" print what follows.
    if (word.rfind("ECHO", 0) == 0 && (word.size() == 4 || word[4] == '.' || word[4] == ':')) {
      echoCommand(number, text.substr(4));
      return std::nullopt;
    }
    std::string rest = text.substr(word.size());
    if (word == "GOTO") return gotoLabel(number, rest);
    if (word == "SET") {
      setCommand(rest);
      return std::nullopt;
    }
    if (word == "PATH") {
      std::string v = trim(rest);
      while (!v.empty() && (v[0] == '=' || isBlank(v[0]))) v.erase(0, 1);
      if (!v.empty()) env_["PATH"] = v == ";" ? "" : v;
      return std::nullopt;
    }
    if (word == "LH" || word == "LOADHIGH") {
      programStep(number, skipHighSwitches(rest));
      return std::nullopt;
    }
    // A drive change ("A:") and COMMAND.COM's own commands start no program.
    if (kBuiltIn.count(word) || (word.size() == 2 && word[1] == ':')) return std::nullopt;
    programStep(number, text);
    return std::nullopt;
  }

  void echoCommand(int number, const std::string& after) {
    std::string arg = after;
    if (!arg.empty() && (arg[0] == '.' || arg[0] == ':')) {
      show(number, arg.substr(1));
      return;
    }
    std::string t = trim(arg);
    if (t.empty()) {
      show(number, echo_ ? "ECHO is on" : "ECHO is off");
    } else if (upper(t) == "OFF") {
      echo_ = false;
    } else if (upper(t) == "ON") {
      echo_ = true;
    } else {
      show(number, arg.substr(1));  // only the one separator goes
    }
  }

  std::optional<size_t> gotoLabel(int number, const std::string& rest) {
    std::string want = labelOf(rest);
    for (size_t i = 0; i < lines_.size(); ++i) {
      std::string t = trimLeft(lines_[i]);
      if (!t.empty() && t[0] == ':' && labelOf(t) == want) return i;
    }
    show(number, "Label not found");
    return lines_.size();
  }

  void setCommand(const std::string& rest) {
    std::string t = trimLeft(rest);
    size_t eq = t.find('=');
    if (eq == std::string::npos) return;
    std::string name = upper(trim(t.substr(0, eq)));
    std::string value = t.substr(eq + 1);
    if (name.empty()) return;
    if (value.empty()) {
      env_.erase(name);
    } else {
      env_[name] = value;
    }
  }

  // LH's /L:region,... and /S come before the program.
  static std::string skipHighSwitches(const std::string& rest) {
    std::string t = trimLeft(rest);
    while (!t.empty() && t[0] == '/') {
      size_t end = 1;
      while (end < t.size() && !isBlank(t[end])) ++end;
      t = trimLeft(t.substr(end));
    }
    return t;
  }

  void programStep(int number, const std::string& text) {
    size_t end = wordEnd(text, 0);
    if (end == 0) return;
    BatchStep step;
    step.kind = BatchStep::Kind::program;
    step.line = number;
    step.program = text.substr(0, end);
    step.arguments = text.substr(end);
    auto p = env_.find("PATH");
    if (p != env_.end()) step.path = p->second;
    steps_.push_back(step);
  }

  std::vector<std::string> lines_;
  Environment env_;
  bool echo_ = true;
  std::vector<BatchStep> steps_;
};

}  // namespace

std::vector<BatchStep> runBatch(std::string_view text, Environment environment) {
  return Interpreter(dosLines(text), std::move(environment)).run();
}

bool namesProgram(const std::string& program, const std::string& fileName) {
  size_t slash = program.find_last_of("\\:");
  std::string name = upper(slash == std::string::npos ? program : program.substr(slash + 1));
  std::string want = upper(fileName);
  if (name.empty() || want.empty()) return false;
  if (name == want) return true;
  size_t dot = want.find('.');
  return name.find('.') == std::string::npos && dot != std::string::npos && name == want.substr(0, dot);
}

}  // namespace dosboot
