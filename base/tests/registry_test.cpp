// Tests of the call-by-name registry, the version records, the conversions
// between the two text conventions and the command interpreter.
#include "base/registry.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/version_records.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// Routines that record how they were called.
struct CallLog {
  std::string routine;
  // Holds "" for a null pointer as well; textWasNull tells the two apart.
  std::string text;
  bool textWasNull = false;
  // Set by the two routines that take a view; the pointer routines leave it 0.
  std::size_t length = 0;
};
// The routines are plain functions and can only report through a global. SetUp clears it, and each
// call overwrites the whole record.
CallLog lastCall;

// Each of the four routines sets its own status, 11 to 14, so the status also tells which one ran.
void routineA(std::string_view text, int& status) {
  lastCall = {"A", std::string(text), false, text.size()};
  status = 11;
}
void routineB(std::string_view text, int& status) {
  lastCall = {"B", std::string(text), false, text.size()};
  status = 12;
}
// The pointer form can receive null, which must not reach the std::string constructor.
void routineC(const char* text, int& status) {
  lastCall = {"C", text != nullptr ? text : "", text == nullptr, 0};
  status = 13;
}
void routineD(const char* text, int& status) {
  lastCall = {"D", text != nullptr ? text : "", text == nullptr, 0};
  status = 14;
}

// The registry outlives a single test, so it is emptied before and after each one. Otherwise
// entries of one test would answer lookups or shift the counts in the next.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IvkReset();
    lastCall = {};
  }
  void TearDown() override { IvkReset(); }

  // Entries from the first registered one (the head) on.
  static int countFrom(const char* firstName) {
    int n = 0;
    // Follows the links from the entry found, so the count covers the whole list only if the name
    // belongs to the head. An unknown name gives 0.
    for (const IvkEntry* e = IvkFindEntry(firstName); e != nullptr; e = e->next) ++n;
    return n;
  }
};

TEST_F(RegistryTest, KindDecidesWhetherCaseCounts) {
  struct Case {
    int kind;
    const char* registered;
    const char* searched;
    bool found;
  };
  // Kind 1 ignores case and kind 2 does not. The last two rows show that a shared beginning is no
  // match, whichever of the two names is longer.
  const Case cases[] = {
      {2, "ABC", "abc", false},  {1, "ABC", "abc", true},
      {2, "ABC", "ABC", true},   {1, "VERSION_0", "Version_0", true},
      {1, "abc", "ABCD", false}, {1, "ABCD", "abc", false},
  };
  for (const Case& c : cases) {
    // An entry left from the row before could answer this row's search or be updated by its
    // registration.
    IvkReset();
    ASSERT_EQ(IvkRegister(routineA, c.registered, c.kind), 0);
    EXPECT_EQ(static_cast<bool>(IvkLookup(c.searched)), c.found)
        << c.kind << " " << c.registered << " " << c.searched;
  }
}

TEST_F(RegistryTest, FirstMatchInRegistrationOrderWins) {
  // A kind-2 "DELTA" does not catch "delta", so the kind-1 "delta" is a new
  // entry behind it.
  ASSERT_EQ(IvkRegister(routineC, "DELTA", 2), 0);
  ASSERT_EQ(IvkRegister(routineA, "delta", 1), 0);
  // Two entries prove that the second registration did not overwrite the first.
  EXPECT_EQ(countFrom("DELTA"), 2);
  EXPECT_TRUE(IvkLookup("DELTA") == IvkRoutine(routineC));  // exact, first entry
  EXPECT_TRUE(IvkLookup("delta") == IvkRoutine(routineA));
  EXPECT_TRUE(IvkLookup("Delta") == IvkRoutine(routineA));  // only the kind-1 entry ignores case

  // A kind-1 entry registered first catches a later registration that
  // differs only in case: that entry is updated, the list does not grow.
  IvkReset();
  ASSERT_EQ(IvkRegister(routineA, "eps", 1), 0);
  ASSERT_EQ(IvkRegister(routineD, "EPS", 2), 0);
  EXPECT_EQ(countFrom("eps"), 1);
  const IvkEntry* e = IvkFindEntry("eps");
  ASSERT_NE(e, nullptr);
  // The update keeps the spelling of the first registration and takes over only the routine and
  // the kind.
  EXPECT_EQ(e->name, "eps");
  EXPECT_EQ(e->kind, 2);
  EXPECT_TRUE(e->routine == IvkRoutine(routineD));
  // The entry is still spelled "eps" but now has kind 2, so even the spelling used in the latest
  // registration misses.
  EXPECT_EQ(IvkLookup("EPS"), IvkRoutine{});  // now exact only
}

TEST_F(RegistryTest, ReregisteringReplacesRoutineAndKind) {
  ASSERT_EQ(IvkRegister(routineA, "first", 1), 0);
  ASSERT_EQ(IvkRegister(routineB, "second", 1), 0);
  ASSERT_EQ(IvkRegister(routineC, "second", 2), 0);
  EXPECT_EQ(countFrom("first"), 2);
  EXPECT_EQ(IvkKindOf(routineC), 2);
  // "second" was the only entry with this routine and now holds another one. A routine without an
  // entry has kind 0.
  EXPECT_EQ(IvkKindOf(routineB), 0);
  EXPECT_EQ(IvkKindOf(routineA), 1);
  EXPECT_EQ(IvkKindOf(nullptr), 0);
}

TEST_F(RegistryTest, CallsByNameFollowEveryRegistrationAndReset) {
  // Each step asks by name before the registry changes, so that an answer
  // kept from before the change would call the wrong routine.
  int status = 0;
  // The result is 1 when nothing was called and 0 when the routine ran. What the routine itself
  // reports comes back in status.
  EXPECT_EQ(IvkCallByName("later", "x", status), 1);
  ASSERT_EQ(IvkRegister(routineA, "later", 1), 0);
  EXPECT_EQ(IvkCallByName("LATER", "x", status), 0);
  EXPECT_EQ(lastCall.routine, "A");
  // Re-registered as kind 2: the routine and its calling form change, and
  // the name no longer matches in another case.
  ASSERT_EQ(IvkRegister(routineC, "later", 2), 0);
  EXPECT_EQ(IvkCallByName("later", "y", status), 0);
  EXPECT_EQ(lastCall.routine, "C");
  EXPECT_EQ(lastCall.text, "y");
  EXPECT_EQ(IvkCallByName("LATER", "x", status), 1);
  EXPECT_EQ(IvkFindEntry("LATER"), nullptr);
  // The kind is that of the first entry holding the routine.
  ASSERT_EQ(IvkRegister(routineB, "one", 1), 0);
  EXPECT_EQ(IvkCallByName("one", "z", status), 0);
  ASSERT_EQ(IvkRegister(routineB, "two", 2), 0);
  EXPECT_EQ(IvkCallByName("two", "z", status), 0);
  EXPECT_EQ(lastCall.routine, "B");
  // The routine now stands under "one" with kind 1 and under "two" with kind 2. The calls work
  // through both names, before and after the second registration.
  EXPECT_EQ(IvkCallByName("one", "z", status), 0);
  // A reset forgets every name.
  IvkReset();
  EXPECT_EQ(IvkFindEntry("one"), nullptr);
  EXPECT_EQ(IvkCallByName("later", "x", status), 1);
  // The name returns with a routine of the other calling form, so a remembered answer for "one"
  // would show as B instead of D.
  ASSERT_EQ(IvkRegister(routineD, "one", 2), 0);
  EXPECT_EQ(IvkCallByName("one", "w", status), 0);
  EXPECT_EQ(lastCall.routine, "D");
  EXPECT_EQ(status, 14);
}

TEST_F(RegistryTest, CaseBlindComparisonStopsAfter95Characters) {
  // With 94 characters here, the next one is the 95th, the last that the case-blind comparison
  // looks at.
  const std::string base(94, 'q');
  ASSERT_EQ(IvkRegister(routineA, base + "X" + "tail-one", 1), 0);
  // Same first 95 characters ignoring case: the same entry.
  EXPECT_TRUE(IvkLookup(std::string(94, 'Q') + "x" + "other-tail") == IvkRoutine(routineA));
  // The name matches the existing entry up to the limit, so this replaces its routine instead of
  // adding an entry, and the count stays 1.
  ASSERT_EQ(IvkRegister(routineB, std::string(94, 'Q') + "x" + "second", 1), 0);
  EXPECT_EQ(countFrom((base + "Xtail-one").c_str()), 1);
  // A difference in the 95th character: another name.
  EXPECT_EQ(IvkLookup(base + "Y" + "tail-one"), IvkRoutine{});
  // Exact names of any length still match exactly.
  const std::string longName(300, 'z');
  // Kind 2 compares exactly, so the limit of 95 does not apply to these 300 characters.
  ASSERT_EQ(IvkRegister(routineD, longName, 2), 0);
  EXPECT_TRUE(IvkLookup(longName) == IvkRoutine(routineD));
}

TEST_F(RegistryTest, MissingOrEmptyNames) {
  // A null or empty name is refused with 1 and adds nothing.
  EXPECT_EQ(IvkRegister(routineA, nullptr, 1), 1);
  EXPECT_EQ(IvkRegister(routineA, "", 1), 1);
  EXPECT_EQ(IvkFindEntry(nullptr), nullptr);
  EXPECT_EQ(IvkLookup(nullptr), IvkRoutine{});
  int status = 0;
  // A null name is answered like an unknown one, with 1, and no routine runs.
  EXPECT_EQ(IvkCallByName(nullptr, "x", status), 1);
  EXPECT_EQ(IvkCallByName("unknown", "x", status), 1);
  EXPECT_EQ(status, 0);  // untouched
}

TEST_F(RegistryTest, CallPassesTextByKind) {
  ASSERT_EQ(IvkRegister(routineA, "CBA", 1), 0);
  ASSERT_EQ(IvkRegister(routineC, "cbc", 2), 0);
  int status = 0;

  // Kind 1: a missing text becomes one blank of length 1.
  EXPECT_EQ(IvkCall(routineA, nullptr, status), 0);
  EXPECT_EQ(lastCall.text, " ");
  EXPECT_EQ(lastCall.length, 1U);
  EXPECT_EQ(status, 11);
  // The kind-1 entry "CBA" is found in another case, and the routine gets the seven characters of
  // the text with their length.
  EXPECT_EQ(IvkCallByName("cba", "Set+Acc", status), 0);
  EXPECT_EQ(lastCall.routine, "A");
  EXPECT_EQ(lastCall.text, "Set+Acc");
  EXPECT_EQ(lastCall.length, 7U);

  // Kind 2: the text unchanged, a missing one too.
  status = 0;
  // The pointer routine sees the null itself, not the single blank that a kind-1 routine gets.
  EXPECT_EQ(IvkCall(routineC, nullptr, status), 0);
  EXPECT_TRUE(lastCall.textWasNull);
  EXPECT_EQ(status, 13);
  EXPECT_EQ(IvkCallByName("cbc", "Fil", status), 0);
  EXPECT_EQ(lastCall.text, "Fil");
  EXPECT_FALSE(lastCall.textWasNull);
  EXPECT_EQ(IvkCallByName("CBC", "Fil", status), 1);  // kind 2: exact names only

  // Not called: none, or a routine that is not registered.
  lastCall = {};
  status = 0;
  EXPECT_EQ(IvkCall(nullptr, "x", status), 1);
  EXPECT_EQ(IvkCall(routineB, "x", status), 1);
  // The log was cleared just before, so an empty name proves that neither call reached a routine.
  EXPECT_EQ(lastCall.routine, "");
  EXPECT_EQ(status, 0);
}

TEST_F(RegistryTest, CallFormsPassTextsWithTheirLengthsInOrder) {
  std::vector<std::string> seen;
  int ints[2] = {0, 0};
  const char* text = "abcdef";
  // Each text is followed by its length, which limits what the callee sees: 3 of "abcdef" gives
  // "abc" and 2 of "XYZ" gives "XY". The integers and the callee's result pass through unchanged.
  const int r = IvkCallSSII(
      [&](std::string_view a, std::string_view b, int i, int j) {
        seen = {std::string(a), std::string(b)};
        ints[0] = i;
        ints[1] = j;
        return 42;
      },
      text, 3, "XYZ", 2, 7, 8);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(seen, (std::vector<std::string>{"abc", "XY"}));
  EXPECT_EQ(ints[0], 7);
  EXPECT_EQ(ints[1], 8);

  // A null text arrives as an empty view even though its length says 5. The trailing blanks of the
  // third text lie within its length of 7 and are kept.
  IvkCallSSS(
      [&](std::string_view a, std::string_view b, std::string_view c) {
        seen = {std::string(a), std::string(b), std::string(c)};
      },
      "one", 3, nullptr, 5, "three  ", 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "", "three  "}));

  int blanks = 0;
  IvkCallTS(
      [&](int n, std::string_view t) {
        blanks = n;
        seen = {std::string(t)};
      },
      4, text, 6);
  EXPECT_EQ(blanks, 4);
  EXPECT_EQ(seen.front(), "abcdef");
  // A negative length gives an empty text instead of a huge one, and the number behind it still
  // arrives.
  IvkCallSD(
      [&](std::string_view t, int n) {
        blanks = n;
        seen = {std::string(t)};
      },
      text, -2, 9);
  EXPECT_EQ(blanks, 9);
  EXPECT_EQ(seen.front(), "");
  // The callee returns the size of its view, so the 2 shows both the limited length and the
  // returned result.
  EXPECT_EQ(IvkCallS([](std::string_view t) { return static_cast<int>(t.size()); }, text, 2), 2);
}

// ---- Version records ---------------------------------------------------------

void progVersion(std::string& p, std::string& s, std::string& v, std::string& i, std::string& r,
                 std::string& d) {
  // Each output string keeps the size its caller gave it, and the field is cut or filled with
  // blanks to fit.
  VrsWrite(
      VRSREC{"KESTRA", "General Purpose Probabilistic Analysis Program", "5.1-01", " ", " ", " 8-NOV-2010"},
      p, s, v, i, r, d);
}

TEST_F(RegistryTest, RegvrsNumbersRecordsFromZero) {
  // The position in this array becomes the number in the name: progVersion is VERSION_0 and
  // VRSOLVA, the 11th, is VERSION_10. Moving an entry changes the expectations below.
  IvkVersionRoutine routines[] = {progVersion, VRDBAUX,  VRTABLOX, VRTABLOS, VRDS,    VRFEBASE,
                                  VRALERTS,    VRHEAPKT, VRUTILKT, VRNUMPAK, VRSOLVA, VRSTRKIT};
  for (IvkVersionRoutine r : routines) REGVRS(r);

  std::string field(VRS_NAME_WIDTH, '#');
  GETVRS("VERSION_10", "P", field);  // the 11th routine
  EXPECT_EQ(field, "SOLVA               ");
  // The record name matches in any case, and a longer selector word such as "Version" works like
  // its capital first letter. The value is that of VRSTRKIT, the last routine registered.
  GETVRS("version_11", "Version", field);
  EXPECT_EQ(field, "2.5-02              ");
  GETVRS("Version_0", "S", field);  // cut to the caller's width
  EXPECT_EQ(field, "General Purpose Prob");
  EXPECT_EQ(IvkLookup("VERSION_12"), IvkRoutine{});
  // Unlike GETVRS, this returns the field without padding to a caller's width.
  EXPECT_EQ(IvkVersionField("VERSION_0", "P"), "KESTRA");
  EXPECT_EQ(IvkVersionField("VERSION_0", "Date"), " 8-NOV-2010");
  EXPECT_EQ(IvkVersionField("VERSION_0", "I"), " ");  // a blank field gives one blank
  // A known record with an unknown selector gives the error text, while an unknown record or a
  // null argument gives no value at all.
  EXPECT_EQ(IvkVersionField("VERSION_0", "x"), "Error in GETVRS");
  EXPECT_EQ(IvkVersionField("VERSION_99", "P"), std::nullopt);
  EXPECT_EQ(IvkVersionField(nullptr, "P"), std::nullopt);
  EXPECT_EQ(IvkVersionField("VERSION_0", nullptr), std::nullopt);

  // A version record is no text routine: calling it by name does nothing.
  int status = 0;
  // The name is registered, yet the answer is the same 1 as for an unknown name.
  EXPECT_EQ(IvkCallByName("VERSION_1", "x", status), 1);
}

TEST_F(RegistryTest, GetvrsSelectorsAndWidths) {
  // It is the only record registered in this test, so it gets number 0.
  REGVRS(VRFEBASE);
  struct Case {
    const char* selector;
    std::string expected;  // trailing blanks dropped
    std::size_t width;
  };
  // The selector is case-sensitive although the record name is not: "v" and an empty selector both
  // give the error text.
  const Case cases[] = {
      {"P", "FEBASE", 20},
      {"S", "General Finite Element Library", 255},
      {"V", "8.4-02", 20},
      {"I", "GNU C++20", 20},
      {"R", "", 100},
      {"D", " 8-NOV-2010", 20},
      {"v", "Error in GETVRS", 20},
      {"", "Error in GETVRS", 20},
      {"X", "Error in GETVRS", 20},
  };
  for (const Case& c : cases) {
    // The string is wider than the widest field of 255, so the blank filling past the record width
    // is checked as well.
    std::string out(300, '#');
    GETVRS("VERSION_0", c.selector, out);
    ASSERT_EQ(out.size(), 300U);
    std::string expected = c.expected;
    // The field reads back at its record width, then blank-fills the rest.
    EXPECT_EQ(out.substr(0, expected.size()), expected) << c.selector;
    // Behind the expected text there may be only blanks; a '#' left over would be found here.
    EXPECT_EQ(out.find_first_not_of(' ', expected.size()), std::string::npos) << c.selector;
  }
  std::string tag(9, '#');
  // The widths differ on purpose from those of the record: the version is cut from "8.4-02" to
  // "8.4", and the date is filled up to 30.
  std::string p(1, '#'), s(0, '#'), v(3, '#'), r(2, '#'), d(30, '#');
  VRFEBASE(p, s, v, tag, r, d);
  EXPECT_EQ(tag, "GNU C++20");  // nine characters
  EXPECT_EQ(p, "F");
  EXPECT_EQ(v, "8.4");
  EXPECT_EQ(r, "  ");
  EXPECT_EQ(d, " 8-NOV-2010                   ");
}

TEST_F(RegistryTest, VersionRecordTable) {
  struct Case {
    IvkVersionRoutine routine;
    const char *p, *s, *v;
  };
  const Case cases[] = {
      {VRDBAUX, "DBAUX", "DS Auxiliary library", "1.5-05"},
      {VRTABLOX, "TABLOX", "KORVA Extended Print Module", "5.5-05"},
      {VRTABLOS, "TABLOS", "KORVA low-level print module", "5.3-04"},
      {VRDS, "DS", "", "6.5-09"},
      {VRALERTS, "ALERTS", "Message and simple error handling", "6.1-07"},
      {VRHEAPKT, "HEAPKT", "", "2.1-04"},
      {VRUTILKT, "UTILKT", "Utility module", "8.2-02"},
      {VRNUMPAK, "NUMPAK", "QVXS Mathematical Library", "5.3-10"},
      {VRSOLVA, "SOLVA", "", "5.4-06"},
      {VRSTRKIT, "STRKIT", "Text handling routines", "2.5-02"},
      {VRINVOKR, "INVOKR", "", "1.3-04"},
  };
  for (const Case& c : cases) {
    // These are the full record widths, so a name is followed by blanks up to 20 and a description
    // up to 255. The routines are called directly, without the registry.
    std::string p(20, '#'), s(255, '#'), v(20, '#'), i(20, '#'), r(100, '#'), d(20, '#');
    c.routine(p, s, v, i, r, d);
    auto padded = [](std::string_view t, std::size_t w) {
      std::string out(t);
      out.resize(w, ' ');
      return out;
    };
    EXPECT_EQ(p, padded(c.p, 20)) << c.p;
    EXPECT_EQ(s, padded(c.s, 255)) << c.p;
    EXPECT_EQ(v, padded(c.v, 20)) << c.p;
    EXPECT_EQ(i, std::string(20, ' ')) << c.p;
    EXPECT_EQ(r, std::string(100, ' ')) << c.p;
    EXPECT_EQ(d, padded(" 8-NOV-2010", 20)) << c.p;
  }
}

TEST_F(RegistryTest, UnregisteredRecordReadsBlankWithStatusOne) {
  int last = -5;
  // Operation 2 stores a value that no lookup here returns, so the 1 read later must come from
  // GETVRSALL.
  IVKSTATUS(2, last);  // set the last status
  std::string p(20, '#'), s(255, '#'), v(20, '#'), i(20, '#'), r(100, '#'), d(20, '#');
  // Nothing is registered yet. All six fields are still overwritten with blanks, so no '#' may
  // remain.
  GETVRSALL("VERSION_3", p, s, v, i, r, d);
  for (const std::string* f : {&p, &s, &v, &i, &r, &d}) {
    EXPECT_EQ(f->find_first_not_of(' '), std::string::npos);
  }
  IVKSTATUS(1, last);
  EXPECT_EQ(last, 1);

  // SetUp emptied the registry, so the numbering begins at 0 again.
  REGVRS(VRDS);
  GETVRSALL("version_0", p, s, v, i, r, d);
  IVKSTATUS(1, last);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(p.substr(0, 3), "DS ");

  int value = 77;
  // Operation 3 neither writes to the argument, which stays 77, nor changes the stored status,
  // which is still 0 when read next.
  IVKSTATUS(3, value);  // other operations touch nothing
  EXPECT_EQ(value, 77);
  IVKSTATUS(1, value);
  EXPECT_EQ(value, 0);

  // IVKCALLVR with no routine only sets the last status.
  IVKCALLVR(nullptr, p, s, v, i, r, d);
  IVKSTATUS(1, value);
  EXPECT_EQ(value, 1);
  // The fields still hold the VRDS record, in contrast to the unknown name above, which blanked
  // them.
  EXPECT_EQ(p.substr(0, 3), "DS ");
}

TEST_F(RegistryTest, BlankPaddedEntries) {
  // A start value that is neither 0 nor 1 shows that the routine really sets the status.
  int status = -7;
  IVKREGF(routineA, "CBXYZA   ", status);
  EXPECT_EQ(status, 0);
  const IvkEntry* e = IvkFindEntry("CBXYZA");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "CBXYZA");  // trailing blanks dropped
  EXPECT_EQ(e->kind, 1);

  IvkRoutine found;
  // The trailing blanks do not count in a search either, and the entry has kind 1, so the
  // lower-case name matches.
  IVKFINDF("cbxyza      ", found, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(found == IvkRoutine(routineA));
  IVKFINDF("CBNONE", found, status);
  EXPECT_EQ(status, 1);
  // The variable still held routineA from the search before; a failed search has to clear it.
  EXPECT_FALSE(found);

  // An all-blank name is one blank: a name like any other.
  IVKREGF(routineB, "    ", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(IvkLookup(" ") == IvkRoutine(routineB));
  // An empty name is refused, whereas the blank name above was accepted.
  IVKREGF(routineB, "", status);
  EXPECT_EQ(status, 1);
}

// ---- Text conversion -----------------------------------------------------------

TEST(TextConversion, FToC) {
  struct Case {
    std::string_view in;
    std::string out;
  };
  // Only blanks at the end are dropped, so a tab stops the trimming and leading blanks stay. A
  // text of blanks keeps one of them, which tells it apart from an empty text.
  const Case cases[] = {
      {"abc  ", "abc"},  {"     ", " "},   {" ", " "},      {"", ""},
      {" a b ", " a b"}, {"x\t  ", "x\t"}, {"\t   ", "\t"}, {"full", "full"},
  };
  for (const Case& c : cases) EXPECT_EQ(IvkFToC(c.in), c.out) << "[" << c.in << "]";
}

TEST(TextConversion, CToF) {
  struct Case {
    const char* in;
    int length;
    std::string out;
    int cut;
  };
  // The last column is 1 when characters were lost: "abcdefg" loses its g at length 6. With a
  // length of 0 or less nothing fits, so "abc" counts as cut, while a null or empty text simply
  // becomes blanks.
  const Case cases[] = {
      {"abc", 6, "abc   ", 0}, {"abcdef", 6, "abcdef", 0}, {"abcdefg", 6, "abcdef", 1},
      {nullptr, 4, "    ", 0}, {"", 3, "   ", 0},          {"abc", 0, "", 1},
      {"abc", -3, "", 1},
  };
  for (const Case& c : cases) {
    // The old content is longer than every expected result, so text that was not replaced would
    // show.
    std::string out = "previous content";
    EXPECT_EQ(IvkCToF(c.in, c.length, out), c.cut) << (c.in ? c.in : "null") << c.length;
    EXPECT_EQ(out, c.out);
  }
}

TEST(TextConversion, Arrays) {
  // With a count or an element width of 0 there is no array to build, so the result is no value
  // rather than an empty vector.
  EXPECT_EQ(IvkFArrayToC(0, "abc", 3), std::nullopt);
  EXPECT_EQ(IvkFArrayToC(1, "abc", 0), std::nullopt);
  // Twelve characters make three elements of four. Each loses its trailing blanks, and the last,
  // all blank, keeps one.
  EXPECT_EQ(IvkFArrayToC(3, "ab  cd      ", 4), (std::vector<std::string>{"ab", "cd", " "}));
  EXPECT_EQ(IvkFArrayToC(3, "ab  c", 4),  // a short text reads as blanks
            (std::vector<std::string>{"ab", "c", " "}));

  const char* texts[] = {"one", "three", nullptr, "four"};
  std::string out = "x";
  // The result is four slots of four characters. "three" is cut to "thre", which makes the return
  // value 1, and the null text becomes a blank slot.
  EXPECT_EQ(IvkCArrayToF(texts, 4, out), 1);
  EXPECT_EQ(out, "one thre    four");
  const std::vector<std::string> strings = {"alpha", "be", ""};
  // The same call takes a vector of strings: "alpha" is cut to "alp", and the empty string fills
  // its slot with blanks.
  EXPECT_EQ(IvkCArrayToF(strings, 3, out), 1);
  EXPECT_EQ(out, "alpbe    ");
}

TEST(TextConversion, TrimRightAndDup) {
  struct Case {
    std::string buffer;
    int length;
    std::string out;
  };
  // The length limits the text before it is trimmed: the first 5 characters of "abc   def" are
  // "abc  ", which leaves "abc". A length beyond the end does no harm, and a NUL ends the text
  // early.
  const Case cases[] = {
      {"abc \t\n", 10, "abc"},
      {"abc   def", 5, "abc"},
      {"  ", 2, ""},
      {"abc", 0, ""},
      {std::string("ab\0cd", 5), 5, "ab"},
  };
  // The loop copies each case, because the routine changes the buffer in place and the table is
  // const.
  for (Case c : cases) {
    IvkTrimRight(c.buffer, c.length);
    EXPECT_EQ(c.buffer, c.out);
  }
  // The copy keeps its trailing blank, unlike the conversions above, and a null text gives no
  // value.
  EXPECT_EQ(IvkStrDup("a b "), "a b ");
  EXPECT_EQ(IvkStrDup(nullptr), std::nullopt);
}

// ---- Command interpreter -------------------------------------------------------

class RunShellTest : public ::testing::Test {
 protected:
  testsupport::TempFolder dir_{"kestra-registry"};
};

TEST_F(RunShellTest, ExitCodes) {
  struct Case {
    const char* command;
    int code;
  };
  // A command ended by a signal reports 128 plus the signal number, here 143. An exit status has
  // only 8 bits, so 259 arrives as 259 - 256 = 3. The 127 is the shell's own answer for an unknown
  // command.
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"true", 0},
      {"false", 1},
      {"exit 259", 3},  // 259 is no "still active" code here
      {"kill -TERM $$", 128 + 15},
      {"", 0},
      {"no_such_command_kestra_xyz 2>/dev/null", 127},
  };
  // The second argument 0 makes the call wait, which it must do to learn the exit code.
  for (const Case& c : cases) EXPECT_EQ(IvkRunShell(c.command, 0), c.code) << c.command;
}

TEST_F(RunShellTest, WaitsForTheCommandAndUsesTheCurrentDirectory) {
  const fs::path out = dir_ / "out.txt";
  // The pause comes before the first output, so a call that returned too early would find the file
  // missing or incomplete. The quotes keep a path with blanks in one piece.
  const std::string command = "sleep 0.2; pwd > '" + out.string() + "'; echo 'a b' >> '" + out.string() + "'";
  EXPECT_EQ(IvkRunShell(command, 0), 0);
  // The command has finished: its whole output is there.
  EXPECT_EQ(testsupport::readText(out), fs::current_path().string() + "\na b\n");
}

TEST_F(RunShellTest, NoWaitReturnsAtOnce) {
  // With 1 as the second argument the result is 0 and not the command's own 5, as nobody has
  // waited for it.
  EXPECT_EQ(IvkRunShell("exit 5", 1), 0);
  // A later call reaps it and runs normally.
  EXPECT_EQ(IvkRunShell("exit 6", 0), 6);
}

TEST_F(RunShellTest, VeryLongCommandLine) {
  // Far beyond the 520 characters of a fixed command-line buffer.
  const std::string word(100000, 'k');
  const fs::path out = dir_ / "long.txt";
  // The file shows that the word arrived complete, and the 7 shows that the end of the command
  // line, behind the long word, was run too.
  const std::string command = "printf '%s' " + word + " > '" + out.string() + "'; exit 7";
  EXPECT_EQ(IvkRunShell(command, 0), 7);
  EXPECT_EQ(testsupport::readText(out), word);
}

TEST_F(RunShellTest, CommandLineTooLongIsRefusedWithAMessage) {
  // The shell's ":" ignores its arguments and succeeds, so if this command ran after all, the
  // result would be 0 and not -1.
  const std::string command = ": " + std::string(4 * 1024 * 1024, 'x');
  ::testing::internal::CaptureStderr();
  const int rc = IvkRunShell(command, 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The value -1 cannot be confused with a command's exit code, which lies between 0 and 255.
  EXPECT_EQ(rc, -1);
  EXPECT_NE(err.find("too long"), std::string::npos) << err;
  // A missing command is refused too.
  ::testing::internal::CaptureStderr();
  // Null is refused, whereas the empty command in the exit code table runs and gives 0.
  EXPECT_EQ(IvkRunShell(nullptr, 0), -1);
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

}  // namespace
}  // namespace kestra
