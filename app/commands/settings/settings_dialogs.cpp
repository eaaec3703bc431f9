// The Define dialogs' callbacks.
#include "app/commands/settings/settings_dialogs.hpp"

#include <string>
#include <vector>

#include "app/commands/settings/dialog_rows.hpp"
#include "app/commands/settings/dialog_tables.hpp"
#include "database/settings/settings_scalar.hpp"

namespace kestra {
namespace {

// Positions of the optimisers in the method lists.
constexpr int kSqp = 1;
constexpr int kNlpql = 2;
constexpr int kRfcrc = 3;
constexpr int kRsm = 4;
// "VALUE" in the step-length option list.
constexpr int kStepValue = 2;

// Stores one optimiser set: the method, then the rows of the chosen
// optimiser only; the others keep their values.
bool storeOptimiserSet(DialogCall& call, const std::vector<DialogRow>& rows) {
  // No optimiser has position 0; the switch reads the value only after the store of rows[0] has
  // succeeded.
  int method = 0;
  if (!call.store(rows[0], &method)) return false;
  // Takes row numbers counted from 1, both ends included: range(2, 4) stores rows[1], rows[2] and
  // rows[3]. It stops at the first row that fails, and the rows before it stay stored.
  auto range = [&](std::size_t from, std::size_t to) {
    for (std::size_t r = from; r <= to; ++r)
      if (!call.store(rows[r - 1])) return false;
    return true;
  };
  switch (method) {
    case kSqp:
      return range(2, 4);
    // Row 7, the step option, is stored apart from its neighbours because its position decides
    // about row 8, the step length. With a free step, rows 5 to 7 and 9 to 13 are stored and the
    // old step length is kept.
    case kNlpql: {
      if (!range(5, 6)) return false;
      int step = 0;
      if (!call.store(rows[6], &step)) return false;
      if (step == kStepValue && !range(8, 8)) return false;
      return range(9, 13);
    }
    case kRfcrc:
      return range(14, 17);
    case kRsm:
      // The generated distribution's table ends at 17 rows, so this choice stores just the method
      // there. Without the size test, range(18, 27) would begin by reading rows[17], past the end
      // of that table.
      return rows.size() >= 27 ? range(18, 27) : true;
    default:
      // A choice with none of the rows above, such as the nested one, is complete once its method
      // is stored.
      return true;
  }
}

// The simple dialogs: reset the rows marked so (when the dialog has a Reset),
// show every row, store every row.
void simpleDialog(std::string_view name, std::string_view prefix, const std::vector<DialogRow>& rows,
                  bool hasReset, bool hasUpdate, std::string_view action, int& status) {
  DialogCall call(name, action, status);
  const std::string p(prefix);
  // When hasReset is false the Reset text matches nothing below either, and the call ends as
  // illegal.
  const bool reset = hasReset && call.is(p + "+Reset+Upd");
  if (reset)
    for (const DialogRow& row : rows)
      if (row.reset) DialogCall::reset(row);
  // A reset goes on to the display, so the items show the restored values; rows without the reset
  // mark are shown with the value they already had.
  if (reset || call.is(p + "+Upd") || (hasUpdate && call.is(p + "+Update+Upd"))) {
    if (!call.showAll(rows)) call.fail();
    return;
  }
  if (call.is(p + "+Acc")) {
    if (!call.storeAll(rows)) call.fail();
    return;
  }
  call.illegal();
}

}  // namespace

// Serves two dialogs with one table layout: the plain set for "Def+FoS", the Glb and Sys sets
// together for "Def+FoS+Nes". CBDFFS passes its own action text on, so a text accepted there must
// be known here too, or the whole call is refused.
void CBOPTM(std::string_view ACTION, int& STATUS) {
  DialogCall call("CBOPTM", ACTION, STATUS);
  const std::vector<DialogRow>& main = optimiserRows("");
  const std::vector<DialogRow>& glb = optimiserRows("Glb");
  const std::vector<DialogRow>& sys = optimiserRows("Sys");
  bool done = true;
  if (call.is("Def+FoS+Reset+Upd")) {
    DialogCall::reset(main[0]);
    // The reset marks are not consulted here: each row of all three sets goes back to its default.
    for (std::size_t r = 1; r < main.size(); ++r) DialogCall::reset(main[r], true);
    // This row is made on the spot, with an empty ident, just to carry its key to the reset; it is
    // neither shown nor stored.
    DialogCall::reset(DialogRow{"", "FOSO NESLEV LV", RowKind::Integer, {}, "", 0, true}, true);
    for (const DialogRow& row : glb) DialogCall::reset(row, true);
    for (const DialogRow& row : sys) DialogCall::reset(row, true);
    // The Glb and Sys settings are reset as well, but their items belong to the nested dialog, so
    // only the main set is shown.
    done = call.showAll(main);
  } else if (call.is("Def+FoS+Upd") || call.is("Def+FoS+Update+Upd")) {
    done = call.showAll(main);
  } else if (call.is("Def+FoS+Nes+Upd") || call.is("Def+FoS+Nes+Update+Upd")) {
    done = call.showAll(glb) && call.showAll(sys);
  } else if (call.is("Def+FoS+Acc")) {
    done = storeOptimiserSet(call, main);
  } else if (call.is("Def+FoS+Nes+Acc")) {
    // The Sys set is reached only after the whole Glb set went through; a refusal in Glb leaves
    // the Sys settings as they were.
    done = storeOptimiserSet(call, glb) && storeOptimiserSet(call, sys);
  } else {
    call.illegal();
    return;
  }
  if (!done) call.fail();
}

// Treats its own seven rows first, then hands the same action to CBOPTM. On an accept, a refusal
// in one of the seven therefore leaves the optimiser settings untouched.
void CBDFFS(std::string_view ACTION, int& STATUS) {
  DialogCall call("CBDFFS", ACTION, STATUS);
  const std::vector<DialogRow>& rows = formSormRows();
  const bool reset = call.is("Def+FoS+Reset+Upd");
  if (reset) {
    // The differentiation of sensitivities, rows[6], is not in this list and keeps its setting
    // through a Reset.
    for (std::string_view key :
         {"FOSO CONSTR", "FOSO BOUNDS", "FOSO MULTI N", "FOSO SENS", "FOSO STAR PT", "FOSO PST STP"})
      DARSIC(key);
    // Resets the optimiser sets, the nested ones included. The hand-over at the end of this
    // callback runs CBOPTM once more, and that is the run whose status counts.
    CBOPTM(ACTION, STATUS);
    // The rows shown next set the status afresh.
    STATUS = 0;
  }
  if (reset || call.is("Def+FoS+Upd") || call.is("Def+FoS+Update+Upd")) {
    if (!call.showAll(rows)) return call.fail();
  } else if (call.is("Def+FoS+Nes+Upd") || call.is("Def+FoS+Nes+Update+Upd") || call.is("Def+FoS+Nes+Acc")) {
    // The nested dialog holds optimiser items only.
  } else if (call.is("Def+FoS+Acc")) {
    // Receives the position chosen in the sixth row, the sensitivity method; the five rows before
    // it report nothing back.
    int sensitivity = 0;
    for (std::size_t r = 0; r < 6; ++r)
      if (!call.store(rows[r], r == 5 ? &sensitivity : nullptr)) return call.fail();
    // The differentiation of sensitivities belongs to the analytical method.
    if (sensitivity == 1 && !call.store(rows[6])) return call.fail();
  } else {
    return call.illegal();
  }
  if (!call.hand(CBOPTM)) call.fail();
}

// Knows the same six action texts as CBDFOP, which hands its own on to this callback. A text added
// to only one of the two would end as refused.
void CBINCR(std::string_view ACTION, int& STATUS) {
  DialogCall call("CBINCR", ACTION, STATUS);
  bool done = true;
  if (call.is("Def+Opt+Upd") || call.is("Def+Opt+Update+Upd")) {
    done = call.showAll(incrementRows(""));
  } else if (call.is("Def+Opt+Nes+Upd") || call.is("Def+Opt+Nes+Update+Upd")) {
    done = call.showAll(incrementRows("Glb")) && call.showAll(incrementRows("Sys"));
  } else if (call.is("Def+Opt+Acc")) {
    done = call.storeAll(incrementRows(""));
  } else if (call.is("Def+Opt+Nes+Acc")) {
    done = call.storeAll(incrementRows("Glb")) && call.storeAll(incrementRows("Sys"));
  } else {
    return call.illegal();
  }
  if (!done) call.fail();
}

// Its own rows must go through before CBINCR gets the action, so a refused accept here leaves the
// increments alone.
void CBDFOP(std::string_view ACTION, int& STATUS) {
  DialogCall call("CBDFOP", ACTION, STATUS);
  const std::vector<DialogRow>& rows = analysisOptionRows();
  bool done = true;
  if (call.is("Def+Opt+Upd") || call.is("Def+Opt+Update+Upd")) {
    done = call.showAll(rows);
  } else if (call.is("Def+Opt+Nes+Upd") || call.is("Def+Opt+Nes+Update+Upd")) {
    done = call.showAll(nestedOptionRows());
  } else if (call.is("Def+Opt+Acc")) {
    int seeds = 0;
    // The fourth row is the choice of seeds and decides about the next three. Position 2 stores
    // the typed seeds, 3 restores the defaults, and another position leaves the stored seeds as
    // they are.
    for (std::size_t r = 0; r < 4 && done; ++r) done = call.store(rows[r], r == 3 ? &seeds : nullptr);
    if (done && seeds == 2) {
      for (std::size_t r = 4; r < 7 && done; ++r) done = call.store(rows[r]);
    } else if (done && seeds == 3) {
      // The program's own seeds, as a new model has them.
      for (std::size_t r = 4; r < 7; ++r) DialogCall::reset(rows[r]);
    }
    for (std::size_t r = 7; r < rows.size() && done; ++r) done = call.store(rows[r]);
  } else if (call.is("Def+Opt+Nes+Acc")) {
    done = call.storeAll(nestedOptionRows());
  } else {
    return call.illegal();
  }
  if (!done || !call.hand(CBINCR)) call.fail();
}

// Each loop tries one kind of action under the four prefixes. "Def+DSi" is not among them because
// CBDFDS serves it.
void CBDFPR(std::string_view ACTION, int& STATUS) {
  DialogCall call("CBDFPR", ACTION, STATUS);
  static constexpr std::string_view kPrefixes[] = {"Def+Dir", "Def+AO", "Def+MC", "Def+DPS"};
  for (std::string_view p : kPrefixes)
    if (call.is(std::string(p) + "+Reset+Upd")) {
      for (const DialogRow& row : simulationRows(p))
        if (row.reset) DialogCall::reset(row);
      if (!call.showAll(simulationRows(p))) call.fail();
      return;
    }
  for (std::string_view p : kPrefixes)
    if (call.is(std::string(p) + "+Upd") || call.is(std::string(p) + "+Update+Upd")) {
      if (!call.showAll(simulationRows(p))) call.fail();
      return;
    }
  for (std::string_view p : kPrefixes)
    if (call.is(std::string(p) + "+Acc")) {
      const std::vector<DialogRow>& rows = simulationRows(p);
      bool done = true;
      // Storing every row in order would refuse this dialog for an empty value that belongs to the
      // search limit not chosen.
      if (p == "Def+Dir") {
        int limit = 0;
        done = call.store(rows[0]) && call.store(rows[1]) && call.store(rows[2], &limit);
        // Only the value of the chosen search limit is read.
        if (done && limit == 1) done = call.store(rows[3]);
        if (done && limit == 2) done = call.store(rows[4]);
        for (std::size_t r = 5; r < rows.size() && done; ++r) done = call.store(rows[r]);
      } else {
        done = call.storeAll(rows);
      }
      if (!done) call.fail();
      return;
    }
  call.illegal();
}

void CBDFDS(std::string_view ACTION, int& STATUS) {
  simpleDialog("CBDFDS", "Def+DSi", simulationRows("Def+DSi"), true, true, ACTION, STATUS);
}

void CBDFMF(std::string_view ACTION, int& STATUS) {
  simpleDialog("CBDFMF", "Def+MVF", meanValueFormRows(), true, true, ACTION, STATUS);
}

void CBDFRO(std::string_view ACTION, int& STATUS) {
  simpleDialog("CBDFRO", "Def+ROp", resultPresentationRows(), true, true, ACTION, STATUS);
}

// With both switches off this dialog knows "+Upd" and "+Acc" alone.
void CBDFFU(std::string_view ACTION, int& STATUS) {
  simpleDialog("CBDFFU", "Def+Pre+Fun", functionPresentationRows(), false, false, ACTION, STATUS);
}

// A Reset restores the whole table whatever the marks; the same text then passes endsInUpd, so the
// restored values are shown.
void CBAOGP(std::string_view ACTION, int& STATUS) {
  DialogCall call("CBAOGP", ACTION, STATUS);
  const std::vector<DialogRow>& rows = generatedOptimiserRows();
  if (call.is("Def+Opt+Gds+Reset+Upd"))
    for (const DialogRow& row : rows) DialogCall::reset(row);
  bool done = true;
  if (call.endsInUpd())
    done = call.showAll(rows);
  else if (call.is("Def+Opt+Gds+Acc"))
    done = storeOptimiserSet(call, rows);
  else
    return call.illegal();
  if (!done) call.fail();
}

void CBAOGZ(std::string_view ACTION, int& STATUS) {
  DialogCall call("CBAOGZ", ACTION, STATUS);
  const std::vector<DialogRow>& rows = generatedFractileRows();
  if (call.is("Def+Opt+Gds+Reset+Upd"))
    for (const DialogRow& row : rows) DialogCall::reset(row);
  bool done = true;
  if (call.endsInUpd()) {
    done = call.showAll(rows);
  } else if (call.is("Def+Opt+Gds+Acc")) {
    int method = 0;
    done = call.store(rows[0], &method);
    // These rows belong to the method at position 1. With another choice the loop does not start
    // and they keep their settings.
    for (std::size_t r = 1; r < rows.size() && done && method == 1; ++r) done = call.store(rows[r]);
  } else {
    return call.illegal();
  }
  if (!done) call.fail();
}

namespace {
// Resets nothing: CBAOGE's Reset text arrives here too, but it ends in Upd and so just shows the
// current settings.
void generatedPart(std::string_view name, const std::vector<DialogRow>& rows, std::string_view action,
                   int& status) {
  DialogCall call(name, action, status);
  bool done = true;
  if (call.endsInUpd())
    done = call.showAll(rows);
  else if (call.is("Def+Opt+Gds+Acc"))
    done = call.storeAll(rows);
  else
    return call.illegal();
  if (!done) call.fail();
}
}  // namespace

void CBAOGD(std::string_view ACTION, int& STATUS) {
  generatedPart("CBAOGD", generatedDifferentiationRows(), ACTION, STATUS);
}

void CBAOGI(std::string_view ACTION, int& STATUS) {
  generatedPart("CBAOGI", generatedLevelRows(), ACTION, STATUS);
}

void CBAOGE(std::string_view ACTION, int& STATUS) {
  DialogCall call("CBAOGE", ACTION, STATUS);
  // Tested before the parts run, so an unknown text is refused once, under the name CBAOGE, and
  // not by the first part.
  if (!call.endsInUpd() && !call.is("Def+Opt+Gds+Acc")) return call.illegal();
  for (auto* part : {CBAOGP, CBAOGZ, CBAOGD, CBAOGI})
    if (!call.hand(part)) return call.fail();
}

// Any text ending in Upd is a plain update here, a Reset text included, which then changes no
// setting.
void CBAOTD(std::string_view ACTION, int& STATUS) {
  DialogCall call("CBAOTD", ACTION, STATUS);
  bool done = true;
  if (call.endsInUpd())
    done = call.showAll(continuousProcessRows());
  else if (call.is("Def+Opt+Tmd+Acc"))
    done = call.storeAll(continuousProcessRows());
  else
    return call.illegal();
  if (!done) call.fail();
}

}  // namespace kestra
