// What runs when main returns or exit() is called: the destructors of
// static objects (registered through __cxa_atexit) and atexit's functions,
// the last registered first.
#pragma once

namespace pmode {

void runAtExit();

}  // namespace pmode
