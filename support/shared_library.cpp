#include "support/shared_library.h"

#include <dlfcn.h>

namespace support {

bool SharedLibrary::open(const char* soname, std::string& error) {
  soname_ = soname;
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error = "cannot load " + soname_ + " (" + (why ? why : "the loader gave no reason") + ")";
  }
  return handle_ != nullptr;
}

void* SharedLibrary::symbol(const char* name, std::string& error) {
  void* address = handle_ ? dlsym(handle_, name) : nullptr;
  if (!address && error.empty()) error = soname_ + " has no " + name;
  return address;
}

}  // namespace support
