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
  const support::Result<support::SharedLibrary> library = support::SharedLibrary::open(kSoname.c_str());
  if (!library.ok()) {
    l.error = library.error();
    return l;
  }
  Unicorn& u = l.api;
  // Looked up in this order; the first one missing is the error.
  for (const support::Result<void>& bound :
       {library->bind("uc_open", u.open), library->bind("uc_close", u.close), library->bind("uc_strerror", u.strError),
        library->bind("uc_mem_map_ptr", u.memMapPtr), library->bind("uc_mmio_map", u.mmioMap),
        library->bind("uc_mem_protect", u.memProtect), library->bind("uc_hook_add", u.hookAdd),
        library->bind("uc_reg_read", u.regRead), library->bind("uc_reg_write", u.regWrite),
        library->bind("uc_emu_start", u.emuStart), library->bind("uc_emu_stop", u.emuStop),
        library->bind("uc_ctl", u.ctl)}) {
    if (!bound.ok()) {
      l.error = bound.error();
      l.api = Unicorn{};
      return l;
    }
  }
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
