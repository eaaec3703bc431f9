// The Save Result command: the unsaved default result kept under a name.
#include <string>
#include <vector>

#include "app/commands/results/result_callbacks.hpp"
#include "app/dialogs/dialog_helpers.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "results/results.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {

void CBSAVE(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (trimBlanks(ACTION) != "Sav+Res+Acc") {
    MSGPUT("Callback to S/R CBSAVE is illegal. Action code:");
    MSGPUT(ACTION);
    MSGUSE(5);
    STATUS = 1;
    return;
  }
  std::string name(12, ' ');
  int st = 0;
  XSGTXT("Name", name, st);
  if (st == XS_NO_KEY || (st == XS_OK && trimBlanks(name).empty())) {
    MSGPUT("No result name specified");
    MSGUSE(102);
    XSNTRY(1);
    STATUS = 1;
    return;
  }
  if (st != XS_OK) {
    STATUS = 1;
    return;
  }
  std::string description(80, ' ');
  XSGTXT("Descr", description, st);
  if (st < 0 && st != XS_TEXT_CUT) {
    STATUS = 1;
    return;
  }
  if (st == XS_NO_KEY) description.assign(80, ' ');
  PISARS(name, description, st);
  if (st != 0) {
    // Nothing saved: the default result and its flag stay; a refused name
    // is asked for again.
    XSNTRY(1);
    STATUS = 1;
    return;
  }
  int reserved = 0;
  PICHRW(name, 1, reserved);
  const std::vector<std::string> flag = {"DefResult"};
  int stored = 0;
  XSPTVC("ClrAppFlag", flag, stored, st);
  if (st != XS_OK) STATUS = 1;
}

}  // namespace kestra
