#include "install/sysfiles/text_file_lines.h"

#include "dos/file_stream.h"

namespace {

constexpr char kEndOfFileMark = '\x1A';

// The bytes from `from` (where a text read met the mark) to the end, kept
// when anything but more marks is among them.
bool readTail(const char* dos_path, long from, std::string& tail) {
  dos::File* fp = dos::fopen(dos_path, "rb");
  if (fp == nullptr) return false;
  std::string bytes;
  if (dos::fseek(fp, from, 0) == 0) {
    char chunk[4096];
    size_t n;
    while ((n = dos::fread(chunk, 1, sizeof chunk, fp)) > 0) bytes.append(chunk, n);
  }
  const bool failed = dos::ferror(fp) != 0;
  dos::fclose(fp);
  if (failed) return false;
  if (bytes.find_first_not_of(kEndOfFileMark) != std::string::npos) tail = bytes;
  return true;
}

}  // namespace

TextFileLines readTextFileLines(const char* dos_path) {
  TextFileLines out;
  dos::File* fp = dos::fopen(dos_path, "rt");
  if (fp == nullptr) {
    out.state = dos::lastOpenError() == dos::DosError::fileNotFound ? SystemFileState::missing
                                                                     : SystemFileState::unreadable;
    return out;
  }
  std::string line;
  bool in_line = false;
  for (int c = dos::fgetc(fp); c != dos::kEof; c = dos::fgetc(fp)) {
    if (c == '\n') {
      out.lines.push_back(line);
      line.clear();
      in_line = false;
    } else {
      line += static_cast<char>(c);
      in_line = true;
    }
  }
  out.last_line_ended = !in_line && !out.lines.empty();
  if (in_line) out.lines.push_back(line);
  const bool failed = dos::ferror(fp) != 0;
  // A text read stops at a Ctrl-Z and stays on it: anything after it is
  // read apart, only when there is any.
  const long stopped_at = failed ? -1 : dos::ftell(fp);
  long size = -1;
  if (!failed && dos::fseek(fp, 0, 2) == 0) size = dos::ftell(fp);
  dos::fclose(fp);
  if (failed) {
    out.lines.clear();
    out.last_line_ended = false;
    out.state = SystemFileState::unreadable;
    return out;
  }
  if (stopped_at >= 0 && size > stopped_at + 1 && !readTail(dos_path, stopped_at, out.tail)) {
    out.lines.clear();
    out.last_line_ended = false;
    out.state = SystemFileState::unreadable;
    return out;
  }
  out.state = SystemFileState::readWhole;
  return out;
}

FilePresence filePresence(const char* dos_path) {
  dos::DosCalls& m = dos::calls();
  dos::Result<dos::Handle> h = m.open(dos_path, dos::OpenAccess::read);
  if (h) {
    (void)m.close(h.value);
    return FilePresence::present;
  }
  return h.error == dos::DosError::fileNotFound ? FilePresence::absent : FilePresence::unknown;
}
