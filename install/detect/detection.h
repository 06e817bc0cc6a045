// Express Install's detection: the product's interface card, then a
// Panasonic-type interface in its two modes, found by probing ISA ports.
#pragma once

#include <cstdint>

// 1 with the settings filled from the port found; 18 when nothing answered.
int expressSetup();
// Each returns the base port of the first port that answers, or 0.
uint16_t detectCDROMIOaddr();
uint16_t detectPanasonicInterface();
uint16_t detectPanasonicInterface2();
