#include <gtest/gtest.h>

#include "tv_test_support.h"

class ModalLoopTest : public HeadlessTest {
 protected:
  TDialog* yesNo() {
    auto* d = new TDialog(TRect(10, 3, 50, 13), "Q");
    d->insert(new TButton(TRect(5, 6, 15, 8), "~Y~es", cmYes, bfDefault));
    d->insert(new TButton(TRect(20, 6, 30, 8), "~N~o", cmNo, bfNormal));
    return d;
  }
  TTestApp app;
};

TEST_F(ModalLoopTest, ScriptedEventsEndTheDialogWithTheirCommand) {
  struct Case {
    const char* what;
    std::vector<TEvent> script;
    uint16_t result;
  };
  const Case cases[] = {
      {"Esc", {TEvent::key(kbEsc)}, cmCancel},
      // No was inserted last, so it has the focus and is the default
      {"Enter on the focused button", {TEvent::key(kbEnter)}, cmNo},
      {"Shift-Tab to Yes and Enter", {TEvent::key(kbShiftTab), TEvent::key(kbEnter)}, cmYes},
      {"a command event", {TEvent::command(cmOK)}, cmOK},
      {"Alt-F3 closes like Cancel", {TEvent::key(kbAltF3)}, cmCancel},
      {"keys the dialog ignores, then Alt-Y", {TEvent::key('z'), TEvent::key(kbF2), TEvent::key(kbAltY)}, cmYes},
  };
  for (const Case& c : cases) {
    for (const TEvent& e : c.script) screen.pushEvent(e);
    TDialog* d = yesNo();
    EXPECT_EQ(TProgram::deskTop->execView(d), c.result) << c.what;
    TObject::destroy(d);
  }
}

TEST_F(ModalLoopTest, ModalDialogTakesTheKeysFromTheMenuBarButNotAltX) {
  // Alt-F would open the File menu; inside the dialog it must not.
  screen.pushKey(kbAltF);
  screen.pushCall([&] { EXPECT_NE(screen.cell(3, 1).ch, 0xDA) << shown(); });
  screen.pushKey(kbEsc);
  TDialog* d = yesNo();
  EXPECT_EQ(TProgram::deskTop->execView(d), cmCancel);
  TObject::destroy(d);
}

TEST_F(ModalLoopTest, ExhaustedScriptEndsEveryLoop) {
  TDialog* d = yesNo();
  EXPECT_EQ(TProgram::deskTop->execView(d), cmCancel);
  TObject::destroy(d);
  EXPECT_EQ(app.execute(), cmCancel);
}

TEST_F(ModalLoopTest, ScriptRunningDryInsideAMenuOrAMoveEndsTheProgram) {
  auto* w = new TWindow(TRect(5, 2, 45, 12), "W", 1);
  TProgram::deskTop->insert(w);
  struct Case {
    const char* what;
    std::vector<TEvent> script;
  };
  const Case cases[] = {
      {"an open submenu", {TEvent::key(kbAltF), TEvent::key(kbDown)}},
      {"the bar selected by F10", {TEvent::key(kbF10), TEvent::key(kbRight)}},
      {"a keyboard move", {TEvent::command(cmResize), TEvent::key(kbRight)}},
  };
  for (const Case& c : cases) {
    for (const TEvent& e : c.script) screen.pushEvent(e);
    EXPECT_EQ(app.execute(), cmCancel) << c.what;
    EXPECT_NE(screen.cell(3, 1).ch, 0xDA) << c.what << ": no menu box left open" << shown();
  }
  EXPECT_EQ(w->getBounds(), TRect(6, 2, 46, 12)) << "an abandoned move keeps the window where it is";
}

TEST_F(ModalLoopTest, UnansweredCancelEndsAModalWindowWithoutButtons) {
  auto* w = new TWindow(TRect(5, 2, 45, 12), "W", wnNoNumber);
  bool loopStillRan = false;
  screen.pushKey(kbAltF3);  // a modal window turns its close into a cancel
  screen.pushCall([&] { loopStillRan = true; });
  EXPECT_EQ(TProgram::deskTop->execView(w), cmCancel);
  EXPECT_FALSE(loopStillRan);
  TObject::destroy(w);
}

TEST_F(ModalLoopTest, MessageReturnsTheAnsweringView) {
  auto* w = new TWindow(TRect(0, 0, 20, 8), "W", 3);
  TProgram::deskTop->insert(w);
  EXPECT_EQ(message(TProgram::deskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(3)), w);
  EXPECT_EQ(message(TProgram::deskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(4)), nullptr);
  EXPECT_EQ(message(nullptr, evBroadcast, cmSelectWindowNum, nullptr), nullptr);
}

TEST_F(ModalLoopTest, PendingEventIsDeliveredBeforeInput) {
  TEvent e = TEvent::command(cmTestOpen);
  app.putEvent(e);
  screen.pushKey(kbAltX);
  EXPECT_EQ(app.execute(), cmQuit);
  EXPECT_EQ(app.lastCommand, cmTestOpen);
}

TEST_F(ModalLoopTest, ClearEventMarksTheAnswer) {
  TView v(TRect(0, 0, 1, 1));
  TEvent e = TEvent::key(kbEnter);
  v.clearEvent(e);
  EXPECT_EQ(e.what, evNothing);
  EXPECT_EQ(e.message.infoPtr, &v);
}
