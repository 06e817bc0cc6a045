#include "install/sysfiles/text_file_lines.h"

#include "dos/file_stream.h"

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
  dos::fclose(fp);
  if (failed) {
    out.lines.clear();
    out.last_line_ended = false;
    out.state = SystemFileState::unreadable;
    return out;
  }
  out.state = SystemFileState::readWhole;
  return out;
}

FilePresence filePresence(const char* dos_path) {
  dos::Machine& m = dos::machine();
  dos::Result<dos::Handle> h = m.open(dos_path, dos::OpenAccess::read);
  if (h) {
    (void)m.close(h.value);
    return FilePresence::present;
  }
  return h.error == dos::DosError::fileNotFound ? FilePresence::absent : FilePresence::unknown;
}
