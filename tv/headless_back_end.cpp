#include "tv/headless_back_end.h"

#include "tv/commands.h"
#include "support/cp437.h"
#include "tv/screen_text.h"

THeadlessBackEnd::THeadlessBackEnd(int width, int height) : screen_(width, height) {}

void THeadlessBackEnd::pushKey(uint16_t keyCode, uint16_t controlKeyState) {
  pushEvent(TEvent::key(keyCode, controlKeyState));
}

void THeadlessBackEnd::pushEvent(const TEvent& event) { script_.push_back(Step{event, nullptr}); }

void THeadlessBackEnd::pushCall(std::function<void()> call) {
  script_.push_back(Step{TEvent{}, std::move(call)});
}

void THeadlessBackEnd::pushText(const std::string& text) {
  for (unsigned char c : text) pushKey(c);
}

void THeadlessBackEnd::resize(int width, int height) {
  screen_.resize(width, height);
  script_.push_front(Step{TEvent::broadcast(cmScreenChanged), nullptr});
}

std::string THeadlessBackEnd::row(int y) const { return screenRow(screen_, y); }

std::vector<std::string> THeadlessBackEnd::lines() const { return screenLines(screen_); }

std::string THeadlessBackEnd::text() const { return screenText(screen_); }

void THeadlessBackEnd::flush(const TScreenBuffer& buffer, TPoint cursor, bool cursorVisible) {
  if (buffer.width() == screen_.width() && buffer.height() == screen_.height()) screen_ = buffer;
  cursor_ = cursor;
  cursorVisible_ = cursorVisible;
  ++flushes_;
}

bool THeadlessBackEnd::pollEvent(TEvent& event, int) {
  while (!script_.empty()) {
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.call) {
      step.call();
      continue;
    }
    event = step.event;
    return true;
  }
  event = TEvent::command(cmCancel);
  return true;
}
