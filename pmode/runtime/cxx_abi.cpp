// The C++ ABI's run-time entries the compiler calls without exceptions or
// RTTI: destructors of static objects, guarded local statics (one thread
// only), a pure virtual call, and the library's failures, which end the
// program with a one-line report (-fno-exceptions: nothing can catch them).
#include <stddef.h>
#include <stdint.h>

#include "pmode/real_call.h"
#include "pmode/runtime/at_exit.h"

namespace {

struct AtExit {
  void (*function)(void*);
  void* argument;
};
constexpr int kAtExits = 128;
AtExit at_exits[kAtExits];
int at_exit_count = 0;

// Goes straight to DOS without runAtExit, so static destructors do not run after a failure.
[[noreturn]] void fail(const char* what) {
  pmode::writeError(what);
  pmode::writeError("\r\n");
  pmode::exitToDos(pmode::kLibraryFailureLevel);
}

// Lets a plain function travel in the argument slot, so atexit and __cxa_atexit share one table
// and one last-in, first-out order.
void callPlain(void* f) { reinterpret_cast<void (*)()>(f)(); }

}  // namespace

namespace pmode {

void runAtExit() {
  while (at_exit_count > 0) {
    // The entry is copied and the count lowered before the call. A destructor may therefore
    // register another function, which reuses this slot and runs next, and one that calls exit()
    // does not run itself again.
    const AtExit e = at_exits[--at_exit_count];
    e.function(e.argument);
  }
}

}  // namespace pmode

extern "C" {

// Compiled code passes this object's address as the third argument of __cxa_atexit, which ignores
// it: the table is run as a whole.
void* __dso_handle = nullptr;

int __cxa_atexit(void (*function)(void*), void* argument, void*) {
  // With all 128 entries taken the registration is refused, and the function will not run at exit.
  if (at_exit_count == kAtExits) return -1;
  at_exits[at_exit_count++] = AtExit{function, argument};
  return 0;
}

int atexit(void (*function)()) { return __cxa_atexit(callPlain, reinterpret_cast<void*>(function), nullptr); }

[[noreturn]] void exit(int status) {
  pmode::runAtExit();
  // DOS gets only the low byte of the status: 256 arrives as 0, -1 as 255.
  pmode::exitToDos(static_cast<uint8_t>(status));
}

[[noreturn]] void abort() { fail("abort: the program stopped itself"); }

[[noreturn]] void __cxa_pure_virtual() { fail("a pure virtual function was called"); }
[[noreturn]] void __cxa_deleted_virtual() { fail("a deleted virtual function was called"); }

// The guard's first byte says the object is made.
int __cxa_guard_acquire(uint64_t* guard) { return *reinterpret_cast<uint8_t*>(guard) == 0; }
// Called once the constructor is done; from then on __cxa_guard_acquire returns 0 and callers skip
// the construction.
void __cxa_guard_release(uint64_t* guard) { *reinterpret_cast<uint8_t*>(guard) = 1; }
// Nothing to undo, as __cxa_guard_acquire does not change the guard.
void __cxa_guard_abort(uint64_t*) {}

}  // extern "C"

namespace std {

[[noreturn]] void __throw_bad_alloc() { fail("out of memory"); }
[[noreturn]] void __throw_bad_array_new_length() { fail("out of memory: an array too long"); }
[[noreturn]] void __throw_bad_function_call() { fail("an empty std::function was called"); }
[[noreturn]] void __throw_length_error(const char* what) { fail(what); }
[[noreturn]] void __throw_logic_error(const char* what) { fail(what); }
[[noreturn]] void __throw_out_of_range(const char* what) { fail(what); }
// The format text is printed as it stands, with its placeholders unfilled.
[[noreturn]] void __throw_out_of_range_fmt(const char* what, ...) { fail(what); }
[[noreturn]] void __throw_invalid_argument(const char* what) { fail(what); }
[[noreturn]] void __throw_domain_error(const char* what) { fail(what); }
[[noreturn]] void __throw_range_error(const char* what) { fail(what); }
[[noreturn]] void __throw_overflow_error(const char* what) { fail(what); }
[[noreturn]] void __throw_underflow_error(const char* what) { fail(what); }
[[noreturn]] void __throw_runtime_error(const char* what) { fail(what); }
[[noreturn]] void __throw_bad_optional_access() { fail("an empty std::optional was read"); }
[[noreturn]] void __throw_bad_variant_access(const char* what) { fail(what); }
[[noreturn]] void __throw_bad_cast() { fail("a bad cast"); }
[[noreturn]] void __throw_bad_weak_ptr() { fail("an expired weak pointer was locked"); }
[[noreturn]] void __throw_system_error(int) { fail("a system error"); }

}  // namespace std
