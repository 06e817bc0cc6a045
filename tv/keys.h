// Key codes as the PC BIOS keyboard service reports them: scan code in the
// high byte, character in the low byte (0 for Alt and function keys). The
// framework's views compare against these; back ends translate into them.
#pragma once

#include <stdint.h>

constexpr uint16_t kbNoKey = 0x0000;

constexpr uint16_t kbEsc = 0x011B, kbBack = 0x0E08, kbTab = 0x0F09, kbShiftTab = 0x0F00,
                   kbEnter = 0x1C0D, kbSpace = 0x3920;
constexpr uint16_t kbUp = 0x4800, kbDown = 0x5000, kbLeft = 0x4B00, kbRight = 0x4D00,
                   kbHome = 0x4700, kbEnd = 0x4F00, kbPgUp = 0x4900, kbPgDn = 0x5100,
                   kbIns = 0x5200, kbDel = 0x5300;
constexpr uint16_t kbCtrlLeft = 0x7300, kbCtrlRight = 0x7400;

constexpr uint16_t kbF1 = 0x3B00, kbF2 = 0x3C00, kbF3 = 0x3D00, kbF4 = 0x3E00, kbF5 = 0x3F00,
                   kbF6 = 0x4000, kbF7 = 0x4100, kbF8 = 0x4200, kbF9 = 0x4300, kbF10 = 0x4400;
constexpr uint16_t kbAltF1 = 0x6800, kbAltF2 = 0x6900, kbAltF3 = 0x6A00, kbAltF4 = 0x6B00,
                   kbAltF5 = 0x6C00, kbAltF10 = 0x7100;
constexpr uint16_t kbCtrlF5 = 0x6200;

constexpr uint16_t kbAltSpace = 0x0200;
constexpr uint16_t kbAltA = 0x1E00, kbAltB = 0x3000, kbAltC = 0x2E00, kbAltD = 0x2000,
                   kbAltE = 0x1200, kbAltF = 0x2100, kbAltG = 0x2200, kbAltH = 0x2300,
                   kbAltI = 0x1700, kbAltJ = 0x2400, kbAltK = 0x2500, kbAltL = 0x2600,
                   kbAltM = 0x3200, kbAltN = 0x3100, kbAltO = 0x1800, kbAltP = 0x1900,
                   kbAltQ = 0x1000, kbAltR = 0x1300, kbAltS = 0x1F00, kbAltT = 0x1400,
                   kbAltU = 0x1600, kbAltV = 0x2F00, kbAltW = 0x1100, kbAltX = 0x2D00,
                   kbAltY = 0x1500, kbAltZ = 0x2C00;
constexpr uint16_t kbAlt1 = 0x7800, kbAlt9 = 0x8000;

// Shift-state bits carried beside a key (the BIOS keyboard flags).
constexpr uint16_t kbRightShift = 0x0001, kbLeftShift = 0x0002, kbShift = 0x0003,
                   kbCtrlShift = 0x0004, kbAltShift = 0x0008;

// The Alt key code for a letter, digit or space; 0 when there is none.
uint16_t getAltCode(char c);
// The letter an Alt key code stands for; Alt-Space gives 0xF0, the
// character that titles the system menu. 0 when the code is no Alt key.
char getAltChar(uint16_t keyCode);
char asciiUpper(char c);
// The character between the first pair of tildes, upper-cased; 0 if none.
char hotKey(const char* text);
