// Tests of saves that the disk refuses: a write of the record file layer that
// fails (a full disk, a write error) in the middle of a save is reported, and
// the file still opens holding everything that the last completed save held.
// The failures are made by the layer's fault check, from the N-th page write
// of the save on, for every N up to past the save's last write.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/internal.hpp"
#include "database/key_index.hpp"
#include "database/records.hpp"
#include "database/tests/support.hpp"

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
  int openFile(int dosta) {
    DSINIT(1, 4, 4, 8, 5, 6, 14, 10 * JLNPAG);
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

}  // namespace
}  // namespace kestra
