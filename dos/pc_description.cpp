/*
 * Turns a TOML text into the `PcDescription` that a simulated PC is built from.
 * `loadPcDescription` reads the file and derives the folder that relative paths start from,
 * `parsePcDescription` parses the text, and a `Reader` walks the tables and fills the description.
 * Each reading step returns false at the first problem, and the message kept in the reader becomes
 * the error of the whole parse. Rules that span several tables, such as drives against LASTDRIVE,
 * are checked after the tables are read. A key that is absent leaves its default in place.
 */
#include "dos/pc_description.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "sim/devices/interface_card.h"

namespace dos {

// Translates the description's card into the simulator's terms; an access that is neither direct
// nor the first indexed layout becomes the second indexed layout.
sim::CardConfig cardConfig(const CardDescription& card) {
  sim::CardConfig c;
  c.basePort = card.port;
  c.accessMode = card.access == CardAccess::direct               ? sim::AccessMode::direct
                 : card.access == CardAccess::indexedFirstLayout ? sim::AccessMode::indexedFirst
                                                                 : sim::AccessMode::indexedSecond;
  c.addressBits = card.address_bits;
  c.dmaChannel = card.dma_channel;
  return c;
}

// Asks the simulator which ports the card decodes, so that `noClash` judges by the same rule as
// the simulated card.
std::vector<uint16_t> cardBases(const CardDescription& card) { return sim::decodedBases(cardConfig(card)); }

namespace {

// Values are written straight into the caller's description, so after a failure it may be half
// filled; `parsePcDescription` then returns the error and drops it.
struct Reader {
  std::string error;

  // The first message wins, so a later failure cannot cover up the cause. It returns false so that
  // callers can report and leave in one statement.
  bool fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }

  // Refuses keys outside the list, so that a misspelt name is reported instead of silently leaving
  // the default in force.
  bool onlyKeys(const toml::table& table, const std::string& where, std::set<std::string> known) {
    for (auto&& [key, value] : table) {
      (void)value;
      if (known.count(std::string(key.str())) == 0)
        return fail(where + ": unknown key '" + std::string(key.str()) + "'");
    }
    return true;
  }

  // A drive letter given as "C" (or "c", or "C:").
  bool letter(const toml::node& node, const std::string& where, uint8_t& out) {
    auto text = node.value<std::string>();
    if (!text || text->empty() || text->size() > 2 || !std::isalpha(static_cast<unsigned char>((*text)[0])) ||
        (text->size() == 2 && (*text)[1] != ':'))
      return fail(where + ": expected a drive letter such as \"C\"");
    // The result counts from zero: "A" gives 0, and "c" and "C:" both give 2.
    out = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>((*text)[0])) - 'A');
    return true;
  }

  // The bounds must fit in `T`, because the cast at the end does not check again. `out` is left
  // unchanged on failure.
  template <typename T>
  bool integer(const toml::node& node, const std::string& where, int64_t low, int64_t high, T& out) {
    // Only an integer node: toml++ would convert a float itself, and one
    // beyond the range of int64_t has no value there (undefined behaviour).
    const toml::value<int64_t>* number = node.as_integer();
    const std::optional<int64_t> v = number ? std::optional<int64_t>(number->get()) : std::nullopt;
    if (!v || *v < low || *v > high)
      return fail(where + ": expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    out = static_cast<T>(*v);
    return true;
  }

  // Written as DOS versions are: "3.3" is 3.30, as function 30h answers it.
  bool version(const toml::node& node, DosVersion& out) {
    auto text = node.value<std::string>();
    const char* why = "dos.version: expected \"major.minor\", such as \"5.0\" or \"3.30\"";
    if (!text) return fail(why);
    size_t dot = text->find('.');
    // Without a dot the whole text is the major part and the minor part stays empty, which the
    // digit check refuses: "5" is an error, "5.0" is not.
    std::string major = text->substr(0, dot);
    std::string minor = dot == std::string::npos ? "" : text->substr(dot + 1);
    auto digits = [](const std::string& s) {
      // The limit of two digits also keeps stoi from throwing on text that is too long or not a
      // number.
      return !s.empty() && s.size() <= 2 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(major) || !digits(minor)) return fail(why);
    int major_value = std::stoi(major);
    // A single minor digit counts tens: "3.3" and "3.30" both give 30, while "3.05" gives 5.
    int minor_value = std::stoi(minor) * (minor.size() == 1 ? 10 : 1);
    if (major_value < 2 || major_value > 7) return fail(why);
    out.major = static_cast<uint8_t>(major_value);
    out.minor = static_cast<uint8_t>(minor_value);
    return true;
  }

  bool drive(const toml::table& table, const std::string& where, const std::string& base_dir,
             DriveDescription& out) {
    if (!onlyKeys(table, where,
                  {"folder", "free_bytes", "total_bytes", "not_ready", "failing_reads", "reads_before_failure",
                   "failing_writes", "writes_before_failure", "critical_error"}))
      return false;
    // Naming a drive's table is enough to put the drive in use, even if the table is empty.
    out.in_use = true;
    if (auto folder = table["folder"]) {
      auto text = folder.value<std::string>();
      if (!text || text->empty()) return fail(where + ".folder: expected a folder name");
      // A relative folder starts at the description's own folder, not at the working directory:
      // "c_drive" in a description under "pcs" is "pcs/c_drive".
      std::string path = (*text)[0] == '/' ? *text : base_dir + "/" + *text;
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(where + ".folder: '" + path + "' is not a folder");
      char real[4096];
      // Stores an absolute path with links resolved, so the drive keeps its folder if the program
      // changes its working directory later.
      if (::realpath(path.c_str(), real) == nullptr) return fail(where + ".folder: cannot resolve '" + path + "'");
      out.host_folder = real;
    }
    const int64_t kMaxBytes = int64_t{1} << 50;
    // Goes through a local value because an absent size differs from 0: 0 is a full disk, while no
    // entry leaves the figure to the host's file system.
    if (auto n = table["free_bytes"]) {
      uint64_t v = 0;
      if (!integer(*n.node(), where + ".free_bytes", 0, kMaxBytes, v)) return false;
      out.free_bytes = v;
    }
    if (auto n = table["total_bytes"]) {
      uint64_t v = 0;
      if (!integer(*n.node(), where + ".total_bytes", 0, kMaxBytes, v)) return false;
      out.total_bytes = v;
    }
    if (auto n = table["not_ready"]) {
      auto v = n.value_exact<bool>();
      if (!v) return fail(where + ".not_ready: expected true or false");
      out.faults.not_ready = *v;
    }
    // The counters work together: a drive first lets `reads_before_failure` reads pass and then
    // fails `failing_reads` of them. Without failing reads the first number has no effect. The
    // pair for writes works alike.
    if (auto n = table["failing_reads"])
      if (!integer(*n.node(), where + ".failing_reads", 0, 1000000, out.faults.failing_reads)) return false;
    if (auto n = table["reads_before_failure"])
      if (!integer(*n.node(), where + ".reads_before_failure", 0, 1000000, out.faults.reads_before_failure))
        return false;
    if (auto n = table["failing_writes"])
      if (!integer(*n.node(), where + ".failing_writes", 0, 1000000, out.faults.failing_writes)) return false;
    if (auto n = table["writes_before_failure"])
      if (!integer(*n.node(), where + ".writes_before_failure", 0, 1000000, out.faults.writes_before_failure))
        return false;
    if (auto n = table["critical_error"])
      if (!integer(*n.node(), where + ".critical_error", 0, 15, out.faults.critical_error)) return false;
    return true;
  }

  // Each key is optional, and what is not given keeps the default of `CardDescription`.
  bool card(const toml::table& table, const std::string& where, CardDescription& out) {
    if (!onlyKeys(table, where, {"port", "mode", "address_bits", "drive", "dma"})) return false;
    if (auto n = table["port"]) {
      // A card takes a group of four ports, and FFFCh is the last base whose group still ends
      // within the 16-bit port range.
      if (!integer(*n.node(), where + ".port", 0, 0xFFFC, out.port)) return false;
      if (out.port % 4 != 0) return fail(where + ".port: the base port is a multiple of 4");
    }
    if (auto n = table["mode"]) {
      auto mode = n.value<std::string>();
      if (mode && *mode == "S") out.access = CardAccess::direct;
      else if (mode && *mode == "P1") out.access = CardAccess::indexedFirstLayout;
      else if (mode && *mode == "P2") out.access = CardAccess::indexedSecondLayout;
      else return fail(where + ".mode: expected \"S\" (direct), \"P1\" or \"P2\" (indexed)");
    }
    if (auto n = table["address_bits"]) {
      // Exactly an integer: toml++ would convert a float (see integer()).
      auto bits = n.value_exact<int64_t>();
      if (!bits || (*bits != 10 && *bits != 16)) return fail(where + ".address_bits: expected 10 or 16");
      out.address_bits = static_cast<int>(*bits);
    }
    if (auto n = table["dma"]) {
      auto channel = n.value_exact<int64_t>();
      // Channel 4 cascades the first controller into the second: no card has it.
      if (!channel || *channel < 0 || *channel > 7 || *channel == 4)
        return fail(where + ".dma: expected a DMA channel 0-3 or 5-7");
      out.dma_channel = static_cast<int>(*channel);
    }
    if (auto n = table["drive"]) {
      // Accepts a real true or false; a number is refused here, not converted.
      auto v = n.value_exact<bool>();
      if (!v) return fail(where + ".drive: expected true or false");
      out.drive_answers = *v;
    }
    return true;
  }

  // Two cards answering at one port would fight over the bus; no PC works so.
  bool noClash(const std::vector<CardDescription>& cards) {
    // One entry for each group of four ports, 16384 in all, holding the index of the card that
    // answers there or -1. A base of 300h falls in entry C0h.
    std::vector<int> owner(0x10000 / 4, -1);
    for (size_t i = 0; i < cards.size(); ++i) {
      // Every base a card answers at is claimed, not just its configured port, so two cards with
      // different ports can still clash. The message names both ports and the shared base.
      for (uint16_t base : cardBases(cards[i])) {
        int& o = owner[base / 4];
        if (o >= 0) {
          char why[160];
          std::snprintf(why, sizeof why, "cards: the card at %03Xh and the card at %03Xh both answer at %03Xh",
                        cards[o].port, cards[i].port, base);
          return fail(why);
        }
        o = static_cast<int>(i);
      }
    }
    return true;
  }

  // Reads `dos` first, then the drives and cards, and checks last what needs them together. The
  // order of the tables in the text makes no difference.
  bool description(const toml::table& root, const std::string& base_dir, PcDescription& pc) {
    if (!onlyKeys(root, "description", {"dos", "drives", "card", "cards"})) return false;
    // These record whether the text gave a value: a given one is checked against the drives, a
    // missing one is worked out from them.
    bool lastdrive_given = false;
    bool current_given = false;
    std::vector<uint8_t> extra_in_use;
    if (auto node = root["dos"]) {
      const toml::table* t = node.as_table();
      if (t == nullptr) return fail("dos: expected a table");
      if (!onlyKeys(*t, "dos", {"version", "lastdrive", "in_use", "current_drive", "program", "real_time_waits"})) return false;
      if (auto n = (*t)["version"]; n && !version(*n.node(), pc.version)) return false;
      if (auto n = (*t)["lastdrive"]) {
        uint8_t d = 0;
        if (!letter(*n.node(), "dos.lastdrive", d)) return false;
        // A count, not a letter: LASTDRIVE "E" is index 4 and makes 5 drives.
        pc.lastdrive_count = static_cast<uint8_t>(d + 1);
        lastdrive_given = true;
      }
      if (auto n = (*t)["current_drive"]) {
        if (!letter(*n.node(), "dos.current_drive", pc.current_drive)) return false;
        current_given = true;
      }
      if (auto n = (*t)["in_use"]) {
        const toml::array* a = n.as_array();
        if (a == nullptr) return fail("dos.in_use: expected a list of drive letters");
        for (const toml::node& item : *a) {
          uint8_t d = 0;
          if (!letter(item, "dos.in_use", d)) return false;
          extra_in_use.push_back(d);
        }
      }
      if (auto n = (*t)["real_time_waits"]) {
        auto v = n.value_exact<bool>();
        if (!v) return fail("dos.real_time_waits: expected true or false");
        pc.real_time_waits = *v;
      }
      if (auto n = (*t)["program"]) {
        auto text = n.value<std::string>();
        // Checks just the length and the colon after the drive letter; whether the program exists
        // is not looked at.
        if (!text || text->size() < 3 || (*text)[1] != ':') return fail("dos.program: expected a DOS path such as \"A:\\\\INSTALL.EXE\"");
        pc.program_path = *text;
      }
    }
    if (auto node = root["drives"]) {
      const toml::table* t = node.as_table();
      if (t == nullptr) return fail("drives: expected a table of drive letters");
      for (auto&& [key, value] : *t) {
        std::string name(key.str());
        const toml::table* dt = value.as_table();
        if (name.size() != 1 || !std::isalpha(static_cast<unsigned char>(name[0])) || dt == nullptr)
          return fail("drives." + name + ": expected a table named by a drive letter, such as [drives.C]");
        // The key itself is the letter, in either case, and must be exactly one character, so "C:"
        // is refused here although `letter` accepts it elsewhere.
        uint8_t d = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[0])) - 'A');
        if (!drive(*dt, "drives." + name, base_dir, pc.drive(d))) return false;
      }
    }
    // Drives listed here without a table of their own have no folder. They count for LASTDRIVE and
    // can be the current drive, but calls that take a path on them answer path not found.
    for (uint8_t d : extra_in_use) pc.drive(d).in_use = true;
    // A single `card` and a list of `cards` may both be given; the single one comes first in the
    // result.
    if (auto node = root["card"]) {
      const toml::table* t = node.as_table();
      if (t == nullptr) return fail("card: expected a table");
      CardDescription c;
      if (!card(*t, "card", c)) return false;
      pc.cards.push_back(c);
    }
    if (auto node = root["cards"]) {
      const toml::array* a = node.as_array();
      if (a == nullptr) return fail("cards: expected tables written [[cards]]");
      for (size_t i = 0; i < a->size(); ++i) {
        // The index counts from 0 and appears in messages, so the second table is "cards[1]".
        const std::string where = "cards[" + std::to_string(i) + "]";
        const toml::table* t = (*a)[i].as_table();
        if (t == nullptr) return fail(where + ": expected a table written [[cards]]");
        CardDescription c;
        if (!card(*t, where, c)) return false;
        pc.cards.push_back(c);
      }
    }
    if (!noClash(pc.cards)) return false;

    int highest = -1;
    for (int d = 0; d < 26; ++d)
      if (pc.drive(static_cast<uint8_t>(d)).in_use) highest = d;
    // Without a given value LASTDRIVE is E:, or the highest drive in use if that lies beyond: C:
    // alone gives 5, G: gives 7, and no drives at all gives 5.
    if (!lastdrive_given) pc.lastdrive_count = static_cast<uint8_t>(std::max(5, highest + 1));
    // DOS never hands out a letter past LASTDRIVE, so such a PC cannot exist.
    if (highest + 1 > pc.lastdrive_count)
      return fail(std::string("dos.lastdrive: drive ") + char('A' + highest) + ": lies beyond LASTDRIVE=" +
                  char('A' + pc.lastdrive_count - 1));
    // Checked after the drives and the `in_use` list are in place, since either can put the chosen
    // drive in use.
    if (current_given && !pc.drive(pc.current_drive).in_use)
      return fail(std::string("dos.current_drive: drive ") + char('A' + pc.current_drive) + ": is not in use");
    if (!current_given) {
      // The default is C: if it is in use, otherwise the first drive that is, and A: when there is
      // none. With A: and C: in use, A: is passed over because C: exists.
      pc.current_drive = 0;
      for (uint8_t d = 0; d < 26; ++d) {
        if (pc.drive(d).in_use && (d == 2 || !pc.drive(2).in_use)) {
          pc.current_drive = d;
          break;
        }
      }
    }
    return true;
  }
};

}  // namespace

// toml++ reports a syntax error by throwing; it is caught here and returned as a failure with its
// line number, so callers handle syntax and content errors alike.
support::Result<PcDescription> parsePcDescription(std::string_view toml_text, const std::string& base_dir) {
  toml::table root;
  try {
    root = toml::parse(toml_text);
  } catch (const toml::parse_error& e) {
    std::ostringstream why;
    why << "line " << e.source().begin.line << ": " << e.description();
    return support::failure(why.str());
  }
  PcDescription pc;
  Reader reader;
  if (!reader.description(root, base_dir, pc)) return support::failure(reader.error);
  return pc;
}

// The error of the parse gets the file's name in front, and a successful result remembers the file
// it came from.
support::Result<PcDescription> loadPcDescription(const std::string& host_path) {
  struct stat st;
  // A path that cannot be examined passes this test and is then reported by the failed open below.
  if (::stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    // A folder opens as a file of no text, which would describe an empty PC.
    return support::failure(host_path + " is a folder, not a description file");
  }
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return support::failure("cannot read '" + host_path + "'");
  std::ostringstream text;
  text << in.rdbuf();
  std::string base = host_path;
  size_t slash = base.rfind('/');
  // "pcs/a.toml" gives "pcs", "a.toml" gives ".", and "/a.toml" gives "/", where cutting at the
  // slash would leave an empty name.
  base = slash == std::string::npos ? std::string(".") : base.substr(0, slash == 0 ? 1 : slash);
  support::Result<PcDescription> r = parsePcDescription(text.str(), base);
  if (!r.ok()) return support::failure(host_path + ": " + r.error());
  r->source_file = host_path;
  return r;
}

}  // namespace dos
