// Tests of the database file: header layout, checks on opening, the repair
// after an unclean close and the word-run transfers.
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "database/internal.hpp"
#include "database/paged_file/file_closing.hpp"
#include "database/paged_file/directories.hpp"
#include "database/records/administration.hpp"
#include "database/paged_file/journal.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::DsTest;
using dstest::kUnit;

std::vector<std::int32_t> fileWords(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int32_t> words(bytes.size() / 4);
  std::memcpy(words.data(), bytes.data(), words.size() * 4);
  return words;
}

void patchWord(const std::string& name, long long word, std::int32_t value) {
  std::fstream f(name, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp((word - 1) * 4);
  f.write(reinterpret_cast<const char*>(&value), 4);
}

TEST(DatabaseFileParameters, ParametersBeforeInitialisation) {
  int v = 0, ni = 0, nr = 0, nd = 0, n80 = 0, mx = 0, lp = 0;
  DSPARQ(v, ni, nr, nd, n80, mx, lp);
  EXPECT_EQ(v, 941101);
  EXPECT_EQ(ni, 4);
  EXPECT_EQ(nr, 4);
  EXPECT_EQ(nd, 8);
  EXPECT_EQ(n80, 80);
  EXPECT_EQ(mx, 64);
  EXPECT_EQ(lp, 4096);
}

TEST_F(DsTest, NewFileHeaderAndPageCount) {
  struct Case {
    int mxdir;
    int p0;
  };
  for (const Case c : {Case{1, 1}, Case{178, 2}, Case{100, 1}}) {
    const std::string name = path("h" + std::to_string(c.mxdir) + ".dat");
    int mxdir = c.mxdir;
    int ierr = 0;
    DSDBFO(kUnit, JNEW, name, mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    platform::unitClose(kUnit);
    const std::vector<std::int32_t> w = fileWords(name);
    ASSERT_EQ(static_cast<int>(w.size()), c.p0 * 4096) << c.mxdir;
    const std::array<std::int32_t, 28> expected = {-13579, 941101, 28, 23, 1, 0,    4096,    0,   0,  0,
                                                   4,      4,      8,  2,  3, 4096, 30,      16,  72, 29,
                                                   16,     72,     31, 10, 5, 1,    c.mxdir, c.p0};
    for (int k = 0; k < 28; ++k)
      EXPECT_EQ(w[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)]) << k;
    // The directory table holds empty slots only.
    for (std::size_t k = 28; k < 28 + 23u * static_cast<std::size_t>(c.mxdir); ++k) EXPECT_EQ(w[k], 0);
  }
}

TEST_F(DsTest, OldFileVersionAndParameterChecks) {
  struct Case {
    long long word;
    std::int32_t value;
    int ierr;
    std::string_view text;
  };
  const std::vector<Case> cases = {
      {1, 12345, -16, "File is not a DATABASE file created by DS"},
      {2, 870122, -17, "DATABASE file has to be converted"},
      {14, 4, -18, "Illegal parameter value in DATABASE file"},
      {27, 0, -13, "Damaged header: directory count out of range"},
      {27, -5, -13, "Damaged header: directory count out of range"},
      {28, 0, -13, "Damaged header: last page or counters out of range"},
      {28, 99, -13, "Damaged file: shorter than its header says"},
  };
  for (const Case& c : cases) {
    const std::string name = path("c.dat");
    int mxdir = 3;
    int ierr = 0;
    DSDBFO(kUnit, JNEW, name, mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    platform::unitClose(kUnit);
    patchWord(name, 6, 1);  // closed in order
    patchWord(name, c.word, c.value);
    clearLines();
    DSDBFO(kUnit, JOLD, name, mxdir, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.word;
    EXPECT_NE(messages().find(c.text), std::string::npos) << messages();
    EXPECT_FALSE(platform::unitIsOpen(kUnit));
  }
  // A newer version than 870122 is accepted.
  const std::string name = path("v.dat");
  int mxdir = 3;
  int ierr = 0;
  DSDBFO(kUnit, JNEW, name, mxdir, ierr);
  platform::unitClose(kUnit);
  patchWord(name, 6, 1);
  patchWord(name, 2, 870123);
  DSDBFO(kUnit, JOLD, name, mxdir, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(mxdir, 3);
}

TEST_F(DsTest, RepairAfterUncleanCloseEqualisesCounters) {
  const std::string name = path("r.dat");
  int mxdir = 2;
  int ierr = 0;
  DSDBFO(kUnit, JNEW, name, mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  // Two pages beyond the recorded end, as a run that died after growing the file leaves them.
  int first = 0;
  DSIFXT(kUnit, 2, true, first, ierr);
  ASSERT_EQ(first, 2);
  platform::unitClose(kUnit);
  // As a run that kept no journal leaves the file.
  std::filesystem::remove(name + "-journal");
  patchWord(name, 5, 5);
  patchWord(name, 6, 4);
  patchWord(name, 28, 1);
  clearLines();
  DSDBFO(kUnit, JOLD, name, mxdir, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NE(messages().find("has previously NOT BEEN CLOSED properly"), std::string::npos);
  EXPECT_NE(messages().find("No. times opened =      5 and closed =      4"), std::string::npos)
      << messages();
  std::array<int, 28> h{};
  ASSERT_EQ(dsReadHeader(kUnit, h), 0);
  EXPECT_EQ(h[27], 3);  // the last readable page
  EXPECT_EQ(h[4], 6);
  // The repair reaches the file when it is claimed for writing.
  dsClaimForWriting(kUnit, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(dsJournalCommit(kUnit, 0), 0);
  // An orderly close now leaves equal counters, and the next opening is quiet.
  int unitErr = 0;
  DSIFCL(kUnit, 4096, "keep", unitErr);
  // (no directory is open, so the header is closed by hand as DSDBFS would)
  {
    std::vector<std::int32_t> w = fileWords(name);
    patchWord(name, 6, w[5] + 1);
  }
  std::vector<std::int32_t> w = fileWords(name);
  EXPECT_EQ(w[4], w[5]);
  clearLines();
  DSDBFO(kUnit, JOLD, name, mxdir, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(messages().find("NOT BEEN CLOSED"), std::string::npos) << messages();
}

TEST_F(DsTest, WordRunsTouchOnlyCoveredPages) {
  const std::string name = path("w.dat");
  int mxdir = 1;
  int ierr = 0;
  DSDBFO(kUnit, JNEW, name, mxdir, ierr);
  int first = 0;
  DSIFXT(kUnit, 2, true, first, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<int> area(11);
  for (int k = 0; k < 11; ++k) area[static_cast<std::size_t>(k)] = 1000 + k;
  // Words 4090 to 4100 span pages 1 and 2.
  DSIFWA(kUnit, 4096, 1, 1, 4090, 4100, area, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<int> back(11, 0);
  DSIFRA(kUnit, 4096, 1, 1, 4090, 4100, back, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(back, area);
  // The header words around the run are untouched.
  std::vector<int> header(11, 0);
  DSIFRA(kUnit, 4096, 1, 1, 20, 30, header, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(header[0], 29);  // word 20
  EXPECT_EQ(header[7], 1);   // word 27: MXDIR
  EXPECT_EQ(header[8], 3);   // word 28: last page after the extension
  // A page beyond the end of the file cannot be read.
  std::vector<int> far(4, 0);
  DSIFRA(kUnit, 4096, 10, 1, 1, 4, far, ierr);
  EXPECT_EQ(ierr, -3);
  // A caller's area shorter than the run is refused.
  std::vector<int> small(3, 0);
  DSIFRA(kUnit, 4096, 1, 1, 1, 28, small, ierr);
  EXPECT_NE(ierr, 0);
}

TEST_F(DsTest, DirectoryInquiry) {
  newDatabase();
  std::string title;
  bool undef = false;
  int version = 0;
  int ierr = 0;
  DSDIRQ(kUnit, 1, title, undef, version, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(undef);
  EXPECT_EQ(version, 941101);
  EXPECT_EQ(std::string(dsTrim(title)), "Test directory");
  DSDIRQ(kUnit, 2, title, undef, version, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(undef);
  EXPECT_EQ(std::string(dsTrim(title)), "");
}

TEST_F(DsTest, DirectoryInquiryOutsideTableIsFatal) {
  newDatabase();
  dstest::messagesToStderr();
  EXPECT_EXIT(
      {
        std::string title;
        bool undef = false;
        int version = 0;
        int ierr = 0;
        DSDIRQ(kUnit, 11, title, undef, version, ierr);
      },
      ::testing::ExitedWithCode(1), "IDDIR =       11 is out of range 1 to       10");
}

TEST_F(DsTest, IllegalOpeningArgumentsAreFatal) {
  dstest::messagesToStderr();
  int mxdir = 1;
  int ierr = 0;
  EXPECT_EXIT(DSDBFO(0, JNEW, path("x"), mxdir, ierr), ::testing::ExitedWithCode(1),
              "DBUNI =        0 has to be positive");
  EXPECT_EXIT(DSDBFO(kUnit, 99, path("x"), mxdir, ierr), ::testing::ExitedWithCode(1),
              "Illegal value of xxSTAT =   99");
  int zero = 0;
  EXPECT_EXIT(DSDBFO(kUnit, JNEW, path("x"), zero, ierr), ::testing::ExitedWithCode(1),
              "MXDIR =        0 has to be positive");
  // A count too large names itself in full and the largest allowed.
  int huge = 200000000;
  EXPECT_EXIT(DSDBFO(kUnit, JNEW, path("x"), huge, ierr), ::testing::ExitedWithCode(1),
              "MXDIR =    200000000 is too large(.|\n)*DIRECTORIES is     93368853");
  DSDBFO(kUnit, JNEW, path("y"), mxdir, ierr);
  EXPECT_EXIT(DSDBFO(kUnit, JNEW, path("z"), mxdir, ierr), ::testing::ExitedWithCode(1), "is already in use");
}

TEST_F(DsTest, NewFileMovesExistingFileAside) {
  const std::string name = path("b.dat");
  { std::ofstream(name) << "old"; }
  int mxdir = 1;
  int ierr = 0;
  DSDBFO(kUnit, JNEW, name, mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(std::filesystem::exists(name + ".bak") || std::filesystem::exists(path("b.bak")));
}

TEST_F(DsTest, ClosingWithCodeOneEqualisesTheCountersAcrossReopening) {
  newDatabase();
  endSchema();
  const std::string name = path("db.dat");
  std::vector<std::int32_t> first;
  for (int round = 0; round < 2; ++round) {
    int ierr = -9;
    DSDBFS(kUnit, 1, ierr);
    EXPECT_EQ(ierr, 0);
    const std::vector<std::int32_t> w = fileWords(name);
    // The reopening changed nothing: the file, counters included, is as
    // the first close left it.
    EXPECT_EQ(w[4], 1);  // opened
    EXPECT_EQ(w[5], 1);  // closed
    if (round == 0) first = w;
    EXPECT_TRUE(w == first);
    clearLines();
    reopen();
    EXPECT_EQ(messages().find("NOT BEEN CLOSED"), std::string::npos) << messages();
  }
  // Code 5 deletes the file without touching its header first.
  int ierr = -9;
  DSDBFS(kUnit, 5, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(std::filesystem::exists(name));
}

// A file opened and closed without a change is not written at all (its
// bytes and time of change stay); a change raises the opening count on the
// file before any of its pages changes, so a run that saved a change and
// ended without closing the file is reported by the next opening, and one
// that changed a value back to what the file holds writes nothing.
TEST_F(DsTest, DatabaseOnlyAChangedFileIsWrittenAndAnUnclosedOneIsReported) {
  newDatabase();
  int t = 0;
  DSTAB(t, "T", JINIT, "");
  int f = 0;
  int none = JNONE;
  DSFLD(f, "T.V", JIVAR, none, JNONE, JNONE, JNONE, "");
  endSchema();
  int a = -1;
  int ierr = 0;
  DSRECN(t, a, ierr);
  ASSERT_EQ(ierr, 0);
  dsPutInt(t, a, f, 7);
  closeFile();
  const std::string name = path("db.dat");
  const std::vector<std::int32_t> saved = fileWords(name);
  const auto stamp = std::filesystem::last_write_time(name);
  const long long writes = dsPageWrites();
  struct Case {
    const char* what;
    int value;  // written into the record; 7 is what the file holds
  };
  for (const Case c : {Case{"nothing changed", 0}, Case{"a value put back as it was", 7}}) {
    SCOPED_TRACE(c.what);
    reopen();
    a = -1;
    DSADAD(t, JALLNX, a);
    ASSERT_NE(a, -1);
    if (c.value != 0) dsPutInt(t, a, f, c.value);
    closeFile();
    EXPECT_TRUE(fileWords(name) == saved);
    EXPECT_TRUE(std::filesystem::last_write_time(name) == stamp);
    EXPECT_EQ(dsPageWrites(), writes);
    EXPECT_FALSE(std::filesystem::exists(name + "-journal"));
  }
  // A change, saved, then the run ends without closing the file.
  reopen();
  a = -1;
  DSADAD(t, JALLNX, a);
  dsPutInt(t, a, f, 8);
  DSDBFS(kUnit, 2, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<std::int32_t> w = fileWords(name);
  EXPECT_EQ(w[4], 2);  // opened
  EXPECT_EQ(w[5], 1);  // closed
  platform::unitClose(kUnit);
  DSINIT(1, 4, 4, 8, 5, 6, 14, 0);
  clearLines();
  reopen();
  EXPECT_NE(messages().find("has previously NOT BEEN CLOSED properly"), std::string::npos) << messages();
  EXPECT_NE(messages().find("No. times opened =      2 and closed =      1"), std::string::npos)
      << messages();
  a = -1;
  DSADAD(t, JALLNX, a);
  EXPECT_EQ(dsGetInt(t, a, f), 8);
  // A run that changes nothing writes nothing, its repair neither: the file
  // stays as it was and says so again at the next opening.
  closeFile();
  EXPECT_TRUE(fileWords(name) == w);
  clearLines();
  reopen();
  EXPECT_NE(messages().find("No. times opened =      2 and closed =      1"), std::string::npos)
      << messages();
  // The repair goes with the first change; an orderly close then leaves
  // equal counters.
  a = -1;
  DSADAD(t, JALLNX, a);
  dsPutInt(t, a, f, 9);
  closeFile();
  w = fileWords(name);
  EXPECT_EQ(w[4], 3);
  EXPECT_EQ(w[5], 3);
}

TEST_F(DsTest, ClosingEveryFileSavesEachDirectoryAndClosesTheFileOnce) {
  DSINIT(2, 4, 4, 8, 5, 6, 14, 0);
  newDatabase();
  int t = 0;
  DSTAB(t, "T", JINIT, "");
  int f = 0;
  int none = JNONE;
  DSFLD(f, "T.V", JIVAR, none, JNONE, JNONE, JNONE, "");
  endSchema();
  openNewDirectory(kUnit, 48, 144, 0, 2);
  endSchema(kUnit, 2);
  int a = -1;
  DSDIRSET(kUnit, 1, a);
  int ierr = 0;
  DSRECN(t, a, ierr);
  ASSERT_EQ(ierr, 0);
  dsPutInt(t, a, f, 4242);
  // Code 2 saves and keeps everything open.
  DSDBFS(kUnit, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(platform::unitIsOpen(kUnit));
  EXPECT_EQ(dsGetInt(t, a, f), 4242);
  DSDBFS(0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(platform::unitIsOpen(kUnit));
  const std::vector<std::int32_t> w = fileWords(path("db.dat"));
  EXPECT_EQ(w[4], 1);
  EXPECT_EQ(w[5], 1);
  reopen();
  EXPECT_EQ(dsGetInt(t, a, f), 4242);
  std::string title;
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(kUnit, 2, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST_F(DsTest, ClosingMisuseIsFatal) {
  newDatabase();
  endSchema();
  // A second file without open directories.
  int mxdir = 2;
  int ierr = 0;
  DSDBFO(kUnit + 1, JNEW, path("empty.dat"), mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  dstest::messagesToStderr();
  EXPECT_EXIT(DSDBFS(kUnit, 4, ierr), ::testing::ExitedWithCode(1),
              "PROGRAMMING ERROR detected in DSDBFS *\n +Illegal value of xxSTAT = +4");
  EXPECT_EXIT(DSDBFS(0, 1, ierr), ::testing::ExitedWithCode(1), "DBUNI = +0 has to be positive");
  EXPECT_EXIT(DSDBFS(-3, 0, ierr), ::testing::ExitedWithCode(1), "DBUNI = +-3 has to be positive");
  EXPECT_EXIT(DSDBFS(kUnit + 1, 1, ierr), ::testing::ExitedWithCode(1),
              "No DIRECTORY to be processed *\n +on DATABASE file DBUNI = +13");
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

TEST_F(DsTest, ScratchFileHoldsADirectoryAndDisappears) {
  int mxdir = 3, ierr = 0;
  DSDBFO(kUnit, JSCR, "", mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  openNewDirectory(kUnit);
  endSchema();
  std::string apn = "SCRATCH", apv = "1", ttl = "scratch";
  int dbv = 1;
  DSADMRW(JINIT, apn, apv, dbv, ttl, ierr);
  EXPECT_EQ(ierr, 0);
  int code = 0;
  dsCloseFiles(kUnit, 5, true, code);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(platform::unitIsOpen(kUnit));
  EXPECT_TRUE(std::filesystem::is_empty(dir()) || !std::filesystem::exists(dir() / "db.dat"));
}

TEST_F(DsTest, ClosingADeletedFileRemovesIt) {
  newDatabase("gone.dat");
  int code = 0;
  dsCloseFiles(kUnit, 5, true, code);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(std::filesystem::exists(path("gone.dat")));
}

}  // namespace
}  // namespace kestra
