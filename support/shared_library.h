// A shared library opened while a program runs, for the few that only some
// runs need: every library linked into a program is loaded and relocated
// when it starts, which for a large one costs each process milliseconds
// whether it is used or not.
#pragma once

#include <string>
#include <utility>

#include "support/result.h"

namespace support {

class SharedLibrary {
 public:
  // Opens `soname`, or says why not in the loader's words. The library
  // stays loaded for the life of the process: code may still point into it.
  static Result<SharedLibrary> open(const char* soname);

  // Points `fn` at the library's function `name` (of type Fn); refused,
  // with `fn` null, naming the library and the function it lacks.
  template <typename Fn>
  Result<void> bind(const char* name, Fn& fn) const {
    void* address = symbol(name);
    fn = reinterpret_cast<Fn>(address);
    if (address == nullptr) return failure(soname_ + " has no " + name);
    return {};
  }

 private:
  SharedLibrary(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}
  void* symbol(const char* name) const;
  void* handle_;
  std::string soname_;
};

}  // namespace support
