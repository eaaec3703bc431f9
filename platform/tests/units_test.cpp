// Tests of the record file layer: formatted, direct-access and unformatted records, open statuses,
// scratch files, redirection of standard output, failed writes and real names of files.
#include "platform/units.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace fs = std::filesystem;
using namespace kestra::platform;

namespace {

class UnitsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unitSetFaultCheck({});
    fileSetFaultCheck({});
    unitsCloseAll();
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  kestra::testsupport::TempFolder dir{"kestra-units"};
};

TEST_F(UnitsTest, FormattedLinesRoundTripAndAppend) {
  UnitOpenSpec spec{path("a.lis"), UnitStatus::New};
  ASSERT_EQ(unitOpen(20, spec), IOS_OK);
  EXPECT_EQ(unitWriteLine(20, "first"), IOS_OK);
  EXPECT_EQ(unitWriteLine(20, ""), IOS_OK);
  EXPECT_EQ(unitClose(20), IOS_OK);

  spec.status = UnitStatus::Old;
  spec.append = true;
  ASSERT_EQ(unitOpen(20, spec), IOS_OK);
  EXPECT_EQ(unitWriteLine(20, "third"), IOS_OK);
  ASSERT_EQ(unitRewind(20), IOS_OK);
  std::string line;
  std::vector<std::string> got;
  int ios;
  while ((ios = unitReadLine(20, line)) == IOS_OK) got.push_back(line);
  EXPECT_EQ(ios, IOS_EOF);
  EXPECT_EQ(got, (std::vector<std::string>{"first", "", "third"}));
}

TEST_F(UnitsTest, OpenStatusesReportTheTableNumbers) {
  EXPECT_EQ(unitOpen(21, {path("missing"), UnitStatus::Old}), IOS_FILE_NOT_FOUND);
  ASSERT_EQ(unitOpen(21, {path("x"), UnitStatus::New}), IOS_OK);
  EXPECT_EQ(unitClose(21), IOS_OK);
  EXPECT_EQ(unitOpen(21, {path("x"), UnitStatus::New}), IOS_FILE_EXISTS);
  EXPECT_EQ(unitOpen(-1, {path("x"), UnitStatus::Old}), IOS_INVALID_UNIT);
  EXPECT_EQ(unitOpen(21, {dir.string(), UnitStatus::Old}), IOS_FILE_NAME_ERROR);
  EXPECT_EQ(unitWriteLine(77, "x"), IOS_NOT_CONNECTED);
  UnitOpenSpec ro{path("x"), UnitStatus::Old};
  ro.readOnly = true;
  ASSERT_EQ(unitOpen(21, ro), IOS_OK);
  EXPECT_EQ(unitWriteLine(21, "no"), IOS_WRITE_TO_READONLY);
}

TEST_F(UnitsTest, DirectAccessRecordsAndEndOfFile) {
  UnitOpenSpec spec{path("db"), UnitStatus::New, UnitAccess::Direct, UnitForm::Unformatted};
  spec.recl = 16;
  ASSERT_EQ(unitOpen(30, spec), IOS_OK);
  std::array<std::byte, 16> in{};
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::byte(i + 1);
  EXPECT_EQ(unitWriteDirect(30, 3, in), IOS_OK);
  EXPECT_EQ(unitWriteDirect(30, 1, std::span(in).first(4)), IOS_OK);
  std::array<std::byte, 16> out{};
  EXPECT_EQ(unitReadDirect(30, 3, out), IOS_OK);
  EXPECT_EQ(out, in);
  EXPECT_EQ(unitReadDirect(30, 1, out), IOS_OK);
  EXPECT_EQ(out[3], std::byte(4));
  EXPECT_EQ(out[4], std::byte(0));                // short write padded with zeros
  EXPECT_EQ(unitReadDirect(30, 2, out), IOS_OK);  // hole reads as zeros
  EXPECT_EQ(unitReadDirect(30, 4, out), IOS_EOF);
  EXPECT_EQ(unitReadDirect(30, 0, out), IOS_RECORD_OUT_OF_RANGE);
  std::array<std::byte, 17> big{};
  EXPECT_EQ(unitWriteDirect(30, 1, big), IOS_INCONSISTENT_RECL);
  EXPECT_EQ(unitClose(30), IOS_OK);
  EXPECT_EQ(fs::file_size(path("db")), 48u);
}

TEST_F(UnitsTest, UnformattedRecordsDetectDamage) {
  UnitOpenSpec spec{path("u"), UnitStatus::New, UnitAccess::Sequential, UnitForm::Unformatted};
  ASSERT_EQ(unitOpen(31, spec), IOS_OK);
  std::array<std::byte, 5> rec{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}, std::byte{5}};
  EXPECT_EQ(unitWriteRecord(31, rec), IOS_OK);
  EXPECT_EQ(unitWriteRecord(31, {}), IOS_OK);
  ASSERT_EQ(unitRewind(31), IOS_OK);
  std::vector<std::byte> got;
  EXPECT_EQ(unitReadRecord(31, got), IOS_OK);
  EXPECT_EQ(got.size(), 5u);
  EXPECT_EQ(unitReadRecord(31, got), IOS_OK);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(unitReadRecord(31, got), IOS_EOF);
  unitClose(31);
  fs::resize_file(path("u"), 7);  // cut inside the first record
  spec.status = UnitStatus::Old;
  ASSERT_EQ(unitOpen(31, spec), IOS_OK);
  EXPECT_EQ(unitReadRecord(31, got), IOS_BAD_UNFORMATTED);
}

TEST_F(UnitsTest, ScratchAndDeleteOnClose) {
  ASSERT_EQ(unitOpen(40, {"", UnitStatus::Scratch}), IOS_OK);
  EXPECT_EQ(unitWriteLine(40, "tmp"), IOS_OK);
  EXPECT_EQ(unitClose(40), IOS_OK);
  ASSERT_EQ(unitOpen(41, {path("gone"), UnitStatus::New}), IOS_OK);
  EXPECT_EQ(unitClose(41, false), IOS_OK);
  EXPECT_FALSE(fs::exists(path("gone")));
}

TEST_F(UnitsTest, StandardOutputUnitCanBeRedirectedAndRestored) {
  EXPECT_TRUE(unitIsOpen(6));
  ASSERT_EQ(unitOpen(6, {path("log"), UnitStatus::New}), IOS_OK);
  EXPECT_EQ(unitWriteLine(6, "to the log"), IOS_OK);
  EXPECT_EQ(unitClose(6), IOS_OK);
  EXPECT_TRUE(unitIsOpen(6));
  EXPECT_EQ(unitFileName(6), "");
  EXPECT_EQ(kestra::testsupport::readLines(path("log")), std::vector<std::string>{"to the log"});
}

// Fails every operation of one kind on one unit with the given status and
// counts how often it was asked.
struct FailOn {
  int unit;
  UnitOperation operation;
  int status;
  int* asked;
  int operator()(int u, UnitOperation op) const {
    if (u != unit || op != operation) return IOS_OK;
    ++*asked;
    return status;
  }
};

TEST_F(UnitsTest, AFailedWriteIsReportedAndLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    UnitOpenSpec spec;
    int status;
  };
  UnitOpenSpec direct{path("direct"), UnitStatus::New, UnitAccess::Direct, UnitForm::Unformatted};
  direct.recl = 8;
  const Case cases[] = {
      {"line", {path("line"), UnitStatus::New}, IOS_NO_SPACE},
      {"record",
       {path("record"), UnitStatus::New, UnitAccess::Sequential, UnitForm::Unformatted},
       IOS_WRITE_ERROR},
      {"direct", direct, IOS_NO_SPACE},
  };
  const std::array<std::byte, 8> bytes{std::byte{'a'}, std::byte{'b'}, std::byte{'c'}, std::byte{'d'},
                                       std::byte{'e'}, std::byte{'f'}, std::byte{'g'}, std::byte{'h'}};
  auto write = [&](const Case& c, int record) {
    if (c.spec.access == UnitAccess::Direct) return unitWriteDirect(50, record, bytes);
    if (c.spec.form == UnitForm::Unformatted) return unitWriteRecord(50, bytes);
    return unitWriteLine(50, "abcdefgh");
  };
  for (const Case& c : cases) {
    ASSERT_EQ(unitOpen(50, c.spec), IOS_OK) << c.name;
    ASSERT_EQ(write(c, 1), IOS_OK) << c.name;
    ASSERT_EQ(unitFlush(50), IOS_OK) << c.name;
    const std::string before = kestra::testsupport::readText(c.spec.file);
    int asked = 0;
    unitSetFaultCheck(FailOn{50, UnitOperation::Write, c.status, &asked});
    EXPECT_EQ(write(c, 2), c.status) << c.name;
    EXPECT_EQ(write(c, 1), c.status) << c.name;
    EXPECT_EQ(asked, 2) << c.name;
    unitSetFaultCheck({});
    EXPECT_EQ(unitClose(50), IOS_OK) << c.name;
    EXPECT_EQ(kestra::testsupport::readText(c.spec.file), before) << c.name;
  }
}

TEST_F(UnitsTest, AFailedFlushOrCloseIsReported) {
  UnitOpenSpec spec{path("log"), UnitStatus::New};
  ASSERT_EQ(unitOpen(51, spec), IOS_OK);
  ASSERT_EQ(unitWriteLine(51, "kept"), IOS_OK);
  ASSERT_EQ(unitFlush(51), IOS_OK);
  ASSERT_EQ(unitWriteLine(51, "lost"), IOS_OK);
  int asked = 0;
  unitSetFaultCheck(FailOn{51, UnitOperation::Flush, IOS_NO_SPACE, &asked});
  EXPECT_EQ(unitFlush(51), IOS_NO_SPACE);
  EXPECT_EQ(unitFlush(52), IOS_NOT_CONNECTED);  // asks nothing of an unconnected unit
  EXPECT_EQ(asked, 1);
  unitSetFaultCheck(FailOn{51, UnitOperation::Close, IOS_WRITE_ERROR, &asked});
  EXPECT_EQ(unitClose(51), IOS_WRITE_ERROR);
  EXPECT_EQ(asked, 2);
  // The unit is free again and what the failed close held back never reached the file.
  EXPECT_FALSE(unitIsOpen(51));
  EXPECT_EQ(kestra::testsupport::readText(path("log")), "kept\n");
  unitSetFaultCheck({});
  spec.status = UnitStatus::Old;
  spec.append = true;
  ASSERT_EQ(unitOpen(51, spec), IOS_OK);
  EXPECT_EQ(unitWriteLine(51, "again"), IOS_OK);
  EXPECT_EQ(unitClose(51), IOS_OK);
  EXPECT_EQ(kestra::testsupport::readText(path("log")), "kept\nagain\n");
}

// A buffer the disk does not take loses its lines: the write that finds it
// fails, later lines are refused rather than written behind a gap, the flush
// (or the close) reports the loss once and the unit takes lines again.
TEST_F(UnitsTest, ALostBufferIsReportedOnceAndLeavesNoGap) {
  ASSERT_EQ(unitOpen(53, {"/dev/full", UnitStatus::Old}), IOS_OK);
  const std::string line(99, 'x');
  int written = 0;
  int status = IOS_OK;
  while (written < 10000 && (status = unitWriteLine(53, line)) == IOS_OK) ++written;
  EXPECT_EQ(status, IOS_NO_SPACE);
  EXPECT_LT(written, 10000);
  EXPECT_EQ(unitWriteLine(53, line), IOS_NO_SPACE);
  EXPECT_EQ(unitFlush(53), IOS_NO_SPACE);
  EXPECT_EQ(unitFlush(53), IOS_OK);
  EXPECT_EQ(unitWriteLine(53, line), IOS_OK);
  // What is still buffered at the close cannot be written either.
  EXPECT_EQ(unitClose(53), IOS_NO_SPACE);
  EXPECT_FALSE(unitIsOpen(53));
}

// A file that can take only part of a buffer (a file size limit stands in
// for a disk that fills) holds whole lines after the failure: the torn end
// is cut back to the last whole line, and the lines before it are all there.
TEST_F(UnitsTest, AFileThatFillsEndsWithAWholeLine) {
  constexpr int kLineBytes = 100;
  constexpr rlim_t kLimit = 50 * kLineBytes + 37;
  UnitOpenSpec spec{path("filled.lis"), UnitStatus::New};
  ASSERT_EQ(unitOpen(54, spec), IOS_OK);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = kLimit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::vector<int> statuses;
  for (int i = 0; i < 200; ++i) {
    char line[kLineBytes];
    std::snprintf(line, sizeof line, "%-*d", kLineBytes - 1, i);
    statuses.push_back(unitWriteLine(54, std::string_view(line, kLineBytes - 1)));
  }
  const int flushed = unitFlush(54);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  const auto failed = std::find_if(statuses.begin(), statuses.end(), [](int s) { return s != IOS_OK; });
  ASSERT_NE(failed, statuses.end());
  EXPECT_TRUE(std::all_of(failed, statuses.end(), [](int s) { return s == IOS_WRITE_ERROR; }));
  EXPECT_EQ(flushed, IOS_WRITE_ERROR);
  EXPECT_EQ(unitClose(54), IOS_OK);
  const std::vector<std::string> lines = kestra::testsupport::readLines(spec.file);
  EXPECT_EQ(kestra::testsupport::readText(spec.file).size(), lines.size() * kLineBytes);
  EXPECT_EQ(lines.size(), kLimit / kLineBytes);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(std::stoi(lines[i]), static_cast<int>(i));
}

// Every path to a file gives one real name (the file's journal is named
// after it); a hard link is a name of its own, counted by the link count.
TEST_F(UnitsTest, EveryPathToAFileHasOneRealName) {
  fs::create_directory(dir / "A");
  fs::create_directory(dir / "B");
  const std::string real = fs::canonical(dir).string() + "/A/f.db";
  kestra::testsupport::writeText(real, std::string(32, 'x'));
  fs::create_symlink(real, path("B/l"));
  fs::create_symlink("../A/f.db", path("B/r"));
  fs::create_symlink(path("B/l"), path("B/ll"));
  fs::create_directory_symlink("../A", path("B/a"));
  UnitOpenSpec spec{"", UnitStatus::Old, UnitAccess::Direct, UnitForm::Unformatted};
  spec.recl = 8;
  for (const std::string& name :
       {real, path("B/l"), path("B/r"), path("B/ll"), path("B/a/f.db"), path("B/../A/./f.db")}) {
    spec.file = name;
    ASSERT_EQ(unitOpen(60, spec), IOS_OK) << name;
    EXPECT_EQ(unitRealFileName(60), real) << name;
    EXPECT_EQ(unitLinkCount(60), 1) << name;
    EXPECT_EQ(unitClose(60), IOS_OK);
  }
  const std::string hard = fs::canonical(dir).string() + "/B/h.db";
  fs::create_hard_link(real, hard);
  spec.file = path("B/h.db");
  ASSERT_EQ(unitOpen(60, spec), IOS_OK);
  EXPECT_EQ(unitRealFileName(60), hard);
  EXPECT_EQ(unitLinkCount(60), 2);
  EXPECT_EQ(unitClose(60), IOS_OK);
  EXPECT_EQ(unitRealFileName(60), "");
  EXPECT_EQ(unitLinkCount(60), -1);
}

TEST_F(UnitsTest, ASideFileKnowsWhetherItsNameStillLeadsToIt) {
  SideFile side;
  ASSERT_EQ(side.open(path("j"), true), IOS_OK);
  EXPECT_TRUE(side.isNamed(path("j")));
  EXPECT_FALSE(side.isNamed(path("other")));
  // Renamed and back: the file is known by what it is, not by the name it had.
  fs::rename(path("j"), path("k"));
  EXPECT_FALSE(side.isNamed(path("j")));
  EXPECT_TRUE(side.isNamed(path("k")));
  fs::rename(path("k"), path("j"));
  // A moved side file knows its file as well.
  SideFile moved(std::move(side));
  EXPECT_TRUE(moved.isNamed(path("j")));
  side = std::move(moved);
  EXPECT_TRUE(side.isNamed(path("j")));
  fs::remove(path("j"));
  EXPECT_FALSE(side.isNamed(path("j")));
  kestra::testsupport::writeText(path("j"), "another file");
  EXPECT_FALSE(side.isNamed(path("j")));
  side.close();
  EXPECT_FALSE(side.isNamed(path("j")));
  // Opened again, the new file under the name is its own.
  ASSERT_EQ(side.openForReading(path("j")), IOS_OK);
  EXPECT_TRUE(side.isNamed(path("j")));
}

// The fault check of files that are not units fails each operation with the
// chosen status and leaves the file, or its folder entry, as it was; the
// unit check fails the sync of a unit.
TEST_F(UnitsTest, FailedSideFileAndFolderOperationsAreReported) {
  const std::array<std::byte, 4> bytes{std::byte{'a'}, std::byte{'b'}, std::byte{'c'}, std::byte{'d'}};
  struct Case {
    FileOperation operation;
    int status;
  };
  const Case cases[] = {{FileOperation::Write, IOS_NO_SPACE},
                        {FileOperation::Sync, IOS_WRITE_ERROR},
                        {FileOperation::Remove, IOS_CLOSE_ERROR},
                        {FileOperation::FolderSync, IOS_WRITE_ERROR}};
  for (const Case& c : cases) {
    const std::string name = path("side");
    SideFile side;
    ASSERT_EQ(side.open(name, true), IOS_OK);
    ASSERT_EQ(side.write(0, bytes), IOS_OK);
    std::vector<FileOperation> asked;
    fileSetFaultCheck([&](const std::string& file, FileOperation op) {
      if (file != name) return IOS_OK;
      asked.push_back(op);
      return op == c.operation ? c.status : IOS_OK;
    });
    EXPECT_EQ(side.write(4, bytes), c.operation == FileOperation::Write ? c.status : IOS_OK);
    EXPECT_EQ(side.sync(), c.operation == FileOperation::Sync ? c.status : IOS_OK);
    EXPECT_EQ(syncFolderOf(name), c.operation == FileOperation::FolderSync ? c.status : IOS_OK);
    const int removed = fileRemoveDurably(name);
    if (c.operation == FileOperation::Remove || c.operation == FileOperation::FolderSync) {
      EXPECT_EQ(removed, c.status);
    } else {
      EXPECT_EQ(removed, IOS_OK);
    }
    EXPECT_EQ(fs::exists(name), c.operation == FileOperation::Remove);
    if (c.operation == FileOperation::Write) {
      EXPECT_EQ(side.size(), 4);
    }
    EXPECT_EQ(asked.size(), c.operation == FileOperation::Remove ? 4U : 5U);
    fileSetFaultCheck({});
    fs::remove(name);
  }
  UnitOpenSpec spec{path("synced"), UnitStatus::New, UnitAccess::Direct, UnitForm::Unformatted};
  spec.recl = 4;
  ASSERT_EQ(unitOpen(61, spec), IOS_OK);
  int asked = 0;
  unitSetFaultCheck(FailOn{61, UnitOperation::Sync, IOS_NO_SPACE, &asked});
  EXPECT_EQ(unitSync(61), IOS_NO_SPACE);
  EXPECT_EQ(asked, 1);
  unitSetFaultCheck({});
  EXPECT_EQ(unitSync(61), IOS_OK);
}

}  // namespace
