// Numbers in a PC description are whole numbers written as such: a float,
// even one far beyond any integer (found by fuzzing), is refused by name.
#include <gtest/gtest.h>

#include "dos/pc_description.h"
#include "tests/support/temp_pc.h"

namespace {

TEST(PcDescriptionNumbers, FloatsAreRefusedWhereAWholeNumberBelongs) {
  dos_test::TempPc pc;
  pc.folder("c");
  const char* const cases[] = {
      "[drives.C]\nfolder = \"c\"\nfree_bytes = 419430E40\n",
      "[drives.C]\nfolder = \"c\"\nfree_bytes = 1048576.0\n",
      "[drives.C]\nfolder = \"c\"\nfailing_reads = -inf\n",
      "[card]\nport = 768.0\n",
  };
  for (const char* toml : cases) {
    support::Result<dos::PcDescription> d = dos::parsePcDescription(toml, pc.root().string());
    EXPECT_FALSE(d.ok()) << toml;
    EXPECT_NE(d.error().find("expected a whole number"), std::string::npos) << d.error();
  }
}

}  // namespace
