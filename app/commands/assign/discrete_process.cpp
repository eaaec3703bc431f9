// The discrete-process dialogs: the recursion rule (a var-coord that takes
// another's value at each step, CBASRR), the resampling switch (CBASRS), and
// the dispatcher registered for both (CBASDP).
#include <string>

#include "app/commands/assign/assign_studies.hpp"
#include "app/commands/assign/study_frame.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "model/object_queries.hpp"
#include "model/assignments/sampling_assignments.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

using namespace studyframe;

// Width of the texts naming a variable and coordinate, used for both the target and the source.
constexpr int kRecursionTextWidth = 25;

// A variable and coordinate taken apart from its text. The default, an empty name with coordinate
// 0, stands for no source.
struct VarCoord {
  std::string name;
  int coord = 0;
};

// Splits the text through PIVAPR and trims the padded name. The numeric value PIVAPR also gives is
// dropped, and v is written even when the result is false.
bool resolveVarCoord(std::string_view text, VarCoord& v) {
  std::string name(12, ' ');
  double value = 0.0;
  int status = 0;
  PIVAPR("VAR-COORD", text, name, v.coord, value, status);
  v.name = std::string(trimBlanks(name));
  return status == 0;
}

}  // namespace

// Chooses by the first 11 characters, the length of "Ass+DPr+RSM", and passes the whole action on,
// since the callee reads its ending to tell an update from an accept. Shorter or other texts leave
// STATUS 0.
void CBASDP(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION.size() < 11) return;
  const std::string_view head = ACTION.substr(0, 11);
  if (head == "Ass+DPr+RSM")
    CBASRS(ACTION, STATUS);
  else if (head == "Ass+DPr+RRu")
    CBASRR(ACTION, STATUS);
  if (STATUS != 0) STATUS = 1;
}

// ident follows the item being moved, so that failed() names the right one; set it before each
// transfer. An update shows the target's stored rule, and an accept reads the items, resolves both
// texts and only then stores through PIASSU.
void CBASRR(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  constexpr std::string_view kRoutine = "CBASRR";
  std::string ident = "RecRTo";
  std::string target;
  if (isUpdate(ACTION)) {
    STATUS = readText(ident, kRecursionTextWidth, target);
    // No target chosen yet, as when the dialog opens, is handled apart from a failed read.
    if (STATUS == 1) return nothingChosenYet(STATUS);
    if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
    VarCoord to;
    if (!resolveVarCoord(target, to)) {
      STATUS = 1;
      return;
    }
    int rec = 0;
    std::string state = "FmNa";
    std::string source(12, ' ');
    std::string sourceText(kRecursionTextWidth, ' ');
    int sourceRec = 0;
    int sourceCoord = 0;
    PIGESU(to.name, rec, to.coord, state, source, sourceRec, sourceCoord, sourceText, STATUS);
    if (STATUS != 0) {
      STATUS = 1;
      return;
    }
    ident = "RRStatus";
    XSPTX2(ident, trimBlanks(state), STATUS);
    if (STATUS == 0) {
      ident = "RecRFr";
      // A source is shown only for the state "From". Otherwise the item is undefined, so that the
      // source of a target shown earlier does not stay on view.
      if (trimBlanks(state) == "From")
        XSPTXT(ident, trimBlanks(sourceText), STATUS);
      else
        XSPUND(ident, STATUS);
    }
    if (STATUS != 0) failed(kRoutine, ident, ACTION, STATUS);
    return;
  }
  // The accept is known by its ending, so the test must follow the update branch and anything else
  // is illegal.
  if (!XSINQR("Acc", ACTION)) return illegalAction(kRoutine, ACTION, STATUS);
  std::string state;
  std::string sourceText;
  STATUS = readText(ident, kRecursionTextWidth, target);
  // The state is read only after the target was read; if that read failed, ident still says
  // "RecRTo" for the message. The field's 4 characters just hold "From".
  if (STATUS == 0) {
    ident = "RRStatus";
    std::string field(4, ' ');
    XSGTX2(ident, field, STATUS);
    state = std::string(trimBlanks(field));
  }
  if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
  const bool from = state == "From";
  if (from) {
    ident = "RecRFr";
    STATUS = readText(ident, kRecursionTextWidth, sourceText);
    // STATUS is already 1 here, so returning after the message refuses the accept.
    if (STATUS == 1) {
      MSGPUT("Resulting variable is undefined");
      MSGUSE(102);
      return;
    }
    if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
  }
  VarCoord to;
  // Both texts must resolve before PIASSU is called, so a bad one leaves the stored rule as it
  // was.
  if (!resolveVarCoord(target, to)) {
    MSGPUT("Text");
    MSGADDTXT(1, target);
    MSGADDTXT(1, "is not interpretable as a numerical");
    MSGADDTXT(1, "value or as a legal");
    MSGADDTXT(1, "variable-coordinate.");
    MSGUSE(102);
    STATUS = 1;
    return;
  }
  VarCoord source;
  // The source is resolved only for "From"; in other states sourceText is empty and is not tested.
  if (from && !resolveVarCoord(sourceText, source)) {
    MSGPUT("Text");
    MSGADDTXT(1, sourceText);
    MSGADDTXT(1, "is not interpretable as a");
    MSGADDTXT(1, "numerical value or as a legal");
    MSGADDTXT(1, "variable-coordinate.");
    MSGUSE(102);
    STATUS = 1;
    return;
  }
  if (!from) source = VarCoord{};
  // Without "From" the source goes in as an empty name, coordinate 0 and an empty text, and the
  // state tells PIASSU which case it has.
  PIASSU(to.name, to.coord, target, state, source.name, source.coord, sourceText, STATUS);
  if (STATUS != 0) STATUS = 1;
}

// Shows or stores the resampling switch of one variable, with the same use of ident for failure
// messages as CBASRR.
void CBASRS(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  constexpr std::string_view kRoutine = "CBASRS";
  std::string ident = "RanVar";
  std::string name;
  if (isUpdate(ACTION)) {
    STATUS = readText(ident, 12, name);
    if (STATUS < 0) {
      STATUS = 1;
      return;
    }
    // Nothing chosen yet counts as done and leaves the dialog as it is.
    if (STATUS == 1) {
      STATUS = 0;
      return;
    }
    int rec = 0;
    std::string onOff(3, ' ');
    PIGERS(name, rec, onOff, STATUS);
    // Only a positive status stops the update; after a negative one the switch is still shown as
    // PIGERS left it.
    if (STATUS > 0) {
      STATUS = 1;
      return;
    }
    ident = "RSStatus";
    XSPTX2(ident, trimBlanks(onOff), STATUS);
    if (STATUS != 0) failed(kRoutine, ident, ACTION, STATUS);
    return;
  }
  if (!XSINQR("Acc", ACTION)) return illegalAction(kRoutine, ACTION, STATUS);
  std::string onOff(3, ' ');
  STATUS = readText(ident, 12, name);
  if (STATUS == 0) {
    ident = "RSStatus";
    XSGTX2(ident, onOff, STATUS);
  }
  if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
  // onOff is handed over as the three-character field, without trimming, unlike the text sent to
  // the dialog on an update.
  PIASRS(name, onOff, STATUS);
  if (STATUS != 0) STATUS = 1;
}

}  // namespace kestra
