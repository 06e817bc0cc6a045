// Buffered files over DOS handles, as a C runtime of the era offers them.
//
// Text mode is the C library's doing, not DOS's: a CR LF on disk reads as one
// LF, a lone LF also ends a line, and a Ctrl-Z (1Ah) ends the file as far as
// the reader is concerned (editors of the time put one at the end); written
// LFs go to disk as CR LF. Binary mode moves bytes as they are. A read error
// (a critical error the handler failed) makes the stream report EOF with its
// error flag set, as stdio does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/dos_calls.h"

namespace dos {

constexpr int kEof = -1;

class File;

// Modes as fopen takes them: "r", "w", "a", with "+" and "t" or "b". Text is
// the default, as with DOS compilers. Null when the file cannot be opened;
// `lastOpenError()` then says why.
File* fopen(const char* dos_path, const char* mode);
DosError lastOpenError();
int fclose(File* file);  // 0, or kEof when flushing failed

int fgetc(File* file);
// Reads at most size - 1 characters, up to and including a line feed.
char* fgets(char* buffer, int size, File* file);
int fputc(int c, File* file);
int fputs(const char* text, File* file);
int fprintf(File* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
size_t fread(void* buffer, size_t size, size_t count, File* file);
size_t fwrite(const void* buffer, size_t size, size_t count, File* file);
int fflush(File* file);
// Origins 0, 1, 2 as SEEK_SET, SEEK_CUR, SEEK_END; offsets are disk bytes.
int fseek(File* file, long offset, int origin);
long ftell(File* file);
int feof(File* file);
int ferror(File* file);
Handle fileno(File* file);

}  // namespace dos
