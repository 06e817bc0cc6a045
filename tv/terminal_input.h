// Turning what a terminal sends into PC key events: curses key codes and
// characters, ESC followed by a key as that key with Alt, and Unicode
// characters as their code page 437 bytes. Kept apart from the terminal so
// that tests can feed it.
#pragma once

#include <functional>

#include "tv/event.h"

// One read from the terminal: isKeyCode says whether key is a curses key
// code (KEY_UP...) or a character. ok false: nothing came in time.
struct TerminalKey {
  bool ok = false;
  bool isKeyCode = false;
  unsigned key = 0;
};

// Translate `first`; after an ESC, `next` is asked for the key that may
// follow at once. A second ESC is not part of the first one's key (Escape
// pressed twice quickly, or read late while the program was busy): it goes
// back through `putBack` to start the next key. False when the input means
// no event.
bool translateTerminalKey(const TerminalKey& first, const std::function<TerminalKey()>& next,
                          const std::function<void(const TerminalKey&)>& putBack, TEvent& event);

// Curses colours for a text-mode attribute: foreground and background
// colour numbers, and whether bold stands in for a bright foreground.
struct TerminalColour {
  short fg = 7;
  short bg = 0;
  bool bold = false;
};
// manyColours: the terminal has 16 colours (bright ones are 8..15).
TerminalColour terminalColour(uint8_t attr, bool manyColours);
