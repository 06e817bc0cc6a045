// A disc change that the first request after it is a read to see: the
// drive reports its changed bit once, so whichever question carries it to
// the driver must remember it for the Media Changed query and the table of
// contents.
#include <gtest/gtest.h>

#include "read_fixture.h"

namespace readtest {
namespace {

uint8_t mediaChanged(hostplatform::RequestClient& client) {
  hostplatform::IoctlAnswer a = client.ioctlInput({9, 0});
  EXPECT_EQ(hex0x(a.status), "0x0100");
  return a.block[1];
}

TEST_F(ReadTest, DiscChangeFirstSeenByAReadIsStillReportedAsChanged) {
  start();
  ASSERT_EQ(mediaChanged(client()), 0xFF) << "changed at load";
  ASSERT_EQ(mediaChanged(client()), 0x01) << "then not changed";
  ASSERT_EQ(hex0x(client().ioctlInput({10, 0, 0, 0, 0, 0, 0}).status), "0x0100") << "Audio Disk Info";
  ASSERT_EQ(image().request.tocUnread, 0);
  ASSERT_EQ(image().request.tocState, 0x00);

  std::shared_ptr<sim::Disc> another = sim::openDiscImage(imagePath_).disc;
  ASSERT_TRUE(machine().swapDisc(another));
  EXPECT_EQ(hex0x(client().readLong(16, 1)), "0x0100");
  EXPECT_EQ(image().request.tocUnread, 1) << "the table of contents is stale";
  EXPECT_EQ(image().request.tocState, 0xFF);
  EXPECT_EQ(mediaChanged(client()), 0xFF) << "the read's status query carried the change";
}

// A read with the tray open leaves "no disc" pending in the drive; the
// disc put in afterwards is then first reported together with that stale
// error.
TEST_F(ReadTest, DiscInsertedAfterAFailedReadIsReportedAsChanged) {
  start();
  ASSERT_EQ(mediaChanged(client()), 0xFF);
  ASSERT_EQ(mediaChanged(client()), 0x01);
  ASSERT_EQ(hex0x(client().ioctlInput({10, 0, 0, 0, 0, 0, 0}).status), "0x0100") << "Audio Disk Info";

  ASSERT_TRUE(machine().removeDisc());
  EXPECT_EQ(hex0x(client().readLong(16, 1)), "0x8102");
  std::shared_ptr<sim::Disc> another = sim::openDiscImage(imagePath_).disc;
  ASSERT_TRUE(machine().swapDisc(another));
  EXPECT_EQ(mediaChanged(client()), 0xFF);
  EXPECT_EQ(image().request.tocUnread, 1) << "the table of contents is stale";
  EXPECT_EQ(hex0x(client().ioctlInput({10, 0, 0, 0, 0, 0, 0}).status), "0x0100") << "and is read again";
}

}  // namespace
}  // namespace readtest
