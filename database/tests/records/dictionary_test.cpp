// Tests of the dictionary and the administration record.
#include <array>

#include "database/internal.hpp"
#include "database/records/administration.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::DsTest;
using dstest::kUnit;

TEST_F(DsTest, DictionaryNamesTablesAndFields) {
  newDatabase();
  int t = 0;
  DSTAB(t, "APP", JINIT, "");
  int dyn = 0;
  DSDYFLD(dyn, "APP.VALUES", JDARD, "");
  endSchema();
  struct Case {
    std::string_view name;
    std::array<int, 3> expected;
  };
  const DictionaryNumbers& d = dsDictionary();
  int adm = 0, dummyF = 0, dummyK = 0, ierr = 0;
  // The number expected for ADM comes from this same lookup, so its case below shows only that the
  // answer repeats, with -1 in place of a field and 0 as the kind.
  DSFLDID("ADM", adm, dummyF, dummyK, ierr);
  ASSERT_EQ(ierr, 0);
  for (const Case& c : {Case{"ID.TBL", {d.idtab, d.tbl, 0}}, Case{"ADM", {adm, -1, 0}},
                        Case{"APP.VALUES", {t, dyn, JDARD}}, Case{"APP", {t, -1, 0}}}) {
    // Zeroed for each case so that no output of the previous lookup can satisfy this one.
    std::array<int, 3> got{};
    DSFLDID(c.name, got[0], got[1], got[2], ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(got, c.expected) << c.name;
  }
  // Only 16 characters of a name take part in the search.
  std::array<int, 3> got{};
  // The name takes 10 characters and the six blanks fill it to 16, so "and more" begins at the
  // 17th and is ignored.
  DSFLDID("APP.VALUES      and more", got[0], got[1], got[2], ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(got[1], dyn);
  // An unknown name leaves the outputs alone.
  got = {7, 8, 9};
  DSFLDID("NOPE", got[0], got[1], got[2], ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(got, (std::array<int, 3>{7, 8, 9}));
  // Filling the dictionary again adds nothing.
  int n1 = 0, n2 = 0;
  DSNREC(d.idtab, n1);
  DSIDSAV(ierr);
  DSNREC(d.idtab, n2);
  EXPECT_EQ(n1, n2);
}

TEST_F(DsTest, AdministrationRecord) {
  newDatabase();
  endSchema();
  std::string apn, apv, ttl;
  int dbv = 0, ierr = 0;
  // Nothing has been stored yet, so the read must report -3 instead of returning empty values as
  // valid.
  DSADMRW(JGET, apn, apv, dbv, ttl, ierr);
  EXPECT_EQ(ierr, -3);
  apn = "KESTRA";
  apv = "5.1-01";
  ttl = "Input data and results data for KESTRA";
  dbv = 4;
  DSADMRW(JINIT, apn, apv, dbv, ttl, ierr);
  ASSERT_EQ(ierr, 0);
  std::string other = "OTHER";
  int five = 5;
  // The record can be initialised once: a second JINIT gives -2, and the read after reopening
  // proves that the first values stayed.
  DSADMRW(JINIT, other, other, five, other, ierr);
  EXPECT_EQ(ierr, -2);
  DSADMRW(99, other, other, five, other, ierr);
  EXPECT_EQ(ierr, -4);
  // Reopening, with fresh output variables, makes the values checked below come from the file.
  closeFile();
  reopen();
  std::string a, v, t;
  int n = 0;
  DSADMRW(JGET, a, v, n, t, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(a, "KESTRA");
  EXPECT_EQ(v, "5.1-01");
  EXPECT_EQ(t, "Input data and results data for KESTRA");
  EXPECT_EQ(n, 4);
}

// The directory is set up by direct calls, without newDatabase or endSchema, so it holds a table
// but no dictionary, which DSIDFND must answer with -1.
TEST_F(DsTest, DirectoryWithoutDictionaryIsRecognised) {
  int mxdir = 2, ierr = 0;
  DSDBFO(kUnit, JNEW, path("n.dat"), mxdir, ierr);
  std::string title = "plain";
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  int t = 0;
  DSTAB(t, "ONLY", JINIT, "");
  DSIDFND(ierr);
  EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace kestra
