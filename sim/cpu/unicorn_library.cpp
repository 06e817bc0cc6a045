#include "sim/cpu/unicorn_library.h"

#include "support/shared_library.h"

namespace sim {

namespace {

struct Loaded {
  Unicorn api;
  std::string error;
};

// The library of the major version the headers describe.
const std::string kSoname = "libunicorn.so." + std::to_string(UC_API_MAJOR);

Loaded load() {
  Loaded l;
  support::SharedLibrary library;
  if (!library.open(kSoname.c_str(), l.error)) return l;
  Unicorn& u = l.api;
  const bool bound = library.bind("uc_open", u.open, l.error) && library.bind("uc_close", u.close, l.error) &&
                     library.bind("uc_strerror", u.strError, l.error) &&
                     library.bind("uc_mem_map_ptr", u.memMapPtr, l.error) &&
                     library.bind("uc_mmio_map", u.mmioMap, l.error) && library.bind("uc_mem_protect", u.memProtect, l.error) &&
                     library.bind("uc_hook_add", u.hookAdd, l.error) &&
                     library.bind("uc_reg_read", u.regRead, l.error) &&
                     library.bind("uc_reg_write", u.regWrite, l.error) &&
                     library.bind("uc_emu_start", u.emuStart, l.error) &&
                     library.bind("uc_emu_stop", u.emuStop, l.error) && library.bind("uc_ctl", u.ctl, l.error);
  if (!bound) l.api = Unicorn{};
  return l;
}

const Loaded& loaded() {
  static const Loaded l = load();
  return l;
}

}  // namespace

support::Result<const Unicorn*> loadUnicorn() {
  const Loaded& l = loaded();
  if (!l.error.empty()) return support::failure(l.error);
  return &l.api;
}

const Unicorn& unicorn() { return loaded().api; }

}  // namespace sim
