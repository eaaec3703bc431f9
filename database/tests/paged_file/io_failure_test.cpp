// Tests of saves that the disk refuses: a write of the record file layer that
// fails (a full disk, a write error) in the middle of a save is reported, and
// the file still opens holding everything that the last completed save held.
// The failures are made by the layer's fault check, from the N-th page write
// of the save on, for every N up to past the save's last write.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "database/internal.hpp"
#include "database/records/key_index.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::DsTest;
using dstest::kUnit;

constexpr int kSavedKeys = 150;  // records of the completed save: key k, value k
constexpr int kNewKeys = 150;    // records added after it

// What the child that saves reports through its exit code.
constexpr int kSaveCompleted = 0;
constexpr int kSaveReported = 10;
constexpr int kChildSetUpFailed = 20;

using dstest::keyText;

std::string fileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DatabaseIoFailureTest : public DsTest {
 protected:
  void TearDown() override {
    platform::unitSetFaultCheck({});
    DsTest::TearDown();
  }

  // Table W (character key, value) holding the saved records, saved and closed.
  void makeSavedFile() {
    newDatabase();
    DSTAB(tab_, "W", JINIT, "written");
    int ik = 0;
    DSFLD(key_, "W.KEY", JCKEY, ik, 10, JNONE, 12, "");
    int none = JNONE;
    DSFLD(val_, "W.VAL", JIVAR, none, JNONE, JNONE, JNONE, "");
    endSchema();
    for (int k = 0; k < kSavedKeys; ++k) ASSERT_TRUE(add(k, k));
    closeFile();
  }

  bool add(int k, int v) {
    int a = -1, ierr = 0;
    DSRECN(tab_, a, ierr);
    if (ierr != 0) return false;
    dsPutText(tab_, a, key_, keyText(k));
    dsPutInt(tab_, a, val_, v);
    return true;
  }

  int find(int k) {
    int ix = 0, a = -1;
    DSFINDC(tab_, key_, keyText(k), ix, a);
    return a;
  }

  // Opens the file for writing (or reading) with a small page cache, so that
  // the work after the save evicts pages and the save writes many.
  int openFile(int dosta, int sizia = 10 * JLNPAG) {
    DSINIT(1, 4, 4, 8, 5, 6, 14, sizia);
    int mxdir = 0, ierr = 0;
    DSDBFO(kUnit, JOLD, path("db.dat"), mxdir, ierr);
    if (ierr != 0) return ierr;
    std::string title;
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(kUnit, 1, dosta, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    if (ierr != 0) return ierr;
    DSIDFND(ierr);
    return ierr;
  }

  // The changes after the save: every even key's value negated, new keys added.
  bool change() {
    for (int k = 0; k < kSavedKeys; k += 2) {
      const int a = find(k);
      if (a == -1) return false;
      dsPutInt(tab_, a, val_, -k);
    }
    for (int k = kSavedKeys; k < kSavedKeys + kNewKeys; ++k)
      if (!add(k, k)) return false;
    return true;
  }

  // A second round of changes: every odd saved key's value times 7, and
  // more new keys.
  bool changeAgain() {
    for (int k = 1; k < kSavedKeys; k += 2) {
      const int a = find(k);
      if (a == -1) return false;
      dsPutInt(tab_, a, val_, 7 * k);
    }
    for (int k = kSavedKeys + kNewKeys; k < kSavedKeys + 2 * kNewKeys; ++k)
      if (!add(k, k)) return false;
    return true;
  }

  // Whether the open database holds the saved records after ROUNDS rounds
  // of changes (0, 1: change, 2: change and changeAgain) and nothing else.
  bool holdsAfter(int rounds) {
    int n = 0;
    DSNREC(tab_, n);
    if (n != kSavedKeys + rounds * kNewKeys) return false;
    for (int k = 0; k < n; ++k) {
      const int a = find(k);
      int expected = k;
      if (rounds >= 1 && k < kSavedKeys && k % 2 == 0) expected = -k;
      if (rounds >= 2 && k < kSavedKeys && k % 2 == 1) expected = 7 * k;
      if (a == -1 || dsGetInt(tab_, a, val_) != expected) return false;
    }
    return find(n) == -1;
  }

  // Whether the open database holds the saved records (changed: with the
  // changes) and nothing else.
  bool holds(bool changed) {
    int n = 0;
    DSNREC(tab_, n);
    if (n != kSavedKeys + (changed ? kNewKeys : 0)) return false;
    for (int k = 0; k < n; ++k) {
      const int a = find(k);
      const int expected = changed && k < kSavedKeys && k % 2 == 0 ? -k : k;
      if (a == -1 || dsGetInt(tab_, a, val_) != expected) return false;
    }
    return find(kSavedKeys + kNewKeys) == -1;
  }

  // In a child: opens the file, changes it, then saves with every page write
  // from the FAILFROM-th on failing with STATUS; ends without closing the
  // file (a run that stops after its save). The child's messages go to
  // "child.err".
  int saveInChild(int failFrom, int status) {
    std::fflush(nullptr);
    platform::unitFlush(6);
    const pid_t pid = fork();
    if (pid == 0) {
      std::FILE* err = std::freopen("child.err", "w", stderr);
      if (err == nullptr) _exit(kChildSetUpFailed);
      dstest::messagesToStderr();
      if (openFile(JOLDRW) != 0 || !change()) _exit(kChildSetUpFailed);
      int writes = 0;
      platform::unitSetFaultCheck([&writes, failFrom, status](int unit, platform::UnitOperation op) {
        if (unit != kUnit || op != platform::UnitOperation::Write) return platform::IOS_OK;
        return ++writes >= failFrom ? status : platform::IOS_OK;
      });
      int ierr = 0;
      DSDIRS(kUnit, 1, 2, ierr);
      std::fflush(nullptr);
      _exit(ierr == 0 ? kSaveCompleted : kSaveReported);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  }

  int tab_ = 0, key_ = 0, val_ = 0;
};

// Every write point of the save, with a full disk and with a write error:
// the failure is reported (by the save's status, or by the fatal stop with
// its message), and the file opens holding the last completed save; a save
// that met no failure holds the changes.
TEST_F(DatabaseIoFailureTest, AFailedSaveIsReportedAndKeepsTheLastSave) {
  makeSavedFile();
  const std::string saved = fileText(path("db.dat"));
  int failed = 0;
  for (const int status : {platform::IOS_NO_SPACE, platform::IOS_WRITE_ERROR}) {
    // Each status starts from the saved file (the last round of the one
    // before completed its save).
    std::ofstream(path("db.dat"), std::ios::binary | std::ios::trunc) << saved;
    for (int failFrom = 1;; ++failFrom) {
      SCOPED_TRACE("failing from page write " + std::to_string(failFrom) + " with status " +
                   std::to_string(status));
      ASSERT_LT(failFrom, 500) << "the save never completed";
      const int code = saveInChild(failFrom, status);
      const std::string report = fileText("child.err");
      ASSERT_NE(code, kChildSetUpFailed) << report;
      ASSERT_NE(code, -1) << "the child did not exit: " << report;
      // A failed save is reported by its status (the child's kSaveReported)
      // or by the fatal stop with its message.
      const bool completed = code == kSaveCompleted;
      if (!completed) {
        ++failed;
        EXPECT_TRUE(code == kSaveReported || !report.empty()) << "exit " << code << " without a report";
      }
      clearLines();
      ASSERT_EQ(openFile(JOLDRW), 0) << messages();
      EXPECT_TRUE(holds(completed)) << "exit " << code << "\n" << report << messages();
      closeFile();
      if (completed) break;
    }
  }
  EXPECT_GT(failed, 2);
}

// Within one run: a save that fails is reported by its status, and after the
// disk has room again the directory closed without a save holds, and leaves
// the file holding, what the last completed save had.
TEST_F(DatabaseIoFailureTest, AfterAFailedSaveTheFileOpensAsLastSaved) {
  makeSavedFile();
  ASSERT_EQ(openFile(JOLDRW), 0) << messages();
  ASSERT_TRUE(change());
  platform::unitSetFaultCheck([](int unit, platform::UnitOperation op) {
    return unit == kUnit && op == platform::UnitOperation::Write ? platform::IOS_NO_SPACE : platform::IOS_OK;
  });
  int ierr = 0;
  DSDIRS(kUnit, 1, 2, ierr);
  EXPECT_NE(ierr, 0) << messages();
  platform::unitSetFaultCheck({});
  DSDIRS(kUnit, 1, 3, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  std::string title;
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(kUnit, 1, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  DSIDFND(ierr);
  EXPECT_TRUE(holds(false)) << messages();
  closeFile();
  clearLines();
  ASSERT_EQ(openFile(JOLDRW), 0) << messages();
  EXPECT_TRUE(holds(false)) << messages();
  closeFile();
}

// One save watched operation by operation: every page write ('W') and sync
// ('S') of the file, every write ('w') and sync ('s') of its journal, the
// journal's removal ('r') and the syncs of the journal's folder ('f').
// The FAILAT-th operation (0: none) fails with STATUS.
class SaveWatch {
 public:
  SaveWatch(int failAt, int status) : state_(std::make_shared<State>()) {
    state_->failAt = failAt;
    state_->status = status;
    auto state = state_;
    platform::unitSetFaultCheck([state](int unit, platform::UnitOperation op) {
      if (unit != kUnit) return platform::IOS_OK;
      if (op == platform::UnitOperation::Write) return state->step('W');
      return op == platform::UnitOperation::Sync ? state->step('S') : platform::IOS_OK;
    });
    platform::fileSetFaultCheck([state](const std::string& file, platform::FileOperation op) {
      if (!file.ends_with("db.dat-journal")) return platform::IOS_OK;
      switch (op) {
        case platform::FileOperation::Write:
          return state->step('w');
        case platform::FileOperation::Sync:
          return state->step('s');
        case platform::FileOperation::Remove:
          return state->step('r');
        case platform::FileOperation::FolderSync:
          return state->step('f');
      }
      return platform::IOS_OK;
    });
  }
  ~SaveWatch() {
    platform::unitSetFaultCheck({});
    platform::fileSetFaultCheck({});
  }
  SaveWatch(const SaveWatch&) = delete;
  SaveWatch& operator=(const SaveWatch&) = delete;
  const std::string& trace() const { return state_->trace; }

 private:
  struct State {
    int failAt = 0;
    int status = 0;
    std::string trace;
    int step(char kind) {
      trace.push_back(kind);
      return static_cast<int>(trace.size()) == failAt ? status : platform::IOS_OK;
    }
  };
  std::shared_ptr<State> state_;
};

// Every write point of a save (each journal write, the journal's sync, the
// sync of a new journal's folder, each page write, the file's sync, the
// journal's removal and the folder's sync) fails in turn, once: the save
// says which file failed and why; when the journal could not be written
// and synced, no byte of the file has changed; and a run that ends there
// leaves the file opening as its last completed save (a failure at the very
// last step, after the journal is gone, may leave the new save). A clean
// save writes a page only after the journal's copies were synced.
TEST_F(DatabaseIoFailureTest, EveryWritePointOfASaveFailsBeforeTheFileIsHarmed) {
  struct Scenario {
    const char* what;
    int sizia;
    int before;  // rounds of changes saved before the watched save
  };
  // A small page area evicts pages before the save, so the journal exists
  // when the save begins; a large one, after a first save, leaves the save
  // to make a new journal unless the file grew in between (the growth
  // makes it, its folder synced then).
  const Scenario scenarios[] = {
      {"pages evicted before the save", 10 * JLNPAG, 0},
      {"journal made by the save", 0, 1},
  };
  makeSavedFile();
  const std::string name = path("db.dat");
  const std::string base = fileText(name);
  // In a child: opens, changes, saves the earlier rounds, then the watched
  // save; the trace goes to "trace.txt", the messages to "child.err". Exit
  // code: 1 the save failed, 2 the file changed during it, 8 set-up failed.
  auto run = [&](const Scenario& sc, int failAt, int status) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << base;
    std::filesystem::remove(name + "-journal");
    std::fflush(nullptr);
    platform::unitFlush(6);
    const pid_t pid = fork();
    if (pid == 0) {
      if (std::freopen("child.err", "w", stderr) == nullptr) _exit(8);
      dstest::messagesToStderr();
      if (openFile(JOLDRW, sc.sizia) != 0 || !change()) _exit(8);
      int ierr = 0;
      if (sc.before > 0) {
        DSDIRS(kUnit, 1, 2, ierr);
        if (ierr != 0 || !changeAgain()) _exit(8);
      }
      const std::string before = fileText(name);
      // The file's growth since the first save may have made the journal
      // already (its saved length is journalled before the file grows).
      std::ofstream("journal-before.txt") << (platform::fileExists(name + "-journal") ? 1 : 0);
      std::string trace;
      {
        const SaveWatch watch(failAt, status);
        DSDIRS(kUnit, 1, 2, ierr);
        trace = watch.trace();
      }
      const bool touched = fileText(name) != before;
      std::ofstream("trace.txt") << trace;
      std::fflush(nullptr);
      _exit((ierr != 0 ? 1 : 0) | (touched ? 2 : 0));
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  };
  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.what);
    const int old = sc.before;
    const int saved = sc.before + 1;
    ASSERT_EQ(run(sc, 0, platform::IOS_OK), 2) << fileText("child.err");
    const std::string trace = fileText("trace.txt");
    ASSERT_EQ(openFile(JOLDRW), 0) << messages();
    EXPECT_TRUE(holdsAfter(saved));
    closeFile();
    // The order of a clean save: the journal's copies, their sync (and a
    // new journal's folder), the pages, the file's sync, the removal of
    // the journal and the sync of its folder.
    const std::size_t firstPage = trace.find('W');
    ASSERT_NE(firstPage, std::string::npos) << trace;
    for (std::size_t i = 0; i < trace.size(); ++i) {
      if (trace[i] != 'W') continue;
      const std::size_t lastCopy = trace.rfind('w', i);
      EXPECT_TRUE(lastCopy == std::string::npos || trace.find('s', lastCopy) < i) << trace;
    }
    EXPECT_NE(trace.find('w'), std::string::npos) << trace;
    if (sc.before > 0 && fileText("journal-before.txt") == "0") {
      EXPECT_LT(trace.find('f'), firstPage) << trace;
    }
    EXPECT_TRUE(trace.ends_with("Srf")) << trace;
    for (std::size_t k = 1; k <= trace.size(); ++k) {
      const int status = k % 2 == 0 ? platform::IOS_NO_SPACE : platform::IOS_WRITE_ERROR;
      SCOPED_TRACE("failing operation " + std::to_string(k) + " '" + trace[k - 1] + "' of " + trace);
      const int code = run(sc, static_cast<int>(k), status);
      const std::string report = fileText("child.err");
      ASSERT_TRUE(code >= 0 && code < 8) << report;
      EXPECT_EQ(code & 1, 1) << "the save did not fail";
      EXPECT_NE(report.find("Failed to WRITE to DATABASE file"), std::string::npos) << report;
      EXPECT_TRUE(dstest::namesFile(report, name)) << report;
      EXPECT_NE(
          report.find(status == platform::IOS_NO_SPACE ? "NO SPACE LEFT ON DEVICE" : "ERROR DURING WRITE"),
          std::string::npos)
          << report;
      if (k - 1 < firstPage) {
        EXPECT_EQ(code & 2, 0) << "the file changed although its journal failed";
      }
      clearLines();
      ASSERT_EQ(openFile(JOLDRW), 0) << messages();
      if (k == trace.size()) {
        EXPECT_TRUE(holdsAfter(old) || holdsAfter(saved)) << messages();
      } else {
        EXPECT_TRUE(holdsAfter(old)) << messages();
      }
      closeFile();
    }
  }
}

}  // namespace
}  // namespace kestra
