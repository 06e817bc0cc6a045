// DOS's chain of device drivers after start-up: DOS links each driver that
// stays in front of the ones before it, so a search by name meets the last
// one loaded first, and DOS's own character devices (CON, PRN, NUL ...)
// after them. A program that opens a device by name gets the first
// character device whose 8-byte name field equals the name as DOS makes it
// of a file name: upper case, cut at a dot, eight characters, blank-padded.
// The header's name is compared in place, as it is in memory, so a driver
// that stored its name in lower case is found by nobody.
#pragma once

#include <string>
#include <vector>

#include "host/binary_driver.h"
#include "sim/pc/memory.h"

namespace dosboot {

struct InstalledDriver {
  std::string file;       // as the CONFIG.SYS line names it
  int configLine = 0;
  hostplatform::BinaryDriver* driver = nullptr;  // owned by start-up
};

// The eight bytes DOS compares for a name a program gives.
std::string dosDeviceName(const std::string& typed);

class DeviceChain {
 public:
  // Links `d` in front, writing the header's link field as DOS does.
  void add(sim::Memory& memory, InstalledDriver d);

  struct Found {
    const InstalledDriver* driver = nullptr;  // null: none, or one of DOS's own
    bool dosDevice = false;                   // CON, AUX, PRN, CLOCK$, NUL, COMn, LPTn
  };
  Found find(const sim::Memory& memory, const std::string& typed) const;

  // The name field of a driver's header, as it is in memory.
  static std::string headerName(const sim::Memory& memory, const InstalledDriver& d);

  const std::vector<InstalledDriver>& installed() const { return installed_; }  // in load order

 private:
  std::vector<InstalledDriver> installed_;
};

}  // namespace dosboot
