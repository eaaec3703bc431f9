// The pages' puts that are made only where "Tessel" does not hold their
// outcome, and their reads where it lies: from every state of the key and
// its markers, the buffer, the text and the status afterwards are the XS
// routine's, and a put not made notes no change.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/commands/variables/page_support.hpp"
#include "app/commands/variables/tests/dialog_fixture.hpp"
#include "base/messages/status_word.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra::vardlg {
namespace {

// Every entry of "Tessel" in order: key, type and its scalar value.
std::vector<std::string> contents() {
  TsSelectTessel();
  std::vector<std::string> out;
  std::optional<std::string> key;
  int type = 0;
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) {
    std::string line = *key + " " + std::to_string(type);
    const BfEntry* entry = BfFindEntry(*key);
    if (const int* value = std::get_if<int>(&entry->value)) line += " " + std::to_string(*value);
    if (const auto* text = std::get_if<std::optional<std::string>>(&entry->value); text && *text)
      line += " '" + **text + "'";
    if (const auto* texts = std::get_if<std::vector<std::string>>(&entry->value))
      for (const std::string& t : *texts) line += " '" + t + "'";
    out.push_back(line);
  }
  return out;
}

struct PutCase {
  const char* what;
  // The buffer before the put.
  std::function<void()> before;
  // The put through the page's helper, and through the XS routine.
  std::function<int()> helper;
  std::function<int()> routine;
  bool made;
};

void text(std::string_view key, std::string_view value) {
  int status = 0;
  XSPTXT(key, value, status);
}
void integer(std::string_view key, int value) {
  int status = 0;
  XSPINT(key, value, status);
}
void undefined(std::string_view key) {
  int status = 0;
  XSPUND(key, status);
}
void textVector(std::string_view key, const std::vector<std::string>& texts) {
  int stored = 0, status = 0;
  XSPTVC(key, texts, stored, status);
}
void validation(std::string_view key, int value) {
  int status = 0;
  XSPVLD(key, value, status);
}

int xsUndefined() {
  int status = 0;
  XSPUND("Key", status);
  return status;
}
int xsValidation(int value) {
  int status = 0;
  XSPVLD("Key", value, status);
  return status;
}
int xsText(std::string_view value) {
  int status = 0;
  XSPTXT("Key", value, status);
  return status;
}

const std::string kLongKey(70, 'K');
const std::vector<std::string> kNames = {"Mean", "StD"};
int xsTexts(const std::vector<std::string>& texts) {
  int stored = 0, status = 0;
  XSPTVC("Key", texts, stored, status);
  return status;
}
const auto kNamesPut = [] { return putCTexts("Key", kNames); };
const auto kNamesXs = [] { return xsTexts(kNames); };
const auto kUndefined = [] { return markUndefined("Key"); };
const auto kValid = [] { return putValidation("Key", -1); };
const auto kText = [] { return putText("Key", "Mean-StD"); };

const std::vector<PutCase> kCases = {
    {"undefined into an empty buffer", [] {}, kUndefined, xsUndefined, true},
    {"undefined already", [] { undefined("Key"); }, kUndefined, xsUndefined, false},
    {"undefined over a value", [] { text("Key", "x"); }, kUndefined, xsUndefined, true},
    {"a long key undefined already", [] { undefined(kLongKey); }, [] { return markUndefined(kLongKey); },
     [] {
       int status = 0;
       XSPUND(kLongKey, status);
       return status;
     },
     false},
    {"undefined over a value beside a marker",
     [] {
       text("Key", "x");
       integer("TsUndefined_Key", 0);
     },
     kUndefined, xsUndefined, true},
    {"undefined over a marker of another value", [] { integer("TsUndefined_Key", 5); }, kUndefined,
     xsUndefined, true},
    {"undefined over a marker of another type", [] { text("TsUndefined_Key", "0"); }, kUndefined, xsUndefined,
     true},
    {"validation into an empty buffer", [] {}, kValid, [] { return xsValidation(-1); }, true},
    {"validation held", [] { validation("Key", -1); }, kValid, [] { return xsValidation(-1); }, false},
    {"validation of another value", [] { validation("Key", 0); }, kValid, [] { return xsValidation(-1); },
     true},
    {"validation of another type", [] { text("TsValidate_Key", "-1"); }, kValid,
     [] { return xsValidation(-1); }, true},
    {"text into an empty buffer", [] {}, kText, [] { return xsText("Mean-StD"); }, true},
    {"text held", [] { text("Key", "Mean-StD"); }, kText, [] { return xsText("Mean-StD"); }, false},
    {"text held, put with trailing blanks", [] { text("Key", "Mean-StD"); },
     [] { return putText("Key", "Mean-StD  "); }, [] { return xsText("Mean-StD  "); }, false},
    {"text held, put with a leading blank", [] { text("Key", "Mean-StD"); },
     [] { return putText("Key", " Mean-StD"); }, [] { return xsText(" Mean-StD"); }, true},
    {"text of another value", [] { text("Key", "Mean-CoV"); }, kText, [] { return xsText("Mean-StD"); },
     true},
    {"text in another case", [] { text("Key", "MEAN-STD"); }, kText, [] { return xsText("Mean-StD"); }, true},
    {"text held beside an undefined marker",
     [] {
       text("Key", "Mean-StD");
       integer("TsUndefined_Key", 0);
     },
     kText, [] { return xsText("Mean-StD"); }, true},
    {"text over an undefined key", [] { undefined("Key"); }, kText, [] { return xsText("Mean-StD"); }, true},
    {"text over an integer", [] { integer("Key", 3); }, kText, [] { return xsText("Mean-StD"); }, true},
    {"names into an empty buffer", [] {}, kNamesPut, kNamesXs, true},
    {"names over an undefined key", [] { undefined("Key"); }, kNamesPut, kNamesXs, true},
    {"names over names",
     [] {
       textVector("Key", {"A", "B", "C"});
     },
     kNamesPut, kNamesXs, true},
    {"names over a text", [] { text("Key", "A"); }, kNamesPut, kNamesXs, true},
    {"names over an integer", [] { integer("Key", 1); }, kNamesPut, kNamesXs, true},
    {"names with trailing blanks", [] { undefined("Key"); },
     [] {
       return putCTexts("Key", std::vector<std::string>{"Mean  ", "StD"});
     },
     [] {
       return xsTexts({"Mean  ", "StD"});
     },
     true},
    {"a blank name", [] { undefined("Key"); }, [] { return putCTexts("Key", std::vector<std::string>{" "}); },
     [] { return xsTexts({" "}); }, true},
    {"an empty name", [] { undefined("Key"); }, [] { return putCTexts("Key", std::vector<std::string>{""}); },
     [] { return xsTexts({""}); }, true},
    {"no names over an undefined key", [] { undefined("Key"); },
     [] { return putCTexts("Key", std::vector<std::string>{}); }, [] { return xsTexts({}); }, true},
    {"no names over names",
     [] {
       textVector("Key", {"A", "B"});
     },
     [] { return putCTexts("Key", std::vector<std::string>{}); }, [] { return xsTexts({}); }, false},
    {"names over a text beside an undefined marker",
     [] {
       text("Key", "A");
       integer("TsUndefined_Key", 0);
     },
     kNamesPut, kNamesXs, true},
    {"no names into an empty buffer", [] {}, [] { return putCTexts("Key", std::vector<std::string>{}); },
     [] { return xsTexts({}); }, false},
    {"blank text held", [] { text("Key", " "); }, [] { return putText("Key", "   "); },
     [] { return xsText("   "); }, false},
};

class PageBuffer : public vardlgtest::VariableDialogTest {};

TEST_F(PageBuffer, LeaveWhatTheRoutineLeavesAndSkipOnlyWhatIsHeld) {
  for (const PutCase& c : kCases) {
    XSCBUF();
    c.before();
    BfChanges changes;
    TsSelectTessel();
    BfRecordChanges(&changes);
    const int status = c.helper();
    TsSelectTessel();
    BfRecordChanges(nullptr);
    const std::vector<std::string> after = contents();

    XSCBUF();
    c.before();
    const int expected = c.routine();
    EXPECT_EQ(status, expected) << c.what;
    EXPECT_EQ(after, contents()) << c.what;
    EXPECT_EQ(!changes.keys.empty() || changes.cleared, c.made) << c.what;
  }
}

struct ReadCase {
  const char* what;
  std::function<void()> before;
  int width;
};

const std::vector<ReadCase> kReads = {
    {"a text", [] { text("Key", "Normal"); }, 12},
    {"a text as wide as the field", [] { text("Key", "Mean-StD-Low"); }, 12},
    {"a text wider than the field", [] { text("Key", "Mean-StD-Lim-X"); }, 12},
    {"a text between blanks", [] { text("Key", "  x y  "); }, 12},
    {"a blank text", [] { text("Key", " "); }, 12},
    {"no key", [] {}, 12},
    {"an undefined key", [] { undefined("Key"); }, 12},
    {"an integer", [] { integer("Key", 4); }, 12},
    {"a text vector",
     [] {
       textVector("Key", {"x", "y"});
     },
     12},
};

TEST_F(PageBuffer, ReadTheTextTheRoutineReads) {
  for (const ReadCase& c : kReads) {
    XSCBUF();
    c.before();
    MSGSTSSET("TEST", "TEST", 1, 1);
    std::string got = "left";
    const int status = getText("Key", c.width, got);
    const int code = MsgStatusCode();

    XSCBUF();
    c.before();
    MSGSTSSET("TEST", "TEST", 1, 1);
    std::string field(static_cast<std::size_t>(c.width), ' ');
    int expected = 0;
    XSGTXT("Key", field, expected);
    EXPECT_EQ(status, expected) << c.what;
    EXPECT_EQ(got, trimmedView(field)) << c.what;
    EXPECT_EQ(code, MsgStatusCode()) << c.what;
  }
  MSGSTSCLR();
}

struct ReadAllCase {
  const char* what;
  std::function<void()> before;
};

const std::vector<ReadAllCase> kReadAlls = {
    {"texts",
     [] {
       textVector("Key", {"0", " 1 ", "x2"});
     }},
    {"a text as wide as the values",
     [] {
       textVector("Key", {"0", std::string(25, 'v')});
     }},
    {"a text wider than the values",
     [] {
       textVector("Key", {"0", std::string(26, 'v')});
     }},
    {"one text", [] { text("Key", "3"); }},
    {"no key", [] {}},
    {"an undefined key", [] { undefined("Key"); }},
    {"an integer", [] { integer("Key", 4); }},
};

TEST_F(PageBuffer, ReadAllTheTextsTheRoutineReads) {
  for (const ReadAllCase& c : kReadAlls) {
    XSCBUF();
    c.before();
    MSGSTSSET("TEST", "TEST", 1, 1);
    std::vector<std::string> got = {"left"};
    const int status = getTexts("Key", got);
    const int code = MsgStatusCode();

    // The read: the number of values asked first, then each into a field of
    // the value width.
    XSCBUF();
    c.before();
    MSGSTSSET("TEST", "TEST", 1, 1);
    int count = 0, longest = 0, expected = 0;
    XSGNVL("Key", count, longest, expected);
    std::vector<std::string> fields;
    if (expected == XS_OK) {
      fields.assign(static_cast<std::size_t>(count), std::string(kValueWidth, ' '));
      int fetched = 0;
      XSGTVC("Key", fields, fetched, expected);
      fields.resize(static_cast<std::size_t>(fetched));
    }
    if (expected != XS_OK) fields.clear();
    for (std::string& f : fields) f = std::string(trimmedView(f));
    EXPECT_EQ(status, expected) << c.what;
    EXPECT_EQ(got, fields) << c.what;
    if (expected == XS_OK) {
      EXPECT_EQ(code, MsgStatusCode()) << c.what;
    }
  }
  MSGSTSCLR();
}

}  // namespace
}  // namespace kestra::vardlg
