// The Define dialogs on a new model: the items put into the buffer "Tessel"
// as the environment puts them, the callback called with the dialog's action
// text, the settings read back from the settings store. Every default is
// compared with the program's own defaults (those a new model receives).
#include "app/commands/settings/settings_dialogs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/settings/dialog_tables.hpp"
#include "app/menu/builtin_menu.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/default_settings.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

using Callback = void (*)(std::string_view, int&);

// One row of the table-driven tests. The prefix is the action text without its ending, so prefix +
// "+Acc" is the accept. hasReset false covers a dialog that refuses the Reset text as well as one
// that merely shows its rows on it.
struct Dialog {
  const char* name;
  Callback callback;
  std::string prefix;
  std::function<const std::vector<DialogRow>&()> rows;
  bool hasReset;
};

// The dialogs whose accept stores every row in order.
std::vector<Dialog> plainDialogs() {
  // CBDFFS, CBDFOP, CBAOGE and the "Def+Dir" dialog are left out because a choice in them decides
  // which rows are read; they have tests of their own. The lambdas fix the prefix for
  // simulationRows, while the tables without an argument are named directly.
  return {
      {"AxisOrthogonal", CBDFPR, "Def+AO",
       []() -> const std::vector<DialogRow>& { return simulationRows("Def+AO"); }, true},
      {"MonteCarlo", CBDFPR, "Def+MC",
       []() -> const std::vector<DialogRow>& { return simulationRows("Def+MC"); }, true},
      {"DesignPoint", CBDFPR, "Def+DPS",
       []() -> const std::vector<DialogRow>& { return simulationRows("Def+DPS"); }, true},
      {"DistributionSimulation", CBDFDS, "Def+DSi",
       []() -> const std::vector<DialogRow>& { return simulationRows("Def+DSi"); }, true},
      {"MeanValueForm", CBDFMF, "Def+MVF", meanValueFormRows, true},
      {"ResultPresentation", CBDFRO, "Def+ROp", resultPresentationRows, true},
      {"FunctionPresentation", CBDFFU, "Def+Pre+Fun", functionPresentationRows, false},
      {"ContinuousProcess", CBAOTD, "Def+Opt+Tmd", continuousProcessRows, false},
  };
}

class SettingsDialogsTest : public derivtest::DerivativeModelTest {
 protected:
  // The item buffer is cleared before and after each test, so an item left by one test cannot
  // stand in for a missing item in the next.
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    XSCBUF();
  }
  void TearDown() override {
    XSCBUF();
    derivtest::DerivativeModelTest::TearDown();
  }

  // A callback answers 0 or 1, so the start value -7 exposes one that leaves the status untouched.
  // Clearing the messages first makes said() and flatMessages() speak of this call alone.
  int call(Callback cb, std::string_view action) {
    clearMessages();
    int status = -7;
    cb(action, status);
    return status;
  }
  bool said(std::string_view text) const { return flatMessages().find(text) != std::string::npos; }

  // Items present without a value, as a dialog opens.
  static void open(const std::vector<DialogRow>& rows) {
    // XSPUND makes the item known but leaves it without a value. That differs from an item never
    // put at all, which a callback refuses with "Unknown identifier".
    for (const DialogRow& r : rows) {
      int s = 0;
      XSPUND(r.ident, s);
    }
  }
  // Reads back the item that the tests compare with a row's tries after a refusal. 0 means that it
  // is absent, as after a successful accept or a refusal without a message.
  static int newTry() {
    int n = 0, s = 0;
    XSGINT("XS New Try", n, s);
    return s == 0 ? n : 0;
  }
  // Integer settings are widened to double, which holds each int exactly, so rows of mixed kinds
  // can be compared with one EXPECT_EQ.
  static double setting(const DialogRow& r) {
    if (r.kind == RowKind::Double) {
      double v = 0.0;
      DAGEDC(r.key, v);
      return v;
    }
    int v = 0;
    DAGEIC(r.key, v);
    return v;
  }
  // Writes to the settings store directly, past the dialogs, to give a test its starting point.
  // For the kinds kept as integers v must be a whole number, as the cast drops a fraction.
  static void change(const DialogRow& r, double v) {
    if (r.kind == RowKind::Double)
      DACHDC(r.key, v);
    else
      DACHIC(r.key, static_cast<int>(v));
  }
  // The start value is NaN, which equals nothing, so a value the lookup left untouched cannot pass
  // a later comparison by chance.
  static double programDefault(const DialogRow& r) {
    double v = std::nan("");
    EXPECT_TRUE(programSettingDefault(r.key, v)) << r.key;
    return v;
  }
  // Another valid stored value than the default.
  static double other(const DialogRow& r) {
    const double d = programDefault(r);
    switch (r.kind) {
      case RowKind::Double:
        return d + 0.25;
      case RowKind::Integer:
        return d + 3;
      case RowKind::Toggle:
        return d == 1 ? 0 : 1;
      case RowKind::Alternative: {
        // The stored value plus the shift is the position in the list, counted from 1. The next
        // position wraps round: with 3 alternatives, position 2 gives 2 % 3 + 1 = 3 and position 3
        // gives 3 % 3 + 1 = 1. Taking the shift off again gives the stored form.
        const int position = static_cast<int>(d) + r.alternatives.shift;
        const int next = position % r.alternatives.count + 1;
        return next - r.alternatives.shift;
      }
    }
    return d;
  }
  // The text of a stored alternative.
  static std::string alternativeText(const DialogRow& r, int stored) {
    // The list is one string of equally wide columns. A list of 24 characters with 3 alternatives
    // has w = 8, so position 2 starts at offset 8. The stored value must lie within the list: a
    // position of 0 would turn into a huge offset.
    const std::size_t w = r.alternatives.list.size() / static_cast<std::size_t>(r.alternatives.count);
    return std::string(
        trimBlanks(std::string_view(r.alternatives.list)
                       .substr(static_cast<std::size_t>(stored + r.alternatives.shift - 1) * w, w)));
  }
  // Puts the item's value as the environment puts a typed value.
  static void putItem(const DialogRow& r, double v) {
    int s = 0;
    switch (r.kind) {
      case RowKind::Double:
        XSPDBL(r.ident, v, s);
        break;
      case RowKind::Integer:
        XSPINT(r.ident, static_cast<int>(v), s);
        break;
      case RowKind::Toggle:
        XSPINT(r.ident, static_cast<int>(v), s);
        break;
      case RowKind::Alternative:
        // The store holds a number for an alternative but the dialog item holds its text, so the
        // value is translated on the way in; item() translates it back.
        XSPTXT(r.ident, alternativeText(r, static_cast<int>(v)), s);
        break;
    }
    // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs on.
    ASSERT_EQ(s, 0) << r.ident;
  }
  // The item's value as the stored form.
  static double item(const DialogRow& r) {
    // The reverse of putItem. An item that cannot be read gives NaN, so any EXPECT_EQ on it fails.
    int s = 0;
    switch (r.kind) {
      case RowKind::Double: {
        double v = 0.0;
        XSGDBL(r.ident, v, s);
        return s == 0 ? v : std::nan("");
      }
      case RowKind::Integer:
      case RowKind::Toggle: {
        int v = 0;
        XSGINT(r.ident, v, s);
        return s == 0 ? v : std::nan("");
      }
      case RowKind::Alternative: {
        // The text is read into a field of 40 blanks, so the padding has to be trimmed before the
        // comparison below.
        std::string t(40, ' ');
        XSGTXT(r.ident, t, s);
        if (s != 0) return std::nan("");
        // Tries the positions from 1 up and returns the stored form of the first match. A text
        // that names no alternative falls through to NaN.
        for (int i = 1; i <= r.alternatives.count; ++i)
          if (alternativeText(r, i - r.alternatives.shift) == trimBlanks(t)) return i - r.alternatives.shift;
        return std::nan("");
      }
    }
    return std::nan("");
  }
};

// Every row's key is a program setting; the defaults the dialogs restore
// are the program's (the seeds too).
TEST_F(SettingsDialogsTest, EveryRowIsAProgramSettingWithAValidDefault) {
  // The tables of the dialogs that choose among their rows are listed by hand; plainDialogs()
  // supplies the others. A new table has to be added in one of the two places to be checked.
  std::vector<const std::vector<DialogRow>*> tables = {
      &optimiserRows(""),        &optimiserRows("Glb"),     &optimiserRows("Sys"),
      &incrementRows(""),        &incrementRows("Glb"),     &incrementRows("Sys"),
      &formSormRows(),           &analysisOptionRows(),     &nestedOptionRows(),
      &generatedOptimiserRows(), &generatedFractileRows(),  &generatedDifferentiationRows(),
      &generatedLevelRows(),     &simulationRows("Def+Dir")};
  // The pointers are used after the list of dialogs is gone. That works because rows() returns a
  // reference to the table itself and not a copy held by the list.
  for (const Dialog& d : plainDialogs()) tables.push_back(&d.rows());
  for (const auto* rows : tables)
    for (const DialogRow& r : *rows) {
      SCOPED_TRACE(r.key);
      EXPECT_LE(r.ident.size(), 12U);
      const double d = programDefault(r);
      if (r.kind == RowKind::Alternative) {
        // With 3 alternatives only positions 1 to 3 have a text. A default outside that range
        // could not be shown in its item, and alternativeText would cut outside the list.
        const double position = d + r.alternatives.shift;
        EXPECT_GE(position, 1);
        EXPECT_LE(position, r.alternatives.count);
      }
    }
  // The seeds a Reset restores are the program's own.
  for (const DialogRow& r : analysisOptionRows())
    if (r.key.rfind("CAL SEED ", 0) == 0) {
      // Stricter than the lookup above: a seed default of 0 or 1 would be found there, but fails
      // here.
      EXPECT_GT(programDefault(r), 1.0);
    }
}

// Each setting is first moved off its default, so an update that put defaults, or left an item
// without a value, would fail.
TEST_F(SettingsDialogsTest, UpdatePutsEveryValueUnderItsIdent) {
  for (const Dialog& d : plainDialogs()) {
    SCOPED_TRACE(d.name);
    XSCBUF();
    open(d.rows());
    for (const DialogRow& r : d.rows()) change(r, other(r));
    ASSERT_EQ(call(d.callback, d.prefix + "+Upd"), 0) << flatMessages();
    for (const DialogRow& r : d.rows()) EXPECT_EQ(item(r), other(r)) << r.ident;
  }
}

TEST_F(SettingsDialogsTest, ResetRestoresExactlyTheListedKeys) {
  for (const Dialog& d : plainDialogs()) {
    SCOPED_TRACE(d.name);
    XSCBUF();
    open(d.rows());
    // With every setting changed, a row without the reset mark proves by its changed value that
    // Reset left it alone, and a marked row proves by its default that it was restored.
    for (const DialogRow& r : d.rows()) change(r, other(r));
    const int status = call(d.callback, d.prefix + "+Reset+Upd");
    // CBDFFU refuses the text with status 1 and the message, while CBAOTD takes it as an update
    // and answers 0. In both cases the settings must stay as changed.
    if (!d.hasReset) {
      // Refused, or (where every text ending in "Upd" is an update) shown.
      EXPECT_EQ(status == 1, said("is illegal. Action code:")) << flatMessages();
      for (const DialogRow& r : d.rows()) EXPECT_EQ(setting(r), other(r)) << r.key;
      continue;
    }
    ASSERT_EQ(status, 0) << flatMessages();
    for (const DialogRow& r : d.rows()) {
      // The setting and the item are compared with the same value: the dialog has to show what the
      // store holds after the reset, also for the rows that were kept.
      const double expected = r.reset ? programDefault(r) : other(r);
      EXPECT_EQ(setting(r), expected) << r.key;
      EXPECT_EQ(item(r), expected) << r.ident;
    }
  }
}

TEST_F(SettingsDialogsTest, AcceptStoresRowByRowUpToTheFirstEmptyItem) {
  for (const Dialog& d : plainDialogs()) {
    const std::vector<DialogRow>& rows = d.rows();
    // Leaves a different row empty on each pass. The last pass, with empty equal to the number of
    // rows, has no empty row and must succeed, so a table of 5 rows gives 6 passes.
    for (std::size_t empty = 0; empty <= rows.size(); ++empty) {
      SCOPED_TRACE(std::string(d.name) + " empty row " + std::to_string(empty));
      XSCBUF();
      open(rows);
      // The pass before has stored changed values, so the defaults are put back here; otherwise a
      // row that was wrongly skipped or stored could not be told apart.
      for (const DialogRow& r : rows) change(r, programDefault(r));
      // The items after the empty one are filled too. With empty = 2, rows 0 and 1 must hold the
      // new values and the rest their defaults, which shows that the accept runs in order and
      // stops.
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (i != empty) putItem(rows[i], other(rows[i]));
      const int status = call(d.callback, d.prefix + "+Acc");
      EXPECT_EQ(status, empty < rows.size() ? 1 : 0) << flatMessages();
      for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(setting(rows[i]), i < empty ? other(rows[i]) : programDefault(rows[i])) << rows[i].key;
      // A row whose missing text is empty is refused in silence: the status is 1, yet there is
      // neither a message nor a "XS New Try" item, just as after a success.
      if (empty < rows.size() && !rows[empty].missing.empty()) {
        EXPECT_TRUE(said(rows[empty].missing)) << flatMessages();
        EXPECT_EQ(newTry(), rows[empty].tries);
      } else {
        EXPECT_TRUE(flatMessages().empty()) << flatMessages();
        EXPECT_EQ(newTry(), 0);
      }
    }
  }
}

// The cases mix a wrong case, cut texts, an empty text, and well-formed texts that the called
// dialog does not have, such as a Reset for CBDFOP. No item has been put yet, so the refusal must
// come from the action text.
TEST_F(SettingsDialogsTest, IllegalActionsAndMissingItemsAreRefusedWithTheTwoLineMessage) {
  struct Case {
    Callback cb;
    std::string_view name;
    std::string_view action;
  };
  // Case counts, trailing blanks do not; a text shorter than any of the
  // dialog's is refused like any other.
  for (const Case& c :
       {Case{CBDFPR, "CBDFPR", "def+mc+Upd"}, Case{CBDFPR, "CBDFPR", "Def"}, Case{CBDFDS, "CBDFDS", ""},
        Case{CBDFFS, "CBDFFS", "Def+FoS+Nes+Reset+Upd"}, Case{CBDFOP, "CBDFOP", "Def+Opt+Reset+Upd"},
        Case{CBDFFU, "CBDFFU", "Def+Pre+Fun+Update+Upd"}, Case{CBAOGE, "CBAOGE", "Def+Opt+Gds+Fil"},
        Case{CBAOTD, "CBAOTD", "D"}, Case{CBDFMF, "CBDFMF", "Def+MVF+Ac"}}) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(call(c.cb, c.action), 1);
    EXPECT_TRUE(said("Callback to S/R " + std::string(c.name) + " is illegal. Action code:"))
        << flatMessages();
  }
  XSCBUF();
  open(simulationRows("Def+MC"));
  EXPECT_EQ(call(CBDFPR, "Def+MC+Upd   "), 0) << flatMessages();
  // A dialog without the item of a row.
  int s = 0;
  // Only the first item of the dialog exists. Its 12 is stored before the accept stops at the
  // absent MCCPU, and the check at the end shows that the refusal does not take it back.
  XSCBUF();
  XSPINT("MCNum", 12, s);
  EXPECT_EQ(call(CBDFPR, "Def+MC+Acc"), 1);
  EXPECT_TRUE(said("CBDFPR: Unknown identifier: MCCPU")) << flatMessages();
  EXPECT_TRUE(said("ACTION: Def+MC+Acc")) << flatMessages();
  int n = 0;
  DAGEIC("PROB SIM MCA", n);
  EXPECT_EQ(n, 12);
}

TEST_F(SettingsDialogsTest, NonNumericAndUnknownAlternativesLeaveTheSettingAlone) {
  int s = 0;
  open(simulationRows("Def+MC"));
  // A text in an integer item is refused, and the setting keeps the 1000 of a new model.
  XSPTXT("MCNum", "many", s);
  EXPECT_EQ(call(CBDFPR, "Def+MC+Acc"), 1);
  int n = 0;
  DAGEIC("PROB SIM MCA", n);
  EXPECT_EQ(n, 1000);
  // "a" names both sensitivity methods.
  open(formSormRows());
  for (const DialogRow& r : formSormRows()) putItem(r, programDefault(r));
  // CBDFFS goes on to the optimiser rows, so these need values as well. The first four, the method
  // and the rows of SQP, are enough for the default method.
  for (std::size_t i = 0; i < 4; ++i) putItem(optimiserRows("")[i], programDefault(optimiserRows("")[i]));
  XSPTXT("Sensi", "a", s);
  // Starts from 2, so that a wrongly accepted "a" would show as a changed setting.
  DACHIC("FOSO SENS", 2);
  EXPECT_EQ(call(CBDFFS, "Def+FoS+Acc"), 1);
  DAGEIC("FOSO SENS", n);
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(flatMessages().empty()) << flatMessages();
  // One more letter settles it: "an" fits Analytical but no longer Asymptotic.
  XSPTXT("Sensi", "an", s);
  EXPECT_EQ(call(CBDFFS, "Def+FoS+Acc"), 0) << flatMessages();
  DAGEIC("FOSO SENS", n);
  EXPECT_EQ(n, 1);
}

// Action texts cut anywhere or changed, and items of any type and text, for
// every callback: the answer is 0 or 1 and nothing reads past a text.
TEST_F(SettingsDialogsTest, FuzzedActionsAndItems) {
  // The fixed seed makes each run draw the same sequence, so a failure can be repeated.
  std::mt19937 random(41);
  // CBOPTM and CBINCR are called directly as well as through their callers; the four parts of the
  // generated distribution are reached through CBAOGE.
  const Callback callbacks[] = {CBDFFS, CBDFOP, CBDFPR, CBDFDS, CBDFMF, CBDFRO,
                                CBDFFU, CBAOGE, CBAOTD, CBOPTM, CBINCR};
  const std::string actions[] = {"Def+FoS+Reset+Upd", "Def+FoS+Nes+Acc", "Def+Opt+Acc",
                                 "Def+Opt+Nes+Upd",   "Def+MC+Acc",      "Def+Dir+Acc",
                                 "Def+DSi+Acc",       "Def+MVF+Acc",     "Def+ROp+Reset+Upd",
                                 "Def+Pre+Fun+Acc",   "Def+Opt+Gds+Acc", "Def+Opt+Tmd+Acc"};
  std::vector<const std::vector<DialogRow>*> tables = {
      &optimiserRows(""),        &optimiserRows("Glb"),
      &formSormRows(),           &analysisOptionRows(),
      &incrementRows(""),        &simulationRows("Def+Dir"),
      &simulationRows("Def+MC"), &generatedOptimiserRows(),
      &generatedFractileRows(),  &generatedDifferentiationRows(),
      &continuousProcessRows()};
  const std::string alphabet = "+DefOptFoSNesAcUpdRst 0123456789.-abcLINEARqr";
  for (int k = 0; k < 400; ++k) {
    XSCBUF();
    for (const auto* rows : tables)
      for (const DialogRow& r : *rows) {
        int s = 0;
        // The state is drawn without regard to the row's kind, so a Double row may find a text and
        // an Alternative row a number. An ident can also be left without a value.
        switch (random() % 4) {
          case 0:
            XSPUND(r.ident, s);
            break;
          case 1:
            XSPINT(r.ident, static_cast<int>(random() % 2000) - 1000, s);
            break;
          case 2:
            XSPDBL(r.ident, static_cast<double>(random() % 1000) / 7.0, s);
            break;
          default: {
            std::string t;
            // Lengths run from 0 to 29, so empty texts occur too.
            const int n = static_cast<int>(random() % 30);
            for (int c = 0; c < n; ++c) t += alphabet[random() % alphabet.size()];
            XSPTXT(r.ident, t, s);
          }
        }
      }
    std::string action = actions[random() % std::size(actions)];
    // Cuts about one text in three to a length from 0 up to its full size; the + 1 lets the full
    // length occur.
    if (random() % 3 == 0) action.resize(random() % (action.size() + 1));
    // The cut above can leave an empty text, and the modulo by its size would then divide by zero,
    // hence the test for empty.
    if (random() % 5 == 0 && !action.empty()) action[random() % action.size()] = 'x';
    // All callbacks get the same text, so each also meets actions meant for another dialog. What
    // one call stores stays in place for the next, as only the item buffer is cleared between
    // rounds.
    for (Callback cb : callbacks) {
      const int status = call(cb, action);
      ASSERT_TRUE(status == 0 || status == 1) << action;
    }
  }
}

TEST_F(SettingsDialogsTest, FormSormResetKeepsTheDifferentiationAndResetsEveryOptimiserLevel) {
  const auto& rows = formSormRows();
  std::vector<const std::vector<DialogRow>*> optimisers = {&optimiserRows(""), &optimiserRows("Glb"),
                                                           &optimiserRows("Sys")};
  for (const DialogRow& r : rows) change(r, other(r));
  for (const auto* set : optimisers)
    for (const DialogRow& r : *set) change(r, other(r));
  // The Glb and Sys items are not put into the buffer. The Reset must restore their settings all
  // the same and still answer 0, since it shows the main dialog only.
  open(rows);
  open(optimiserRows(""));
  ASSERT_EQ(call(CBDFFS, "Def+FoS+Reset+Upd"), 0) << flatMessages();
  for (const DialogRow& r : rows) EXPECT_EQ(setting(r), r.reset ? programDefault(r) : other(r)) << r.key;
  for (const auto* set : optimisers)
    for (const DialogRow& r : *set) EXPECT_EQ(setting(r), programDefault(r)) << r.key;
  for (const DialogRow& r : optimiserRows("")) EXPECT_EQ(item(r), programDefault(r)) << r.ident;
  // The differentiation row is shown with its changed value: the Reset passes over its setting,
  // but the display that follows covers every row.
  EXPECT_EQ(item(rows[6]), other(rows[6]));
}

TEST_F(SettingsDialogsTest, OptimiserAcceptReadsTheChosenMethodsRowsOnly) {
  const auto& rows = optimiserRows("");
  open(formSormRows());
  // CBDFFS stores its own rows before it reaches the optimiser, so they need values here or the
  // accept would end before the part under test.
  for (const DialogRow& r : formSormRows()) putItem(r, programDefault(r));
  open(rows);
  int s = 0;
  // NLPQL with a free step: the step length is not read; the violation test
  // value is read whatever the test.
  XSPTXT("OptMet", "nlpql", s);
  XSPTXT("NlpMet", "Steepest Descent", s);
  XSPINT("NlpMaxit", 77, s);
  XSPTXT("NlpMxSpOp", "Free", s);
  // A decoy: the step is free, so this length must not reach the store, and the setting is checked
  // below to be still 5.0.
  XSPDBL("NlpMaxSpL", 9.5, s);
  XSPINT("NlpMaxFLS", 8, s);
  XSPDBL("NlpConv", 1e-5, s);
  XSPTXT("NlpCVi", "Off", s);
  XSPTXT("NlpBPt", "On", s);
  // Among the rows that NLPQL reads only NlpCViTst is still empty. The rows before it are stored
  // on this first accept, and the second one, with the value filled in, runs to the end.
  EXPECT_EQ(call(CBDFFS, "Def+FoS+Acc"), 1);
  EXPECT_TRUE(said("NLPQL Test value for constraint violations is undefined")) << flatMessages();
  EXPECT_EQ(newTry(), 1);
  XSPDBL("NlpCViTst", 0.02, s);
  EXPECT_EQ(call(CBDFFS, "Def+FoS+Acc"), 0) << flatMessages();
  int v = 0;
  double x = 0.0;
  DAGEIC("FOSO OPT MET", v);
  EXPECT_EQ(v, 2);
  DAGEIC("FOSO ONLP MT", v);
  EXPECT_EQ(v, 2);
  DAGEIC("FOSO ONLP MI", v);
  EXPECT_EQ(v, 77);
  DAGEDC("FOSO ONLP MS", x);
  EXPECT_EQ(x, 5.0);
  DAGEDC("FOSO ONLP CT", x);
  EXPECT_EQ(x, 0.02);
  DAGEIC("FOSO ONLP CV", v);
  EXPECT_EQ(v, 3);
  // "NESTED" is stored as 5 and reads nothing further.
  XSCBUF();
  open(formSormRows());
  for (const DialogRow& r : formSormRows()) putItem(r, programDefault(r));
  open(rows);
  // The other optimiser items are open but empty, so the accept would be refused if it read any
  // row beyond the method.
  XSPTXT("OptMet", "Nested", s);
  EXPECT_EQ(call(CBDFFS, "Def+FoS+Acc"), 0) << flatMessages();
  DAGEIC("FOSO OPT MET", v);
  EXPECT_EQ(v, 5);
  // The nested accept: a refusal in the global set leaves the system set.
  XSCBUF();
  open(optimiserRows("Glb"));
  open(optimiserRows("Sys"));
  XSPTXT("GlbOptMet", "SQP", s);
  XSPINT("GlbSqpMaxit", 5, s);
  // This item is complete on purpose. Had the accept gone on to the system set, its method would
  // have become 3 for RFCRC; the last check finds the 1 it had before.
  XSPTXT("SysOptMet", "RFCRC", s);
  EXPECT_EQ(call(CBDFFS, "Def+FoS+Nes+Acc"), 1);
  EXPECT_TRUE(said("SQP Maximum number of steps is undefined")) << flatMessages();
  EXPECT_EQ(newTry(), 2);
  DAGEIC("FOSO GLBSQP MI", v);
  // The row before the refused one is stored, as in the plain dialogs.
  EXPECT_EQ(v, 5);
  DAGEIC("FOSO SYSOPT MT", v);
  EXPECT_EQ(v, 1);
}

TEST_F(SettingsDialogsTest, NestedIncrementsStopAtTheFirstEmptyItemWithoutAMessage) {
  open(nestedOptionRows());
  for (const DialogRow& r : nestedOptionRows()) putItem(r, programDefault(r));
  const std::vector<DialogRow>& glb = incrementRows("Glb");
  const std::vector<DialogRow>& sys = incrementRows("Sys");
  open(glb);
  open(sys);
  for (const DialogRow& r : glb) putItem(r, other(r));
  for (const DialogRow& r : sys) putItem(r, other(r));
  int s = 0;
  // The fourth of the five system rows loses its value after all ten were filled. The global five
  // and the first three system rows must be stored, and the last two system rows keep their
  // defaults.
  XSPUND("SysAbsol", s);
  EXPECT_EQ(call(CBDFOP, "Def+Opt+Nes+Acc"), 1);
  EXPECT_TRUE(flatMessages().empty()) << flatMessages();
  EXPECT_EQ(newTry(), 0);
  for (const DialogRow& r : glb) EXPECT_EQ(setting(r), other(r)) << r.key;
  for (std::size_t i = 0; i < sys.size(); ++i)
    EXPECT_EQ(setting(sys[i]), i < 3 ? other(sys[i]) : programDefault(sys[i])) << sys[i].key;
  // A menu without "GlbLimit": the update stops there and names it.
  XSCBUF();
  open(nestedOptionRows());
  // Puts four of the five global items, each through a table of one row, and so leaves out the
  // fifth, GlbLimit.
  for (std::size_t i = 0; i < 4; ++i) open({glb[i]});
  EXPECT_EQ(call(CBDFOP, "Def+Opt+Nes+Upd"), 1);
  EXPECT_TRUE(said("CBINCR: Unknown identifier: GlbLimit")) << flatMessages();
  // The update works row by row as well: the item just before the missing one has already received
  // its value.
  EXPECT_EQ(item(glb[3]), setting(glb[3]));
}

TEST_F(SettingsDialogsTest, AsymptoticSensitivityLeavesItsDifferentiationUnread) {
  open(formSormRows());
  open(optimiserRows(""));
  for (const DialogRow& r : formSormRows()) putItem(r, programDefault(r));
  for (std::size_t i = 0; i < 4; ++i) putItem(optimiserRows("")[i], programDefault(optimiserRows("")[i]));
  int s = 0;
  XSPTXT("Sensi", "Asymptotic", s);
  // A decoy while Asymptotic is chosen: the accept must succeed and leave the differentiation at
  // 1.
  XSPTXT("Way", "Two Way", s);
  EXPECT_EQ(call(CBDFFS, "Def+FoS+Acc"), 0) << flatMessages();
  int v = 0;
  DAGEIC("FOSO SENS FO", v);
  EXPECT_EQ(v, 1);
  // The Way item still holds "Two Way". Changing the method alone now makes the accept read it,
  // and the setting becomes 2.
  XSPTXT("Sensi", "Analytical", s);
  EXPECT_EQ(call(CBDFFS, "Def+FoS+Acc"), 0) << flatMessages();
  DAGEIC("FOSO SENS FO", v);
  EXPECT_EQ(v, 2);
  // The nested accept changes none of the seven.
  XSPTXT("Sensi", "Asymptotic", s);
  open(optimiserRows("Glb"));
  open(optimiserRows("Sys"));
  // The nested choice needs no optimiser rows beyond the method, so both sets are accepted with
  // all their other items empty.
  XSPTXT("GlbOptMet", "Nested", s);
  XSPTXT("SysOptMet", "Nested", s);
  EXPECT_EQ(call(CBDFFS, "Def+FoS+Nes+Acc"), 0) << flatMessages();
  DAGEIC("FOSO SENS", v);
  // The item already says Asymptotic, but the setting still holds the 1 stored for Analytical: the
  // nested accept does not read this dialog's own rows.
  EXPECT_EQ(v, 1);
}

TEST_F(SettingsDialogsTest, SeedsFollowTheChoice) {
  const auto& rows = analysisOptionRows();
  // Each call starts from an empty buffer and types the same three seeds whatever the choice, so
  // only the choice can explain a difference in the stored seeds.
  auto accept = [&](std::string_view seeds) {
    XSCBUF();
    open(rows);
    open(incrementRows(""));
    for (const DialogRow& r : rows) putItem(r, programDefault(r));
    for (const DialogRow& r : incrementRows("")) putItem(r, programDefault(r));
    int s = 0;
    XSPTXT("Seeds", seeds, s);
    XSPINT("Seed1", 11, s);
    XSPINT("Seed2", 22, s);
    XSPINT("Seed3", 33, s);
    return call(CBDFOP, "Def+Opt+Acc");
  };
  auto seeds = [] {
    std::vector<int> v(3);
    DAGEIC("CAL SEED 1", v[0]);
    DAGEIC("CAL SEED 2", v[1]);
    DAGEIC("CAL SEED 3", v[2]);
    return v;
  };
  std::vector<int> program(3);
  // The seeds are the rows at indexes 4 to 6 of the table, straight after the choice at index 3.
  for (int i = 0; i < 3; ++i)
    program[static_cast<std::size_t>(i)] =
        static_cast<int>(programDefault(rows[4 + static_cast<std::size_t>(i)]));
  // The order of the three accepts matters. Specify stores 11, 22 and 33; Random must leave them
  // although it runs after; Default must then replace them, which could not be seen if the store
  // still held the defaults.
  ASSERT_EQ(accept("Specify"), 0) << flatMessages();
  EXPECT_EQ(seeds(), (std::vector<int>{11, 22, 33}));
  ASSERT_EQ(accept("Random"), 0) << flatMessages();
  EXPECT_EQ(seeds(), (std::vector<int>{11, 22, 33}));
  ASSERT_EQ(accept("Default"), 0) << flatMessages();
  EXPECT_EQ(seeds(), program);
  int op = 0;
  DAGEIC("CAL SEEDS OP", op);
  EXPECT_EQ(op, 3);
}

TEST_F(SettingsDialogsTest, DirectionalStoresTheChosenSearchLimitOnly) {
  const auto& rows = simulationRows("Def+Dir");
  open(rows);
  // Every item gets a value other than its default, the one for the search limit not chosen
  // included, so a row read by mistake would change its setting.
  for (const DialogRow& r : rows) putItem(r, other(r));
  int s = 0;
  XSPTXT("DirSLi", "Probability", s);
  // Empties the value that belongs to the chosen limit, which must be refused; the value of the
  // other limit would have been accepted.
  XSPUND("DirPSLv", s);
  EXPECT_EQ(call(CBDFPR, "Def+Dir+Acc"), 1);
  EXPECT_TRUE(said("Search limit probability value is undefined")) << flatMessages();
  EXPECT_EQ(newTry(), 1);
  XSPDBL("DirPSLv", 1e-6, s);
  EXPECT_EQ(call(CBDFPR, "Def+Dir+Acc"), 0) << flatMessages();
  double x = 0.0;
  DAGEDC("PROB SIM DNLV", x);
  // The value of the other search limit is still the one of a new model, although its item was
  // filled with a different number.
  EXPECT_EQ(x, 8.0);
  DAGEDC("PROB SIM DPLV", x);
  EXPECT_EQ(x, 1e-6);
  // Its Reset keeps the search limit, its values and the step.
  ASSERT_EQ(call(CBDFPR, "Def+Dir+Reset+Upd"), 0) << flatMessages();
  for (const DialogRow& r : rows) {
    if (r.reset) {
      EXPECT_EQ(setting(r), programDefault(r)) << r.key;
    }
  }
  // The probability typed above differs from the default, so finding it again shows that the Reset
  // did not touch it.
  DAGEDC("PROB SIM DPLV", x);
  EXPECT_EQ(x, 1e-6);
}

TEST_F(SettingsDialogsTest, GeneratedDistributionResetAndRefusal) {
  std::vector<const std::vector<DialogRow>*> parts = {&generatedOptimiserRows(), &generatedFractileRows(),
                                                      &generatedDifferentiationRows(), &generatedLevelRows()};
  for (const auto* p : parts) {
    open(*p);
    for (const DialogRow& r : *p) change(r, other(r));
  }
  ASSERT_EQ(call(CBAOGE, "Def+Opt+Gds+Reset+Upd"), 0) << flatMessages();
  // CBAOGP and CBAOGZ reset their whole tables without looking at the marks, and the other two
  // parts reset nothing. This loop therefore also checks that the marks in the tables agree with
  // what the code does.
  for (const auto* p : parts)
    for (const DialogRow& r : *p) {
      EXPECT_EQ(setting(r), r.reset ? programDefault(r) : other(r)) << r.key;
      EXPECT_EQ(item(r), setting(r)) << r.ident;
    }
  // RFCRC with an empty convergence: method and iterations stored, then the
  // message; the later parts are not reached.
  int s = 0;
  XSPTXT("GdsOptMet", "RFCRC", s);
  XSPTXT("GdsRFMethod", "RF", s);
  XSPINT("GdsRFMaxit", 99, s);
  // The update above filled each item with its current setting, so this one has to be emptied
  // again to bring about the refusal.
  XSPUND("GdsRFConv", s);
  XSPTXT("GdsXOptMet", "UNMIN", s);
  XSPINT("GdsXUnmMaxit", 3, s);
  EXPECT_EQ(call(CBAOGE, "Def+Opt+Gds+Acc"), 1);
  EXPECT_TRUE(said("RFCRC Convergence criteria is undefined")) << flatMessages();
  EXPECT_EQ(newTry(), 2);
  int v = 0;
  DAGEIC("FOSO GDSOPT MT", v);
  EXPECT_EQ(v, 3);
  DAGEIC("FOSO GDSRFC MI", v);
  EXPECT_EQ(v, 99);
  DAGEIC("GDS XFPUNM MI", v);
  // Still 40 and not the 3 typed above: CBAOGE stops at the refusal in CBAOGP, so CBAOGZ never
  // runs.
  EXPECT_EQ(v, 40);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Every row's Ident is an item of the built-in menu description, and every
// dialog names its callback.
TEST(SettingsDialogsMenu, IdentsAndCallbacksAreTheMenus) {
  std::istringstream menu{std::string(AppMenuText())};
  // Collects just the lines that mention Ident, so that the same word elsewhere in the menu text
  // cannot count as an item.
  std::string identLines;
  for (std::string line; std::getline(menu, line);)
    if (line.find("Ident") != std::string::npos) identLines += line + "\n";
  std::vector<const std::vector<DialogRow>*> tables = {
      &optimiserRows(""),        &optimiserRows("Glb"),      &optimiserRows("Sys"),
      &incrementRows(""),        &incrementRows("Glb"),      &incrementRows("Sys"),
      &formSormRows(),           &analysisOptionRows(),      &nestedOptionRows(),
      &generatedOptimiserRows(), &generatedFractileRows(),   &generatedDifferentiationRows(),
      &generatedLevelRows(),     &simulationRows("Def+Dir"), &simulationRows("Def+AO"),
      &simulationRows("Def+MC"), &simulationRows("Def+DPS"), &simulationRows("Def+DSi"),
      &meanValueFormRows(),      &resultPresentationRows(),  &functionPresentationRows(),
      &continuousProcessRows()};
  // The closing quote is part of the search text, so an ident that is merely the beginning of a
  // longer one does not match.
  for (const auto* rows : tables)
    for (const DialogRow& r : *rows)
      EXPECT_NE(identLines.find("Ident \"" + r.ident + "\""), std::string::npos) << r.ident;
  const std::string_view text = AppMenuText();
  // These strings depend on the exact spacing and order of the menu text. The generated
  // distribution is listed there under "+Gds" alone, not under its full prefix. CBOPTM, CBINCR and
  // the parts of CBAOGE are not looked for, as other callbacks call them.
  for (const char* action : {"ActTxt \"Def+FoS\" CbkUpd CBDFFS", "ActTxt \"Def+Opt\" CbkUpd CBDFOP",
                             "ActTxt \"Def+Dir\" CbkUpd CBDFPR", "ActTxt \"Def+AO\" CbkUpd CBDFPR",
                             "ActTxt \"Def+MC\" CbkUpd CBDFPR", "ActTxt \"Def+DPS\" CbkUpd CBDFPR",
                             "ActTxt \"Def+DSi\" CbkUpd CBDFDS", "ActTxt \"Def+MVF\" CbkUpd CBDFMF",
                             "ActTxt \"Def+ROp\" CbkUpd CBDFRO", "ActTxt \"Def+Pre+Fun\" CbkUpd CBDFFU",
                             "ActTxt \"+Gds\" CbkUpd CBAOGE", "ActTxt \"Def+Opt+Tmd\" CbkUpd CBAOTD"})
    EXPECT_NE(text.find(action), std::string_view::npos) << action;
}

}  // namespace
}  // namespace kestra
