// Express Install's probes on the simulated ISA bus: the product's own card
// first, then a Panasonic-type interface in its two modes; ports a driver
// line already uses, and their 10-bit aliases, never taken.
#include <gtest/gtest.h>

#include "dos/delay.h"
#include "install/detect/detection.h"
#include "sim/pc/clock.h"
#include "sim/pc/isa_bus.h"
#include "system_files_fixture.h"

namespace {

using sysfiles_test::PcFiles;
using sysfiles_test::SystemFilesTest;

std::string card(const std::string& keys) { return "[[cards]]\n" + keys + "\n"; }
const std::string kOwn340 = card("port = 0x340");

struct ProbeCase {
  const char* name;
  std::string cards;
  std::string config_port;  // the /P: of a driver line in CONFIG.SYS, if any
  int code;
  std::string port;  // set_baseIOAddr after a find
  uint16_t interface = 0;
};

std::ostream& operator<<(std::ostream& os, const ProbeCase& c) { return os << c.name; }

const ProbeCase kProbes[] = {
    {"OwnCardAt340", kOwn340, "", 1, "0340"},
    {"OwnCardAt2A0", card("port = 0x2A0"), "", 1, "02A0"},
    {"SixteenLineCardAt1340", card("port = 0x1340\naddress_bits = 16"), "", 1, "1340"},
    {"TenLineCardAt1340AnswersAt340First", card("port = 0x1340"), "", 1, "0340"},
    {"ExcludedByItsPort", kOwn340, "0340", 18, ""},
    {"ExcludedBy02A0", card("port = 0x2A0"), "02A0", 18, ""},
    {"ExcludedBy2A0", card("port = 0x2A0"), "2A0", 18, ""},
    {"SixteenLineCardAt740ExcludedByAnAlias", card("port = 0x740\naddress_bits = 16"), "0340", 18, ""},
    {"SixteenLineCardAtB40ExcludedByAnAlias", card("port = 0xB40\naddress_bits = 16"), "0340", 18, ""},
    {"NextCardAfterAnExcludedOne", kOwn340 + card("port = 0x380"), "0340", 1, "0380"},
    {"OwnCardBeatsAPanasonicType", card("port = 0x220\nmode = \"P1\"") + kOwn340, "", 1, "0340"},
    {"PanasonicModeTwoBeforeModeOne", card("port = 0x200\nmode = \"P2\"") + card("port = 0x300\nmode = \"P1\""), "",
     1, "0300", 1},
    {"PanasonicModeOne", card("port = 0x240\nmode = \"P2\""), "", 1, "0240", 1},
    {"PanasonicTypeAt330", card("port = 0x330\nmode = \"P1\""), "", 1, "0330", 1},
    {"PanasonicTypeAbove330NotFound", card("port = 0x334\nmode = \"P1\""), "", 18, ""},
    {"PanasonicTypeExcluded", card("port = 0x300\nmode = \"P1\""), "0300", 18, ""},
    {"TwoOwnCardsGiveTheLowerPort", kOwn340 + card("port = 0x300"), "", 1, "0300"},
    {"CardWithoutADriveIsSkipped", card("port = 0x300\ndrive = false") + kOwn340, "", 1, "0340"},
    {"OnlyACardWithoutADrive", card("port = 0x300\ndrive = false"), "", 18, ""},
    {"NoCard", "", "", 18, ""},
};

class Probe : public SystemFilesTest, public ::testing::WithParamInterface<ProbeCase> {
 protected:
  void bootWith(const std::string& cards, const std::string& config_port) {
    PcFiles files;
    if (!config_port.empty()) files.config = "DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:" + config_port + "\r\n";
    boot(files, "", "", cards);
    readSystemFiles();
  }
};

TEST_P(Probe, FindsThePortOrNothing) {
  const ProbeCase& c = GetParam();
  bootWith(c.cards, c.config_port);
  std::strcpy(set_baseIOAddr, "keep");
  std::strcpy(set_driveLetter, "Q");
  std::strcpy(set_deviceName, "NAME");
  set_verbose = 9;
  set_interface = 5;
  const std::string config_before = onC("CONFIG.SYS");
  EXPECT_EQ(expressSetup(), c.code);
  if (c.code == 1) {
    EXPECT_STREQ(set_baseIOAddr, c.port.c_str());
    EXPECT_STREQ(set_driveLetter, "");
    EXPECT_STREQ(set_deviceName, "");
    EXPECT_EQ(set_driveSpeed, 1);
    EXPECT_EQ(set_verbose, 0);
    EXPECT_EQ(set_interface, c.interface);
  } else {
    EXPECT_STREQ(set_baseIOAddr, "keep") << "only set_interface changes";
    EXPECT_STREQ(set_driveLetter, "Q");
    EXPECT_STREQ(set_deviceName, "NAME");
    EXPECT_EQ(set_verbose, 9);
    EXPECT_EQ(set_interface, 0);
  }
  EXPECT_EQ(onC("CONFIG.SYS"), config_before) << "detection writes nothing";
  EXPECT_EQ(filesOnC(), (std::vector<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Probe, ::testing::ValuesIn(kProbes),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// What the bus saw, with the virtual time of each access.
struct Access {
  std::string text;
  uint64_t ns;
};

class ProbeTrace : public Probe {
 protected:
  std::vector<Access> traced(uint16_t (*probe)()) {
    std::vector<Access> trace;
    dos::Machine& m = pc.machine();
    m.bus().setTrace([&](const sim::IoAccess& a) { trace.push_back({sim::formatAccess(a), m.clock().nowNs()}); });
    result = probe();
    m.bus().setTrace(nullptr);
    return trace;
  }
  static size_t indexOf(const std::vector<Access>& t, const std::string& text) {
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i].text == text) return i;
    return t.size();
  }
  uint16_t result = 0;
};

TEST_F(ProbeTrace, OwnCardIdentifiedConfirmedAfterTheWaitAndReadTwice) {
  bootWith(kOwn340, "");
  const std::vector<Access> t = traced(detectCDROMIOaddr);
  EXPECT_EQ(result, 0x340);
  const size_t id = indexOf(t, "in 341 DE");
  ASSERT_EQ(id, (0x340 - 0x200) / 4u) << "one status read at every port below";
  ASSERT_EQ(t.size(), id + 4);
  EXPECT_EQ(t[id + 1].text, "out 340 20");
  EXPECT_EQ(t[id + 2].text, "in 340 01");
  EXPECT_GE(t[id + 2].ns - t[id + 1].ns, 200'000'000u) << "the 200 ms wait lies between";
  EXPECT_EQ(t[id + 3].text.substr(0, 7), "in 340 ");
  for (size_t i = 0; i < id; ++i) EXPECT_EQ(t[i].text.substr(0, 3), "in ") << t[i].text;
}

TEST_F(ProbeTrace, PanasonicTypeSelectedIdentifiedUndoneAndConfirmed) {
  bootWith(card("port = 0x300\nmode = \"P1\""), "");
  const std::vector<Access> t = traced(detectPanasonicInterface);
  EXPECT_EQ(result, 0x300);
  const size_t id = indexOf(t, "in 300 DE");
  ASSERT_LT(id, t.size());
  ASSERT_EQ(t.size(), id + 5);
  EXPECT_EQ(t[id - 1].text, "out 303 02");
  EXPECT_EQ(t[id + 1].text, "out 303 00");
  EXPECT_EQ(t[id + 2].text, "out 300 20");
  EXPECT_EQ(t[id + 3].text, "in 300 01");
  EXPECT_GE(t[id + 3].ns - t[id + 2].ns, 200'000'000u);
  EXPECT_EQ(t[id + 4].text.substr(0, 7), "in 300 ");
  EXPECT_EQ(t.front().text, "out 203 02") << "the mode is written at every port scanned";
}

TEST_F(ProbeTrace, NoConfirmationAtAPortOrAliasAConfigLineUses) {
  bootWith(kOwn340 + card("port = 0x2A0\nmode = \"P1\""), "0340");
  dos::resetDelayedTotal();
  std::vector<Access> t = traced(detectCDROMIOaddr);
  EXPECT_EQ(result, 0);
  size_t identified = 0;
  for (const Access& a : t) {
    if (a.text.size() > 6 && a.text.substr(a.text.size() - 2) == "DE") ++identified;
    EXPECT_EQ(a.text.substr(0, 3), "in ") << "no write at all: " << a.text;
  }
  EXPECT_EQ(identified, 64u) << "the card answered at 340h and each of its aliases";
  EXPECT_EQ(t.size(), 16256u) << "one read a port";
  EXPECT_EQ(dos::delayedTotalMs(), 0u) << "no wait where nothing was confirmed";

  t = traced(detectPanasonicInterface);
  EXPECT_EQ(result, 0x2A0) << "another card is still found";
  for (const Access& a : t) EXPECT_NE(a.text.substr(0, 7), "out 340") << "no write at the port in use";
}

TEST_F(ProbeTrace, ACardThatIsNotConfirmedCostsOneWaitAndTheScanGoesOn) {
  bootWith(card("port = 0x300\ndrive = false"), "");
  dos::resetDelayedTotal();
  const std::vector<Access> t = traced(detectCDROMIOaddr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dos::delayedTotalMs(), 64u * 200) << "one wait at the card and at each alias";
  const size_t id = indexOf(t, "in 301 DE");
  ASSERT_LT(id + 2, t.size());
  EXPECT_EQ(t[id + 1].text, "out 300 20");
  EXPECT_EQ(t[id + 2].text, "in 300 FF") << "no acknowledgement";
  EXPECT_EQ(t[id + 3].text, "in 305 FF") << "straight on to the next port";
}

}  // namespace
