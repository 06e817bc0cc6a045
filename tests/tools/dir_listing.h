// A directory as DOS's DIR shows it and as isoinfo lists it, reduced to the
// same form (name, and size or -1 for a directory), so that the two can be
// compared.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "tests/support/run_program.h"

namespace dirlisting {

// Name (NAME.EXT), and size or -1 for a directory.
using Listing = std::map<std::string, long>;

// The entries of DIR's output: the lines between the heading and the totals.
inline Listing dirEntries(const std::string& screen) {
  Listing out;
  std::istringstream in(screen);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 38 || line[0] == ' ' || line[8] != ' ') continue;  // not an entry
    std::string base = line.substr(0, 8), ext = line.substr(9, 3);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    const std::string size = line.substr(12, 10);
    const bool dir = size.find("<DIR>") != std::string::npos;
    out[ext.empty() ? base : base + "." + ext] = dir ? -1 : std::stol(size);
  }
  return out;
}

// The root directory as `isoinfo -l` lists it: "d---------  ... SIZE date [ extent ]  NAME;1".
inline Listing isoinfoRoot(const std::string& image) {
  Listing out;
  std::istringstream lines(test_support::runProgram("isoinfo -l -i " + test_support::quoted(image)).out);
  bool inRoot = false;
  for (std::string line; std::getline(lines, line);) {
    line += '\n';
    if (line.rfind("Directory listing of ", 0) == 0) {
      inRoot = line.find("Directory listing of /\n") == 0 || line == "Directory listing of / \n";
      continue;
    }
    const size_t bracket = line.find("]  ");
    if (!inRoot || bracket == std::string::npos) continue;
    std::string name = line.substr(bracket + 3);
    name = name.substr(0, name.find_first_of(" \n"));
    name = name.substr(0, name.find(';'));
    if (name == "." || name == ".." || name.empty()) continue;
    std::istringstream fields(line.substr(0, line.find('[')));
    std::string perms, links, uid, gid, size;
    fields >> perms >> links >> uid >> gid >> size;
    out[name] = perms[0] == 'd' ? -1 : std::stol(size);
  }
  return out;
}

}  // namespace dirlisting
