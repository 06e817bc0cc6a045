// The start-up loader of the README viewer, until the viewer is built.
#pragma once

// Loads the README; clears isOK_readFile when it cannot be opened.
int readFile(const char* fileName);
void deleteFile();
