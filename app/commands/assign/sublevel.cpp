// The sub-level integration switch of a variable (CBASSL) and its time
// derivative process (CBASTD).
#include <string>

#include "app/commands/assign/assign_studies.hpp"
#include "app/commands/assign/study_frame.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "model/assignments/sampling_assignments.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {
using namespace studyframe;
}  // namespace

void CBASSL(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  constexpr std::string_view kRoutine = "CBASSL";
  std::string ident = "Name";
  std::string name;
  if (isUpdate(ACTION)) {
    STATUS = readText(ident, 12, name);
    // Opened before a variable is chosen (as a command opens it): nothing
    // to show yet, and the dialog stays open for the choice.
    if (STATUS == 1 || (STATUS == 0 && name.empty())) return nothingChosenYet(STATUS);
    if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
    std::string onOff(3, ' ');
    PIGEIL(name, onOff, STATUS);
    if (STATUS != 0) {
      STATUS = 0;
      return;
    }
    ident = "SLIOnO";
    XSPTX2(ident, trimBlanks(onOff), STATUS);
    if (STATUS != 0) failed(kRoutine, ident, ACTION, STATUS);
    return;
  }
  if (!isAction(ACTION, "Ass+SLI+Acc")) return illegalAction(kRoutine, ACTION, STATUS);
  std::string onOff;
  STATUS = readText(ident, 12, name);
  if (STATUS == 0) {
    ident = "SLIOnO";
    STATUS = readText(ident, 3, onOff);
  }
  if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
  PIASIL(name, onOff, STATUS);
  if (STATUS != 0) {
    STATUS = 1;
    return;
  }
  MSGPUT("Sublevel integration turned");
  MSGADDTXT(1, onOff);
  MSGADDTXT(1, "for variable");
  MSGADDTXT(1, name);
  MSGADDTXT(0, ".");
  MSGUSE(0);
}

void CBASTD(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  constexpr std::string_view kRoutine = "CBASTD";
  std::string ident = "Name";
  std::string name;
  if (isUpdate(ACTION)) {
    STATUS = readText(ident, 12, name);
    // Opened before a variable is chosen (as a command opens it): nothing
    // to show yet, and the dialog stays open for the choice.
    if (STATUS == 1 || (STATUS == 0 && name.empty())) return nothingChosenYet(STATUS);
    if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
    std::string derivative(12, ' ');
    PIGETD(name, derivative, STATUS);
    if (STATUS < 0) {
      STATUS = 0;
      return;
    }
    const bool none = name.empty() || STATUS != 0;
    STATUS = 0;
    ident = "TmdSel";
    XSPTX2(ident, none ? "None" : "Select", STATUS);
    if (STATUS == 0) {
      ident = "Timder";
      if (none)
        XSPUND(ident, STATUS);
      else
        XSPTXT(ident, trimBlanks(derivative), STATUS);
    }
    if (STATUS != 0) failed(kRoutine, ident, ACTION, STATUS);
    return;
  }
  if (!isAction(ACTION, "Ass+CPr+Tmd+Acc")) return illegalAction(kRoutine, ACTION, STATUS);
  std::string choice;
  STATUS = readText(ident, 12, name);
  if (STATUS == 0) {
    ident = "TmdSel";
    STATUS = readText(ident, 12, choice);
  }
  if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
  if (choice != "Select") {
    PIASTD("DEASSIGN", name, "", STATUS);
  } else {
    std::string derivative;
    ident = "Timder";
    STATUS = readText(ident, 12, derivative);
    if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
    PIASTD("ASSIGN", name, derivative, STATUS);
  }
  if (STATUS != 0) STATUS = 1;
}

}  // namespace kestra
