// A disc change whose first report reaches the driver in the status query
// that confirms a play: the drive reports its changed bit once, so that
// query must keep it for the Media Changed query and the table of contents.
#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace audiotest {
namespace {

class PlayAfterASwap : public DriverOnMachine {};

TEST_F(PlayAfterASwap, TheChangeIsStillReportedAndTheNewTableRead) {
  boot(sim::GeneratedDisc::audioDisc(3, 60 * 75));
  ASSERT_EQ(mediaChanged().block[1], 0xFF) << "changed at load";
  ASSERT_EQ(mediaChanged().block[1], 1);
  ASSERT_EQ(diskInfo().last, 3);
  ASSERT_EQ(state().tocState, 0x00);

  ASSERT_TRUE(machine().swapDisc(sim::GeneratedDisc::audioDisc(5, 60 * 75)));
  waitSeconds(2);  // the tray's travel
  resetCommandCount();
  EXPECT_EQ(hex0x(client().playAudio(0, 750)), "0x0300");
  ASSERT_EQ(hexBytes(commandBytes()), "A0 20 ") << "the play's own status query is the first to see the new disc";

  EXPECT_EQ(state().tocState, 0xFF) << "the table of contents is of the old disc";
  EXPECT_EQ(state().tocUnread, 1);
  EXPECT_EQ(mediaChanged().block[1], 0xFF) << "the play's status query carried the change";
  DiskInfoAnswer d = diskInfo();
  EXPECT_EQ(hex0x(d.status), "0x0100") << "the new scan's lead-in read has ended the play";
  EXPECT_EQ(d.last, 5) << "the new disc's table";
}

}  // namespace
}  // namespace audiotest
