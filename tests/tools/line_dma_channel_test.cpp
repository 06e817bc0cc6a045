// The DMA channel cdrom-sim jumpers its card to, read from the DEVICE= line
// by the driver's own switch scan.
#include "tools/cdrom_sim/line_dma_channel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct LineCase {
  const char* name;
  const char* line;
  std::optional<uint8_t> channel;
};

class LineDmaChannel : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineDmaChannel, IsTheChannelTheDriverTakes) {
  EXPECT_EQ(tools::lineDmaChannel(GetParam().line), GetParam().channel) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineDmaChannel,
    ::testing::Values(LineCase{"NoTransferSwitch", "C:\\CDROM\\VEL001.SYS /D:MSCD001", std::nullopt},
                      LineCase{"OneChannel", "C:\\CDROM\\VEL001.SYS /X:5", 5},
                      LineCase{"LowerCaseLetter", "C:\\CDROM\\VEL001.SYS /x:1", 1},
                      LineCase{"TheLastOneCounts", "C:\\CDROM\\VEL001.SYS /X:2 /X:7", 7},
                      LineCase{"ProgrammedIoAfterAChannel", "C:\\CDROM\\VEL001.SYS /X:5 /X:S", std::nullopt},
                      LineCase{"BadValueIsTheDefaultChannel", "C:\\CDROM\\VEL001.SYS /X:5 /X:4", 3},
                      LineCase{"AnyCharacterForTheColon", "C:\\CDROM\\VEL001.SYS /X=6", 6},
                      LineCase{"SwitchAtTheLineEndIsBad", "C:\\CDROM\\VEL001.SYS /X", 3},
                      LineCase{"InsideADeviceName", "C:\\CDROM\\VEL001.SYS /X:1 /D:CD/X:5", 1},
                      LineCase{"AfterACarriageReturn", "C:\\CDROM\\VEL001.SYS\r/X:5", std::nullopt}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
