// Tests of the command-line parser: options and their abbreviations,
// negation, values, plain words, the argument file, the queries and the
// bounds of the given-argument table and of the pending message.
#include "base/command_line.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Feeds texts, argument lists and argument files to the parser and checks what it stored, wrote
// and counted as errors. The parser keeps its table, pending message and strays between calls, so
// the fixture clears them around each test, and case loops that parse anew clear them too. given()
// finds an entry by its exact full name and returns null if there is none; the query functions
// also take abbreviations and report a status. Its pointer leads into the parser's table, so use
// it before the next parse or reset.
const GivenArg* given(std::string_view name) {
  for (const GivenArg& g : CmdArgGivenArgs()) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { CmdArgReset(); }
  void TearDown() override { CmdArgReset(); }
  // Reads the text with standard output captured; returns the error count.
  int parse(const std::string& text, std::string* output = nullptr) {
    // Only one capture of standard output can be open at a time, so this helper must not be called
    // between a test's own CaptureStdout and GetCapturedStdout.
    CaptureStdout();
    const int errors = CmdArgParseText(text);
    const std::string out = GetCapturedStdout();
    if (output != nullptr) *output = out;
    return errors;
  }
  fs::path writeFile(const std::string& name, const std::string& content) {
    const fs::path file = dir_ / name;
    testsupport::writeText(file, content);
    return file;
  }
  // The ARGFILE option for a path, quoted so that a temporary folder with
  // blanks in its name still reads as one value.
  static std::string argFileOption(const fs::path& file) { return "/ARGFILE=\"" + file.string() + "\""; }
  testsupport::TempFolder dir_{"kestra-cmdline"};
};

TEST(KnownArgs, TableAndMatchList) {
  EXPECT_EQ(KNOWNARGS.size(), 34U);
  int negatable = 0;
  // The flag adds 0 or 1, so the sum is the number of options that accept a leading NO.
  for (const KnownArg& k : KNOWNARGS) negatable += k.negatable;
  EXPECT_EQ(negatable, 15);
  // Positions matter: other tests pass plain indexes, such as 4 for STATUS and 31 for WINDOW-SIZE.
  // With 34 entries, index 33 is the last legal one.
  EXPECT_EQ(KNOWNARGS[8].name, "DISPLAY-DEVICE");
  EXPECT_EQ(KNOWNARGS[8].values.size(), 20U);
  EXPECT_EQ(KNOWNARGS[8].values[5], "SVGA-600x800");
  EXPECT_EQ(KNOWNARGS[33].name, "INPUT-FILE");
  EXPECT_EQ(CmdArgInitTables(), 1);
}

TEST(KnownArgs, MatchByAbbreviation) {
  struct Case {
    const char* name;
    int index;  // 0-based table index, or -1 ambiguous, -2 none
    bool negated;
  };
  // Each part between hyphens can be shortened by itself, so P-O finds PLOT-ORIENTATION at 13.
  // NOSTATUS finds nothing because STATUS cannot be negated, and EYEDIR is ambiguous because it
  // begins several names.
  const Case cases[] = {
      {"INTERF", 6, false},    {"interface", 6, false}, {"NOHEADER", 1, true}, {"nohead", 1, true},
      {"NAME", 3, false},      {"N", -1, false},        {"A", -1, false},      {"ARGF", 5, false},
      {"NOSTATUS", -2, false}, {"P-O", 13, false},      {"WINDOW", 31, false}, {"NOFORCED", 17, true},
      {"EYEDIR", -1, false},   {"XYZ", -2, false},
  };
  for (const Case& c : cases) {
    // Starting from the opposite of the expected value catches a match that leaves the flag unset.
    // The flag is checked only where an option was found.
    bool negated = !c.negated;
    EXPECT_EQ(CmdArgMatch(c.name, negated), c.index) << c.name;
    if (c.index >= 0) {
      EXPECT_EQ(negated, c.negated) << c.name;
    }
  }
}

TEST_F(CommandLineTest, StoredValues) {
  struct Case {
    const char* text;
    const char* name;
    int type;
    // For a keyword this is its position in the option's value list, or -1 for an unknown word;
    // for a flag it is 1 or 0; for an integer it is the value itself.
    int intValue;
    // No text at all means that no value was given, which differs from the empty text of a quoted
    // empty value.
    std::optional<std::string> textValue;
    double dblValue;
  };
  // An abbreviated keyword is stored in full, so /HEADER=s gives SHORT with 1, while the unknown
  // word maybe is kept as typed and is no error. A real number may have d as its exponent: 1d2
  // gives 100, and the text stays 1d2. A flag ignores its value. NOSTATUS is stored whole, as an
  // option of its own, because STATUS has no negation. A missing closing quote lets the value run
  // to the end of the text.
  const Case cases[] = {
      {"/INTERF=line", "INTERFACE", ARG_KEYWORD, 0, "LINE", 0},
      {"/INTERFACE=win", "INTERFACE", ARG_KEYWORD, 1, "WINDOWS", 0},
      {"/NOHEADER", "HEADER", ARG_KEYWORD, 0, "NONE", 0},
      {"/NOARGINFO", "ARGINFO", ARG_KEYWORD, 0, "NONE", 0},
      {"/HEADER=s", "HEADER", ARG_KEYWORD, 1, "SHORT", 0},
      {"/NOSTATUS", "NOSTATUS", ARG_TEXT, 0, std::nullopt, 0},
      {"/STATUS=maybe", "STATUS", ARG_KEYWORD, -1, "maybe", 0},
      {"/COMPANY-NAME=\"Acme  Works\"", "COMPANY-NAME", ARG_TEXT, 0, "Acme  Works", 0},
      {"/COMPANY-NAME='Acme Works' /X", "COMPANY-NAME", ARG_TEXT, 0, "Acme Works", 0},
      {"/COMPANY-NAME=\"\"", "COMPANY-NAME", ARG_TEXT, 0, "", 0},
      {"/COMPANY-NAME=\"open to the end", "COMPANY-NAME", ARG_TEXT, 0, "open to the end", 0},
      {"/NOCOMPANY-NAME", "COMPANY-NAME", ARG_TEXT, 0, std::nullopt, 0},
      {"/EYEDIR-X=1d2", "EYEDIR-X", ARG_REAL, 0, "1d2", 100.0},
      {"/EYEDIR-Z = -0.5", "EYEDIR-Z", ARG_REAL, 0, "-0.5", -0.5},
      {"-l", "INTERFACE", ARG_KEYWORD, 0, "LINE", 0},
      {"  -LINE  ", "INTERFACE", ARG_KEYWORD, 0, "LINE", 0},
      {"/FORCED-EXIT", "FORCED-EXIT", ARG_FLAG, 1, "ON", 0},
      {"/FORCED-EXIT=whatever", "FORCED-EXIT", ARG_FLAG, 1, "ON", 0},
      {"/NOFORCED", "FORCED-EXIT", ARG_FLAG, 0, "OFF", 0},
      {"/WINDOW-SIZE=12", "WINDOW-SIZE", ARG_INTEGER, 12, "12", 0},
      {"/NOREAD-SUPERELEMENT", "READ-SUPERELEMENT", ARG_INTEGER, 0, std::nullopt, 0},
      {"/MyOpt=x", "MyOpt", ARG_TEXT, 0, "x", 0},
      {"/PREFIX = abc", "PREFIX", ARG_FILE, 0, "abc", 0},
      {"/PREFIX", "PREFIX", ARG_FILE, 0, std::nullopt, 0},
      {"/P-O=land", "PLOT-ORIENTATION", ARG_KEYWORD, 1, "LANDSCAPE", 0},
      {"/DISPLAY-DEV=svga-1", "DISPLAY-DEVICE", ARG_KEYWORD, 6, "SVGA-1024x768", 0},
      // Unquoted values and plain words run on over "/", which separates
      // directories; an option name still ends at "/".
      {"/ARGFILE=a/b.arg", "ARGFILE", ARG_FILE, 0, "a/b.arg", 0},
      {"/ARGFILE=/tmp/b.arg /X", "ARGFILE", ARG_FILE, 0, "/tmp/b.arg", 0},
      {"/ARGFILE=\"/tmp/b.arg\"", "ARGFILE", ARG_FILE, 0, "/tmp/b.arg", 0},
      {"./models/beam.db", "ARG1", ARG_TEXT, 0, "./models/beam.db", 0},
      {"/NOHEADER/INTERFACE=LINE", "INTERFACE", ARG_KEYWORD, 0, "LINE", 0},
      {"/NOHEADER/INTERFACE=LINE", "HEADER", ARG_KEYWORD, 0, "NONE", 0},
  };
  for (const Case& c : cases) {
    // An entry left by an earlier case would otherwise satisfy the lookup, as many cases share a
    // name.
    CmdArgReset();
    std::string out;
    EXPECT_EQ(parse(c.text, &out), 0) << c.text << "\n" << out;
    const GivenArg* g = given(c.name);
    // The pointer is used right below, so a missing entry must stop the test here.
    ASSERT_NE(g, nullptr) << c.text;
    EXPECT_EQ(g->type, c.type) << c.text;
    EXPECT_EQ(g->intValue, c.intValue) << c.text;
    EXPECT_EQ(g->text, c.textValue) << c.text;
    EXPECT_DOUBLE_EQ(g->dblValue, c.dblValue) << c.text;
  }
}

TEST_F(CommandLineTest, AmbiguousKeywordValueIsDroppedSilently) {
  std::string out;
  // HPGL fits more than one plot format. Unlike an ambiguous option name, this counts as no error,
  // so the missing entry is the only trace of it.
  EXPECT_EQ(parse("/PLOT-FORMAT=HPGL", &out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(given("PLOT-FORMAT"), nullptr);
}

TEST_F(CommandLineTest, Messages) {
  struct Case {
    const char* text;
    int errors;
    const char* output;
  };
  // 2147483647, the largest 32-bit int, is refused just like a text that is no number. An error
  // does not stop the reading: /A and /HEADER are both reported in one text. An empty value after
  // "=" is counted but writes nothing, so the error count can be higher than the number of
  // messages.
  const Case cases[] = {
      {"/A", 1, "Cmd.Line: Ambiguous match: /A has been ignored.\n"},
      {"-lx", 1, "Cmd.Line: -l must stand by itself.\n"},
      {"-Linex", 1, "Cmd.Line: -Line must stand by itself.\n"},
      {"/ /HEADER=NONE", 1, "Cmd.Line: Missing command line argument after / \n"},
      {"/HEADER", 1, "Cmd.Line: /HEADER must have a value.\n"},
      {"/WINDOW-SIZE=abc", 1, "Cmd.Line: /WINDOW-SIZE(=abc) must have an integer value.\n"},
      {"/WINDOW-SIZE", 1, "Cmd.Line: /WINDOW-SIZE must have an integer value.\n"},
      {"/WINDOW-SIZE=2147483647", 1, "Cmd.Line: /WINDOW-SIZE(=2147483647) must have an integer value.\n"},
      {"/EYEDIR-Y=x1", 1, "Cmd.Line: /EYEDIR-Y(=x1) must have a numerical value.\n"},
      {"/EYEDIR-Y", 1, "Cmd.Line: /EYEDIR-Y must have a numerical value.\n"},
      {"/A /HEADER /MODE=x", 2,
       "Cmd.Line: Ambiguous match: /A has been ignored.\n"
       "Cmd.Line: /HEADER must have a value.\n"},
      // "=" with nothing after it ends the reading at once, with one error.
      {"/HEADER= /STATUS=OLD", 1, ""},
      {"/A /HEADER=", 2, "Cmd.Line: Ambiguous match: /A has been ignored.\n"},
  };
  for (const Case& c : cases) {
    CmdArgReset();
    std::string out;
    EXPECT_EQ(parse(c.text, &out), c.errors) << c.text;
    EXPECT_EQ(out, c.output) << c.text;
  }
  CmdArgReset();
  parse("/ /HEADER=NONE");
  EXPECT_NE(given("HEADER"), nullptr);  // reading went on after the "/"
  CmdArgReset();
  parse("/HEADER= /STATUS=OLD");
  EXPECT_EQ(given("STATUS"), nullptr);
  // The option with the empty value is not stored either.
  EXPECT_EQ(given("HEADER"), nullptr);
}

TEST_F(CommandLineTest, DirectCallMessages) {
  // A direct call leaves its message pending rather than writing it. Each new message replaces the
  // one before, so the flush below writes only the last, with the prefix added.
  EXPECT_EQ(SetKnownArg(4, true, "OLD"), -1);  // STATUS is not negatable
  EXPECT_EQ(CmdArgPendingMsg(), "Negation (/NOSTATUS) of /STATUS is not allowed.\n");
  // 34 is the size of the table and so the first index past its end.
  EXPECT_EQ(SetKnownArg(34, false, "x"), -1);
  EXPECT_EQ(CmdArgPendingMsg(), "SetKnownArg called with illegal index: 34\n");
  EXPECT_EQ(SetKnownArg(-1, false, "x"), -1);
  EXPECT_EQ(CmdArgPendingMsg(), "SetKnownArg called with illegal index: -1\n");
  CaptureStdout();
  CmdArgFlushMsg();
  EXPECT_EQ(GetCapturedStdout(), "Cmd.Line: SetKnownArg called with illegal index: -1\n");
  EXPECT_EQ(CmdArgPendingMsg(), "");
  // A null text is accepted here: it returns 0 and stores nothing.
  EXPECT_EQ(CmdArgInterpret("x", nullptr), 0);
  EXPECT_TRUE(CmdArgGivenArgs().empty());
  // For a null or blank text the result is -1, not a count of zero errors.
  EXPECT_EQ(CmdArgParseText(nullptr), -1);
  EXPECT_EQ(CmdArgParseText(" \t "), -1);
}

TEST_F(CommandLineTest, ArginfoLevels) {
  std::string out;
  // NONE silences the messages only; /A and /HEADER still make two errors.
  EXPECT_EQ(parse("/ARGINFO=NONE /A /HEADER", &out), 2);  // counted, not written
  EXPECT_EQ(out, "");
  CmdArgReset();
  // ALL echoes the arguments stored after it, but not ARGINFO itself. An option without a value
  // shows as not specified.
  EXPECT_EQ(parse("/ARGINFO=ALL /STATUS=OLD /PREFIX /COMPANY-NAME=\"A B\"", &out), 0);
  EXPECT_EQ(out,
            "     /STATUS = OLD\n"
            "     /PREFIX = (Not specified)\n"
            "     /COMPANY-NAME = A B\n");
  CmdArgReset();
  EXPECT_EQ(parse("/ARGINFO=lots /A", &out), 1);  // an unknown level writes nothing
  EXPECT_EQ(out, "");
}

TEST_F(CommandLineTest, PlainWords) {
  // Plain words become ARG1 to ARG3 in order, whatever options stand between them. The fourth word
  // is dropped without an error.
  EXPECT_EQ(parse("model.db /STATUS=OLD extra1 extra2 extra3"), 0);
  ASSERT_NE(given("ARG1"), nullptr);
  EXPECT_EQ(given("ARG1")->text, "model.db");
  EXPECT_EQ(given("ARG2")->text, "extra1");
  EXPECT_EQ(given("ARG3")->text, "extra2");
  EXPECT_EQ(given("ARG4"), nullptr);
  EXPECT_EQ(given("ARG1")->type, ARG_TEXT);
  // A plain word ends at white space (it may be a path with "/"); the count
  // goes on across texts.
  CmdArgReset();
  parse("one /HEADER=NONE");
  EXPECT_EQ(given("ARG1")->text, "one");
  EXPECT_EQ(given("HEADER")->text, "NONE");
  parse("two three four");
  EXPECT_EQ(given("ARG2")->text, "two");
  EXPECT_EQ(given("ARG3")->text, "three");
  // The entries are ARG1, HEADER, ARG2 and ARG3; "four" found no place left.
  EXPECT_EQ(CmdArgGivenArgs().size(), 4U);
}

// Every item of the command line that names no option is noted, the kept
// and the dropped alike; the argument file's are not (its sections may
// hold other programs' options).
TEST_F(CommandLineTest, StraysOfTheCommandLineAreNoted) {
  // The file holds both an unknown option and a plain word, the two kinds that would be noted if
  // they stood on the command line.
  const fs::path file = writeFile("strays.arg", "[kestra]\n/FROM-FILE=1 word\n");
  const std::string argfile = argFileOption(file);
  const char* args[] = {"kestra", "model.db /COMAND-FILE=x.jnl /A /STATUS=OLD", "a b c", argfile.c_str()};
  CaptureStdout();
  CmdArgParse("KESTRA", args);
  GetCapturedStdout();
  struct Expected {
    CmdArgStray::Kind kind;
    const char* text;
  };
  // model.db, a and b fill ARG1 to ARG3, so c is a dropped word that is still noted. STATUS and
  // ARGFILE are known options and do not appear.
  const Expected expected[] = {
      {CmdArgStray::PlainWord, "model.db"}, {CmdArgStray::UnknownOption, "COMAND-FILE"},
      {CmdArgStray::AmbiguousOption, "A"},  {CmdArgStray::PlainWord, "a"},
      {CmdArgStray::PlainWord, "b"},        {CmdArgStray::PlainWord, "c"}};
  const std::span<const CmdArgStray> strays = CmdArgStrays();
  // Checked first, because the loop below indexes the expected list by the number of strays.
  ASSERT_EQ(strays.size(), std::size(expected));
  for (std::size_t k = 0; k < strays.size(); ++k) {
    EXPECT_EQ(strays[k].kind, expected[k].kind) << k;
    EXPECT_EQ(strays[k].text, expected[k].text) << k;
  }
  int status = 0;
  // Shows that the file was really read, so its items are missing from the strays for another
  // reason than being skipped.
  EXPECT_EQ(CmdArgGetText("FROM-FILE", status), "1");
  CmdArgReset();
  EXPECT_TRUE(CmdArgStrays().empty());
}

TEST_F(CommandLineTest, WholeCommandLine) {
  const char* args[] = {"/opt/kestra/bin/kestra", "model.db /HEADER=SHORT /A"};
  CaptureStdout();
  // The program name may be null; the first element is then still stored as EXECUTABLE.
  const int errors = CmdArgParse(nullptr, args);
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(errors, 1);
  // The closing count follows the single messages and says "error" for one and "errors" for more.
  EXPECT_EQ(out,
            "Cmd.Line: Ambiguous match: /A has been ignored.\n"
            "Cmd.Line: 1 error in parsing of command line arguments.\n");
  EXPECT_EQ(CmdArgGetLine(), "  /opt/kestra/bin/kestra model.db /HEADER=SHORT /A");
  int status = 0;
  EXPECT_EQ(CmdArgGetText("EXECUTABLE", status), "/opt/kestra/bin/kestra");
  EXPECT_EQ(CmdArgGetText("ARG1", status), "model.db");
  // The line is cut to the length of the string passed in, without any sign of the cut. A longer
  // string is filled up with blanks, and the # marks would show columns that were not written.
  std::string line(12, '#');
  UTCMDLINE(line);
  EXPECT_EQ(line, "  /opt/kestr");
  line.assign(60, '#');
  UTCMDLINE(line);
  std::string expected = "  /opt/kestra/bin/kestra model.db /HEADER=SHORT /A";
  expected.resize(60, ' ');
  EXPECT_EQ(line, expected);

  CmdArgReset();
  const char* two[] = {"k", "/A", "/HEADER"};
  CaptureStdout();
  // This entry takes the arguments without the program name, so the first element is left out
  // here.
  EXPECT_EQ(CmdArgParseArgv(std::span<const char* const>(two).subspan(1)), 2);
  EXPECT_EQ(GetCapturedStdout(),
            "Cmd.Line: Ambiguous match: /A has been ignored.\n"
            "Cmd.Line: /HEADER must have a value.\n"
            "Cmd.Line: 2 errors in parsing of command line arguments.\n");
  // As with a blank text, an empty list gives -1.
  EXPECT_EQ(CmdArgParseArgv({}), -1);
}

TEST_F(CommandLineTest, ArgumentFileSections) {
  // For KESTRA the sections KESTRA and KORVA are both read, in either letter case and with blanks
  // before or words after the header. OTHER and korva-extra are skipped, so STATUS is OLD and not
  // NEW, and PARENT-NODE stays unset. Blanks around a line and the carriage return after
  // PREFIX=abc are dropped, and that line gets the "/" it lacks.
  const fs::path file = writeFile("kestra.arg",
                                  "/HEADER=SHORT\n"
                                  "[OTHER]\n"
                                  "/STATUS=NEW\n"
                                  "[kestra]\n"
                                  "   /STATUS=OLD   \n"
                                  "PREFIX=abc\r\n"
                                  "\n"
                                  "   \n"
                                  "/HEADER=SHORT /MODE=first\n"
                                  "/MODE=second\n"
                                  "  [KORVA] trailing\n"
                                  "/WINDOW-SIZE=5 word\n"
                                  "[korva-extra]\n"
                                  "/PARENT-NODE=x\n"
                                  "[KESTRA\n"
                                  "/PLOT-COLOUR=grey\n");
  const std::string argfile = argFileOption(file);
  const char* args[] = {"kestra", "/HEADER=NONE", argfile.c_str()};
  CaptureStdout();
  const int errors = CmdArgParse("KESTRA", args);
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(errors, 0) << out;
  EXPECT_EQ(out, "");
  int status = 0;
  // The command line is read before the file, and the file only adds names that are not stored
  // yet. The same rule makes the first of its two MODE lines win.
  EXPECT_EQ(CmdArgGetText("HEADER", status), "NONE");  // the command line's value stays
  EXPECT_EQ(CmdArgGetText("STATUS", status), "OLD");
  EXPECT_EQ(CmdArgGetText("PREFIX", status), "abc");
  EXPECT_EQ(CmdArgGetText("MODE", status), "first");  // the file's first value stays
  EXPECT_EQ(CmdArgGetInt("WINDOW-SIZE", status), 5);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(CmdArgGetText("PLOT-COLOUR", status), "GREYSCALE");  // "[KESTRA" without "]"
  EXPECT_EQ(CmdArgIsSet("PARENT-NODE"), 0);
  // "/" goes only in front of a line: "word" later in it is a plain word.
  EXPECT_EQ(CmdArgGetText("ARG1", status), "word");

  // After the file, later values replace earlier ones again.
  parse("/MODE=third");
  EXPECT_EQ(CmdArgGetText("MODE", status), "third");
}

TEST_F(CommandLineTest, ArgumentFileErrorsAndEchoes) {
  const fs::path file = writeFile("bad.arg",
                                  "[KORVA]\n"
                                  "/WINDOW-SIZE=q\n"
                                  "   /A /HEADER\n");
  // Parsing the option only stores the path; the file itself is read by CmdArgReadFile.
  parse(argFileOption(file));
  CaptureStdout();
  // The three errors are the bad integer, the ambiguous /A and the missing HEADER value. "Cannot
  // interpret" follows once for each bad line and is not counted, even where the line holds two
  // errors.
  EXPECT_EQ(CmdArgReadFile("kestra"), 3);
  EXPECT_EQ(GetCapturedStdout(),
            "Cmd.Line: /WINDOW-SIZE(=q) must have an integer value.\n"
            "Cmd.Line: Cannot interpret: /WINDOW-SIZE=q\n"
            "Cmd.Line: Ambiguous match: /A has been ignored.\n"
            "Cmd.Line: /HEADER must have a value.\n"
            "Cmd.Line: Cannot interpret: /A /HEADER\n");

  CmdArgReset();
  EXPECT_EQ(CmdArgReadFile("kestra"), -1);  // no ARGFILE given
  const std::string missing = (dir_ / "missing.arg").string();
  parse("/ARGINFO=ALL " + argFileOption(missing));
  CaptureStdout();
  // A missing file gives the same -1 as no ARGFILE at all; only the message, written here at level
  // ALL, tells them apart.
  EXPECT_EQ(CmdArgReadFile("kestra"), -1);
  EXPECT_EQ(GetCapturedStdout(), "Arg. file :  " + missing + " not found\n");

  const fs::path good = writeFile("good.arg", "[Kestra]\n/MODE=m\n");
  // The new path replaces the missing one, while ARGINFO=ALL stays from the earlier parse. That is
  // why the reading below is announced and echoed.
  parse(argFileOption(good));
  CaptureStdout();
  EXPECT_EQ(CmdArgReadFile("KESTRA"), 0);
  EXPECT_EQ(GetCapturedStdout(), "Reading arg. file:  " + good.string() + " \n" + "     /MODE = m\n");
}

TEST_F(CommandLineTest, ErrorsOfTheCommandLineAreNotLostToTheFile) {
  const fs::path file = writeFile("ok.arg", "[KESTRA]\n/MODE=m\n");
  const std::string argfile = argFileOption(file);
  const char* args[] = {"kestra", "/A", argfile.c_str()};
  CaptureStdout();
  // The file adds no error, and its result must not replace the one already counted for /A.
  EXPECT_EQ(CmdArgParse("KESTRA", args), 1);
  GetCapturedStdout();
  const fs::path bad = writeFile("bad.arg", "[KESTRA]\n/B=\n");
  const std::string badfile = argFileOption(bad);
  const char* args2[] = {"kestra", "/A", badfile.c_str()};
  CmdArgReset();
  CaptureStdout();
  // One error from /A and one from the empty value of /B in the file are added up.
  EXPECT_EQ(CmdArgParse("KESTRA", args2), 2);
  GetCapturedStdout();
}

TEST_F(CommandLineTest, Queries) {
  parse(
      "/WINDOW-SIZE=12 /PLOT-COLOUR=off /PLOT-FORMAT=postscript /PREFIX /MYINT=34 /MYTEXT=abc"
      " /EYEDIR-X=2.5 /MYDBL=1.5e1");
  struct IntCase {
    const char* name;
    int value;
    int status;
  };
  // Status 0 means a value was read, 1 no value, 2 an ambiguous name and -1 a value that is no
  // number. PLOT fits both plot options given above, so it is ambiguous. PLOT-C finds PLOT-COLOUR,
  // but its OFF cannot be read as an integer.
  const IntCase ints[] = {
      {"WINDOW", 12, 0}, {"window-size", 12, 0}, {"MYINT", 34, 0},  {"MYTEXT", 0, -1},
      {"PREFIX", 0, 1},  {"PLOT", 0, 2},         {"NOTHING", 0, 1}, {"PLOT-C", 0, -1},
  };
  for (const IntCase& c : ints) {
    // No query is expected to give 99, so a status left unset is noticed.
    int status = 99;
    EXPECT_EQ(CmdArgGetInt(c.name, status), c.value) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
  struct DblCase {
    const char* name;
    double value;
    int status;
  };
  // An integer option can be read as a double, and so can a number kept as text under a name
  // outside the table, such as 1.5e1.
  const DblCase dbls[] = {
      {"WINDOW", 12.0, 0}, {"EYEDIR-X", 2.5, 0}, {"MYDBL", 15.0, 0},
      {"MYTEXT", 0.0, -1}, {"PREFIX", 0.0, 1},   {"P", 0.0, 2},
  };
  for (const DblCase& c : dbls) {
    int status = 99;
    EXPECT_DOUBLE_EQ(CmdArgGetDbl(c.name, status), c.value) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
  int status = 99;
  // Queries search the given arguments, not the table of known options. EYE is therefore unique
  // here, since EYEDIR-X is the only option given that begins with it.
  EXPECT_FLOAT_EQ(CmdArgGetReal("EYE", status), 2.5F);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(CmdArgGetText("PLOT-C", status), "OFF");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(CmdArgGetText("PREFIX", status), std::nullopt);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(CmdArgGetText(nullptr, status), std::nullopt);
  EXPECT_EQ(status, 1);
  // The answer is 1 only for a name that finds one entry: the ambiguous PLOT gives 0, just like
  // HEADER, which was not given.
  EXPECT_EQ(CmdArgIsSet("PLOT-F"), 1);
  EXPECT_EQ(CmdArgIsSet("PLOT"), 0);
  EXPECT_EQ(CmdArgIsSet("HEADER"), 0);

  // A number set this way has no text beside it, so the text query reports no value although the
  // integer query succeeds.
  CmdArgSetInt("HWND", 77);
  EXPECT_EQ(CmdArgGetInt("HWND", status), 77);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(CmdArgGetText("HWND", status), std::nullopt);
  EXPECT_EQ(status, 1);

  CmdArgReset();
  EXPECT_EQ(CmdArgGetInt("WINDOW", status), 0);  // nothing given at all
  EXPECT_EQ(status, 1);
}

TEST_F(CommandLineTest, BlankPaddedQueries) {
  parse("/PLOT-ORIENTATION=land /WINDOW-SIZE=640 /EYEDIR-Z=-3 /PREFIX");
  struct TxtCase {
    const char* name;
    std::size_t width;
    std::string text;
    int status;
  };
  // LANDSCAPE has nine letters: width 9 is enough and gives 0, width 3 keeps LAN and gives -4 for
  // the cut. Without a value the field is filled with blanks and the status is 1. Blanks after the
  // name do not count.
  const TxtCase cases[] = {
      {"PLOT-ORIENTATION    ", 3, "LAN", -4},
      {"PLOT-OR", 12, "LANDSCAPE   ", 0},
      {"PLOT-OR", 9, "LANDSCAPE", 0},
      {"RUN-MODE  ", 10, "          ", 1},
      {"PREFIX", 4, "    ", 1},
  };
  for (const TxtCase& c : cases) {
    // The # marks would remain visible if the call did not write the full width.
    std::string text(c.width, '#');
    int status = 99;
    UTARGTXT(c.name, text, status);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
  int value = -1;
  int status = 99;
  UTARGINT("WINDOW-SIZE     ", value, status);
  EXPECT_EQ(value, 640);
  EXPECT_EQ(status, 0);
  UTARGINT("PRINT-PAGESIZE", value, status);
  EXPECT_EQ(status, 1);
  float real = 0.0F;
  UTARGREA("EYEDIR-Z ", real, status);
  EXPECT_FLOAT_EQ(real, -3.0F);
  EXPECT_EQ(status, 0);
}

TEST_F(CommandLineTest, OptionsOutsideTheTableAreReadByName) {
  // RUN-MODE and PRINT-PAGESIZE are not known options: they are kept as texts
  // and still read as numbers or texts by name.
  EXPECT_EQ(parse("/RUN-MODE=batch /PRINT-PAGESIZE=50"), 0);
  EXPECT_EQ(given("RUN-MODE")->type, ARG_TEXT);
  std::string mode(10, '#');
  int status = 99;
  UTARGTXT("RUN-MODE", mode, status);
  EXPECT_EQ(mode, "batch     ");
  EXPECT_EQ(status, 0);
  int size = 0;
  UTARGINT("PRINT-PAGESIZE", size, status);
  EXPECT_EQ(size, 50);
  EXPECT_EQ(status, 0);
  // A later value of the same name replaces the earlier one, case ignored.
  parse("/run-mode=interactive");
  UTARGTXT("RUN-MODE", mode, status);
  // interactive has eleven letters, one more than the field holds.
  EXPECT_EQ(mode, "interactiv");
  EXPECT_EQ(status, -4);
  // The differently written name did not add a third entry.
  EXPECT_EQ(CmdArgGivenArgs().size(), 2U);
}

TEST_F(CommandLineTest, AtMostOneHundredArguments) {
  std::string text;
  // The names are all different, so each needs its own entry and number 101 is the first without
  // room.
  for (int k = 1; k <= 101; ++k) text += " /OPT" + std::to_string(k) + "=v" + std::to_string(k);
  std::string out;
  EXPECT_EQ(parse(text, &out), 1);
  EXPECT_EQ(out, "Cmd.Line: Too many command line arguments. Max 100 allowed.\n");
  EXPECT_EQ(CmdArgGivenArgs().size(), 100U);
  EXPECT_EQ(given("OPT101"), nullptr);
  // A full table still takes new values of stored names.
  EXPECT_EQ(parse("/opt7=new /ARG=x", &out), 1);
  int status = 0;
  EXPECT_EQ(CmdArgGetText("OPT7", status), "new");
  // A direct store reports the full table by its own result, -2.
  EXPECT_EQ(CmdArgStore(ARG_TEXT, 0, 0.0, "ANOTHER", "x"), -2);
  EXPECT_EQ(CmdArgGivenArgs().size(), 100U);
}

TEST_F(CommandLineTest, PendingMessageIsBounded) {
  const std::string longValue(500, 'x');
  // Index 31 is WINDOW-SIZE, whose message quotes the refused value and so grows beyond the limit.
  // The cut keeps the line break as the last character, so the next message still starts on a new
  // line.
  EXPECT_EQ(SetKnownArg(31, false, longValue), -1);
  const std::string_view pending = CmdArgPendingMsg();
  ASSERT_EQ(pending.size(), static_cast<std::size_t>(CMD_MSG_LENGTH));
  EXPECT_EQ(pending.substr(0, 15), "/WINDOW-SIZE(=x");
  EXPECT_EQ(pending.back(), '\n');

  // Long names and values typed by the user: each message line is cut.
  const std::string longName(400, 'Q');
  std::string out;
  // Three errors: -L with letters after it, and two values that are no numbers. Each quotes the
  // long text it was given.
  EXPECT_EQ(parse("-L" + longName + " /WINDOW-SIZE=" + longValue + " /EYEDIR-X=" + longValue, &out), 3);
  std::size_t start = 0;
  int lines = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    // Must stop the test: with no line break found, end + 1 would wrap round to 0 and the loop
    // would start over for ever.
    ASSERT_NE(end, std::string::npos);
    // The limit includes the line break, hence the + 1, but not the prefix put in front when the
    // message is written.
    EXPECT_LE(end - start + 1, std::string("Cmd.Line: ").size() + CMD_MSG_LENGTH);
    start = end + 1;
    ++lines;
  }
  EXPECT_EQ(lines, 3);

  // An argument-file line longer than 255 characters is read whole.
  const fs::path file = writeFile("long.arg", "[KESTRA]\n/COMPANY-NAME=" + std::string(300, 'y') + "\n" +
                                                  "/WINDOW-SIZE=" + std::string(300, 'z') + "\n");
  parse(argFileOption(file));
  CaptureStdout();
  // Only WINDOW-SIZE fails. The 300 characters of the company name are a valid text and are stored
  // uncut.
  EXPECT_EQ(CmdArgReadFile("KESTRA"), 1);
  out = GetCapturedStdout();
  int status = 0;
  EXPECT_EQ(CmdArgGetText("COMPANY", status), std::string(300, 'y'));
  EXPECT_NE(out.find("Cmd.Line: Cannot interpret: /WINDOW-SIZE=zzz"), std::string::npos);
  // The echo of a bad line obeys the same limit as the other messages.
  for (std::size_t s = 0, e; (e = out.find('\n', s)) != std::string::npos; s = e + 1) {
    EXPECT_LE(e - s + 1, std::string("Cmd.Line: ").size() + CMD_MSG_LENGTH);
  }
}

}  // namespace
}  // namespace kestra
