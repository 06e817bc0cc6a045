// The text of CUE sheets as rippers write them: case, quoting, CR LF, a
// byte-order mark, comments, flags and gaps.
#include <gtest/gtest.h>

#include "sim/disc/cue_sheet.h"

namespace {

TEST(CueSheet, FlagsBecomeTheControlNibble) {
  struct Case {
    const char* flags;
    uint8_t control;
  };
  const Case cases[] = {{"", 0x0}, {"PRE", 0x1}, {"DCP", 0x2}, {"4CH", 0x8}, {"dcp 4ch pre", 0xB}, {"SCMS", 0x0}};
  for (const Case& c : cases) {
    std::string text = std::string("FILE a.bin BINARY\nTRACK 01 AUDIO\nFLAGS ") + c.flags + "\nINDEX 01 00:00:00\n";
    if (!*c.flags) text = "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    const support::Result<sim::CueSheet> r = sim::parseCueSheet(text);
    ASSERT_TRUE(r.ok()) << c.flags << ": " << r.error();
    EXPECT_EQ(r->files[0].tracks[0].control, c.control) << c.flags;
  }
}

TEST(CueSheet, RipperStyleSheetParsesWhole) {
  const std::string text =
      "\xEF\xBB\xBFREM GENRE Demo\r\n"
      "PERFORMER \"Somebody\"\r\n"
      "TITLE \"A Disc\"\r\n"
      "catalog 1234567890123\r\n"
      "file \"Disc Image (Track 1).bin\" binary\r\n"
      "  track 01 mode1/2352\r\n"
      "    index 01 00:00:00\r\n"
      "  TRACK 02 AUDIO\r\n"
      "    TITLE \"Song\"\r\n"
      "    PREGAP 00:02:00\r\n"
      "    ISRC gbaye0000001\r\n"
      "    INDEX 01 01:02:03\r\n"
      "    INDEX 02 01:10:00\r\n"
      "    POSTGAP 00:00:30\r\n";
  const support::Result<sim::CueSheet> r = sim::parseCueSheet(text);
  ASSERT_TRUE(r.ok()) << r.error();
  const sim::CueSheet& s = r.value();
  EXPECT_EQ(s.catalog, "1234567890123");
  ASSERT_EQ(s.files.size(), 1u);
  EXPECT_EQ(s.files[0].name, "Disc Image (Track 1).bin");
  ASSERT_EQ(s.files[0].tracks.size(), 2u);
  const sim::CueTrack& audio = s.files[0].tracks[1];
  EXPECT_EQ(audio.mode, sim::CueTrackMode::audio);
  EXPECT_EQ(audio.pregapFrames, 150u);
  EXPECT_EQ(audio.postgapFrames, 30u);
  EXPECT_EQ(audio.index1, (1u * 60 + 2) * 75 + 3);
  EXPECT_FALSE(audio.index0.has_value());
  EXPECT_EQ(audio.isrc, "GBAYE0000001");
  EXPECT_EQ(audio.line, 8);
}

TEST(CueSheet, MisplacedCommandsAreRefusedByLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFLAGS DCP\n", "line 4: FLAGS after INDEX"},
      {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nPREGAP 00:02:00\n", "line 4: PREGAP after INDEX"},
      {"FILE a.bin BINARY\nTRACK 01 AUDIO\nPOSTGAP 00:02:00\n", "line 3: POSTGAP before INDEX 01"},
      {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 02 00:00:00\n", "line 3: INDEX 02 before INDEX 01"},
      {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 01 00:00:05\n", "line 4: INDEX 01 out of order"},
      {"FILE a.bin BINARY\nTRACK 01 AUDIO\nISRC TOOSHORT\n", "line 3: ISRC needs 12 characters"},
      {"FILE a.bin BINARY\nTRACK 00 AUDIO\n", "line 2: track number 00 is not 1-99"},
      {"FILE a.bin BINARY\nTRACK 01 AUDIO\nFLAGS LOUD\n", "line 3: unknown flag LOUD"},
      {"CATALOG 1234567890123\nCATALOG 1234567890123\n", "line 2: a second CATALOG"},
      {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 1:2\n", "line 3: bad time 1:2"},
  };
  for (const Case& c : cases) {
    const support::Result<sim::CueSheet> r = sim::parseCueSheet(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.text << "-> " << r.error();
  }
}

TEST(CueSheet, FilesOutsideTheSheetsFolderAreRefusedByName) {
  for (const char* name : {"/etc/passwd", "../../../../etc/passwd", "disc/../../x.bin", "./../x.bin"}) {
    const support::Result<sim::CueSheet> r = sim::parseCueSheet(std::string("REM\nFILE \"") + name + "\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    EXPECT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.error(), std::string("line 2: FILE \"") + name +
                           "\" is outside the sheet's folder (its files lie in that folder or below)");
  }
  for (const char* name : {"disc/track.bin", "disc/../track.bin", "./track.bin", "a..b.bin"}) {
    const support::Result<sim::CueSheet> r = sim::parseCueSheet(std::string("FILE \"") + name + "\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    EXPECT_TRUE(r.ok()) << name << ": " << r.error();
  }
}

}  // namespace
