// Data reads and seek: not served yet.
#include "driver/request/dispatch.h"
#include "driver/request/handlers.h"

namespace driver {

void readLong() { completeUnknown(); }
void readLongPrefetch() { completeUnknown(); }
void seekRequest() { completeUnknown(); }

}  // namespace driver
