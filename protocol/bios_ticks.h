// The BIOS timer tick count, the one clock the driver reads: a double word
// at 0040:006C that the timer interrupt (8254 channel 0, 1,193,182 Hz / 65536)
// advances about 18.2 times a second and the BIOS sets back to 0 when it
// reaches one day's worth, setting the midnight flag at 0040:0070. The
// driver's deadlines and the simulated PC's clock both count by it.
#pragma once

#include <stdint.h>

namespace bios {

constexpr uint32_t kTicksPerDay = 0x1800B0;  // 1,573,040
constexpr uint32_t kTickCountAddress = 0x46C;    // 0040:006C, linear
constexpr uint32_t kMidnightFlagAddress = 0x470;  // 0040:0070, linear

}  // namespace bios
