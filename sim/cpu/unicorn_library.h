// The Unicorn engine's entry points, looked up in its library when the
// first processor is made. Most runs use the host build of the driver and
// never start a processor, and loading Unicorn is most of a program's
// start-up time, so a run pays for it only when it emulates.
#pragma once

#include <unicorn/unicorn.h>

#include <cstdint>
#include <string>

#include "support/result.h"

namespace sim {

struct Unicorn {
  decltype(&::uc_open) open = nullptr;
  decltype(&::uc_close) close = nullptr;
  decltype(&::uc_strerror) strError = nullptr;
  decltype(&::uc_mem_map_ptr) memMapPtr = nullptr;
  decltype(&::uc_mmio_map) mmioMap = nullptr;
  decltype(&::uc_mem_protect) memProtect = nullptr;
  decltype(&::uc_hook_add) hookAdd = nullptr;
  decltype(&::uc_reg_read) regRead = nullptr;
  decltype(&::uc_reg_write) regWrite = nullptr;
  decltype(&::uc_emu_start) emuStart = nullptr;
  decltype(&::uc_emu_stop) emuStop = nullptr;
  decltype(&::uc_ctl) ctl = nullptr;
};

// Loads the library the first time: its entry points, or why it cannot be
// loaded.
support::Result<const Unicorn*> loadUnicorn();

// The entry points, once loadUnicorn has succeeded (every processor that
// opened has).
const Unicorn& unicorn();

// The engine behind a processor's handle, which its header keeps opaque.
inline uc_engine* engine(void* handle) { return static_cast<uc_engine*>(handle); }

// A register's value; a 16-bit one comes zero-extended.
inline uint32_t readRegister(uc_engine* uc, int id) {
  uint32_t value = 0;
  unicorn().regRead(uc, id, &value);
  return value;
}

}  // namespace sim
