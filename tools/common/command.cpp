#include "tools/common/command.h"

#include <sstream>

#include "tools/common/hex_text.h"

namespace tools {

CommandResult CommandResult::refused(const std::string& what, uint16_t status) {
  return notDone(what + " (" + statusText(status) + ": " + statusMeaning(status) + ")");
}

Words splitWords(const std::string& line) {
  Words words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

}  // namespace tools
