#include "tools/common/command.h"

#include <sstream>

namespace tools {

Words splitWords(const std::string& line) {
  Words words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace tools
