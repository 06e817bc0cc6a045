#include "tools/dos_boot/config_sys.h"

#include "tools/dos_boot/dos_text.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace dosboot {

namespace {

// The commands of DOS 6's CONFIG.SYS; earlier versions know fewer, which
// changes nothing here.
const std::set<std::string> kKnownCommands = {
    "BREAK",   "BUFFERS",  "COUNTRY",   "DEVICE",      "DEVICEHIGH", "DOS",     "DRIVPARM", "FCBS",
    "FILES",   "INCLUDE",  "INSTALL",   "INSTALLHIGH", "LASTDRIVE",  "MENUCOLOR", "MENUDEFAULT", "MENUITEM",
    "NUMLOCK", "REM",      "SET",       "SHELL",       "STACKS",     "SUBMENU", "SWITCHES",
};

struct RawLine {
  int number = 0;
  std::string text;
  std::string block;  // upper case; empty before the first block
};

std::vector<RawLine> splitLines(std::string_view text) {
  std::vector<RawLine> lines;
  std::string block;
  int number = 0;
  for (const std::string& line : dosLines(text)) {
    ++number;
    std::string t = trim(line);
    if (!t.empty() && t[0] == '[') {
      size_t close = t.find(']');
      block = upper(trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      continue;
    }
    lines.push_back({number, line, block});
  }
  return lines;
}

// NAME, an optional "?" (DOS 6 asks before running such a line), then
// blanks or "=" before the value.
void splitCommand(const std::string& text, std::string& name, std::string& value) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  size_t start = i;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
  name = upper(text.substr(start, i - start));
  if (i < text.size() && text[i] == '?') ++i;
  while (i < text.size() && (isBlank(text[i]) || text[i] == '=')) ++i;
  value = trim(text.substr(i));
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// DEVICEHIGH's own switches come before the driver's path: /L:region,...
// and /S (DOS 6), or SIZE=hex (DOS 5).
std::string takeHighSwitches(std::string value, std::vector<std::string>& switches) {
  size_t i = 0;
  while (true) {
    while (i < value.size() && (isBlank(value[i]) || value[i] == '=')) ++i;
    if (i < value.size() && value[i] == '/') {
      size_t end = i;
      while (end < value.size() && !isBlank(value[end]) && value[end] != '=') ++end;
      switches.push_back(value.substr(i, end - i));
      i = end;
      continue;
    }
    if (startsWithNoCase(std::string_view(value).substr(i), "SIZE")) {
      size_t j = i + 4;
      while (j < value.size() && isBlank(value[j])) ++j;
      if (j < value.size() && value[j] == '=') {
        ++j;
        while (j < value.size() && isBlank(value[j])) ++j;
        size_t digits = j;
        while (j < value.size() && std::isxdigit(static_cast<unsigned char>(value[j]))) ++j;
        switches.push_back("SIZE=" + value.substr(digits, j - digits));
        i = j;
        continue;
      }
    }
    break;
  }
  return value.substr(i);
}

// A file name ends where DOS ends it: at a blank, a tab or a switch.
std::string firstPath(const std::string& text) {
  size_t end = 0;
  while (end < text.size() && !isBlank(text[end]) && text[end] != '/') ++end;
  return text.substr(0, end);
}

ConfigLine parseLine(const RawLine& raw) {
  ConfigLine line;
  line.number = raw.number;
  splitCommand(raw.text, line.command, line.value);
  if (kKnownCommands.count(line.command) == 0) {
    line.kind = ConfigKind::unrecognized;
    return line;
  }
  if (line.command == "DEVICE" || line.command == "DEVICEHIGH") {
    line.deviceText = line.command == "DEVICEHIGH" ? takeHighSwitches(line.value, line.highSwitches) : line.value;
    line.path = firstPath(line.deviceText);
    line.kind = line.path.empty() ? ConfigKind::badValue : ConfigKind::device;
  } else if (line.command == "LASTDRIVE") {
    const std::string& v = line.value;
    bool letter = !v.empty() && std::isalpha(static_cast<unsigned char>(v[0])) && (v.size() == 1 || v == std::string(1, v[0]) + ":");
    line.kind = letter ? ConfigKind::lastdrive : ConfigKind::badValue;
    if (letter) line.lastdrive = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
  } else {
    line.kind = ConfigKind::passedOver;
  }
  return line;
}

bool isComment(const std::string& text) {
  std::string t = trim(text);
  if (t.empty() || t[0] == ';') return true;
  std::string name, value;
  splitCommand(t, name, value);
  return name == "REM";
}

// "name[,rest]" of menuitem= and menudefault=.
void splitComma(const std::string& value, std::string& first, std::string& rest) {
  size_t comma = value.find(',');
  first = trim(value.substr(0, comma));
  rest = comma == std::string::npos ? "" : trim(value.substr(comma + 1));
}

std::optional<StartupMenu> readMenu(const std::vector<RawLine>& raw) {
  bool any = std::any_of(raw.begin(), raw.end(), [](const RawLine& l) { return l.block == "MENU"; });
  if (!any) return std::nullopt;
  StartupMenu menu;
  for (const RawLine& l : raw) {
    if (l.block != "MENU" || isComment(l.text)) continue;
    std::string name, value, first, rest;
    splitCommand(l.text, name, value);
    splitComma(value, first, rest);
    if (name == "MENUITEM" && !first.empty()) {
      menu.items.push_back({first, rest.empty() ? first : rest});
    } else if (name == "MENUDEFAULT" && !first.empty()) {
      menu.defaultBlock = first;
      if (!rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        menu.timeoutSeconds = std::min(90, std::stoi(rest.substr(0, 3)));
    }
  }
  if (menu.defaultBlock.empty() && !menu.items.empty()) menu.defaultBlock = menu.items.front().block;
  return menu;
}

class Planner {
 public:
  Planner(const std::vector<RawLine>& raw, ConfigPlan& plan) : raw_(raw), plan_(plan) {}

  void runBlock(const std::string& block, const std::set<std::string>& blocks) {
    running_.push_back(block);
    for (const RawLine& l : raw_) {
      if (l.block == block) runLine(l, blocks);
    }
    running_.pop_back();
  }

  void runTop(const std::string& chosen, const std::set<std::string>& blocks) {
    for (const RawLine& l : raw_) {
      if (l.block.empty() || l.block == "COMMON" || (!chosen.empty() && l.block == chosen)) {
        running_.push_back(l.block);
        runLine(l, blocks);
        running_.pop_back();
      }
    }
  }

 private:
  void runLine(const RawLine& l, const std::set<std::string>& blocks) {
    if (isComment(l.text)) return;
    ConfigLine line = parseLine(l);
    if (line.command == "INCLUDE") {
      std::string target = upper(line.value);
      bool loops = std::find(running_.begin(), running_.end(), target) != running_.end();
      if (target.empty() || target == "MENU" || blocks.count(target) == 0 || loops) {
        line.kind = ConfigKind::badValue;
        plan_.lines.push_back(line);
        return;
      }
      runBlock(target, blocks);
      return;
    }
    plan_.lines.push_back(line);
  }

  const std::vector<RawLine>& raw_;
  ConfigPlan& plan_;
  std::vector<std::string> running_;
};

}  // namespace

support::Result<ConfigPlan> planConfig(std::string_view text, const std::string& chosen) {
  ConfigPlan plan;
  std::vector<RawLine> raw = splitLines(text);
  std::set<std::string> blocks;
  for (const RawLine& l : raw) blocks.insert(l.block);
  plan.menu = readMenu(raw);

  if (plan.menu) {
    std::string want = upper(chosen.empty() ? plan.menu->defaultBlock : chosen);
    for (size_t i = 0; i < plan.menu->items.size(); ++i) {
      if (upper(plan.menu->items[i].block) == want) {
        plan.block = plan.menu->items[i].block;
        plan.choice = static_cast<int>(i) + 1;
        break;
      }
    }
    // A default that names no item falls back to the first, as DOS does.
    if (plan.choice == 0 && chosen.empty() && !plan.menu->items.empty()) {
      plan.block = plan.menu->items.front().block;
      plan.choice = 1;
    }
    if (plan.choice == 0 && !chosen.empty()) {
      std::string error = "CONFIG.SYS's startup menu has no item " + chosen + "; it offers";
      for (const MenuItem& item : plan.menu->items) error += " " + item.block;
      if (plan.menu->items.empty()) error += " none";
      return support::failure(error);
    }
  } else if (!chosen.empty()) {
    return support::failure("CONFIG.SYS has no startup menu ([menu] block) to choose " + chosen + " from");
  }
  Planner(raw, plan).runTop(upper(plan.block), blocks);
  return plan;
}

std::string configVariable(const ConfigPlan& plan) { return plan.block; }

}  // namespace dosboot
