// Tests of the dump of the page area.
#include <fstream>
#include <sstream>

#include "database/dump.hpp"
#include "database/internal.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::kUnit;

// Reads the whole dump from the working directory. A file that cannot be opened also gives an
// empty string, so a test that expects text fails on a missing dump as well.
std::string readDump() {
  std::ifstream in("dsdump.dmp");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DumpTest : public dstest::DsTest {
 protected:
  // Each test starts with directory 1 open and one table of one integer field, but no records; a
  // test that needs records creates them itself.
  void SetUp() override {
    DsTest::SetUp();
    int mxdir = 2, ierr = 0;
    DSDBFO(kUnit, JNEW, path("u.dat"), mxdir, ierr);
    std::string title = "Dumped directory";
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    DSTAB(tab_, "REC", JINIT, "records to dump");
    int none = JNONE;
    DSFLD(fld_, "REC.I", JIVAR, none, JNONE, JNONE, JNONE, "an integer");
  }
  int tab_ = 0, fld_ = 0;
};

TEST_F(DumpTest, FullDumpListsFramesAndDirectories) {
  int a = -1, ierr = 0;
  DSRECN(tab_, a, ierr);
  DSDUMPOP(14, 0);
  const std::string d = readDump();
  EXPECT_NE(d.find("DATA STRUCTURE SYSTEM (DS)"), std::string::npos);
  EXPECT_NE(d.find("    0     -2 ADM. COMMON    2      1 CLEAN"), std::string::npos) << d;
  EXPECT_NE(d.find("ADM. ICDIR=    1"), std::string::npos);
  EXPECT_NE(d.find("DATA ICDIR=    1"), std::string::npos);
  EXPECT_NE(d.find("   63      0 FREE           0      0 FREE "), std::string::npos);
  EXPECT_NE(d.find("Dumped directory"), std::string::npos);
  EXPECT_NE(d.find("TABLES TABLE"), std::string::npos);
  EXPECT_NE(d.find("REC.I"), std::string::npos);
  EXPECT_NE(d.find("an integer"), std::string::npos);
  EXPECT_EQ(d.find("DELETED AREA LIST"), std::string::npos);  // only on request
}

TEST_F(DumpTest, EmptyDataSpaceGivesTheHeadingOnly) {
  DSDUMPOP(14, 6);
  const std::string d = readDump();
  EXPECT_NE(d.find("VIRTUAL DATA ARRAY"), std::string::npos);
  EXPECT_EQ(d.find("DATA STRUCTURE SYSTEM"), std::string::npos);
  // The heading ends in a rule of 80 hyphens. With no record created, only blanks and line ends
  // may follow it, which is why the search starts 80 characters further on.
  const std::size_t rule = d.find(std::string(80, '-'));
  ASSERT_NE(rule, std::string::npos);
  EXPECT_EQ(d.find_first_not_of(" \n", rule + 80), std::string::npos);
}

TEST_F(DumpTest, ShortRecordEndsTheWalk) {
  int a = -1, b = -1, ierr = 0;
  DSRECN(tab_, a, ierr);
  DSRECN(tab_, b, ierr);
  // Overwrites a word of the first record directly in the page area, so that the walk over the
  // records has to end there instead of going on to the second.
  IC(dsPresentIndex(a) + 4) = 4;
  DSDUMPOP(14, 6);
  const std::string d = readDump();
  EXPECT_NE(d.find("ALLO-LEN"), std::string::npos);
  EXPECT_EQ(d.find("      16"), std::string::npos) << d;  // the second record is not reached
}

TEST_F(DumpTest, DeletedAreaListAndUnknownSection) {
  DSDUMPOP(14, 7);
  std::string d = readDump();
  EXPECT_NE(d.find("DELETED AREA LIST"), std::string::npos);
  EXPECT_NE(d.find("IADEL=          -1"), std::string::npos) << d;
  // The first dump was taken with nothing deleted. Now one of two records is deleted and the list
  // is dumped again, so the two outputs show the list empty and in use.
  int a = -1, b = -1, ierr = 0;
  DSRECN(tab_, a, ierr);
  DSRECN(tab_, b, ierr);
  DSRECD(tab_, a);
  DSDUMPOP(14, 7);
  d = readDump();
  EXPECT_NE(d.find("NDDIR=           1"), std::string::npos) << d;
  DSDUMPOP(14, 9);
  // The dump before this one was not empty, so an empty text also shows that an unknown section
  // does not leave the earlier dump in the file.
  EXPECT_EQ(readDump(), "");
}

}  // namespace
}  // namespace kestra
