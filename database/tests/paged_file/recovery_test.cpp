// Tests of the database's behaviour when a run dies and when a file is
// damaged: a killed writer's file is repaired on the next opening, and a
// damaged or crafted file gives database errors, never a crash.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "database/internal.hpp"
#include "database/records/key_index.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::DsTest;
using dstest::kUnit;

struct Layout {
  int dbdir = 0;
  int szddt = 0;
  int mxtab = 0;
  int mxfld = 0;
};

std::int32_t readWord(const std::string& name, long long word) {
  std::ifstream f(name, std::ios::binary);
  f.seekg((word - 1) * 4);
  std::int32_t v = 0;
  f.read(reinterpret_cast<char*>(&v), 4);
  return v;
}

void writeWord(const std::string& name, long long word, std::int32_t value) {
  std::fstream f(name, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp((word - 1) * 4);
  f.write(reinterpret_cast<const char*>(&value), 4);
}

Layout layoutOf(const std::string& name) {
  Layout l;
  l.dbdir = readWord(name, 29);
  l.szddt = readWord(name, 30);
  const long long base = (static_cast<long long>(l.dbdir) - 1) * 4096 + 1;
  l.mxtab = readWord(name, base);
  l.mxfld = readWord(name, base + 1);
  return l;
}

// File word of position K of directory 1's control area.
long long controlWord(const Layout& l, long long k) {
  return (static_cast<long long>(l.dbdir) - 1) * 4096 + 1 + k;
}

struct ChildResult {
  bool exited = false;
  int code = -1;
  std::string err;
};

// Runs BODY in a child process with its standard error in a file; the child
// ends with exit code 0 when BODY returns.
ChildResult runChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  platform::unitFlush(6);
  const std::string errName = "child.err";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(errName.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(fd, 2);
    dstest::messagesToStderr();
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ChildResult r;
  r.exited = WIFEXITED(status);
  r.code = r.exited ? WEXITSTATUS(status) : -1;
  std::ifstream in(errName);
  std::stringstream s;
  s << in.rdbuf();
  r.err = s.str();
  return r;
}

class RecoveryTest : public DsTest {
 protected:
  // A database with table W: a character key and a value, N records, every
  // third one deleted again so that the free list is not empty.
  void build(int n) {
    newDatabase();
    DSTAB(tab_, "W", JINIT, "written");
    int ik = 0;
    DSFLD(key_, "W.KEY", JCKEY, ik, 10, JNONE, 12, "");
    int none = JNONE;
    DSFLD(val_, "W.VAL", JIVAR, none, JNONE, JNONE, JNONE, "");
    endSchema();
    for (int k = 0; k < n; ++k) {
      const int a = add(k);
      if (k % 3 == 2) DSRECD(tab_, a);
    }
    iktab_ = FLD(key_, kIKTAB);
    closeFile();
  }

  int add(int k) {
    int a = -1, ierr = 0;
    DSRECN(tab_, a, ierr);
    if (ierr != 0) return -1;
    dsPutText(tab_, a, key_, keyText(k));
    dsPutInt(tab_, a, val_, k);
    return a;
  }

  static std::string keyText(int k) { return dstest::keyText(k, 'R', 6); }

  // Opens the file in a page area of SIZIA words; returns the first error.
  int openAll(const std::string& name, int sizia = dstest::kTestSizia) {
    DSINIT(1, 4, 4, 8, 5, 6, 14, sizia);
    platform::unitClose(kUnit);
    int mxdir = 0, ierr = 0;
    DSDBFO(kUnit, JOLD, name, mxdir, ierr);
    if (ierr != 0) return ierr;
    std::string title;
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(kUnit, 1, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    if (ierr != 0) return ierr;
    DSIDFND(ierr);
    return ierr;
  }

  // Steps through every record of the table, reading its fields.
  void readAll() {
    int n = 0;
    DSNREC(tab_, n);
    int a = -1;
    for (int k = 0; k < n; ++k) {
      DSADAD(tab_, JALLNX, a);
      if (a == -1) break;
      dsGetInt(tab_, a, val_);
      dsGetText(tab_, a, key_);
    }
  }

  // Everything a program does with an opened database: step through every
  // record, search, create, delete, save and close.
  void exercise() {
    readAll();
    for (int k = 0; k < 20; ++k) {
      int ix = 0, r = -1;
      DSFINDC(tab_, key_, keyText(k * 7), ix, r);
      if (r != -1) DSRECD(tab_, r);
    }
    for (int k = 0; k < 20; ++k) add(10000 + k);
    int ierr = 0;
    dsCloseFiles(kUnit, 1, true, ierr);
  }

  // Opens NAME in a child and does everything a program does with it; the
  // child ends with 7 when the opening refuses the file.
  ChildResult openAndExercise(const std::string& name) {
    return runChild([&] {
      if (openAll(name) != 0) _exit(7);
      exercise();
    });
  }

  // The child ended in order: cleanly, refused, or stopped by a database
  // message; never by a crash or undefined behaviour.
  static void expectDatabaseEnd(const ChildResult& r, int round) {
    ASSERT_TRUE(r.exited) << "round " << round << "\n" << r.err;
    ASSERT_TRUE(r.code == 0 || r.code == 7 || (r.code == 1 && r.err.find("%DS--------") != std::string::npos))
        << "round " << round << " code " << r.code << "\n"
        << r.err;
    ASSERT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    ASSERT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  }

  int tab_ = 0, key_ = 0, val_ = 0, iktab_ = 0;
};

TEST_F(RecoveryTest, KilledWriterIsRepairedOnTheNextOpening) {
  build(0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::fflush(nullptr);
  platform::unitFlush(6);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (openAll(path("db.dat")) != 0) _exit(3);
    for (int batch = 0;; ++batch) {
      for (int k = 0; k < 100; ++k) add(batch * 100 + k);
      int ierr = 0;
      DSDIRS(kUnit, 1, 2, ierr);
      if (ierr != 0) _exit(4);
      const int saved = (batch + 1) * 100;
      if (write(fds[1], &saved, sizeof saved) != static_cast<ssize_t>(sizeof saved)) _exit(5);
    }
  }
  close(fds[1]);
  int saved = 0;
  while (saved < 600) ASSERT_EQ(read(fds[0], &saved, sizeof saved), static_cast<ssize_t>(sizeof saved));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  clearLines();
  ASSERT_EQ(openAll(path("db.dat")), 0);
  // Killed between saves the file says it was not closed; killed while it had
  // grown or was being saved, the journal puts it back to its last save.
  EXPECT_TRUE(messages().find("has previously NOT BEEN CLOSED properly") != std::string::npos ||
              messages().find("was left in the middle of a SAVE") != std::string::npos)
      << messages();
  int n = 0;
  DSNREC(tab_, n);
  EXPECT_GE(n, saved);
  for (int k = 0; k < saved; ++k) {
    int ix = 0, a = -1;
    DSFINDC(tab_, key_, keyText(k), ix, a);
    ASSERT_NE(a, -1) << k;
    EXPECT_EQ(ix, k + 1);
    EXPECT_EQ(dsGetInt(tab_, a, val_), k);
  }
  // The repaired file takes new records and closes in order.
  add(999999);
  closeFile();
  clearLines();
  ASSERT_EQ(openAll(path("db.dat")), 0);
  EXPECT_EQ(messages().find("NOT BEEN CLOSED"), std::string::npos) << messages();
  DSNREC(tab_, n);
  EXPECT_GE(n, saved + 1);
}

TEST_F(RecoveryTest, DamagedHeaderAndControlAreaAreRefused) {
  build(300);
  const std::string good = path("db.dat");
  const Layout l = layoutOf(good);
  const long long tab1 = 30 + 29LL * (tab_ - 1);
  const long long fld1 = 30 + 29LL * l.mxtab + 31LL * (key_ - 1);
  const long long rca1 = 30 + 29LL * l.mxtab + 31LL * l.mxfld + 10LL * (tab_ - 1);
  struct Case {
    std::string what;
    long long word;  // file word to patch
    std::int32_t value;
  };
  const std::vector<Case> cases = {
      {"directory count", 27, 1 << 30},
      {"last page", 28, 1},
      {"entry SZDDT", 30, 5},
      {"entry MSDIR", 31, 12345},
      {"entry DBDIR", 29, 1 << 20},
      {"control MXTAB", controlWord(l, 0), 100000},
      {"control SZDIR", controlWord(l, 4), 1 << 29},
      {"control IADEL", controlWord(l, 5), 1 << 30},
      {"table ILTAB", controlWord(l, tab1 + 2), 1 << 30},
      {"table IFFLD", controlWord(l, tab1 + 3), -7},
      {"field IOFLD", controlWord(l, fld1 + 1), 5000},
      {"field LSFLD", controlWord(l, fld1 + 6), -9},
      {"record first", controlWord(l, rca1 + 1), 1 << 30},
      {"index levels", controlWord(l, 30 + 29LL * l.mxtab + 31LL * l.mxfld + 10LL * (iktab_ - 1) + 7), 99},
      {"page map", controlWord(l, l.szddt), 1 << 24},
  };
  std::vector<std::int32_t> saved;
  for (const Case& c : cases) {
    const std::int32_t old = readWord(good, c.word);
    writeWord(good, c.word, c.value);
    clearLines();
    const int ierr = openAll(good);
    EXPECT_EQ(ierr, -13) << c.what << "\n" << messages();
    EXPECT_NE(messages().find("Failed to READ from DATABASE file"), std::string::npos) << c.what;
    int closed = 0;
    if (platform::unitIsOpen(kUnit)) DSIFCL(kUnit, JLNPAG, "keep", closed);
    writeWord(good, c.word, old);
  }
  // Truncated: the header promises more pages than the file has.
  std::filesystem::resize_file(good, 4096 * 4);
  clearLines();
  EXPECT_EQ(openAll(good), -13);
  EXPECT_NE(messages().find("Damaged file: shorter than its header says"), std::string::npos);
}

TEST_F(RecoveryTest, DamagedRecordsStopWithADatabaseError) {
  build(300);
  const std::string good = path("db.dat");
  const Layout l = layoutOf(good);
  const long long dataPage = readWord(good, controlWord(l, l.szddt));
  const long long pageWord = (dataPage - 1) * 4096 + 1;
  // The first records of the data page: the dictionary's; damage a few words
  // of each kind of header.
  struct Case {
    std::string what;
    long long offset;
    std::int32_t value;
  };
  const std::vector<Case> cases = {
      {"record length", 4, 1 << 30}, {"record length small", 4, 3}, {"next link", 2, 0x7ffffff1},
      {"record address", 0, 12345},  {"table number", 3, 9999},     {"trailer", 11, 77},
  };
  for (const Case& c : cases) {
    const std::int32_t old = readWord(good, pageWord + c.offset);
    writeWord(good, pageWord + c.offset, c.value);
    const ChildResult r = runChild([&] {
      if (openAll(good) != 0) return;
      for (int t = 1; t <= DCT(kMXTAB); ++t) {
        if (TAB(t, kICODE) != JAPPL) continue;
        int a = -1, n = 0;
        DSNREC(t, n);
        for (int k = 0; k < n; ++k) {
          DSADAD(t, JALLNX, a);
          if (a == -1) break;
          int e = 0;
          DSICAD(t, a, e);
        }
      }
      exercise();
    });
    EXPECT_TRUE(r.exited) << c.what;
    EXPECT_TRUE(r.code == 0 || (r.code == 1 && r.err.find("%DS--------") != std::string::npos))
        << c.what << "\n"
        << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    writeWord(good, pageWord + c.offset, old);
  }
}

TEST_F(RecoveryTest, RandomDamageNeverCrashes) {
  build(400);
  const std::string good = path("db.dat");
  const auto size = std::filesystem::file_size(good);
  const long long words = static_cast<long long>(size / 4);
  const Layout l = layoutOf(good);
  const long long controlFirst = controlWord(l, 0);
  // A fixed seed keeps the run deterministic; KESTRA_DS_SEED explores others.
  const char* seed = std::getenv("KESTRA_DS_SEED");
  std::mt19937 rng(seed != nullptr ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 4242u);
  int refused = 0, stopped = 0, ran = 0;
  for (int round = 0; round < 60; ++round) {
    const std::string name = path("fuzz.dat");
    std::filesystem::copy_file(good, name, std::filesystem::copy_options::overwrite_existing);
    for (int k = 0; k < 12; ++k) {
      // Damage the control area and the data pages, where sizes and links live.
      const long long w =
          rng() % 2 == 0
              ? controlFirst + static_cast<long long>(rng() % (l.szddt + 10))
              : controlFirst + 4096LL * 3 + static_cast<long long>(rng() % (words - controlFirst - 4096 * 3));
      const std::int32_t v =
          rng() % 3 == 0 ? static_cast<std::int32_t>(rng()) : static_cast<std::int32_t>(rng() % 70000) - 5;
      writeWord(name, w, v);
    }
    const ChildResult r = openAndExercise(name);
    ASSERT_NO_FATAL_FAILURE(expectDatabaseEnd(r, round));
    refused += r.code == 7 ? 1 : 0;
    stopped += r.code == 1 ? 1 : 0;
    ran += r.code == 0 ? 1 : 0;
  }
  // Damage of this size is mostly noticed.
  EXPECT_GT(refused + stopped, 0);
  (void)ran;
}

// A number from the environment, or FALLBACK.
long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

bool sameBytes(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary);
  std::ifstream fb(b, std::ios::binary);
  std::stringstream sa, sb;
  sa << fa.rdbuf();
  sb << fb.rdbuf();
  return sa.str() == sb.str();
}

// Randomly damaged copies of a file, each opened and worked on with saves in
// between. Whatever stops the run, the file is byte for byte what its last
// completed save left (the damaged copy itself until a save completes), and
// a damaged file is reported as one, never as a programming error.
// KESTRA_DS_SEED and KESTRA_DS_DAMAGE_ROUNDS explore further.
TEST_F(RecoveryTest, EveryStopOnADamagedFileKeepsItsLastSaveAndSaysSo) {
  build(400);
  const std::string good = path("db.dat");
  const long long words = static_cast<long long>(std::filesystem::file_size(good) / 4);
  const Layout l = layoutOf(good);
  const long long controlFirst = controlWord(l, 0);
  const long long dataFirst = controlFirst + 4096LL * ((l.szddt + 4096) / 4096);
  std::mt19937 rng(static_cast<unsigned>(envNumber("KESTRA_DS_SEED", 5150)));
  const long rounds = envNumber("KESTRA_DS_DAMAGE_ROUNDS", dstest::kUnderSanitizers ? 40 : 300);
  const std::string name = path("fuzz.dat");
  const std::string saved = path("fuzz.saved");
  struct Tally {
    int clean = 0, refused = 0, damaged = 0, programming = 0, internal = 0, other = 0;
  } tally;
  for (long round = 0; round < rounds; ++round) {
    std::filesystem::copy_file(good, name, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(name + "-journal");
    const int hits = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < hits; ++k) {
      // Mostly the data pages, where the links between records and the
      // key-index blocks live; sometimes the control area.
      const long long w = rng() % 4 == 0 ? controlFirst + static_cast<long long>(rng() % (l.szddt + 10))
                                         : dataFirst + static_cast<long long>(rng() % (words - dataFirst));
      const std::int32_t v =
          rng() % 3 == 0 ? static_cast<std::int32_t>(rng()) : static_cast<std::int32_t>(rng() % 70000) - 5;
      writeWord(name, w, v);
    }
    std::filesystem::copy_file(name, saved, std::filesystem::copy_options::overwrite_existing);
    const ChildResult r = runChild([&] {
      if (openAll(name) != 0) _exit(7);
      auto save = [&] {
        int ierr = 0;
        DSDIRS(kUnit, 1, 2, ierr);
        if (ierr == 0)
          std::filesystem::copy_file(name, saved, std::filesystem::copy_options::overwrite_existing);
      };
      readAll();
      for (int k = 0; k < 10; ++k) add(20000 + k);
      save();
      for (int k = 0; k < 20; ++k) {
        int ix = 0, f = -1;
        DSFINDC(tab_, key_, keyText(k * 7), ix, f);
        if (f != -1) DSRECD(tab_, f);
      }
      for (int k = 0; k < 10; ++k) add(30000 + k);
      save();
      for (int k = 0; k < 10; ++k) add(40000 + k);
      int ierr = 0;
      dsCloseFiles(kUnit, 1, true, ierr);
    });
    ASSERT_NO_FATAL_FAILURE(expectDatabaseEnd(r, static_cast<int>(round)));
    if (r.code == 0) {
      ++tally.clean;
    } else if (r.code == 7) {
      ++tally.refused;
    } else {
      const bool programming = r.err.find("PROGRAMMING ERROR") != std::string::npos;
      const bool internal = r.err.find("INTERNAL DS ERROR") != std::string::npos;
      const bool damaged = r.err.find("DAMAGED DATABASE FILE") != std::string::npos;
      tally.programming += programming ? 1 : 0;
      tally.internal += internal ? 1 : 0;
      tally.damaged += damaged && !programming && !internal ? 1 : 0;
      tally.other += !damaged && !programming && !internal ? 1 : 0;
      EXPECT_FALSE(programming || internal) << "round " << round << "\n" << r.err;
      EXPECT_FALSE(std::filesystem::exists(name + "-journal")) << "round " << round;
      EXPECT_TRUE(sameBytes(name, saved)) << "round " << round << "\n" << r.err;
    }
  }
  std::cout << "clean " << tally.clean << ", refused " << tally.refused << ", damaged " << tally.damaged
            << ", programming " << tally.programming << ", internal " << tally.internal << ", other "
            << tally.other << "\n";
  EXPECT_EQ(tally.programming, 0);
  EXPECT_EQ(tally.internal, 0);
  // Damage of this kind is mostly noticed, and noticed as damage.
  EXPECT_GT(tally.damaged, rounds / 10);
}

// One byte of a record's address changed where the file stores it (a link
// of the table's chain, an entry of its key index), whatever it then points
// at: the run walks the chain, the index by position and by key, deletes,
// adds and saves. A stop says the file is damaged, never that the program
// erred, and the file keeps its last completed save.
TEST_F(RecoveryTest, AByteFlippedInAStoredAddressIsDamage) {
  build(400);
  const std::string good = path("db.dat");
  std::set<std::int32_t> addresses;
  ASSERT_EQ(openAll(good), 0);
  int n = 0;
  DSNREC(tab_, n);
  for (int k = 0, a = -1; k < n; ++k) {
    DSADAD(tab_, JALLNX, a);
    if (a == -1) break;
    addresses.insert(a);
  }
  int closed = 0;
  dsCloseFiles(kUnit, 1, true, closed);
  ASSERT_EQ(closed, 0);
  const Layout l = layoutOf(good);
  const long long controlFirst = controlWord(l, 0);
  const long long dataFirst = controlFirst + 4096LL * ((l.szddt + 4096) / 4096);
  std::vector<std::int32_t> words(std::filesystem::file_size(good) / 4);
  std::ifstream(good, std::ios::binary)
      .read(reinterpret_cast<char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
  // The file words (1-based) past the control area that hold an address.
  std::vector<long long> places;
  for (long long w = dataFirst; w <= static_cast<long long>(words.size()); ++w) {
    if (addresses.count(words[static_cast<std::size_t>(w - 1)]) != 0) places.push_back(w);
  }
  ASSERT_GT(places.size(), addresses.size());
  std::mt19937 rng(static_cast<unsigned>(envNumber("KESTRA_DS_SEED", 7707)));
  const long rounds = envNumber("KESTRA_DS_DAMAGE_ROUNDS", dstest::kUnderSanitizers ? 20 : 80);
  const std::string name = path("fuzz.dat");
  const std::string saved = path("fuzz.saved");
  int stops = 0, programming = 0;
  for (long round = 0; round < rounds; ++round) {
    std::filesystem::copy_file(good, name, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(name + "-journal");
    const long long w = places[rng() % places.size()];
    std::int32_t value = words[static_cast<std::size_t>(w - 1)];
    const int shift = 8 * static_cast<int>(rng() % 4);
    const auto byte = static_cast<std::uint32_t>(1 + rng() % 255);
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) ^ (byte << shift));
    writeWord(name, w, value);
    std::filesystem::copy_file(name, saved, std::filesystem::copy_options::overwrite_existing);
    const ChildResult r = runChild([&] {
      if (openAll(name) != 0) _exit(7);
      readAll();
      int count = 0;
      DSNREC(tab_, count);
      for (int k = 1; k <= count; ++k) {
        int a = -1;
        DSADIX(tab_, key_, JFORWD, k, a);
        dsGetInt(tab_, a, val_);
      }
      int ierr = 0;
      for (int k = 0; k < 20; ++k) {
        int ix = 0, f = -1;
        DSFINDC(tab_, key_, keyText(k * 11), ix, f);
        if (f != -1) DSRECD(tab_, f);
      }
      DSDIRS(kUnit, 1, 2, ierr);
      if (ierr == 0)
        std::filesystem::copy_file(name, saved, std::filesystem::copy_options::overwrite_existing);
      for (int k = 0; k < 10; ++k) add(50000 + k);
      dsCloseFiles(kUnit, 1, true, ierr);
    });
    ASSERT_NO_FATAL_FAILURE(expectDatabaseEnd(r, static_cast<int>(round)));
    if (r.code != 1) continue;
    ++stops;
    const bool wrong = r.err.find("PROGRAMMING ERROR") != std::string::npos ||
                       r.err.find("INTERNAL DS ERROR") != std::string::npos;
    programming += wrong ? 1 : 0;
    EXPECT_FALSE(wrong) << "round " << round << " word " << w << "\n" << r.err;
    EXPECT_NE(r.err.find("DAMAGED DATABASE FILE"), std::string::npos) << "round " << round << "\n" << r.err;
    EXPECT_FALSE(std::filesystem::exists(name + "-journal")) << "round " << round;
    EXPECT_TRUE(sameBytes(name, saved)) << "round " << round << "\n" << r.err;
  }
  std::cout << places.size() << " stored addresses, " << rounds << " rounds, " << stops << " stopped, "
            << programming << " as a programming error\n";
  // A changed address is mostly noticed.
  EXPECT_GT(stops, rounds / 4);
}

// Too small a page area for the work asked of it is the caller's choice of
// SIZIA, not damage and not a programming error: the status comes back where
// a routine has one, and a stop says that the page area is too small. Either
// way the file keeps its last completed save.
TEST_F(RecoveryTest, TooSmallAPageAreaStopsAsSuchAndKeepsTheLastSave) {
  build(300);
  const std::string name = path("db.dat");
  const std::string saved = path("db.saved");
  std::filesystem::copy_file(name, saved);
  // With six frames a data page of the table cannot stay in while another
  // is needed; with seven a key-index block cannot.
  for (int frames : {6, 7}) {
    const ChildResult r = runChild([&] {
      if (openAll(name, frames * JLNPAG) != 0) _exit(7);
      int ierr = 0;
      for (int k = 0; k < 3000; ++k) {
        int a = -1;
        DSRECN(tab_, a, ierr);
        if (ierr != 0) _exit(8);  // DSRECN's own status: not expected here
        dsPutText(tab_, a, key_, keyText(50000 - k));
      }
      _exit(9);
    });
    ASSERT_EQ(r.code, 1) << frames << " frames\n" << r.err;
    EXPECT_NE(r.err.find("PAGE AREA TOO SMALL"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Insufficient contiguous FREE PAGES"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("PROGRAMMING ERROR"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("DAMAGED"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(name + "-journal")) << frames;
    EXPECT_TRUE(sameBytes(name, saved)) << frames << " frames\n" << r.err;
  }
}

// Damage of the kinds a journal and variable-length counts bring: a
// garbage journal, a journal with damaged records, and stored counts no
// record can hold. Each gives a database message or a clean run, never a
// crash or undefined behaviour.
TEST_F(RecoveryTest, JournalAndCountDamageNeverCrashes) {
  build(300);
  const std::string good = path("db.dat");
  // A journal of real work: a writer that changed records and died.
  const ChildResult writer = runChild([&] {
    DSINIT(1, 4, 4, 8, 5, 6, 14, 10 * JLNPAG);
    platform::unitClose(kUnit);
    int mxdir = 0, ierr = 0;
    DSDBFO(kUnit, JOLD, good, mxdir, ierr);
    std::string title;
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(kUnit, 1, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    DSIDFND(ierr);
    for (int k = 0; k < 3000; ++k) add(20000 + k);
    _exit(0);
  });
  ASSERT_EQ(writer.code, 0) << writer.err;
  const std::string journal = good + "-journal";
  ASSERT_TRUE(std::filesystem::exists(journal));
  const std::string goodJournal = journal + ".good";
  std::filesystem::copy_file(journal, goodJournal);
  const auto journalSize = static_cast<long long>(std::filesystem::file_size(goodJournal));
  const std::string saved = good + ".saved";
  std::filesystem::copy_file(good, saved);
  std::mt19937 rng(99);
  for (int round = 0; round < 24; ++round) {
    std::filesystem::copy_file(saved, good, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(goodJournal, journal, std::filesystem::copy_options::overwrite_existing);
    if (round == 0) {
      std::filesystem::resize_file(journal, 17);  // torn in its header
    } else if (round == 1) {
      std::ofstream(journal, std::ios::binary | std::ios::trunc) << std::string(40000, '\x5a');
    } else {
      // Words of the header and of the saved pages.
      for (int k = 0; k < 1 + round % 4; ++k)
        writeWord(journal, 1 + static_cast<long long>(rng() % static_cast<unsigned>(journalSize / 4)),
                  static_cast<std::int32_t>(rng()));
    }
    ASSERT_NO_FATAL_FAILURE(expectDatabaseEnd(openAndExercise(good), round));
  }
  // An undamaged journal gives back the saved file whole.
  std::filesystem::copy_file(saved, good, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(goodJournal, journal, std::filesystem::copy_options::overwrite_existing);
  clearLines();
  ASSERT_EQ(openAll(good), 0) << messages();
  EXPECT_NE(messages().find("was left in the middle of a SAVE"), std::string::npos);
  int n = 0;
  DSNREC(tab_, n);
  EXPECT_EQ(n, 200);
  int ierr = 0;
  dsCloseFiles(kUnit, 1, true, ierr);
}

TEST_F(RecoveryTest, HugeStoredCountsInAFileAreADamagedFile) {
  newDatabase();
  int vtab = 0, vd = 0, none = JNONE;
  DSTAB(vtab, "VARL", JINIT, "");
  DSFLD(vd, "VARL.D", JDARV, none, JNONE, JNONE, JNONE, "");
  endSchema();
  const std::array<int, 1> sizes = {12345};
  const std::array<int, 1> fields = {vd};
  int a = -1, ierr = 0;
  DSRECV(vtab, 1, sizes, fields, a, ierr);
  ASSERT_EQ(ierr, 0);
  closeFile();
  const std::string name = path("db.dat");
  // The stored count: the double 12345.0 in the record's field header.
  std::string bytes;
  {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
  }
  const double count = 12345.0;
  const std::string pattern(reinterpret_cast<const char*>(&count), sizeof count);
  const std::size_t at = bytes.find(pattern);
  ASSERT_NE(at, std::string::npos);
  for (double bad : {1e300, -1e300, 3e9, std::numeric_limits<double>::quiet_NaN()}) {
    std::fstream f(name, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(reinterpret_cast<const char*>(&bad), sizeof bad);
    f.close();
    const ChildResult r = runChild([&] {
      if (openAll(name) != 0) _exit(7);
      int m = -1, la = 0, lu = 0, sd = 0, su = 0;
      DSADAD(vtab, JALLNX, m);
      DSFLDL(vtab, m, vd, la, lu, sd, su);
      std::array<double, 4> out{};
      int nd = 4;
      DSXDA1(JGET, vtab, m, vd, out, nd);
    });
    EXPECT_EQ(r.code, 1) << bad << "\n" << r.err;
    EXPECT_NE(r.err.find("DAMAGED DATABASE FILE"), std::string::npos) << bad << "\n" << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("PROGRAMMING ERROR"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("INTERNAL DS ERROR"), std::string::npos) << r.err;
  }
}

// A word outside the page area is reached only through a damaged link or
// offset read from the file: it is reported as a damaged file, and the file
// keeps its last completed save.
TEST_F(RecoveryTest, AWordOutsideThePageAreaIsADamagedFileAndTheSaveIsKept) {
  build(300);
  const std::string name = path("db.dat");
  const ChildResult r = runChild([&] {
    if (openAll(name) != 0) _exit(7);
    for (int k = 0; k < 50; ++k) add(10000 + k);  // never saved
    IC(static_cast<long long>(kMaxSizia) + 1) = 0;
  });
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("DAMAGED DATABASE FILE detected in DSIC"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Addressing error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("INTERNAL DS ERROR"), std::string::npos) << r.err;
  ASSERT_EQ(openAll(name), 0) << messages();
  int n = 0;
  DSNREC(tab_, n);
  EXPECT_EQ(n, 200);
  int ierr = 0;
  dsCloseFiles(kUnit, 1, true, ierr);
}
}  // namespace
}  // namespace kestra
