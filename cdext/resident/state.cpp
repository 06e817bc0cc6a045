/*
 * Holds the one shared resident state and searches its filled drive entries by letter.
 */
#include "cdext/resident/state.h"

namespace cdext {

Resident g_resident;

Drive* driveOfLetter(uint8_t letter) {
  for (uint8_t i = 0; i < g_resident.driveCount; ++i)
    if (g_resident.drives[i].letter == letter) return &g_resident.drives[i];
  return nullptr;
}

}  // namespace cdext
