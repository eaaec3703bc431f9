// Tests of the XS routines and the environment's get and put routines on the
// buffer "Tessel": markers, statuses, messages by the print switch, values as
// texts by field type, inquiries, requests and the digit probe.
#include "ui/output/xs_interface.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "base/text/string_kit.hpp"
#include "testsupport/message_capture.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/digit_probe.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"
#include "ui/output/tests/output_test_support.hpp"

namespace kestra {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// The tests below share the one buffer "Tessel" and look up keys, absent ones included, without
// clearing it first. They therefore count on SetUp and TearDown to give them a fresh start, and a
// test added here can do the same.
class XsInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { outtest::startModules(); }
  void TearDown() override { outtest::endModules(); }
};

// Gives an empty list both for an absent key and for an entry that holds something other than a
// text vector, so the tests check absence with BfFindEntry instead. "Tessel" is left selected, and
// direct buffer calls after this one rely on that.
std::vector<std::string> tesselTexts(const char* key) {
  TsSelectTessel();
  const BfEntry* entry = BfFindEntry(key);
  if (entry == nullptr) return {};
  const auto* texts = std::get_if<std::vector<std::string>>(&entry->value);
  return texts != nullptr ? *texts : std::vector<std::string>{};
}

// The lines' words joined by single blanks (a message wraps where it likes).
std::string joinedWords(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
      // The minimum turns the npos of a line's last word into the line's length. For "a  bc" the
      // words are 0 to 1 and 3 to 5; the next search from 5 finds nothing and ends the loop.
      const std::size_t end = std::min(line.find(' ', at), line.size());
      if (!joined.empty()) joined += ' ';
      joined += line.substr(at, end - at);
      at = end;
    }
  }
  return joined;
}

// Looks at one line at a time, so a text that the wrapping splits over two lines is not found.
// Search for a short fragment here, or compare the whole message through joinedWords.
bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(XsInterfaceTest, APutOnAnUndefinedKeyRemovesItsMarker) {
  // The 9 differs from the statuses expected below, so a routine that left its status argument
  // alone would fail the check. Other tests start their statuses and counts at 9 for the same
  // effect.
  int status = 9;
  // The key is passed with trailing blanks and asked for as "X1" afterwards: the blanks are not
  // part of the key.
  XSPUND("X1      ", status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(XSINQR("UND", "X1"), -1);
  EXPECT_EQ(XSINQR("IDENT", "X1"), -1);
  // The kernel answers 1 for a present key where XSINQR answers -1. An undefined key counts as
  // present in both, although no value is stored under it.
  EXPECT_EQ(TsAiIsPresent("X1"), 1);
  // Starts at 7 so that the 0.0 expected below proves that a failed get overwrites the caller's
  // value.
  double value = 7;
  XSGDBL("X1", value, status);
  EXPECT_EQ(status, XS_NO_KEY);
  EXPECT_EQ(value, 0.0);

  XSPDBL("X1", 2.5, status);
  EXPECT_EQ(status, XS_OK);
  // BfFindEntry looks in the selected buffer, and no select is needed here because XSPDBL has just
  // selected "Tessel". The put has to delete the marker, or the key would count as both defined
  // and undefined.
  EXPECT_EQ(BfFindEntry("TsUndefined_X1"), nullptr);
  EXPECT_EQ(XSINQR("IDENT", "X1"), -1);
  EXPECT_EQ(XSINQR("UND", "X1"), 0);
  EXPECT_EQ(XSINQR("DBL", "X1"), -1);
  XSGDBL("X1", value, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(value, 2.5);

  // The kernel's mark and removal.
  EXPECT_EQ(TsAiMarkUndefined("X1"), XS_OK);
  EXPECT_EQ(TsAiTypeName("X1"), std::optional<std::string>("UND"));
  // Marking undefined takes the stored 2.5 away and leaves the marker as the sole trace of the
  // key. That is why TsAiRemove below must delete the marker too before the key counts as absent.
  EXPECT_EQ(BfFindEntry("X1"), nullptr);
  TsAiRemove("X1");
  EXPECT_EQ(TsAiTypeName("X1"), std::nullopt);
  EXPECT_EQ(TsAiIsPresent("X1"), 0);
}

TEST_F(XsInterfaceTest, MarkersOfKeysOfAnyLengthAreMadeAndRemoved) {
  // A marker key is made on the stack up to 64 characters and in a string
  // beyond: the prefix "TsUndefined_" (12) with keys about that edge.
  for (const std::size_t length :
       {std::size_t{1}, std::size_t{51}, std::size_t{52}, std::size_t{53}, std::size_t{120}}) {
    const std::string key(length, 'k');
    // With the 12 characters of the prefix, the key lengths 51, 52 and 53 give markers of 63, 64
    // and 65 characters, one below, at and one above the edge.
    const std::string marker = "TsUndefined_" + key;
    // A value is stored first, so that marking the key has something to delete; the lookup of the
    // bare key below would otherwise pass without proving it.
    EXPECT_EQ(TsAiPutInt(key, 3), XS_OK) << length;
    EXPECT_EQ(TsAiMarkUndefined(key), XS_OK) << length;
    TsSelectTessel();
    const BfEntry* mark = BfFindEntry(marker);
    ASSERT_NE(mark, nullptr) << length;
    EXPECT_EQ(mark->type, BF_INT) << length;
    EXPECT_EQ(BfFindEntry(key), nullptr) << length;
    EXPECT_EQ(TsAiTypeName(key), std::optional<std::string>("UND")) << length;
    EXPECT_EQ(TsAiIsPresent(key), 1) << length;
    // A put builds the marker's name again in order to delete it. A name cut short at the edge
    // would miss the entry, and the key would still be reported as "UND".
    EXPECT_EQ(TsAiPutInt(key, 4), XS_OK) << length;
    TsSelectTessel();
    EXPECT_EQ(BfFindEntry(marker), nullptr) << length;
    EXPECT_EQ(TsAiTypeName(key), std::optional<std::string>("INT")) << length;
  }
}

TEST_F(XsInterfaceTest, TesselComparesKeysExactlyAndAnAbsentKeyAnswersOne) {
  int status = 9;
  XSPINT("Count", 3, status);
  int value = 5;
  XSGINT("COUNT", value, status);
  EXPECT_EQ(status, XS_NO_KEY);
  // Trailing blanks are dropped from the key, while case counts: "Count  " finds the entry that
  // "COUNT" just missed.
  XSGINT("Count  ", value, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(value, 3);
  std::vector<std::string> room(2, std::string(3, ' '));
  // Must come back as 0 for an absent key, since a caller would otherwise take the old count for
  // fetched texts.
  int fetched = 9;
  XSGTVC("absent", room, fetched, status);
  EXPECT_EQ(status, XS_NO_KEY);
  EXPECT_EQ(fetched, 0);
  std::string field(3, ' ');
  XSGTXT("absent", field, status);
  EXPECT_EQ(status, XS_NO_KEY);
  // Another buffer selected meanwhile: every routine selects "Tessel" again.
  BfSelectBuffer("Parent");
  XSGINT("Count", value, status);
  EXPECT_EQ(status, XS_OK);
  // "Tessel" itself set to keys without regard to case: the next routine
  // makes them exact again.
  BfSelectBuffer("Tessel");
  BfSetExactKeys(0);
  XSGINT("COUNT", value, status);
  EXPECT_EQ(status, XS_NO_KEY);
  // The buffers made anew: the routines select a new "Tessel".
  BfReset();
  XSGINT("Count", value, status);
  EXPECT_EQ(status, XS_NO_KEY);
  XSPINT("Count", 4, status);
  // Looking in "DEFAULT" shows that the put after the reset went to the new "Tessel" and not to
  // whichever buffer the reset had left selected.
  BfSelectBuffer("DEFAULT");
  EXPECT_EQ(BfFindEntry("Count"), nullptr);
  XSGINT("Count", value, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(value, 4);
}

// Two records are the same when every operation has the same kind, key and
// values, the type of the values included.
TEST_F(XsInterfaceTest, RecordsOfPutsCompareEveryOperationWhole) {
  // Builds a record of two operations. The second is the same in every record, so a difference
  // found by sameOps must come from the first. The size is a field of its own and has to be set
  // along with ops.
  const auto recordOf = [](int kind, const char* key, BfValue value) {
    TsAiPutRecord record;
    record.ops.push_back(TsAiPutOp{kind, key, std::move(value)});
    record.ops.push_back(TsAiPutOp{TsAiPutOp::REMOVE, "kept", BfValue(std::in_place_index<0>, 0)});
    record.size = 2;
    return record;
  };
  const TsAiPutRecord base = recordOf(TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<0>, 1));
  EXPECT_TRUE(base.sameOps(recordOf(TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<0>, 1))));
  // Each of these differs from the base in one respect: the kind, the case of the key, the number,
  // or the alternative that holds a 1. The last two show that an integer 1 equals neither 1.0 nor
  // a vector of one 1.
  const TsAiPutRecord others[] = {
      recordOf(TsAiPutOp::VALIDATE, "k", BfValue(std::in_place_index<0>, 1)),
      recordOf(TsAiPutOp::VALUE, "K", BfValue(std::in_place_index<0>, 1)),
      recordOf(TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<0>, 2)),
      recordOf(TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<4>, 1.0)),
      recordOf(TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<1>, std::vector<int>{1})),
  };
  for (const TsAiPutRecord& other : others) EXPECT_FALSE(base.sameOps(other));
  const TsAiPutRecord vector =
      recordOf(TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<5>, std::vector{1.0, 2.0}));
  EXPECT_TRUE(vector.sameOps(
      recordOf(TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<5>, std::vector{1.0, 2.0}))));
  // The vectors agree in length and first element and differ in the last, so the comparison has to
  // run to the end.
  EXPECT_FALSE(vector.sameOps(
      recordOf(TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<5>, std::vector{1.0, 2.5}))));
}

// A record made again in the room of the last one holds its own operations
// only, whatever values of whatever types the last one held.
TEST_F(XsInterfaceTest, ARecordMadeAgainHoldsOnlyItsOwnOperations) {
  // At 26 characters and more, the long texts exceed what common std::string implementations keep
  // inside the object. The reused room thus has allocated storage to overwrite, not just
  // characters in place.
  const std::vector<std::string> longTexts = {"a text longer than sixteen", "b"};
  const std::vector<std::string> shortTexts = {"c"};
  const std::string longText = "a text longer than sixteen characters";
  TsAiPutRecord record;
  record.execute = false;
  // Fills the record with one of two sets of four puts. From first to second, "k" gets fewer
  // texts, "t" loses its text, "d" changes from a vector to an integer and "i" from a value to an
  // undefined mark, so remains of the earlier operation would show in each place.
  const auto make = [&](bool first) {
    record.clear();
    TsAiRecordPuts(&record);
    if (first) {
      TsAiPutTvc("k", longTexts);
      TsAiPutTxt("t", longText);
      TsAiPutDvc("d", std::vector<double>{1, 2, 3});
      TsAiPutInt("i", 5);
    } else {
      TsAiPutTvc("k", shortTexts);
      TsAiPutTxt("t", SkText());
      TsAiPutInt("d", 7);
      TsAiMarkUndefined("i");
    }
    // Passing null ends the recording. Without it later puts would still go to this record, which
    // is a local of the test.
    TsAiRecordPuts(nullptr);
  };
  const auto recordOf = [](std::vector<TsAiPutOp> ops) {
    TsAiPutRecord made;
    // The size is read before the move, because the size of a moved-from vector cannot be relied
    // on.
    made.size = ops.size();
    made.ops = std::move(ops);
    return made;
  };
  const TsAiPutRecord firstOps = recordOf({
      {TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<7>, longTexts)},
      {TsAiPutOp::VALUE, "t", BfValue(std::in_place_index<6>, longText)},
      {TsAiPutOp::VALUE, "d", BfValue(std::in_place_index<5>, std::vector<double>{1, 2, 3})},
      {TsAiPutOp::VALUE, "i", BfValue(std::in_place_index<0>, 5)},
  });
  // Two forms to know: a put of a null text holds alternative 6 without a text, and an undefined
  // mark carries the integer 0 as its value.
  const TsAiPutRecord secondOps = recordOf({
      {TsAiPutOp::VALUE, "k", BfValue(std::in_place_index<7>, shortTexts)},
      {TsAiPutOp::VALUE, "t", BfValue(std::in_place_index<6>)},
      {TsAiPutOp::VALUE, "d", BfValue(std::in_place_index<0>, 7)},
      {TsAiPutOp::UNDEFINED, "i", BfValue(std::in_place_index<0>, 0)},
  });
  // The order covers first to second, second to first, and first after first, so the room is
  // reused both for other operations and for the same ones again.
  for (const bool first : {true, false, true, true, false}) {
    make(first);
    EXPECT_TRUE(record.sameOps(first ? firstOps : secondOps)) << first;
    EXPECT_FALSE(record.sameOps(first ? secondOps : firstOps)) << first;
  }
}

TEST_F(XsInterfaceTest, ScalarsOfEveryTypeAndTheirTypeClashes) {
  int status = 9;
  XSPINT("I", -4, status);
  ASSERT_EQ(status, XS_OK);
  XSPREA("R", 1.25f, status);
  ASSERT_EQ(status, XS_OK);
  XSPDBL("D", 1e300, status);
  ASSERT_EQ(status, XS_OK);
  XSPTXT("T", "some text   ", status);
  ASSERT_EQ(status, XS_OK);
  // The 3 has its lowest bit set and counts as true. It comes back as -1 below, not as 3: a
  // logical is reduced to true or false and the number given is lost.
  XSPLOG("L", 3, status);
  ASSERT_EQ(status, XS_OK);
  XSPLOG("L0", 2, status);  // lowest bit clear: false

  int i = 0;
  float r = 0;
  double d = 0;
  // Filled with x so that leftovers would show: the nine characters of "some text" are followed by
  // seven blanks up to the field's 16.
  std::string t(16, 'x');
  XSGINT("I", i, status);
  EXPECT_EQ(i, -4);
  XSGREA("R", r, status);
  EXPECT_EQ(r, 1.25f);
  XSGDBL("D", d, status);
  EXPECT_EQ(d, 1e300);
  XSGTXT("T", t, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(t, "some text       ");
  int logical = 0;
  XSGLOG("L", logical, status);
  EXPECT_EQ(logical, -1);
  XSGLOG("L0", logical, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(logical, 0);
  XSGLOG("absent", logical, status);
  EXPECT_EQ(status, XS_NO_KEY);
  EXPECT_EQ(logical, 0);

  // Another type under the key: -2, and the entry is kept.
  XSGINT("R", i, status);
  EXPECT_EQ(status, XS_TYPE_CLASH);
  // Puts check the type as gets do: a double does not replace the integer under "I", and the get
  // after it still finds -4.
  XSPDBL("I", 1.0, status);
  EXPECT_EQ(status, XS_TYPE_CLASH);
  XSGINT("I", i, status);
  EXPECT_EQ(i, -4);
  // A field too short: -4 with the first characters.
  std::string shortField(4, ' ');
  XSGTXT("T", shortField, status);
  EXPECT_EQ(status, XS_TEXT_CUT);
  EXPECT_EQ(shortField, "some");
}

TEST_F(XsInterfaceTest, VectorsAndTheirCounts) {
  int status = 9, stored = 9;
  const int ints[] = {1, 2, 3};
  XSPIVC("IV", ints, stored, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(stored, 3);
  const double dbls[] = {0.5, 1.5};
  XSPDVC("DV", dbls, stored, status);
  EXPECT_EQ(stored, 2);
  XSPDVC("IV", dbls, stored, status);  // an integer vector already
  EXPECT_EQ(status, XS_TYPE_CLASH);
  EXPECT_EQ(stored, 0);
  const std::string texts[] = {"alpha   ", "be", "gamma ray  "};
  XSPTVC("TV", texts, stored, status);
  EXPECT_EQ(stored, 3);

  int count = 0, longest = 0;
  XSGNVL("TV", count, longest, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(count, 3);
  // "gamma ray  " was given with 11 characters but counts as 9, because trailing blanks are not
  // stored. "alpha" and "be" are shorter.
  EXPECT_EQ(longest, 9);
  XSGNVL("absent", count, longest, status);
  EXPECT_EQ(status, XS_NO_KEY);
  EXPECT_EQ(count, 0);

  std::string one(6, '?');
  // Elements are counted from 1, so 2 means "be", padded to the field's six characters. With three
  // texts stored, 4 is past the end and gives XS_BAD_INDEX.
  XSGTV1("TV", 2, one, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(one, "be    ");
  XSGTV1("TV", 4, one, status);
  EXPECT_EQ(status, XS_BAD_INDEX);

  std::vector<std::string> room(4, std::string(10, ' '));
  int fetched = 0;
  XSGTVC("TV", room, fetched, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(fetched, 3);
  EXPECT_EQ(room[2], "gamma ray ");
  // Filled with -1.0 to show that the get writes just the two stored values and leaves the rest of
  // the caller's room alone; the fetched count tells where the valid part ends.
  std::vector<double> values(5, -1.0);
  XSGDVC("DV", values, fetched, status);
  EXPECT_EQ(status, XS_OK);
  EXPECT_EQ(fetched, 2);
  EXPECT_EQ(values[1], 1.5);
  EXPECT_EQ(values[2], -1.0);
}

TEST_F(XsInterfaceTest, AVectorFetchedShorterThanStoredIsAnError) {
  int status = 9, stored = 0;
  const std::string five[] = {"a", "b", "c", "d", "e"};
  XSPTVC("Names", five, stored, status);
  const double four[] = {1, 2, 3, 4};
  XSPDVC("Values", four, stored, status);

  testsupport::MessageCapture capture;
  // Room for three of the five stored texts. The three that fit are still delivered and counted,
  // so a caller sees the loss from the status alone, not from the fetched count.
  std::vector<std::string> room(3, std::string(4, ' '));
  int fetched = 0;
  XSGTVC("Names", room, fetched, status);  // switch 0: an error is emitted all the same
  EXPECT_EQ(status, XS_BAD_INDEX);
  EXPECT_EQ(fetched, 3);
  EXPECT_EQ(room, (std::vector<std::string>{"a   ", "b   ", "c   "}));
  // Compared as joined words because the message may wrap anywhere; the exact wording is part of
  // what is checked, with the stored count before the fetched one.
  EXPECT_EQ(joinedWords(capture.lines()),
            "**** ERROR from XSGTVC: TXT vector with key Names truncated from 5 values (stored) to 3 values "
            "(fetched).");
  // Emptied so that the checks for XSGDVC cannot be met by the message of the XSGTVC call above.
  capture.clear();
  std::vector<double> values(1);
  XSGDVC("Values", values, fetched, status);
  EXPECT_EQ(status, XS_BAD_INDEX);
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(values[0], 1.0);
  EXPECT_TRUE(anyLineHas(capture.lines(), "ERROR from XSGDVC:"));
  EXPECT_TRUE(
      anyLineHas(capture.lines(), "DBL vector with key Values truncated from 4 values (stored) to 1"));
  // The message goes out as an error, yet the status word is back at 0: the caller learns of the
  // cut through its own status argument.
  EXPECT_EQ(MsgStatusCode(), 0);
}

TEST_F(XsInterfaceTest, BufferMessagesFollowThePrintSwitch) {
  int status = 9, value = 0;
  XSPTXT("T", "text", status);
  for (int printSwitch = 0; printSwitch <= 2; ++printSwitch) {
    XSSETPRT(printSwitch);
    // Made anew in each round, so the lines seen belong to the current print switch.
    testsupport::MessageCapture capture;
    XSGINT("absent", value, status);
    EXPECT_EQ(status, XS_NO_KEY);
    // A missing key is reported from switch 2 up, while the type clash below is reported at 0, 1
    // and 2 alike. The returned status does not depend on the switch.
    EXPECT_EQ(anyLineHas(capture.lines(), "Cannot find any data with key: absent"), printSwitch >= 2)
        << printSwitch;
    XSGINT("T", value, status);
    EXPECT_EQ(status, XS_TYPE_CLASH);
    EXPECT_TRUE(anyLineHas(capture.lines(), "Key: T contains")) << printSwitch;  // an error: always
    EXPECT_EQ(MsgStatusCode(), 0);
  }
}

TEST_F(XsInterfaceTest, ValidationMarker) {
  // The answer has three forms: 0 for an absent key, -1 for a key that is present without a
  // marker, and otherwise the integer in the marker "TsValidate_" plus key.
  int status = 9, validation = 9;
  XSGVLD("V", validation, status);
  EXPECT_EQ(validation, 0);  // absent
  XSPINT("V", 1, status);
  XSGVLD("V", validation, status);
  EXPECT_EQ(validation, -1);  // present, no validation
  XSPVLD("V", 3, status);
  EXPECT_EQ(status, XS_OK);
  XSGVLD("V", validation, status);
  EXPECT_EQ(validation, 3);
  EXPECT_EQ(TsAiGetValidate("V"), 3);
  // No value is ever stored under "W". The marker can stand alone, and its 0 reads the same as the
  // answer for an absent key.
  EXPECT_EQ(TsAiPutValidate("W", 0), XS_OK);
  EXPECT_EQ(TsAiGetValidate("W"), 0);
  XSPUND("U", status);
  EXPECT_EQ(TsAiGetValidate("U"), -1);  // undefined counts as present
  // A marker that holds no integer, or no value, is no validation.
  XSPTXT("TsValidate_T", "text", status);
  XSPINT("T", 1, status);
  // A marker of the wrong type gives 0 although "T" is present, unlike a marker without a value,
  // which is treated as if it were not there and gives -1 for the present key "E".
  EXPECT_EQ(TsAiGetValidate("T"), 0);
  TsSelectTessel();
  // Appends an entry that has a type but no value. It goes into the selected buffer, hence the
  // select just before.
  ASSERT_NE(BfAppendEntry("TsValidate_E", BF_INT), nullptr);
  XSPINT("E", 1, status);
  EXPECT_EQ(TsAiGetValidate("E"), -1);
}

// Every entry of "Tessel" in order, with its count and value.
std::vector<std::string> tesselContents() {
  TsSelectTessel();
  std::vector<std::string> out;
  std::optional<std::string> key;
  int type = 0;
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) {
    const BfEntry* entry = BfFindEntry(*key);
    std::string line = *key + " " + std::to_string(type) + " " + std::to_string(entry->count);
    if (const int* value = std::get_if<int>(&entry->value)) line += " " + std::to_string(*value);
    // A text entry without a text gets no quotes, which keeps it apart from an empty text, shown
    // as ''.
    if (const auto* text = std::get_if<std::optional<std::string>>(&entry->value); text && *text)
      line += " '" + **text + "'";
    out.push_back(line);
  }
  return out;
}

// The marker and text puts are not made where "Tessel" holds their outcome:
// from every state of the key and its markers the buffer and the status are
// those of the put made on the buffer itself, and a change is noted exactly
// where the put changes something.
TEST_F(XsInterfaceTest, APutOfWhatIsHeldIsNotMadeAndNotesNoChange) {
  const auto text = [](const char* key, const char* value) { BfPutTxt(key, value); };
  const auto integer = [](const char* key, int value) { BfPutInt(key, value); };
  // The puts made on the buffer itself, as the routines make them.
  const auto undefinedMade = [] {
    BfPutInt("TsUndefined_Key", 0);
    BfDelete("Key");
  };
  const auto validationMade = [] { BfPutInt("TsValidate_Key", -1); };
  const auto textMade = [] {
    BfPutTxt("Key", "Mean-StD");
    BfDelete("TsUndefined_Key");
  };
  // One state and one put: "before" prepares the buffer, "put" is the routine under test, "made"
  // does the same work by direct buffer calls as the yardstick, and "changes" says whether a key
  // must be noted as changed.
  struct Case {
    const char* what;
    std::function<void()> before;
    std::function<int()> put;
    std::function<void()> made;
    bool changes;
  };
  const auto xsUndefined = [] {
    int status = 9;
    XSPUND("Key  ", status);
    return status;
  };
  // The pointer is copied into the inner function, which runs later, in the loop over the cases.
  // That holds because the texts given are literals, which live as long as the program.
  const auto xsText = [](const char* value) {
    return [value] {
      int status = 9;
      XSPTXT("Key", value, status);
      return status;
    };
  };
  const auto aiUndefined = [] { return TsAiMarkUndefined("Key"); };
  const auto aiValidation = [] { return TsAiPutValidate("Key", -1); };
  const auto aiText = [] { return TsAiPutTxt("Key", "Mean-StD"); };
  // A put may be skipped only where the whole outcome is there. For undefined that is an integer
  // marker of 0 and no entry under the key, not even an empty one; for validation the same
  // integer; for a text the exact text with no undefined marker beside it. Trailing blanks do not
  // count through XSPTXT, a leading blank does.
  const std::vector<Case> cases = {
      {"undefined into an empty buffer", [] {}, aiUndefined, undefinedMade, true},
      {"undefined already", undefinedMade, aiUndefined, undefinedMade, false},
      {"undefined already, through XSPUND", undefinedMade, xsUndefined, undefinedMade, false},
      {"undefined over a value", [&] { text("Key", "x"); }, aiUndefined, undefinedMade, true},
      {"undefined over a value beside its marker", [&] { text("Key", "x"), integer("TsUndefined_Key", 0); },
       aiUndefined, undefinedMade, true},
      {"undefined over an empty entry beside its marker",
       [&] { BfAppendEntry("Key", BF_INT), integer("TsUndefined_Key", 0); }, aiUndefined, undefinedMade,
       true},
      {"undefined over a marker of another value", [&] { integer("TsUndefined_Key", 5); }, aiUndefined,
       undefinedMade, true},
      {"undefined over a marker of another type", [&] { text("TsUndefined_Key", "0"); }, aiUndefined,
       undefinedMade, true},
      {"validation into an empty buffer", [] {}, aiValidation, validationMade, true},
      {"validation held", validationMade, aiValidation, validationMade, false},
      {"validation of another value", [&] { integer("TsValidate_Key", 0); }, aiValidation, validationMade,
       true},
      {"validation of another type", [&] { text("TsValidate_Key", "-1"); }, aiValidation, validationMade,
       true},
      {"text into an empty buffer", [] {}, aiText, textMade, true},
      {"text held", textMade, aiText, textMade, false},
      {"text held, through XSPTXT with trailing blanks", textMade, xsText("Mean-StD  "), textMade, false},
      {"text held, through XSPTXT with a leading blank", textMade, xsText(" Mean-StD"),
       [] { BfPutTxt("Key", " Mean-StD"); }, true},
      {"text of another value", [&] { text("Key", "Mean-CoV"); }, aiText, textMade, true},
      {"text in another case", [&] { text("Key", "MEAN-STD"); }, aiText, textMade, true},
      {"text held beside an undefined marker", [&] { textMade(), integer("TsUndefined_Key", 0); }, aiText,
       textMade, true},
      {"text over an undefined key", undefinedMade, aiText, textMade, true},
      {"text over an integer", [&] { integer("Key", 3); }, aiText,
       [] {
         // Here the marker is deleted first, the reverse of textMade. The put that meets an
         // integer is then the last call, and the status read after it is that of the put.
         BfDelete("TsUndefined_Key");
         BfPutTxt("Key", "Mean-StD");
       },
       true},
  };
  // Every case runs twice from the same prepared state, first through the routine and then by
  // direct calls, and the two must agree in status and contents.
  for (const Case& c : cases) {
    XSCBUF();
    c.before();
    const std::vector<std::string> before = tesselContents();
    // Sets a status of -1 beforehand. A put that is skipped must clear it just as one that is
    // made, which the check for code 0 below proves.
    MSGSTSSET("TEST", "before", -1, 2);  // a put clears the status word
    BfChanges changes;
    TsSelectTessel();
    // Recording starts after the preparation, or the entries made by "before" would be noted as
    // changes of the put.
    BfRecordChanges(&changes);
    const int status = c.put();
    int code = 9, level = 9;
    // Read straight after the put, before further buffer calls can alter the status word.
    MSGSTSGET(code, level);
    TsSelectTessel();
    // Ends the recording before "changes" goes out of scope at the end of the round; the buffer
    // must not keep its address.
    BfRecordChanges(nullptr);
    const std::vector<std::string> after = tesselContents();

    XSCBUF();
    c.before();
    // Clears what the preparation may have left, so that the expected status comes from "made"
    // alone.
    MSGSTSCLR();
    c.made();
    const int expected = TsXsStatus();
    EXPECT_EQ(status, expected) << c.what;
    EXPECT_EQ(code, 0) << c.what;
    EXPECT_EQ(after, tesselContents()) << c.what;
    // The "or" covers a put that is noted although the contents come out equal. The other way
    // round, contents that differ without a noted key fail here.
    EXPECT_EQ(after != before || c.changes, !changes.keys.empty() || changes.cleared) << c.what;
    EXPECT_EQ(!changes.keys.empty(), c.changes) << c.what;
  }
}

// A marker key is made in a room on the stack while it fits and in a string
// beyond: about that length every routine reaches the marker of its own key,
// whole.
TEST_F(XsInterfaceTest, TheMarkersOfShortAndLongKeys) {
  for (const std::size_t length : {1u, 51u, 52u, 53u, 54u, 130u}) {
    SCOPED_TRACE(length);
    std::string key;
    // The letters run through the alphabet and start again after z, so a marker that was cut or
    // shifted would differ from the expected one, which a key of one repeated letter might hide.
    for (std::size_t k = 0; k < length; ++k) key += static_cast<char>('a' + k % 26);
    XSCBUF();
    EXPECT_EQ(TsAiMarkUndefined(key), XS_OK);
    EXPECT_EQ(tesselContents(), std::vector<std::string>{"TsUndefined_" + key + " 1 1 0"});
    EXPECT_EQ(TsAiIsPresent(key), 1);
    EXPECT_EQ(TsAiTypeName(key), std::optional<std::string>("UND"));
    // Marks a key that is already undefined: the put finds its outcome held and still answers
    // XS_OK.
    EXPECT_EQ(TsAiMarkUndefined(key), XS_OK);
    EXPECT_EQ(TsAiPutValidate(key, 3), XS_OK);
    EXPECT_EQ(TsAiPutTxt(key, "v"), XS_OK);
    EXPECT_TRUE(TsAiHoldsText(key, "v"));
    EXPECT_EQ(TsAiGetValidate(key), 3);
    // The text put removed the undefined marker and left the validation marker, which stands first
    // because it was entered earlier.
    EXPECT_EQ(tesselContents(), (std::vector<std::string>{"TsValidate_" + key + " 1 1 3", key + " 7 1 'v'"}));
    TsAiRemove(key);
    // TsAiRemove takes the value and leaves the validation marker, so a key put again later would
    // find its old validation.
    EXPECT_EQ(tesselContents(), std::vector<std::string>{"TsValidate_" + key + " 1 1 3"});
  }
}

// A record of puts takes a put of what is held all the same, as its own
// (the check reads "Tessel" for the put, not for the record), while XSPTXT,
// an XS routine, still marks the record as reading the buffer.
TEST_F(XsInterfaceTest, ARecordTakesAPutOfWhatIsHeld) {
  TsAiMarkUndefined("U");
  TsAiPutValidate("U", 1);
  TsAiPutTxt("T", "x");
  const std::vector<std::string> held = tesselContents();
  TsAiPutRecord record;
  TsAiRecordPuts(&record);
  TsAiMarkUndefined("U");
  TsAiPutValidate("U", 1);
  TsAiPutTxt("T", "x");
  TsAiRecordPuts(nullptr);
  // All three puts are recorded although "Tessel" holds their outcome already. Leaving them out
  // would tie the record to the state of the buffer at recording time. The assertion also guards
  // the indexing below.
  ASSERT_EQ(record.size, 3u);
  EXPECT_EQ(record.ops[0].kind, TsAiPutOp::UNDEFINED);
  EXPECT_EQ(record.ops[1].kind, TsAiPutOp::VALIDATE);
  EXPECT_EQ(record.ops[2].key, "T");
  EXPECT_FALSE(record.readsBuffer);
  EXPECT_EQ(tesselContents(), held);

  record.clear();
  TsAiRecordPuts(&record);
  int status = 9;
  XSPTXT("T", "x", status);
  TsAiRecordPuts(nullptr);
  EXPECT_EQ(status, XS_OK);
  EXPECT_TRUE(record.readsBuffer);
}

// A record made again in its own room takes each put's key and value as
// they are now, whatever it held before.
TEST_F(XsInterfaceTest, ARecordMadeAgainTakesThePutsOfNow) {
  const std::optional<std::string> none;
  // The steps repeat a text, change it, empty it, leave it out, and make it longer and then
  // shorter again, so that each way of reusing the room of the last text occurs.
  const std::vector<std::optional<std::string>> texts = {"x", "x", "y", "", none, "y", "yz", "y"};
  TsAiPutRecord record;
  record.execute = false;
  for (const auto& text : texts) {
    SCOPED_TRACE(text.value_or("(none)"));
    record.clear();
    TsAiRecordPuts(&record);
    // The text serves as the key here. Without one the put has a null key and records nothing, so
    // the size is 1 instead of 2, whereas an empty text is still a key and is recorded.
    TsAiPutTxt(text ? SkText(*text) : SkText(), "t");
    TsAiPutTxt("K", text);
    TsAiRecordPuts(nullptr);
    ASSERT_EQ(record.size, text ? 2u : 1u);
    // Indexed by size rather than taken from the back of ops, since size is what says how many
    // operations belong to the record.
    const TsAiPutOp& op = record.ops[record.size - 1];
    EXPECT_EQ(op.key, "K");
    EXPECT_EQ(op.value, BfValue(text));
    if (text) {
      EXPECT_EQ(record.ops[0].key, *text);
      EXPECT_EQ(record.ops[0].value, BfValue(std::optional<std::string>("t")));
    }
  }
}

TEST_F(XsInterfaceTest, InquiriesByEventKindFlagsAndTypes) {
  int status = 0, stored = 0;
  XSPTXT("T", "x", status);
  XSPINT("I", 1, status);
  XSPDBL("D", 1, status);
  const std::string names[] = {"a"};
  XSPTVC("TV", names, stored, status);
  XSPUND("U", status);
  const std::string flags[] = {"AlwaysActive", "Model"};
  // The lists are put by direct buffer calls, which act on the selected buffer. The flags are held
  // as a vector and the state as a single text.
  TsSelectTessel();
  BfPutTvc("CurAppFlag", flags);
  BfPutTxt("CurAppState", "Results");

  struct Case {
    const char* kind;
    const char* name;
    int expected;
  };
  // Answers are -1 for yes and 0 for no. Longer kinds such as "ACCEPT" and "PCKxxxxxyy" work as
  // "ACC" and "PCK", and names compare without regard to case. A name too short to hold the kind,
  // such as "cc", is a no. "LOG" is a yes for the integer "I", because logicals and integers share
  // a type.
  const Case cases[] = {
      {"ACCEPT", "Set+Tit+Acc", -1},
      {"UPD", "Set+Tit+Acc", 0},
      {"FILE", "Open+Fil", -1},
      {"PCK", "x+pck", -1},
      {"ACC", "cc", 0},
      {"UPD", "Up", 0},
      {"FIL", "", 0},
      {"PCKxxxxxyy", "A+Pck", -1},
      {"FLAG", "alwaysactive", -1},
      {"FLAG", "Other", 0},
      {"APPSTATE", "RESULTS", -1},
      {"APPSTATE", "Model", 0},
      {"IDENT", "T", -1},
      {"IDENT", "U", -1},
      {"IDENT", "none", 0},
      {"TEXT", "T", -1},
      {"TXT", "T", -1},
      {"ALT", "T", -1},
      {"text", "I", 0},
      {"LOG", "I", -1},
      {"INT", "I", -1},
      {"INT", "T", 0},
      {"DBL", "D", -1},
      {"TVC", "TV", -1},
      {"UND", "U", -1},
      {"UND", "T", 0},
      {"REA", "D", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(XSINQR(c.kind, c.name), c.expected) << c.kind << " " << c.name;
}

TEST_F(XsInterfaceTest, FlagRequestsCancelTheirOpposites) {
  int status = 9;
  XSSFLG("F", status);
  EXPECT_EQ(status, XS_OK);
  // The clear request takes the name out of the opposite list. "F" was its sole name, so the entry
  // "SetAppFlag" is deleted rather than left as an empty list.
  XSCFLG("F", status);
  EXPECT_EQ(tesselTexts("ClrAppFlag"), std::vector<std::string>{"F"});
  EXPECT_EQ(BfFindEntry("SetAppFlag"), nullptr);

  XSCBUF();
  XSCFLG("F", status);
  // Names are matched without regard to case, so "f" cancels the request to clear "F", and the new
  // list takes the spelling of the latest call.
  XSSFLG("f", status);  // the same flag
  EXPECT_EQ(tesselTexts("SetAppFlag"), std::vector<std::string>{"f"});
  EXPECT_EQ(BfFindEntry("ClrAppFlag"), nullptr);
  XSSFLG("F", status);    // already requested: nothing changes
  XSSFLG("   ", status);  // blank: ignored
  EXPECT_EQ(tesselTexts("SetAppFlag"), std::vector<std::string>{"f"});

  // Several names: the opposite list keeps the others.
  TsReqSetAppState("A");
  TsReqSetAppState("B");
  // Of the states A and B requested above, "a" removes A and leaves B. The clear list then holds
  // "a" as it was written.
  TsReqClrAppState("a");
  EXPECT_EQ(tesselTexts("SetAppState"), std::vector<std::string>{"B"});
  EXPECT_EQ(tesselTexts("ClrAppState"), std::vector<std::string>{"a"});

  // A text vector under a request key is one request per text, cut to 80.
  XSCBUF();
  const std::string longName = std::string(85, 'N');
  const std::string names[] = {"One  ", longName, "Two"};
  int stored = 0;
  XSPTVC("ClrAppFlag", names, stored, status);
  EXPECT_EQ(status, XS_OK);
  // The count covers the name cut from 85 to 80 characters as well: a cut is no error here, and
  // the status stays XS_OK.
  EXPECT_EQ(stored, 3);
  EXPECT_EQ(tesselTexts("ClrAppFlag"), (std::vector<std::string>{"One", std::string(80, 'N'), "Two"}));

  // A list held as one text is one name; a list of another type is made anew.
  XSCBUF();
  TsSelectTessel();
  // The single text "X" is read as a list of one name. Requesting "x" leaves it a text, and
  // cancelling it deletes the entry.
  BfPutTxt("SetAppState", "X");
  TsReqSetAppState("x");  // requested already
  EXPECT_EQ(BfGetType("SetAppState"), "TXT");
  TsReqClrAppState("X");
  EXPECT_EQ(BfFindEntry("SetAppState"), nullptr);
  EXPECT_EQ(tesselTexts("ClrAppState"), std::vector<std::string>{"X"});
  BfPutInt("SetAppFlag", 3);
  TsReqSetAppFlag("G");
  EXPECT_EQ(tesselTexts("SetAppFlag"), std::vector<std::string>{"G"});
}

TEST_F(XsInterfaceTest, NewTryCount) {
  XSNTRY(1);
  int value = 0;
  EXPECT_EQ(TsAiGetInt("XS New Try", value), XS_OK);
  EXPECT_EQ(value, 1);
}

TEST_F(XsInterfaceTest, KernelPutsAndGetsOfEveryType) {
  EXPECT_EQ(TsAiPutLog("L", true), XS_OK);
  EXPECT_EQ(TsAiPutInt("N", 7), XS_OK);
  int value = 0;
  EXPECT_EQ(TsAiGetLog("N", value), XS_OK);
  // The kernel gives true as 1, even for a stored 7, where XSGLOG gives -1. Code that moves
  // between the two must test for zero, not for one of these numbers.
  EXPECT_EQ(value, 1);
  EXPECT_EQ(TsAiGetLog("L", value), XS_OK);
  EXPECT_EQ(value, 1);
  const float reals[] = {0.5f, 2.0f};
  EXPECT_EQ(TsAiPutRvc("RV", reals), XS_OK);
  std::vector<float> gotReals;
  EXPECT_EQ(TsAiGetRvc("RV", gotReals), XS_OK);
  EXPECT_EQ(gotReals, (std::vector<float>{0.5f, 2.0f}));
  std::vector<int> gotInts;
  EXPECT_EQ(TsAiGetIvc("N", gotInts), XS_OK);  // a scalar of the twin type
  EXPECT_EQ(gotInts, std::vector<int>{7});
  EXPECT_EQ(TsAiGetIvc("RV", gotInts), XS_TYPE_CLASH);
  // Starts with a text so that the check below shows that a failed get clears it.
  std::optional<std::string> text = "stale";
  EXPECT_EQ(TsAiGetTxt("absent", text), XS_NO_KEY);
  EXPECT_EQ(text, std::nullopt);
}

TEST_F(XsInterfaceTest, ValuesAsTextsByFieldType) {
  // Number texts follow the global formats, so they are set first: with 14 digits one third
  // becomes "0.33333333333333", and with 6 digits 0.1f becomes "0.1".
  SkSetFloatFormat("%.6g");
  SkSetDoubleFormat("%.14g");
  TsAiPutInt("I", -12);
  TsAiPutRea("R", 0.1f);
  TsAiPutDbl("D", 1.0 / 3.0);
  TsAiPutTxt("T", "  text  ");
  TsAiPutTxt("F", "   ");
  TsAiPutTxt("N", " Name_1-a ");
  TsAiPutTxt("BadName", " _x ");
  TsAiPutTxt("Empty", "  ");

  struct Case {
    const char* key;
    int fieldType;
    std::optional<std::string> text;
    int status;
  };
  // Type 7 gives a text unchanged, while 4, 5 and 6 trim it. A blank text becomes one blank for 5
  // and 6, and no text with status 0 for 4. "_x" is not a valid name, yet it is returned together
  // with XS_NOT_CONVERTIBLE, so a caller must look at the status as well as the text.
  const Case cases[] = {
      {"I", 1, "-12", 0},
      {"R", 2, "0.1", 0},
      {"D", 3, "0.33333333333333", 0},
      {"T", 7, "  text  ", 0},
      {"T", 5, "text", 0},
      {"F", 5, " ", 0},
      {"F", 6, " ", 0},
      {"N", 4, "Name_1-a", 0},
      {"BadName", 4, "_x", XS_NOT_CONVERTIBLE},
      {"Empty", 4, std::nullopt, 0},
      {"absent", 1, std::nullopt, XS_NO_KEY},
      {"absent", 7, std::nullopt, XS_NO_KEY},
      {"T", 1, std::nullopt, XS_TYPE_CLASH},
      {"I", 7, std::nullopt, XS_TYPE_CLASH},
  };
  for (const Case& c : cases) {
    int status = 99;
    EXPECT_EQ(TsAiGetValAsText(c.key, c.fieldType, status), c.text) << c.key << " " << c.fieldType;
    EXPECT_EQ(status, c.status) << c.key << " " << c.fieldType;
  }
  int status = 0;
  EXPECT_EQ(TsAiGetValAsText(nullptr, 1, status), std::nullopt);
  EXPECT_EQ(status, XS_MISSING_ARGUMENT);
}

TEST_F(XsInterfaceTest, AnIllegalFieldTypeIsReportedAsAnError) {
  TsAiPutInt("K", 1);
  int status = 0, count = 5;
  CaptureStderr();
  EXPECT_EQ(TsAiGetValAsText("K", 9, status), std::nullopt);
  EXPECT_EQ(status, XS_BAD_FIELD_TYPE);
  // The illegal type is reported even though the key is null as well, and the message then shows
  // NULL in place of the key.
  EXPECT_EQ(TsAiGetValAsText(nullptr, 0, status), std::nullopt);
  EXPECT_TRUE(TsAiGetVecAsText("K", 8, count, status).empty());
  EXPECT_EQ(status, XS_BAD_FIELD_TYPE);
  // Started at 5, so the 0 shows that a refused call resets the count.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GetCapturedStderr(),
            "TsAiGetValAsText called with illegal fieldtype: 9 and Ident K\n"
            "TsAiGetValAsText called with illegal fieldtype: 0 and Ident NULL\n"
            "TsAiGetVecAsText called with illegal fieldtype: 8 and Ident K\n");
  EXPECT_EQ(TsAiPutValFromText("K", 8, "1"), XS_BAD_FIELD_TYPE);
  const std::string one[] = {"1"};
  EXPECT_EQ(TsAiPutVecFromText("K", 0, one), XS_BAD_FIELD_TYPE);
}

TEST_F(XsInterfaceTest, VectorsAsTexts) {
  SkSetDoubleFormat("%.14g");
  const int ints[] = {3, -4};
  TsAiPutIvc("IV", ints);
  const double dbls[] = {0.25, -12.5};
  TsAiPutDvc("DV", dbls);
  const std::string texts[] = {" a ", "b", "  "};
  TsAiPutTvc("TV", texts);
  int count = 0, status = 9;
  EXPECT_EQ(TsAiGetVecAsText("IV", 1, count, status), (std::vector<std::string>{"3", "-4"}));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(TsAiGetVecAsText("DV", 3, count, status), (std::vector<std::string>{"0.25", "-12.5"}));
  EXPECT_EQ(TsAiGetVecAsText("TV", 7, count, status), (std::vector<std::string>{" a ", "b", "  "}));
  // Type 4 trims each text, and a blank one becomes an empty text so that the count stays 3. The
  // single get differs: it gives no text for a blank.
  EXPECT_EQ(TsAiGetVecAsText("TV", 4, count, status), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(status, XS_OK);
  EXPECT_TRUE(TsAiGetVecAsText("absent", 1, count, status).empty());
  EXPECT_EQ(status, XS_NO_KEY);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(TsAiGetVecAsText(nullptr, 1, count, status).empty());
  EXPECT_EQ(status, XS_MISSING_ARGUMENT);
}

TEST_F(XsInterfaceTest, ValuesFromTexts) {
  struct Case {
    int fieldType;
    const char* text;
    int status;
  };
  // 2147483648 is one more than the largest 32-bit integer. Numbers must be used up whole, so "1.5
  // x" fails, while a d is accepted as the exponent letter. Names must not be empty or begin with
  // a hyphen; types 5 to 7 take the blank and empty texts tried here.
  const Case cases[] = {
      {1, "2147483648", XS_NOT_CONVERTIBLE},
      {1, "12", 0},
      {1, "1.5", XS_NOT_CONVERTIBLE},
      {2, "2.5", 0},
      {2, "x", XS_NOT_CONVERTIBLE},
      {3, "1.5d3", 0},
      {3, "1.5 x", XS_NOT_CONVERTIBLE},
      {4, "Name-2_b", 0},
      {4, "-name", XS_NOT_CONVERTIBLE},
      {4, "", XS_NOT_CONVERTIBLE},
      {5, " any file ", 0},
      {6, "", 0},
      {7, "  ", 0},
  };
  for (const Case& c : cases) {
    // Without the reset, a "K" stored by an earlier case would make the check that nothing was
    // stored fail.
    BfReset();
    const int put = TsAiPutValFromText("K", c.fieldType, c.text);
    EXPECT_EQ(put, c.status) << c.fieldType << " " << c.text;
    if (c.status != 0) {
      EXPECT_EQ(TsAiTypeName("K"), std::nullopt) << c.text;  // nothing stored
    }
  }
  BfReset();
  ASSERT_EQ(TsAiPutValFromText("D", 3, "1.5d3"), XS_OK);
  double d = 0;
  EXPECT_EQ(TsAiGetDbl("D", d), XS_OK);
  EXPECT_EQ(d, 1500.0);
  ASSERT_EQ(TsAiPutValFromText("F", 5, " any file "), XS_OK);
  std::optional<std::string> t;
  TsAiGetTxt("F", t);
  // A type 5 text is stored with its blanks. They are trimmed when the value is fetched as type 5,
  // not when it is put.
  EXPECT_EQ(t, std::optional<std::string>(" any file "));
  EXPECT_EQ(TsAiPutValFromText(nullptr, 7, "x"), XS_MISSING_ARGUMENT);
  EXPECT_EQ(TsAiPutValFromText("K", 7, nullptr), XS_MISSING_ARGUMENT);
}

TEST_F(XsInterfaceTest, VectorsFromTexts) {
  const std::string ints[] = {"1", "-2", "30"};
  EXPECT_EQ(TsAiPutVecFromText("IV", 1, ints), XS_OK);
  std::vector<int> got;
  TsAiGetIvc("IV", got);
  EXPECT_EQ(got, (std::vector<int>{1, -2, 30}));
  const std::string bad[] = {"1", "two"};
  // One text that does not convert refuses the whole vector: the valid "1" is not stored either.
  EXPECT_EQ(TsAiPutVecFromText("DV", 3, bad), XS_NOT_CONVERTIBLE);
  EXPECT_EQ(TsAiTypeName("DV"), std::nullopt);
  const std::string blank[] = {"   "};
  // "IV" holds integers and the field type is now 2, but no type clash arises, because marking a
  // key undefined deletes the old value instead of writing over it.
  EXPECT_EQ(TsAiPutVecFromText("IV", 2, blank), XS_OK);  // one blank text: undefined
  EXPECT_EQ(TsAiTypeName("IV"), std::optional<std::string>("UND"));
  const std::string names[] = {" x ", "-not a name"};
  // A single put of type 4 refuses a text like "-name", but a vector put stores such texts as they
  // are, blanks included.
  EXPECT_EQ(TsAiPutVecFromText("NV", 4, names), XS_OK);  // no name check
  std::vector<std::string> texts;
  TsAiGetTvc("NV", texts);
  EXPECT_EQ(texts, (std::vector<std::string>{" x ", "-not a name"}));
  // An empty list answers XS_OK and leaves neither a value nor an undefined marker, unlike the one
  // blank text above.
  EXPECT_EQ(TsAiPutVecFromText("E", 1, std::span<const std::string>{}), XS_OK);
  EXPECT_EQ(TsAiTypeName("E"), std::nullopt);
  EXPECT_EQ(TsAiPutVecFromText(nullptr, 1, ints), XS_MISSING_ARGUMENT);
}

TEST_F(XsInterfaceTest, DigitProbeThroughTheBufferSetsTheIeeeFormats) {
  // Coarser formats are set first, so the formats found afterwards must come from the probe and
  // not from an earlier setting.
  SkSetFloatFormat("%.2g");
  SkSetDoubleFormat("%.3g");
  const DigitProbeResult r = TsDigitProbe();
  EXPECT_EQ(r.singleFormat, "%.6g");
  EXPECT_EQ(r.doubleFormat, "%.14g");
  EXPECT_EQ(SkFloatToText(1.0f / 3.0f), "0.333333");
  // Shows that the probe set the formats in use and did not just return them: two thirds come out
  // with 14 digits, the last one rounded up to 7.
  EXPECT_EQ(SkDoubleToText(2.0 / 3.0), "0.66666666666667");
  EXPECT_EQ(TsAiTypeName("Dummy"), std::optional<std::string>("DBL"));  // stays behind
}

}  // namespace
}  // namespace kestra
