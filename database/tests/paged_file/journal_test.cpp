// Tests of crash-safe saves and of the file's locks: writers killed at many
// points (inside saves and between them, after evictions) leave a file that
// opens holding exactly one completed save; a second writer is refused in
// any process; read-only openings share the file and never change it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "database/errors.hpp"
#include "database/paged_file/file_closing.hpp"
#include "database/internal.hpp"
#include "database/paged_file/journal.hpp"
#include "database/records/key_index.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::DsTest;
using dstest::kUnit;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The model a writer keeps: the value of each key number (-1: no record)
// and the key numbers present, in no particular order. Flat, so that the
// many copies a crash test takes cost little.
struct Model {
  std::vector<int> value;
  std::vector<int> keys;

  void put(int k, int v) {
    if (k >= static_cast<int>(value.size())) value.resize(static_cast<std::size_t>(k) + 1, -1);
    if (value[static_cast<std::size_t>(k)] < 0) keys.push_back(k);
    value[static_cast<std::size_t>(k)] = v;
  }
  // Removes the key at position I of KEYS.
  void eraseAt(std::size_t i) {
    value[static_cast<std::size_t>(keys[i])] = -1;
    keys[i] = keys.back();
    keys.pop_back();
  }
  std::size_t size() const { return keys.size(); }
};

Model modelOf(std::initializer_list<std::pair<int, int>> entries) {
  Model m;
  for (const auto& [k, v] : entries) m.put(k, v);
  return m;
}

using dstest::keyText;

std::string fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DatabaseJournalTest : public DsTest {
 protected:
  // Defines table W (character key, value) in a new file.
  void defineSchema() {
    newDatabase(file_.empty() ? "db.dat" : file_);
    DSTAB(tab_, "W", JINIT, "written");
    int ik = 0;
    DSFLD(key_, "W.KEY", JCKEY, ik, 10, JNONE, 12, "");
    int none = JNONE;
    DSFLD(val_, "W.VAL", JIVAR, none, JNONE, JNONE, JNONE, "");
    // Room that makes the records fill many pages.
    DSFLD(pad_, "W.PAD", JCVAF, none, JNONE, JNONE, 120, "");
    endSchema();
  }

  bool add(int k, int v) {
    int a = -1, ierr = 0;
    DSRECN(tab_, a, ierr);
    if (ierr != 0) return false;
    dsPutText(tab_, a, key_, keyText(k));
    dsPutInt(tab_, a, val_, v);
    dsPutText(tab_, a, pad_, "record " + keyText(k));
    return true;
  }

  int find(int k) {
    int ix = 0, a = -1;
    DSFINDC(tab_, key_, keyText(k), ix, a);
    return a;
  }

  // Opens the file on UNIT; directory 1 with DOSTA. Returns the first error.
  int openFile(int dosta, int sizia = 0, int unit = kUnit) {
    DSINIT(1, 4, 4, 8, 5, 6, 14, sizia);
    int mxdir = 0, ierr = 0;
    DSDBFO(unit, JOLD, file_.empty() ? path("db.dat") : file_, mxdir, ierr);
    if (ierr != 0) return ierr;
    std::string title;
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(unit, 1, dosta, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    if (ierr != 0) return ierr;
    DSIDFND(ierr);
    return ierr;
  }

  // One round of a writer's work, applied to MODEL and, with DB, to the
  // open database: new keys, deleted keys and changed values.
  void round(Model& model, std::mt19937& rng, int& nextKey, bool db) {
    for (int op = 0; op < 25; ++op) {
      const unsigned what = rng() % 3;
      if (what == 0 || model.size() < 10) {
        const int k = nextKey++;
        const int v = static_cast<int>(rng() % 1000000);
        model.put(k, v);
        if (db) {
          ASSERT_TRUE(add(k, v));
        }
        continue;
      }
      const std::size_t i = rng() % model.size();
      const int k = model.keys[i];
      const int a = db ? find(k) : 0;
      if (db) {
        ASSERT_NE(a, -1);
      }
      if (what == 1) {
        if (db) DSRECD(tab_, a);
        model.eraseAt(i);
      } else {
        const int v = static_cast<int>(rng() % 1000000);
        model.put(k, v);
        if (db) dsPutInt(tab_, a, val_, v);
      }
    }
  }

  // Whether the open database holds exactly MODEL: the count, every key
  // found with its value, and the storage chain visiting every record.
  bool holds(const Model& model) {
    int n = 0;
    DSNREC(tab_, n);
    if (n != static_cast<int>(model.size())) return false;
    for (const int k : model.keys) {
      const int a = find(k);
      if (a == -1 || dsGetInt(tab_, a, val_) != model.value[static_cast<std::size_t>(k)]) return false;
    }
    int a = -1, seen = 0;
    for (int k = 0; k < n; ++k) {
      DSADAD(tab_, JALLNX, a);
      if (a == -1) break;
      ++seen;
    }
    return seen == n;
  }

  void TearDown() override {
    DsTest::TearDown();
    if (!shm_.empty()) std::filesystem::remove_all(shm_);
  }

  // Puts the file into a fresh folder in memory when the system has one:
  // syncs there cost nothing, and a killed process tests the same order of
  // writes as on a disk.
  void useMemoryFolder() {
    std::string tmpl = "/dev/shm/kestra_db_XXXXXX";
    if (::access("/dev/shm", W_OK) == 0 && mkdtemp(tmpl.data()) != nullptr) {
      shm_ = tmpl;
      file_ = shm_ + "/db.dat";
    }
  }

  int tab_ = 0, key_ = 0, val_ = 0, pad_ = 0;
  std::string file_;
  std::string shm_;
};

// A writer that dies before its K-th page write: every kill point, inside a
// save or between saves with evicted pages, leaves the file holding exactly
// the last completed save or the one it was writing.
TEST_F(DatabaseJournalTest, KilledWritersNeverLoseSavedRecords) {
  useMemoryFolder();
  defineSchema();
  Model model;
  std::mt19937 rng(1234);
  int nextKey = 0;
  for (int k = 0; k < 1000; ++k) {
    model.put(nextKey, k);
    ASSERT_TRUE(add(nextKey++, k));
  }
  closeFile();

  // Five frames for data pages: every round evicts dirty pages before its save.
  const int sizia = 10 * JLNPAG;
  const int kills = kSanitized ? 50 : 200;
  std::mt19937 pointRng(777);
  // The first child runs to its end and tells how many page writes a
  // child's whole work takes; the others die at a point drawn from them.
  long long span = 0;
  std::vector<long long> saveEnds;
  long long evictedBeforeSave = 0;
  int restoredMidSave = 0;
  for (int kill = 0; kill <= kills; ++kill) {
    const unsigned seed = 1000u + static_cast<unsigned>(kill);
    const long long crashAt =
        kill == 0 ? 0 : 1 + static_cast<long long>(pointRng() % static_cast<unsigned>(span));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    platform::unitFlush(6);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      if (openFile(JOLDRW, sizia) != 0) _exit(3);
      Model m = model;
      std::mt19937 r(seed);
      int next = nextKey;
      const long long start = dsPageWrites();
      dsCrashBeforeWrite(crashAt);
      for (int rd = 1; rd <= 4; ++rd) {
        round(m, r, next, true);
        if (::testing::Test::HasFailure()) _exit(4);
        const long long beforeSave = dsPageWrites() - start;
        int ierr = 0;
        DSDIRS(kUnit, 1, 2, ierr);
        if (ierr != 0) _exit(5);
        const std::array<long long, 3> report = {rd, beforeSave, dsPageWrites() - start};
        if (write(fds[1], report.data(), sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(6);
      }
      _exit(0);  // ends without closing: also a crash, after its last save
    }
    close(fds[1]);
    int done = 0;
    std::array<long long, 3> got{};
    while (read(fds[0], got.data(), sizeof got) == static_cast<ssize_t>(sizeof got)) {
      done = static_cast<int>(got[0]);
      if (kill == 0) saveEnds.push_back(got[2]);
      if (kill == 0 && got[0] == 1) evictedBeforeSave = got[1];
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << kill;
    ASSERT_EQ(WEXITSTATUS(status), kill == 0 ? 0 : 86) << kill;
    if (kill == 0) {
      ASSERT_EQ(saveEnds.size(), 4U);
      span = saveEnds.back();
      // Besides the opening's header, the first round evicts pages before its save.
      ASSERT_GT(evictedBeforeSave, 3);
    }

    // The states after each completed save of the child.
    std::vector<Model> states = {model};
    std::vector<int> nexts = {nextKey};
    {
      Model m = model;
      std::mt19937 r(seed);
      int next = nextKey;
      for (int rd = 1; rd <= 4; ++rd) {
        round(m, r, next, false);
        states.push_back(m);
        nexts.push_back(next);
      }
    }
    // Every third time the file is first looked at by a read-only opening,
    // which reads through a journal without playing it back.
    clearLines();
    if (kill % 3 == 0) {
      ASSERT_EQ(openFile(JOLDR), 0) << messages();
      const bool asSaved = holds(states[static_cast<std::size_t>(done)]);
      const bool asWriting = done < 4 && holds(states[static_cast<std::size_t>(done) + 1]);
      ASSERT_TRUE(asSaved || asWriting) << "kill " << kill << " after save " << done;
      int ierr = 0;
      dsCloseFiles(kUnit, 1, true, ierr);
      ASSERT_EQ(ierr, 0);
    }
    clearLines();
    ASSERT_EQ(openFile(JOLDRW), 0) << messages();
    restoredMidSave += messages().find("was left in the middle of a SAVE") != std::string::npos ? 1 : 0;
    std::size_t which = static_cast<std::size_t>(done);
    if (!holds(states[which])) {
      ASSERT_LT(done, 4) << "kill " << kill;
      ++which;
      ASSERT_TRUE(holds(states[which])) << "kill " << kill << " after save " << done;
    }
    model = states[which];
    nextKey = nexts[which];
    closeFile();
  }
  // Nearly every kill left a journal to play back.
  EXPECT_GT(restoredMidSave, kills / 2);
}

// Creating many records with a small cache and ending without any save
// leaves the file as its last save (here: the empty schema) had it.
TEST_F(DatabaseJournalTest, EvictionsWithoutASaveAreRolledBack) {
  defineSchema();
  closeFile();
  const std::string before = fileBytes(path("db.dat"));
  std::fflush(nullptr);
  platform::unitFlush(6);
  const pid_t pid = fork();
  if (pid == 0) {
    if (openFile(JOLDRW, 20 * JLNPAG) != 0) _exit(3);
    for (int k = 0; k < 20000; ++k)
      if (!add(k, k)) _exit(4);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(platform::fileExists(path("db.dat-journal")));
  ASSERT_EQ(openFile(JOLDRW), 0) << messages();
  EXPECT_NE(messages().find("was left in the middle of a SAVE"), std::string::npos) << messages();
  EXPECT_TRUE(holds({}));
  closeFile();
  EXPECT_FALSE(platform::fileExists(path("db.dat-journal")));
  // Back to the saved bytes except the opening and closing counts.
  const std::string after = fileBytes(path("db.dat"));
  ASSERT_EQ(after.size(), before.size());
}

// A directory closed without a save gets its overwritten pages back, also
// while the file stays open.
TEST_F(DatabaseJournalTest, CloseWithoutSaveRestoresTheSavedPages) {
  defineSchema();
  Model model;
  for (int k = 0; k < 2000; ++k) {
    model.put(k, k);
    ASSERT_TRUE(add(k, k));
  }
  closeFile();
  ASSERT_EQ(openFile(JOLDRW, 20 * JLNPAG), 0);
  for (int k = 0; k < 2000; k += 2) dsPutInt(tab_, find(k), val_, -k);
  for (int k = 5000; k < 6000; ++k) ASSERT_TRUE(add(k, k));
  int ierr = 0;
  DSDIRS(kUnit, 1, 3, ierr);
  ASSERT_EQ(ierr, 0);
  std::string title;
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(kUnit, 1, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  DSIDFND(ierr);
  EXPECT_TRUE(holds(model));
  closeFile();
}

struct ChildOutcome {
  int code = -1;
  std::string err;
};

// Runs BODY in a child process; its exit code and standard error.
ChildOutcome inChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  platform::unitFlush(6);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open("child.err", O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(fd, 2);
    dstest::messagesToStderr();
    const int code = body();
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ChildOutcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = fileBytes("child.err");
  return r;
}

class DatabaseLockTest : public DatabaseJournalTest {};

TEST_F(DatabaseLockTest, SecondWriterIsRefusedInAnyProcess) {
  defineSchema();
  ASSERT_TRUE(add(1, 10));
  closeFile();
  ASSERT_EQ(openFile(JOLDRW), 0);
  ASSERT_TRUE(add(2, 20));
  const std::string before = fileBytes(path("db.dat"));
  // Another process: writing and reading are both refused while this one writes.
  for (int dosta : {JOLDRW, JOLDR}) {
    const ChildOutcome r =
        inChild([&] { return openFile(dosta, 0, kUnit + 1) == platform::IOS_FILE_LOCKED ? 0 : 1; });
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Failed to OPEN DATABASE file"), std::string::npos) << r.err;
    EXPECT_TRUE(dstest::namesFile(r.err, path("db.dat"))) << r.err;
    EXPECT_NE(r.err.find("in use by another process"), std::string::npos) << r.err;
  }
  // The same process on another unit, and a new file of the same name.
  int mxdir = 0, ierr = 0;
  DSDBFO(kUnit + 1, JOLD, path("db.dat"), mxdir, ierr);
  EXPECT_EQ(ierr, platform::IOS_FILE_LOCKED);
  mxdir = 10;
  DSDBFO(kUnit + 1, JNEW, path("db.dat"), mxdir, ierr);
  EXPECT_EQ(ierr, platform::IOS_FILE_LOCKED);
  EXPECT_FALSE(platform::fileExists(path("db.dat.bak")));
  EXPECT_EQ(fileBytes(path("db.dat")), before);
  closeFile();
  // Once closed, another process may write.
  const ChildOutcome r = inChild([&] {
    if (openFile(JOLDRW, 0, kUnit + 1) != 0) return 1;
    if (!add(3, 30)) return 2;
    int e = 0;
    dsCloseFiles(kUnit + 1, 1, true, e);
    return e == 0 ? 0 : 3;
  });
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(openFile(JOLDR), 0);
  EXPECT_TRUE(holds(modelOf({{1, 10}, {2, 20}, {3, 30}})));
  closeFile();
}

TEST_F(DatabaseLockTest, ReadersShareAndNeverChangeTheFile) {
  defineSchema();
  for (int k = 0; k < 500; ++k) ASSERT_TRUE(add(k, k));
  closeFile();
  const std::string before = fileBytes(path("db.dat"));
  ASSERT_EQ(openFile(JOLDR), 0);
  // A second reader in another process, while this one reads.
  const ChildOutcome reader = inChild([&] {
    if (openFile(JOLDR, 0, kUnit + 1) != 0) return 1;
    if (!holds([] {
          Model m;
          for (int k = 0; k < 500; ++k) m.put(k, k);
          return m;
        }()))
      return 2;
    int e = 0;
    dsCloseFiles(kUnit + 1, 1, true, e);
    return e == 0 ? 0 : 3;
  });
  EXPECT_EQ(reader.code, 0) << reader.err;
  // A writer is refused while a reader has the file.
  const ChildOutcome writer =
      inChild([&] { return openFile(JOLDRW, 0, kUnit + 1) == platform::IOS_FILE_LOCKED ? 0 : 1; });
  EXPECT_EQ(writer.code, 0) << writer.err;
  closeFile();
  EXPECT_EQ(fileBytes(path("db.dat")), before);
  // A change through a read-only opening is refused.
  const ChildOutcome put = inChild([&] {
    if (openFile(JOLDR) != 0) return 1;
    dsPutInt(tab_, find(7), val_, 70);
    return 0;
  });
  EXPECT_EQ(put.code, 1) << put.err;
  EXPECT_NE(put.err.find("DIRECTORY is open for READING only"), std::string::npos) << put.err;
  EXPECT_EQ(fileBytes(path("db.dat")), before);
  for (const int code : {1, 2}) {
    const ChildOutcome create = inChild([&] {
      if (openFile(JOLDR) != 0) return 5;
      if (code == 1) {
        int a = -1, ierr = 0;
        DSRECN(tab_, a, ierr);
      } else {
        DSRECD(tab_, find(8));
      }
      return 0;
    });
    EXPECT_EQ(create.code, 1) << create.err;
    EXPECT_NE(create.err.find("DIRECTORY is open for READING only"), std::string::npos) << create.err;
  }
  EXPECT_EQ(fileBytes(path("db.dat")), before);
}

// The names of one file: its real name in folder A and other names in B.
class DatabaseJournalNameTest : public DatabaseJournalTest {
 protected:
  void SetUp() override {
    DatabaseJournalTest::SetUp();
    std::filesystem::create_directory(dir() / "A");
    std::filesystem::create_directory(dir() / "B");
    real_ = path("A/db.dat");
  }

  // A file of SAVED records (key k, value k), saved and closed.
  Model makeFile(int saved = 200) {
    file_ = real_;
    defineSchema();
    Model m;
    for (int k = 0; k < saved; ++k) {
      m.put(k, k);
      EXPECT_TRUE(add(k, k));
    }
    closeFile();
    return m;
  }

  // A writer that opens the file by NAME, overwrites saved pages (a small
  // page area evicts them) and dies without saving.
  void tornSaveThrough(const std::string& name) {
    const ChildOutcome r = inChild([&] {
      file_ = name;
      if (openFile(JOLDRW, 10 * JLNPAG) != 0) return 3;
      for (int k = 0; k < 3000; ++k)
        if (!add(100000 + k, k)) return 4;
      _exit(0);
    });
    ASSERT_EQ(r.code, 0) << r.err;
  }

  // Opens the file by NAME with DOSTA: returns the status, the messages and
  // whether it holds MODEL; the file is closed again.
  struct Opened {
    int status = 0;
    std::string messages;
    bool holds = false;
  };
  Opened openBy(const std::string& name, int dosta, const Model& model) {
    file_ = name;
    clearLines();
    Opened o;
    o.status = openFile(dosta);
    o.messages = messages();
    if (o.status == 0) {
      o.holds = holds(model);
      int ierr = 0;
      dsCloseFiles(kUnit, 1, true, ierr);
      EXPECT_EQ(ierr, 0) << messages();
    } else if (platform::unitIsOpen(kUnit)) {
      int ignored = 0;
      DSIFCL(kUnit, JLNPAG, "keep", ignored);
    }
    return o;
  }

  std::string real_;
};

// A save torn through one path of the file is rolled back when the file is
// opened through another, and a file closed in order opens intact through
// every path: the journal lies beside the real name, whatever path wrote it.
TEST_F(DatabaseJournalNameTest, EveryPathToTheFileFindsItsJournal) {
  struct Case {
    const char* what;
    std::string link;  // the path the writer or the reader uses
  };
  const std::vector<Case> cases = {
      {"symbolic link in another folder", path("B/l.db")},
      {"relative symbolic link", path("B/r.db")},
      {"symbolic link to a symbolic link", path("B/ll.db")},
      {"path through a linked folder", path("B/folder/db.dat")},
  };
  std::filesystem::create_symlink(real_, path("B/l.db"));
  std::filesystem::create_symlink("../A/db.dat", path("B/r.db"));
  std::filesystem::create_symlink(path("B/l.db"), path("B/ll.db"));
  std::filesystem::create_directory_symlink("../A", path("B/folder"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model model = makeFile();
    const std::string journal = real_ + "-journal";
    for (const auto& [writer, reader] : {std::pair{c.link, real_}, std::pair{real_, c.link}}) {
      ASSERT_NO_FATAL_FAILURE(tornSaveThrough(writer));
      EXPECT_TRUE(platform::fileExists(journal));
      // No journal beside the link (a link's folder may be the real one).
      const std::string beside = c.link + "-journal";
      EXPECT_FALSE(platform::fileExists(beside) && !std::filesystem::equivalent(beside, journal));
      // A reader sees the last save through the journal; a writer plays it back.
      const Opened seen = openBy(reader, JOLDR, model);
      EXPECT_EQ(seen.status, 0) << seen.messages;
      EXPECT_TRUE(seen.holds) << seen.messages;
      const Opened rolledBack = openBy(reader, JOLDRW, model);
      EXPECT_EQ(rolledBack.status, 0) << rolledBack.messages;
      EXPECT_NE(rolledBack.messages.find("was left in the middle of a SAVE"), std::string::npos)
          << rolledBack.messages;
      EXPECT_TRUE(rolledBack.holds) << rolledBack.messages;
      EXPECT_FALSE(platform::fileExists(journal));
    }
    // More records saved through the link, then the file closed in order
    // opens intact, at its size, through both names.
    file_ = c.link;
    ASSERT_EQ(openFile(JOLDRW), 0) << messages();
    for (int k = 200; k < 6000; ++k) {
      model.put(k, k);
      ASSERT_TRUE(add(k, k));
    }
    closeFile();
    const auto size = std::filesystem::file_size(real_);
    for (const std::string& name : {real_, c.link, real_}) {
      const Opened o = openBy(name, JOLDRW, model);
      EXPECT_EQ(o.status, 0) << name << "\n" << o.messages;
      EXPECT_TRUE(o.holds) << name;
      EXPECT_EQ(o.messages.find("NOT BEEN CLOSED"), std::string::npos) << o.messages;
      EXPECT_EQ(o.messages.find("middle of a SAVE"), std::string::npos) << o.messages;
      EXPECT_EQ(std::filesystem::file_size(real_), size) << name;
    }
    std::filesystem::remove(real_);
  }
}

// A file with a second name (a hard link, in the same folder or another)
// has no single real name, so it is never written: a writing opening
// through any name is refused, naming the file and the cause, and writes
// nothing; a file closed in order reads intact through every name. A save
// torn before the second name was made is never read torn through it: that
// opening is refused too, the real name still reads the last save, and once
// the second name is gone the real name rolls the save back.
TEST_F(DatabaseJournalNameTest, AFileWithSeveralNamesIsNeverWritten) {
  for (const std::string& second : {path("A/h.db"), path("B/h.db")}) {
    SCOPED_TRACE(second);
    Model model = makeFile();
    std::filesystem::create_hard_link(real_, second);
    const std::string before = fileBytes(real_);
    for (const std::string& name : {real_, second}) {
      const Opened read = openBy(name, JOLDR, model);
      EXPECT_EQ(read.status, 0) << read.messages;
      EXPECT_TRUE(read.holds);
      const Opened write = openBy(name, JOLDRW, model);
      EXPECT_EQ(write.status, platform::IOS_ACCESS_NOT_ALLOWED) << write.messages;
      EXPECT_NE(write.messages.find("Failed to OPEN DATABASE file"), std::string::npos) << write.messages;
      EXPECT_TRUE(dstest::namesFile(write.messages, name)) << write.messages;
      EXPECT_NE(write.messages.find("2 names (hard links)"), std::string::npos) << write.messages;
      EXPECT_TRUE(fileBytes(real_) == before);
      EXPECT_FALSE(platform::fileExists(name + "-journal"));
    }
    std::filesystem::remove(second);

    ASSERT_NO_FATAL_FAILURE(tornSaveThrough(real_));
    std::filesystem::create_hard_link(real_, second);
    const std::string torn = fileBytes(real_);
    for (const int dosta : {JOLDR, JOLDRW}) {
      const Opened o = openBy(second, dosta, model);
      EXPECT_EQ(o.status, kDsOpenFailed) << o.messages;
      EXPECT_NE(o.messages.find("hard links"), std::string::npos) << o.messages;
      EXPECT_TRUE(fileBytes(real_) == torn);
    }
    const Opened seen = openBy(real_, JOLDR, model);
    EXPECT_TRUE(seen.holds) << seen.messages;
    EXPECT_EQ(openBy(real_, JOLDRW, model).status, platform::IOS_ACCESS_NOT_ALLOWED);
    EXPECT_TRUE(fileBytes(real_) == torn);
    std::filesystem::remove(second);
    const Opened rolledBack = openBy(real_, JOLDRW, model);
    EXPECT_EQ(rolledBack.status, 0) << rolledBack.messages;
    EXPECT_TRUE(rolledBack.holds);
    std::filesystem::remove(real_);
  }
}

// An opening for writing that is refused writes nothing: no header, no
// journal, so the next opening finds the file as it was closed.
TEST_F(DatabaseJournalTest, ARefusedWritingOpeningWritesNothing) {
  defineSchema();
  Model model;
  for (int k = 0; k < 300; ++k) {
    model.put(k, k);
    ASSERT_TRUE(add(k, k));
  }
  closeFile();
  const std::string name = path("db.dat");
  const std::string saved = fileBytes(name);
  // Word 1 of directory 1's control area (MXTAB): its page is named by the
  // directory's entry, header word 29.
  std::int32_t dbdir = 0;
  std::memcpy(&dbdir, saved.data() + 28 * 4, 4);
  const std::size_t mxtabAt = (static_cast<std::size_t>(dbdir) - 1) * JLNPAG * 4;
  struct Case {
    const char* what;
    bool damaged;               // directory 1's control area damaged first
    std::function<int()> open;  // the refused opening; returns its status
    int status;                 // 0: a fatal stop (exit code 1)
    std::string said;
  };
  auto openDirectory = [&](int iddir) {
    std::string title;
    int mxtab = 0, mxfld = 0, msdir = 0, ierr = 0;
    DSDIRO(kUnit, iddir, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    return ierr;
  };
  auto openHeader = [&] {
    int mxdir = 0, ierr = 0;
    DSINIT(1, 4, 4, 8, 5, 6, 14, 0);
    DSDBFO(kUnit, JOLD, name, mxdir, ierr);
    return ierr;
  };
  const std::vector<Case> cases = {
      {"directory not defined", false, [&] { return openHeader() != 0 ? -1 : openDirectory(2); }, 0,
       "DIRECTORY NOT defined"},
      {"damaged control area", true, [&] { return openHeader() != 0 ? -1 : openDirectory(1); }, kDsReadFailed,
       "control table"},
      {"a reader holds the file", false,
       [&] {
         if (openFile(JOLDR, 0, kUnit + 1) != 0) return -1;
         return openHeader() != 0 ? -1 : openDirectory(1);
       },
       platform::IOS_FILE_LOCKED, "in use by another process"},
      // The opening itself writes nothing: the first save of a change is
      // refused.
      {"no room for the journal", false,
       [&] {
         platform::fileSetFaultCheck([](const std::string&, platform::FileOperation op) {
           return op == platform::FileOperation::Write ? platform::IOS_NO_SPACE : platform::IOS_OK;
         });
         int ierr = 0;
         if (openHeader() != 0 || openDirectory(1) != 0) return -1;
         DSIDFND(ierr);
         if (ierr != 0 || !add(900, 1)) return -1;
         DSDIRS(kUnit, 1, 2, ierr);
         return ierr;
       },
       platform::IOS_NO_SPACE, "NO SPACE LEFT ON DEVICE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(name, std::ios::binary | std::ios::trunc) << saved;
    if (c.damaged) {
      std::fstream f(name, std::ios::binary | std::ios::in | std::ios::out);
      const std::int32_t bad = 100000;
      f.seekp(static_cast<std::streamoff>(mxtabAt));
      f.write(reinterpret_cast<const char*>(&bad), 4);
    }
    const std::string before = fileBytes(name);
    // The run ends after the refusal without closing the file.
    const ChildOutcome r = inChild([&] { return c.open() == c.status ? 0 : 2; });
    EXPECT_EQ(r.code, c.status == 0 ? 1 : 0) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    if (c.status > 0) {
      EXPECT_TRUE(dstest::namesFile(r.err, name)) << r.err;
    }
    EXPECT_TRUE(fileBytes(name) == before);
    EXPECT_FALSE(platform::fileExists(name + "-journal"));
  }
  std::ofstream(name, std::ios::binary | std::ios::trunc) << saved;
  clearLines();
  ASSERT_EQ(openFile(JOLDRW), 0) << messages();
  EXPECT_TRUE(holds(model));
  EXPECT_EQ(messages().find("middle of a SAVE"), std::string::npos) << messages();
  EXPECT_EQ(messages().find("NOT BEEN CLOSED"), std::string::npos) << messages();
  closeFile();
}

// A journal removed or replaced under a running writer is written again
// before the next page is overwritten: a crash or a fatal stop afterwards
// still leaves the last completed save.
TEST_F(DatabaseJournalTest, AJournalRemovedUnderAWriterIsWrittenAgain) {
  defineSchema();
  Model model;
  for (int k = 0; k < 200; ++k) {
    model.put(k, k);
    ASSERT_TRUE(add(k, k));
  }
  closeFile();
  const std::string name = path("db.dat");
  const std::string journal = name + "-journal";
  const std::string saved = fileBytes(name);
  struct Case {
    const char* what;
    bool replace;  // another file put in its place instead of none
    bool fatal;    // the run ends by the fatal stop on damaged data, else killed
  };
  const std::vector<Case> cases = {
      {"removed, then killed", false, false},
      {"replaced, then killed", true, false},
      {"removed, then a fatal stop", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(name, std::ios::binary | std::ios::trunc) << saved;
    const ChildOutcome r = inChild([&] {
      if (openFile(JOLDRW, 10 * JLNPAG) != 0) return 3;
      for (int k = 0; k < 2000; ++k)
        if (!add(100000 + k, k)) return 4;
      if (!platform::fileExists(journal)) return 5;
      std::filesystem::remove(journal);
      if (c.replace) std::ofstream(journal) << "not a journal";
      for (int k = 2000; k < 4000; ++k)
        if (!add(100000 + k, k)) return 4;
      if (c.fatal) IC(static_cast<long long>(kMaxSizia) + 1) = 0;
      _exit(0);
    });
    ASSERT_EQ(r.code, c.fatal ? 1 : 0) << r.err;
    if (c.fatal) {
      EXPECT_NE(r.err.find("Its last completed SAVE is kept unchanged"), std::string::npos) << r.err;
    }
    clearLines();
    ASSERT_EQ(openFile(JOLDRW), 0) << messages();
    EXPECT_TRUE(holds(model)) << messages();
    if (!c.fatal) {
      EXPECT_NE(messages().find("was left in the middle of a SAVE"), std::string::npos) << messages();
    }
    closeFile();
  }
}

}  // namespace
}  // namespace kestra
