// One key from the PC's keyboard as DOS's character input without echo
// gives it (int 21h, function 08h): the key itself, with no Enter after it.
// On the host the keyboard is standard input; a terminal's line editing is
// off while the key is read.
#pragma once

namespace dos {

// The key's character, or -1 when there is no more input.
int readKey();

}  // namespace dos
