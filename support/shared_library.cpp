#include "support/shared_library.h"

#include <dlfcn.h>

namespace support {

Result<SharedLibrary> SharedLibrary::open(const char* soname) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return failure("cannot load " + std::string(soname) + " (" + (why ? why : "the loader gave no reason") + ")");
  }
  return SharedLibrary(handle, soname);
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace support
