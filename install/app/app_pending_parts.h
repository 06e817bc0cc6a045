// Start-up loaders of parts that are not built yet: the README loader and
// the system-file reader. Each goes when its part arrives.
#pragma once

// Loads the README; clears isOK_readFile when it cannot be opened.
int readFile(const char* fileName);
void deleteFile();
// Reads and analyses C:\CONFIG.SYS and C:\AUTOEXEC.BAT; the code for ReadERRORCODE.
int readSystemFiles();
void deleteSystemFiles();
