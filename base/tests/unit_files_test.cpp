// Tests of the files-by-unit-number layer of the utility module.
#include "base/unit_files.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// The tests drive the UT routines that open, close, back up and transfer files by unit number, and
// also the status texts, the packing of characters into words and the path helpers. A typical test
// opens a file in the temporary folder, works on the unit through the platform calls, closes it
// and then reads the file back from disk. Status variables start at kUntouched wherever a routine
// that sets nothing must be told from one that reports 0. Tests that leave the unit open rely on
// TearDown to close it.
constexpr int kUnit = 31;
// No routine is expected to return this value, so finding it after a call means that the status
// was not set.
constexpr int kUntouched = 12345;

class UnitFilesTest : public ::testing::Test {
 protected:
  // This also runs when an ASSERT leaves a test early, so an open unit does not carry over into
  // the next test. It comes before dir_ is destroyed, so the units are closed before the folder
  // goes.
  void TearDown() override {
    platform::unitClose(kUnit);
    platform::unitClose(kUnit + 1);
  }
  // Must stay declared before dirText_, which is initialised from it; members are initialised in
  // the order of their declaration.
  testsupport::TempFolder dir_{"kestra-unit-files"};
  const std::string dirText_ =
      dir_.string() + "/";  // the directory as callers pass it, ending with its separator
};

TEST_F(UnitFilesTest, FormWordGivesTheRecordLength) {
  struct Case {
    std::string form;
    int iostat;
    int recl;
  };
  // The word before "=" selects the form and the digits after it the record length. A length of 0
  // here stands for none given or none passed on; a letter among the digits or an unknown word
  // makes the open fail.
  const Case cases[] = {
      {"FORMATTED=133", 0, 133},
      {"FORMATTED=12345", 0, 1234},  // four characters are read
      {"FORMATTED= 1 2", 0, 12},     // blanks are ignored
      {"FORMATTED", 0, 0},
      {"FORMATTED=-5", 0, 0},  // not passed when not above 0
      {"formatted", 0, 0},
      {"UNFORMATTED=80", 0, 80},
      {"IEEE-UNFORMATTED=64", 0, 64},
      {"FORMATTED=12x", platform::IOS_KEYWORD_VALUE_ERROR, 0},
      {"BINARY", platform::IOS_KEYWORD_VALUE_ERROR, 0},
      {"", platform::IOS_KEYWORD_VALUE_ERROR, 0},
  };
  for (const Case& c : cases) {
    int iostat = kUntouched;
    UTOPEN(kUnit, dirText_, "form", ".dat", "UNKNOWN", c.form, iostat);
    EXPECT_EQ(iostat, c.iostat) << c.form;
    // The record length is asked for only after a successful open, as a refused form leaves no
    // connection to ask about.
    if (c.iostat == 0) {
      EXPECT_EQ(platform::unitRecordLength(kUnit), c.recl) << c.form;
    }
    int closed = kUntouched;
    // The close must report 0 after a refused open too, so callers need not remember whether the
    // open worked.
    UTCLOSE(kUnit, closed);
    EXPECT_EQ(closed, 0);
  }
}

TEST_F(UnitFilesTest, UnformattedFormsWriteFramedRecords) {
  for (std::string form : {"UNFORMATTED", "IEEE-UNFORMATTED"}) {
    int iostat = kUntouched;
    UTOPEN(kUnit, dirText_, "bin", ".dat", "UNKNOWN", form, iostat);
    ASSERT_EQ(iostat, 0) << form;
    const std::byte bytes[3] = {std::byte{1}, std::byte{2}, std::byte{3}};
    EXPECT_EQ(platform::unitWriteRecord(kUnit, bytes), 0) << form;
    // A text line is refused on this unit, which shows that both words really gave an unformatted
    // connection.
    EXPECT_EQ(platform::unitWriteLine(kUnit, "text"), platform::IOS_MIXED_ACCESS) << form;
    UTCLOSE(kUnit, iostat);
  }
}

TEST_F(UnitFilesTest, NewMovesTheOldFileToBak) {
  // "PRINT" acts like "NEW" here, and trailing blanks after the word do not matter.
  for (std::string status : {"NEW", "PRINT", "NEW   "}) {
    testsupport::writeText(dir_ / "a.lis", "old contents\n");
    // Both files are written anew in each round because the round before has moved or replaced
    // them. The older backup has to give way to the file being moved.
    testsupport::writeText(dir_ / "a.lis.bak", "older backup\n");
    int iostat = kUntouched;
    UTOPEN(kUnit, dirText_, "a", ".lis", status, "FORMATTED", iostat);
    ASSERT_EQ(iostat, 0) << status;
    UTCLOSE(kUnit, iostat);
    EXPECT_EQ(testsupport::readText(dir_ / "a.lis.bak"), "old contents\n") << status;
    EXPECT_TRUE(fs::exists(dir_ / "a.lis")) << status;
    // Nothing was written before the close, so a size of 0 shows that the open made a new file and
    // did not go on with the old one.
    EXPECT_EQ(fs::file_size(dir_ / "a.lis"), 0u) << status;
  }
}

TEST_F(UnitFilesTest, NewWithoutAnOldFileMakesNoBackup) {
  int iostat = kUntouched;
  UTOPEN(kUnit, dirText_, "fresh", ".lis", "NEW", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  // Writing a line proves that the new file is usable, not merely present.
  EXPECT_EQ(platform::unitWriteLine(kUnit, "first"), 0);
  UTCLOSE(kUnit, iostat);
  EXPECT_EQ(testsupport::readText(dir_ / "fresh.lis"), "first\n");
  EXPECT_FALSE(fs::exists(dir_ / "fresh.lis.bak"));
}

TEST_F(UnitFilesTest, AppendWritesAfterTheRecordsAndOldStartsAtTheBeginning) {
  testsupport::writeText(dir_ / "log.txt", "one\ntwo\n");
  int iostat = kUntouched;
  UTOPEN(kUnit, dirText_, "log", ".txt", "APPEND", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(platform::unitWriteLine(kUnit, "three"), 0);
  UTCLOSE(kUnit, iostat);
  EXPECT_EQ(testsupport::readText(dir_ / "log.txt"), "one\ntwo\nthree\n");

  // The same file opened as OLD gives "one", the first record, although the last use of the unit
  // ended behind "three".
  UTOPEN(kUnit, dirText_, "log", ".txt", "OLD", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  std::string line;
  EXPECT_EQ(platform::unitReadLine(kUnit, line), 0);
  EXPECT_EQ(line, "one");
  UTCLOSE(kUnit, iostat);

  // APPEND and OLD want the file to be there.
  for (std::string status : {"APPEND", "OLD", "READ"}) {
    // Set again in each round; otherwise the error of the round before could pass for this one's.
    iostat = kUntouched;
    UTOPEN(kUnit, dirText_, "missing", ".txt", status, "FORMATTED", iostat);
    EXPECT_EQ(iostat, platform::IOS_FILE_NOT_FOUND) << status;
  }
  // A failed open must not leave an empty file behind, or the next open as OLD would succeed.
  EXPECT_FALSE(fs::exists(dir_ / "missing.txt"));
}

TEST_F(UnitFilesTest, ReadOpensReadOnly) {
  testsupport::writeText(dir_ / "in.dat", "data\n");
  int iostat = kUntouched;
  UTOPEN(kUnit, dirText_, "in", ".dat", "READ", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(platform::unitWriteLine(kUnit, "x"), platform::IOS_WRITE_TO_READONLY);
  std::string line;
  // The refused write has not moved the position: the first record is still the next one read.
  EXPECT_EQ(platform::unitReadLine(kUnit, line), 0);
  EXPECT_EQ(line, "data");
}

TEST_F(UnitFilesTest, UnknownStatusWordsOpenNothingAndLeaveTheStatus) {
  // The words are compared with case, and a leading blank makes a word unknown, whereas trailing
  // blanks are accepted as in "NEW   ".
  for (std::string status : {"old", "REPLACE", "new", "", "OLDER", " OLD"}) {
    testsupport::writeText(dir_ / "keep.dat", "kept\n");
    int iostat = kUntouched;
    UTOPEN(kUnit, dirText_, "keep", ".dat", status, "FORMATTED", iostat);
    // An unknown word is not reported through the status, so a caller notices it only by setting
    // the status beforehand or by asking whether the unit is open.
    EXPECT_EQ(iostat, kUntouched) << "'" << status << "'";
    EXPECT_FALSE(platform::unitIsOpen(kUnit)) << status;
    EXPECT_EQ(testsupport::readText(dir_ / "keep.dat"), "kept\n") << status;
    EXPECT_FALSE(fs::exists(dir_ / "keep.dat.bak")) << status;
  }
}

TEST_F(UnitFilesTest, UnknownCreatesWhenAbsentAndKeepsWhenPresent) {
  int iostat = kUntouched;
  UTOPEN(kUnit, dirText_, "u", ".dat", "UNKNOWN", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  UTCLOSE(kUnit, iostat);
  EXPECT_TRUE(fs::exists(dir_ / "u.dat"));
  // Contents are put in between the two opens so that the second one can show that it neither
  // empties nor replaces the file.
  testsupport::writeText(dir_ / "u.dat", "line\n");
  UTOPEN(kUnit, dirText_, "u", ".dat", "UNKNOWN", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  std::string line;
  EXPECT_EQ(platform::unitReadLine(kUnit, line), 0);
  EXPECT_EQ(line, "line");
}

TEST_F(UnitFilesTest, ScratchIgnoresTheName) {
  int iostat = kUntouched;
  // The directory does not exist, so the open could not succeed if the name were used.
  UTOPEN(kUnit, "/no/such/directory/", "name", ".ext", "SCRATCH", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(platform::unitWriteLine(kUnit, "scratch line"), 0);
  // The unit stands behind the line just written; without the rewind there would be nothing to
  // read.
  EXPECT_EQ(platform::unitRewind(kUnit), 0);
  std::string line;
  EXPECT_EQ(platform::unitReadLine(kUnit, line), 0);
  EXPECT_EQ(line, "scratch line");
  UTCLOSE(kUnit, iostat);
  EXPECT_EQ(iostat, 0);
  EXPECT_FALSE(fs::exists("/no/such/directory"));
}

TEST_F(UnitFilesTest, FullNameIsJoinedFromTrimmedParts) {
  int iostat = kUntouched;
  // The length 7 is needed because the string constructor would otherwise stop at the first NUL.
  // Blanks and NULs at the end of each part go before joining, giving "part.ext" behind the
  // directory.
  UTOPEN(kUnit, dirText_ + "   ", std::string("part\0\0 ", 7), ".ext  ", "UNKNOWN", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(platform::unitFileName(kUnit), dirText_ + "part.ext");
}

// A full name longer than the fixed file-name fields opens the file of that
// name, and an open as new keeps the earlier file as its backup.
TEST_F(UnitFilesTest, LongFullNamesAreKeptWhole) {
  fs::path deep = dir_;
  // Three nested names of 100 characters each make the whole path long while each single name
  // stays short enough for usual file systems.
  for (int i = 0; i < 3; ++i) deep /= std::string(100, static_cast<char>('a' + i));
  fs::create_directories(deep);
  const std::string directory = deep.string() + "/";
  // Guards the purpose of the test: if the limit grew beyond this path, the checks below would no
  // longer cover a long name.
  ASSERT_GT(directory.size(), static_cast<std::size_t>(UT_MAX_FILE_NAME));
  testsupport::writeText(deep / "run.lis", "previous\n");
  int iostat = kUntouched;
  UTOPENFMT(kUnit, directory, "run", ".lis", "NEW", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(platform::unitFileName(kUnit), directory + "run.lis");
  platform::unitWriteLine(kUnit, "new");
  UTCLOSE(kUnit, iostat);
  EXPECT_EQ(testsupport::readText(deep / "run.lis"), "new\n");
  EXPECT_EQ(testsupport::readText(deep / "run.lis.bak"), "previous\n");

  // Longer than the platform takes: refused, never cut to a name that opens.
  UTOPEN(kUnit, directory, std::string(UT_MAX_PATH, 'z'), "", "UNKNOWN", "FORMATTED", iostat);
  EXPECT_EQ(iostat, platform::IOS_FILE_NAME_ERROR);
  EXPECT_FALSE(platform::unitIsOpen(kUnit));
}

TEST_F(UnitFilesTest, OpenFmtPassesNewAsPrint) {
  testsupport::writeText(dir_ / "r.lis", "previous\n");
  int iostat = kUntouched;
  UTOPENFMT(kUnit, dirText_, "r", ".lis", "NEW", iostat);
  ASSERT_EQ(iostat, 0);
  UTCLOSE(kUnit, iostat);
  // The earlier contents in the backup show that NEW given to UTOPENFMT still moves the old file
  // aside.
  EXPECT_EQ(testsupport::readText(dir_ / "r.lis.bak"), "previous\n");
  EXPECT_EQ(fs::file_size(dir_ / "r.lis"), 0u);

  iostat = kUntouched;
  // REPLACE is unknown here as it is in UTOPEN, so the status is left as it was.
  UTOPENFMT(kUnit, dirText_, "r", ".lis", "REPLACE", iostat);
  EXPECT_EQ(iostat, kUntouched);
  UTOPENFMT(kUnit, dirText_, "r", ".lis", "OLD", iostat);
  EXPECT_EQ(iostat, 0);
  // UTOPENFMT takes no form word, and the unit has no record length.
  EXPECT_EQ(platform::unitRecordLength(kUnit), 0);
}

TEST_F(UnitFilesTest, DirectAccessRecordLength) {
  struct Case {
    std::string form;
    int words;
    int bytes;
  };
  // The length counts words of four bytes for "UNFORMATTED", with or without trailing blanks, so
  // 1024 becomes 4096. For the other forms it is already in bytes and 100 stays 100.
  const Case cases[] = {
      {"UNFORMATTED", 1024, 4096},
      {"UNFORMATTED  ", 2, 8},
      {"FORMATTED", 100, 100},
      {"unformatted", 100, 100},  // only the exact word counts in words
  };
  for (const Case& c : cases) {
    int iostat = kUntouched;
    UTOPENDA(kUnit, dirText_, "da", ".dat", "UNKNOWN", c.words, c.form, iostat);
    ASSERT_EQ(iostat, 0) << c.form;
    EXPECT_EQ(platform::unitRecordLength(kUnit), c.bytes) << c.form;
    UTCLOSEDA(kUnit, iostat);
    EXPECT_EQ(iostat, 0);
  }
  int iostat = kUntouched;
  // A record length of 0 is refused.
  UTOPENDA(kUnit, dirText_, "da", ".dat", "UNKNOWN", 0, "UNFORMATTED", iostat);
  EXPECT_EQ(iostat, platform::IOS_KEYWORD_VALUE_ERROR);
  // 2^30 words would be 2^32 bytes, more than an int holds; this must give an error and not a
  // length that has wrapped round.
  UTOPENDA(kUnit, dirText_, "da", ".dat", "UNKNOWN", 1 << 30, "UNFORMATTED", iostat);
  EXPECT_EQ(iostat, platform::IOS_KEYWORD_VALUE_ERROR);
  // Unlike UTOPEN, the direct-access open reports an unknown status word as an error.
  UTOPENDA(kUnit, dirText_, "da", ".dat", "OLDISH", 4, "UNFORMATTED", iostat);
  EXPECT_EQ(iostat, platform::IOS_KEYWORD_VALUE_ERROR);
  UTOPENDA(kUnit, dirText_, "nothere", ".dat", "OLD", 4, "UNFORMATTED", iostat);
  EXPECT_EQ(iostat, platform::IOS_FILE_NOT_FOUND);
}

TEST_F(UnitFilesTest, DirectAccessNewMakesABackup) {
  testsupport::writeText(dir_ / "db.pag", "old pages");
  int iostat = kUntouched;
  UTOPENDA(kUnit, dirText_, "db", ".pag", "NEW", 4, "UNFORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  UTCLOSEDA(kUnit, iostat);
  EXPECT_EQ(testsupport::readText(dir_ / "db.pag.bak"), "old pages");
  // Opening alone writes no record, so the new file is empty.
  EXPECT_EQ(fs::file_size(dir_ / "db.pag"), 0u);
}

TEST_F(UnitFilesTest, DarwReadsAndWritesWords) {
  constexpr int kWords = 8;
  int iostat = kUntouched;
  UTOPENDA(kUnit, dirText_, "words", ".da", "NEW", kWords, "UNFORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  for (int rec = 1; rec <= 10; ++rec) {
    std::vector<int> words(kWords);
    // Each word differs by record and position, so a mixed-up record or offset shows. Subtracting
    // 5000 brings in negative values: record 1 starts at -4000 and record 10 ends at 5007.
    for (int i = 0; i < kWords; ++i) words[i] = rec * 1000 + i - 5000;
    int status = kUntouched;
    UTDARW("W", kUnit, rec, words, status);
    ASSERT_EQ(status, 0) << rec;
  }
  // The unit stays open for the reads below, so the records are flushed before the size on disk is
  // taken: 10 records of 8 words of 4 bytes, 320 bytes.
  ASSERT_EQ(platform::unitFlush(kUnit), 0);
  EXPECT_EQ(fs::file_size(dir_ / "words.da"), 10u * kWords * 4);

  // The last, the first and a middle record are read in that order, so a transfer that merely went
  // on from the current position would fail.
  for (int rec : {10, 1, 7}) {
    std::vector<int> words(kWords, -1);
    int status = kUntouched;
    UTDARW("R", kUnit, rec, words, status);
    ASSERT_EQ(status, 0) << rec;
    for (int i = 0; i < kWords; ++i) EXPECT_EQ(words[i], rec * 1000 + i - 5000) << rec << " " << i;
  }

  // A shorter transfer reads the front of the record.
  std::vector<int> front(3, -1);
  int status = kUntouched;
  UTDARW("R ", kUnit, 2, front, status);
  EXPECT_EQ(status, 0);
  // Record 2 starts at 2 * 1000 - 5000 = -3000. The size of the span, not the record length, sets
  // how many words are read.
  EXPECT_EQ(front, (std::vector<int>{-3000, -2999, -2998}));

  std::vector<int> words(kWords, 77);
  // Only ten records were written, so record 11 lies just past the end and gives -3.
  UTDARW("R", kUnit, 11, words, status);
  EXPECT_EQ(status, -3);
  // The mode is compared with case and has to be a single letter apart from trailing blanks;
  // anything else gives -999.
  for (std::string mode : {"X", "r", "w", "", "RW"}) {
    status = kUntouched;
    UTDARW(mode, kUnit, 1, words, status);
    EXPECT_EQ(status, -999) << mode;
  }
  // Neither the read past the end nor the refused modes may have changed the caller's words.
  EXPECT_EQ(words, std::vector<int>(kWords, 77));
  // Records are numbered from 1.
  UTDARW("R", kUnit, 0, words, status);
  EXPECT_EQ(status, platform::IOS_RECORD_OUT_OF_RANGE);
  // Nine words do not fit a record of eight, and the transfer is refused rather than cut.
  std::vector<int> tooMany(kWords + 1, 0);
  UTDARW("W", kUnit, 1, tooMany, status);
  EXPECT_EQ(status, platform::IOS_INCONSISTENT_RECL);
  // No test opens kUnit + 1, so this is a transfer on a unit without a file.
  UTDARW("R", kUnit + 1, 1, words, status);
  EXPECT_EQ(status, platform::IOS_NOT_CONNECTED);
}

TEST_F(UnitFilesTest, CloseKeepsANamedFileAndClosingTwiceSucceeds) {
  int iostat = kUntouched;
  UTOPEN(kUnit, dirText_, "c", ".dat", "NEW", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(platform::unitWriteLine(kUnit, "kept"), 0);
  int status = kUntouched;
  UTCLOSE1(kUnit, status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(platform::unitIsOpen(kUnit));
  EXPECT_EQ(testsupport::readText(dir_ / "c.dat"), "kept\n");
  // The unit is already closed by UTCLOSE1; a second close has nothing to do and still reports 0.
  UTCLOSE(kUnit, status);
  EXPECT_EQ(status, 0);
}

TEST_F(UnitFilesTest, Backup) {
  const std::string file = (dir_ / "f.dat").string();
  int status = kUntouched;
  // With no file to back up the status is 1, which differs from the negative values of real
  // failures, and no backup appears.
  UTBACKUP(file, file + ".bak", status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(fs::exists(file + ".bak"));

  // Made exactly one character longer than UT_MAX_PATH: the directory's own length is taken off
  // before the filling is added.
  const std::string longName = dirText_ + std::string(UT_MAX_PATH + 1 - dirText_.size(), 'x');
  testsupport::writeText(dir_ / "f.dat", "contents");
  // A name that is too long gives -2 on either side, source or backup, and the existing file keeps
  // its contents.
  UTBACKUP(longName, file, status);
  EXPECT_EQ(status, -2);
  UTBACKUP(file, longName, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(testsupport::readText(file), "contents");

  testsupport::writeText(dir_ / "f.dat.bak", "stale");
  // Trailing blanks and NULs are dropped from both names, so this moves f.dat to f.dat.bak and
  // replaces the stale backup.
  UTBACKUP(file + "   ", file + ".bak" + std::string("\0 ", 2), status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(testsupport::readText(file + ".bak"), "contents");

  // A backup name that is the file itself must not lose the file.
  UTBACKUP(file + ".bak", file + ".bak", status);
  // Removing the old backup first would delete the only copy here, so success has to mean that the
  // file was left in place.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(testsupport::readText(file + ".bak"), "contents");

  // A failed rename: the backup name lies in a missing directory.
  UTBACKUP(file + ".bak", dirText_ + "no/such/dir/f", status);
  EXPECT_EQ(status, -1);
  // After a failed rename the source must still be there with its contents.
  EXPECT_EQ(testsupport::readText(file + ".bak"), "contents");
}

TEST(UtIostxt, TableEntriesAndTheOperatingSystemText) {
  struct Case {
    int iostat;
    std::size_t width;
    std::string expected;
  };
  const std::string osText = "OPERATING SYSTEM MESSAGE NO.:";
  // An entry with a text is the number in six characters, a colon and the text, cut or padded to
  // the width. Other codes give the 29-character osText and a number field of seven: width 36 just
  // holds both, while at 35 the number is left out and blanks fill the rest. A number too long for
  // the field becomes asterisks. The smallest int is written as a subtraction because 2147483648
  // itself does not fit an int.
  const Case cases[] = {
      {29, 72, "    29:FILE NOT FOUND" + std::string(72 - 21, ' ')},
      {29, 80, "    29:FILE NOT FOUND" + std::string(80 - 21, ' ')},
      {29, 10, "    29:FIL"},
      {21, 40, "    21:DUPLICATE FILE SPECIFICATIONS    "},
      {616, 35, "   616:INVALID NUMBER IN INPUT     "},
      {27, 40, "    27:TOO MANY RECORDS IN I/O STATEMEMT"},
      {0, 36, osText + "      0"},
      {0, 40, osText + "      0    "},
      {0, 35, osText + std::string(6, ' ')},
      {-1, 36, osText + "     -1"},
      {58, 36, osText + "     58"},
      {604, 36, osText + "    604"},
      {-2147483647 - 1, 36, osText + " ******"},
      {0, 20, "OPERATING SYSTEM MES"},
  };
  for (const Case& c : cases) {
    std::string text(c.width, '#');
    UTIOSTXT(c.iostat, text);
    EXPECT_EQ(text, c.expected) << c.iostat << " width " << c.width;
  }
  std::string text(72, '#');
  UTIOSTXT(48, text);
  // For this code only the number and part of the text are checked, not the full wording.
  EXPECT_EQ(text.substr(0, 7), "    48:");
  EXPECT_NE(text.find("INVALID ARGUMENT"), std::string::npos);
}

TEST(UtPack4, SevenBitCharactersMostSignificantFirst) {
  int words[2] = {0, 0};
  UTPACK4(words, "ABCDE");
  // The first character goes into the highest byte, so "ABCD" fills the first word from A (65)
  // down to D (68). The second word has only E, and blanks (32) fill its other three bytes.
  EXPECT_EQ(words[0], (65 << 24) | (66 << 16) | (67 << 8) | 68);
  EXPECT_EQ(words[1], (69 << 24) | (32 << 16) | (32 << 8) | 32);

  int high[1] = {0};
  UTPACK4(high, "\xC1\xFF\x80z");
  // The top bit of each character is dropped: 0xC1 becomes 0x41, 0xFF becomes 0x7F and 0x80
  // becomes 0, while "z" stays 0x7A.
  EXPECT_EQ(high[0], (0x41 << 24) | (0x7F << 16) | (0x00 << 8) | 0x7A);

  int none[1] = {-1};
  // With a span of no words nothing may be written, so the -1 behind it has to survive.
  UTPACK4(std::span<int>(none, 0), "AB");
  EXPECT_EQ(none[0], -1);
}

TEST(UtUnpack4, GivesTheTextBackWithinItsSize) {
  int words[4] = {0, 0, 0, 0};
  // The 13 characters take all four words; the last one holds "E" and three blanks.
  UTPACK4(words, "NAME OF TABLE");
  struct Case {
    std::size_t width;
    std::size_t count;
    std::string expected;
  };
  // Either side may be the shorter. Three words give 12 characters, and the rest of a 20-character
  // text becomes blanks; a text of 6 takes one word and half of the next.
  const Case cases[] = {
      {12, 4, "NAME OF TABL"},         {13, 4, "NAME OF TABLE"},
      {16, 4, "NAME OF TABLE   "},     {20, 4, "NAME OF TABLE       "},
      {20, 3, "NAME OF TABL        "}, {6, 4, "NAME O"},
      {10, 1, "NAME      "},           {0, 4, ""},
  };
  for (const Case& c : cases) {
    std::string text(c.width, '#');
    UTUNPACK4(text, std::span<const int>(words, c.count));
    EXPECT_EQ(text, c.expected) << c.width << " " << c.count;
  }
}

TEST(PathHelpers, PositionsAndParts) {
  const char* path = "c:/dir.x/file.tar.gz";
  EXPECT_EQ(UTLASTBS(path), 8);
  // The extension starts at the first point after the last slash: position 13, before "tar", and
  // neither the point in "dir.x" at 6 nor the one before "gz". The base name is therefore "file".
  EXPECT_EQ(UTEXTPOS(path), 13);
  EXPECT_EQ(UTDIRPART(path), std::optional<std::string>("c:/dir.x/"));
  EXPECT_EQ(UTBASENM(path), std::optional<std::string>("file"));

  // A name that begins with its point has no base name, although UTEXTPOS still finds the point at
  // 7.
  EXPECT_EQ(UTBASENM("c:/dir/.profile"), std::nullopt);
  EXPECT_EQ(UTEXTPOS("c:/dir/.profile"), 7);

  EXPECT_EQ(UTLASTBS("file.txt"), -1);
  EXPECT_EQ(UTEXTPOS("file.txt"), 4);
  EXPECT_EQ(UTDIRPART("file.txt"), std::nullopt);
  EXPECT_EQ(UTBASENM("file.txt"), std::optional<std::string>("file"));

  EXPECT_EQ(UTEXTPOS("dir.d/name"), -1);  // the point of the directory does not count
  EXPECT_EQ(UTBASENM("dir.d/name"), std::optional<std::string>("name"));
  // A path ending in a slash, like an empty path, gives an empty base name, which callers must
  // tell apart from no value at all.
  EXPECT_EQ(UTBASENM("dir/"), std::optional<std::string>(""));
  EXPECT_EQ(UTDIRPART("/"), std::optional<std::string>("/"));
  EXPECT_EQ(UTBASENM(".hidden"), std::nullopt);
  EXPECT_EQ(UTLASTBS(""), -1);
  EXPECT_EQ(UTBASENM(""), std::optional<std::string>(""));

  // A null path is accepted by all four helpers and answered as "not found".
  EXPECT_EQ(UTLASTBS(nullptr), -1);
  EXPECT_EQ(UTEXTPOS(nullptr), -1);
  EXPECT_EQ(UTDIRPART(nullptr), std::nullopt);
  EXPECT_EQ(UTBASENM(nullptr), std::nullopt);
}

TEST_F(UnitFilesTest, AccessByModeLetters) {
  const std::string file = (dir_ / "acc.dat").string();
  // A file that does not exist gives 0 whatever the mode, the empty one included.
  EXPECT_EQ(UTACCESS(file.c_str(), ""), 0);
  EXPECT_EQ(UTACCESS(file.c_str(), "R"), 0);
  testsupport::writeText(file, "x");
  // The existing file gives 1 for every mode tried, including an unknown letter and a null mode.
  for (const char* mode : {"", "R", "r", "X", "x", "W", "w", "RW", "?", static_cast<const char*>(nullptr)})
    EXPECT_EQ(UTACCESS(file.c_str(), mode), 1) << (mode ? mode : "(null)");
  EXPECT_EQ(UTACCESS(nullptr, "R"), 0);
  if (::geteuid() != 0) {  // the superuser may write anything
    // With only the owner's read permission left, W and R must differ, which shows that the letter
    // does matter.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(UTACCESS(file.c_str(), "W"), 0);
    EXPECT_EQ(UTACCESS(file.c_str(), "R"), 1);
  }
}

TEST_F(UnitFilesTest, CurrentDirectory) {
  const fs::path start = fs::current_path();
  EXPECT_EQ(UTGETCWD(), std::optional<std::string>(start.string()));

  // A directory deeper than the largest buffer cannot be had.
  fs::path deep = dir_;
  while (deep.string().size() < 1000) deep /= std::string(100, 'd');
  fs::create_directories(deep);
  fs::current_path(deep);
  // The result is kept and the start directory restored before anything is checked, so a failure
  // does not leave the later steps in a folder that is about to be removed.
  const std::optional<std::string> there = UTGETCWD();
  fs::current_path(start);
  EXPECT_EQ(there, std::nullopt);

  // Each step adds 11 characters, so unless the base is already longer the path ends between 900
  // and 910 characters: long, but still to be returned whole.
  fs::path shallow = dir_;
  while (shallow.string().size() < 900) shallow /= std::string(10, 's');
  fs::create_directories(shallow);
  fs::current_path(shallow);
  const std::optional<std::string> near = UTGETCWD();
  fs::current_path(start);
  EXPECT_EQ(near, std::optional<std::string>(shallow.string()));
}

}  // namespace
}  // namespace kestra
