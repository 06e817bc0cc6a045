// DOS errors in test output and host messages: the number and its meaning.
#include <ostream>

#include "dos/dos_error.h"

namespace dos {

std::ostream& operator<<(std::ostream& os, DosError e) {
  return os << static_cast<int>(e) << " (" << describe(e) << ")";
}

}  // namespace dos
