// Audio play control: not served yet.
#include "driver/request/dispatch.h"
#include "driver/request/handlers.h"

namespace driver {

void playAudio() { completeUnknown(); }
void stopAudio() { completeUnknown(); }
void resumeAudio() { completeUnknown(); }
void driveSpecificRequest() { completeUnknown(); }

}  // namespace driver
