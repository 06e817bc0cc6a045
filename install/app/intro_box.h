// The boxes that introduce the installer: the intro box shown once at
// start-up and the about box of the system menu. Both end by opening the
// Install menu again.
#pragma once

#include "tv/geometry.h"

extern const char* const introBoxText;
extern const char* const aboutBoxText;
const TRect introBoxRect(15, 3, 65, 17);
const TRect aboutBoxRect(20, 4, 60, 16);

void showIntroBox();
void showAboutBox();
