// A shared library opened while a program runs, for the few that only some
// runs need: every library linked into a program is loaded and relocated
// when it starts, which for a large one costs each process milliseconds
// whether it is used or not.
#pragma once

#include <string>

namespace support {

class SharedLibrary {
 public:
  // Opens `soname`; on failure says why in the loader's words. The library
  // stays loaded for the life of the process: code may still point into it.
  bool open(const char* soname, std::string& error);

  // Looks up `name` as a function of type Fn.
  template <typename Fn>
  bool bind(const char* name, Fn& fn, std::string& error) {
    void* address = symbol(name, error);
    fn = reinterpret_cast<Fn>(address);
    return address != nullptr;
  }

 private:
  void* symbol(const char* name, std::string& error);
  void* handle_ = nullptr;
  std::string soname_;
};

}  // namespace support
