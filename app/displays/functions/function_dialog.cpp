// The Display Function dialog's callback: keeping the dialog consistent,
// filling its lists, and the accept and replay that draw.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/functions/function_dialogs.hpp"
#include "app/commands/events/command_support.hpp"
#include "app/displays/commands/display_commands.hpp"
#include "app/displays/functions/function_graphs.hpp"
#include "app/lists/list_states.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/function_identification.hpp"
#include "functions/function_information.hpp"
#include "functions/function_query.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

constexpr std::string_view kFunctionRoutine = "CBPLFU";
constexpr std::string_view kReplayFromKey = "CBPLFU FROM";
// The most "from" values, coordinate and argument names taken.
constexpr int kFunctionListWidth = 25;

// What the callback keeps from one call to the next; the replay draws from it.
struct FunctionDialogState {
  std::string name = std::string(12, ' ');
  std::string coord = std::string(12, ' ');
  std::string type = "One Argument    ";
  std::string argX = std::string(12, ' ');
  std::string argY = std::string(12, ' ');
  std::string type2d = "Surface   ";
  double toX = 0.0, toY = 0.0;
  double cmin = 0.0, cmax = 0.0, cstep = 0.0;
  int icoord = 0, iargX = 0, iargY = 0;
  std::vector<double> from;
};

FunctionDialogState& dialogState() {
  static FunctionDialogState state;
  return state;
}

struct FunctionId {
  int dim = 0, sublib = 0, funcno = 0, narg = 0, nopt = 0;
};

// One call: the action text and the status every failure sets.
struct FunctionCall {
  std::string_view action;
  int& status;
  FunctionDialogState& state = dialogState();

  // A buffer failure of IDENT ends the call; an item the dialog lacks is
  // named.
  bool ok(std::string_view ident, int bufferStatus) {
    if (bufferStatus == XS_OK) return true;
    if (bufferStatus == XS_NO_KEY) unknownDisplayItem(kFunctionRoutine, ident, action, -1);
    status = 1;
    return false;
  }
  bool text(std::string_view ident, std::string& field) {
    int st = 0;
    XSGTXT(ident, field, st);
    return st == XS_TEXT_CUT || ok(ident, st);
  }
  bool number(std::string_view ident, double& value) {
    int st = 0;
    XSGDBL(ident, value, st);
    return ok(ident, st);
  }
  bool validity(std::string_view ident, int v) {
    int st = 0;
    XSPVLD(ident, v, st);
    return ok(ident, st);
  }
  bool undefine(std::string_view ident) {
    int st = 0;
    XSPUND(ident, st);
    return ok(ident, st);
  }
  bool texts(std::string_view ident, std::span<const std::string> list) {
    if (list.empty()) return undefine(ident);
    int stored = 0, st = 0;
    XSPTVC(ident, list, stored, st);
    return st == XS_BAD_INDEX || ok(ident, st);
  }
  // The number of values under IDENT.
  bool count(std::string_view ident, int& n) {
    int longest = 0, st = 0;
    XSGNVL(ident, n, longest, st);
    if (st == XS_NO_KEY) n = 0;
    return st == XS_NO_KEY || ok(ident, st);
  }
  // The "from" values under IDENT, one for every argument however many.
  bool fromValues(std::string_view ident, std::vector<double>& values) {
    int stored = 0, longest = 0, inquiry = 0;
    XSGNVL(ident, stored, longest, inquiry);
    const int room = std::max(stored, 1);
    values.assign(static_cast<std::size_t>(room), 0.0);
    int fetched = 0, st = 0;
    // The matrix of a function of any number of arguments holds numbers;
    // the entry list of a fixed number hands its values over as texts.
    if (ident == "ValVec") {
      XSGDVC(ident, values, fetched, st);
    } else {
      std::vector<std::string> texts(static_cast<std::size_t>(room), std::string(kFunctionListWidth, ' '));
      XSGTVC(ident, texts, fetched, st);
      if (st == XS_TEXT_CUT || st == XS_TEXTS_CUT) st = XS_OK;
      for (int k = 0; k < std::clamp(fetched, 0, room); ++k) {
        int read = 0;
        const std::string& t = texts[static_cast<std::size_t>(k)];
        values[static_cast<std::size_t>(k)] = STRRDDBL(t, read);
        if (read != 0 || trimBlanks(t).empty()) {
          MSGPUT("The from value of argument $$$$ is not a number:");
          MSGFLDINT(k + 1);
          MSGADDTXT(1, trimBlanks(t));
          MSGUSE(102);
          status = 1;
          return false;
        }
      }
    }
    if (st != XS_BAD_INDEX && !ok(ident, st)) return false;
    values.resize(static_cast<std::size_t>(std::clamp(fetched, 0, room)));
    return true;
  }
  bool readName() { return text("Name", state.name); }
  // The function of an update or a fill: none chosen yet (line mode updates
  // the dialog before the user names it) ends the call quietly, done.
  bool chosenName() {
    int st = 0;
    XSGTXT("Name", state.name, st);
    if (st == XS_NO_KEY) return false;
    return st == XS_TEXT_CUT || ok("Name", st);
  }
  bool identify(FunctionId& id) {
    int st = 0;
    PIFUID(trimBlanks(state.name), "FUNCTION", 0, id.dim, id.sublib, id.funcno, id.narg, id.nopt, st);
    if (st != 0) status = 1;
    return st == 0;
  }
};

bool actionHas(std::string_view text, std::string_view fragment) {
  return text.find(fragment) != std::string_view::npos;
}

// The settings key of the "from" values last used with the function NAME.
std::string rememberedKey(std::string_view name) {
  std::string key(trimBlanks(name));
  key.resize(12, ' ');
  return "DEF " + key + "DisFrom ";
}

void replaceValues(std::string_view key, std::span<const double> values) {
  DADELDA(key);
  int st = 0;
  if (!values.empty()) DAPUDA(key, values, 1, st);
}

void functionChosen(FunctionCall& call) {
  FunctionId id;
  if (!call.chosenName() || !call.identify(id)) return;
  if (id.dim == 0) {
    MSGPUT("Cannot display functions with user defined");
    MSGPUT("dimension. Please select another function");
    MSGUSE(100);
    call.validity("Coord", 1);
    return;
  }
  if (!call.validity("Coord", id.dim >= 2 ? -1 : 1)) return;
  const std::string_view fromItem = id.narg == 0 ? "ValVec" : "ArgVec";
  if (!call.validity(id.narg == 0 ? "ArgVec" : "ValVec", 0) || !call.validity(fromItem, -1)) return;
  const std::vector<double> remembered = storedValues(rememberedKey(call.state.name));
  const int nread = static_cast<int>(remembered.size());
  if (nread >= 1 && (id.narg == 0 || nread == id.narg)) {
    int stored = 0, st = 0;
    if (fromItem == "ValVec") {
      XSPDVC(fromItem, remembered, stored, st);
    } else {
      // The entry list holds its values as texts.
      std::vector<std::string> texts;
      for (const double v : remembered) {
        texts.emplace_back(kFunctionListWidth, ' ');
        STRAPPDBL(texts.back(), 0, v);
      }
      XSPTVC(fromItem, texts, stored, st);
    }
    if (st == XS_BAD_INDEX) {
      MSGPUT("Number of values available is  : $$$$$");
      MSGFLDINT(nread);
      MSGPUT("Number of values transferred is: $$$$$");
      MSGFLDINT(stored);
      MSGUSE(102);
    } else if (!call.ok(fromItem, st)) {
      return;
    }
  } else if (!call.undefine(fromItem)) {
    return;
  }
  call.validity("TwoArg", id.narg == 1 && nread < 2 ? 1 : -1);
}

void typeChosen(FunctionCall& call) {
  int valid = 0, st = 0;
  XSGVLD("ArgVec", valid, st);
  if (!call.ok("ArgVec", st)) return;
  int n = 0;
  if (valid == -1) {
    FunctionId id;
    if (!call.chosenName() || !call.identify(id)) return;
    n = id.narg;
  } else if (!call.count("ValVec", n)) {
    return;
  }
  call.validity("TwoArg", n >= 2 ? -1 : 1);
}

// The coordinate names of the function.
bool coordinateNames(FunctionCall& call, const FunctionId& id, std::vector<std::string>& names) {
  names.assign(static_cast<std::size_t>(std::max(id.dim, 1)), std::string(kFunctionListWidth, ' '));
  // A formula, integration or response-surface function has one value and
  // no coordinate names of its own: its one coordinate is the function.
  if (id.sublib == SUBL_FORMULA || id.sublib == SUBL_INTEGRAL || id.sublib == SUBL_RESPONSE) {
    names.assign(1, std::string(trimBlanks(call.state.name)));
    return true;
  }
  int n = 0, st = 0;
  PIFLFUCN("", trimBlanks(call.state.name), id.dim, names, n, st);
  if (st != 0) return void(call.status = 1), false;
  names.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(names.size()))));
  return true;
}

// The argument names of the function taking NARG arguments.
bool argumentNames(FunctionCall& call, int narg, std::vector<std::string>& names) {
  names.assign(static_cast<std::size_t>(std::max(narg, 1)), std::string(kFunctionListWidth, ' '));
  int n = 0, st = 0;
  PIFLAR("", trimBlanks(call.state.name), "", narg, kFunctionListWidth, names, n, st);
  if (st != 0) return void(call.status = 1), false;
  names.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(names.size()))));
  return true;
}

void fill(FunctionCall& call) {
  if (actionHas(call.action, "+Coo+")) {
    FunctionId id;
    std::vector<std::string> names;
    if (!call.chosenName() || !call.identify(id) || !coordinateNames(call, id, names)) return;
    call.texts("Coord", names);
    return;
  }
  if (call.action == "Dis+Fun+Arg+Fil") {
    FunctionId id;
    if (!call.chosenName() || !call.identify(id)) return;
    // A function of any number of arguments takes its "from" values in the
    // matrix, whose rows the user adds: the entry list, every list of the
    // dialog being filled, has no names to show and stays empty.
    if (id.narg == 0) {
      if (call.undefine("ArgVec")) call.validity("ArgVec", 0);
      return;
    }
    int st = 0;
    CBFILL("FUNCTION-ARG", trimBlanks(call.state.name), "ArgVec", call.action, st);
    if (st != 0) call.status = 1;
    return;
  }
  FunctionId id;
  if (!call.chosenName() || !call.identify(id)) return;
  int narg = id.narg;
  if (narg == 0 && !call.count("ValVec", narg)) return;
  std::vector<std::string> names;
  if (!argumentNames(call, narg, names)) return;
  const char which = call.action.size() > 14 ? call.action[14] : ' ';
  call.texts(which == 'X' ? "2XArgNam" : which == 'Y' ? "2YArgNam" : "1XArgNam", names);
}

// The position (from 1) of NAME among NAMES, exactly as given; 0 when absent.
int position(std::span<const std::string> names, std::string_view name) {
  const std::string_view wanted = trimBlanks(name);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (trimBlanks(names[i]) == wanted) return static_cast<int>(i) + 1;
  return 0;
}

void notRecognised(std::string_view what, std::string_view name, std::string_view function) {
  MSGPUT(std::string("Cannot recognize ") + std::string(what));
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(1, "in function");
  MSGADDTXT(1, trimBlanks(function));
  MSGUSE(102);
}

void replayImpossible(int& status) {
  MSGPUT("Unable to access plot data. Cannot plot function");
  MSGPUT("Please use the display command before using");
  MSGPUT("the plot command again");
  MSGUSE(102);
  status = 1;
}

// The "to" value must lie above the "from" value.
bool ascending(std::string_view label, std::string_view name, double from, double to) {
  if (from < to) return true;
  MSGPUT(std::string(label) + std::string(trimBlanks(name)));
  MSGADDTXT(0, ": To value:");
  MSGADDDBL(1, to, "Pretty", 0);
  MSGPUT("must be greater than from value:");
  MSGADDDBL(1, from, "Pretty", 0);
  MSGUSE(102);
  return false;
}

// Finds the argument NAME (its number into IARG); false after the message.
bool findArgument(FunctionCall& call, std::span<const std::string> names, std::string_view name, int& iarg) {
  iarg = position(names, name);
  if (iarg != 0) return true;
  notRecognised("argument", name, call.state.name);
  call.status = 1;
  return false;
}

double fromValue(const FunctionDialogState& s, int iarg) {
  return iarg >= 1 && iarg <= static_cast<int>(s.from.size()) ? s.from[static_cast<std::size_t>(iarg - 1)]
                                                              : 0.0;
}

// Draws after the accept or for the replay; the graph routine's status
// (1 when nothing was drawn), or -2 when the call ended before drawing.
int acceptOrReplay(FunctionCall& call, bool replay) {
  FunctionDialogState& s = call.state;
  if (!replay && !call.readName()) return -2;
  if (replay && trimBlanks(s.name).empty()) return replayImpossible(call.status), -2;
  FunctionId id;
  if (!call.identify(id)) return -2;
  if (id.dim >= 2 && !replay) {
    if (!call.text("Coord", s.coord)) return -2;
    std::vector<std::string> names;
    if (!coordinateNames(call, id, names)) return -2;
    s.icoord = position(names, s.coord);
    if (s.icoord == 0) {
      notRecognised("coordinate", s.coord, s.name);
      call.status = 1;
      return -2;
    }
  }
  if (replay) {
    if (id.dim >= 2 && trimBlanks(s.coord).empty()) return replayImpossible(call.status), -2;
    s.from = storedValues(kReplayFromKey);
    if (s.from.empty()) return replayImpossible(call.status), -2;
  } else {
    if (!call.fromValues(id.narg == 0 ? "ValVec" : "ArgVec", s.from) || !call.text("Type", s.type)) return -2;
  }
  const int nargs = static_cast<int>(s.from.size());
  // The evaluator reads as many arguments as the function takes: fewer
  // values than that cannot be evaluated.
  if (id.narg > 0 && nargs < id.narg) {
    MSGPUT("The function takes");
    MSGADDINT(1, id.narg);
    MSGADDTXT(1, "arguments, and");
    MSGADDINT(1, nargs);
    MSGADDTXT(1, "from values are given.");
    MSGUSE(102);
    call.status = 1;
    return -2;
  }
  std::vector<std::string> names;
  const std::string_view type = trimBlanks(s.type);
  int graph = 0;
  if (type == "One Argument") {
    if (!replay && !call.text("1XArgNam", s.argX)) return -2;
    if (replay && trimBlanks(s.argX).empty()) return replayImpossible(call.status), -2;
    if (!argumentNames(call, nargs, names) || !findArgument(call, names, s.argX, s.iargX)) return -2;
    if (!replay) {
      if (!call.number("1XArgVal", s.toX)) return -2;
      if (!ascending("Argument: ", s.argX, fromValue(s, s.iargX), s.toX)) return call.status = 1, -2;
    }
    DISPLFU1(s.name, id.dim, s.coord, s.icoord, nargs, s.from, s.argX, s.iargX, s.toX, graph);
  } else if (type == "Two Arguments") {
    if (!replay) {
      if (!call.text("2XArgNam", s.argX) || !call.text("2YArgNam", s.argY)) return -2;
      if (trimBlanks(s.argX) == trimBlanks(s.argY)) {
        MSGPUT("Abscissa:");
        MSGADDTXT(1, trimBlanks(s.argX));
        MSGADDTXT(0, ",  Ordinate:");
        MSGADDTXT(1, trimBlanks(s.argY));
        MSGADDTXT(0, ": They must be different.");
        MSGUSE(102);
        call.status = 1;
        return -2;
      }
    } else if (trimBlanks(s.argX).empty() || trimBlanks(s.argY).empty()) {
      return replayImpossible(call.status), -2;
    }
    if (!argumentNames(call, nargs, names) || !findArgument(call, names, s.argX, s.iargX) ||
        !findArgument(call, names, s.argY, s.iargY))
      return -2;
    if (!replay) {
      if (!call.number("2XArgVal", s.toX) || !call.number("2YArgVal", s.toY)) return -2;
      if (!ascending("Abscissa: ", s.argX, fromValue(s, s.iargX), s.toX) ||
          !ascending("Ordinate: ", s.argY, fromValue(s, s.iargY), s.toY))
        return call.status = 1, -2;
      if (!call.text("2DType", s.type2d)) return -2;
      if (s.type2d[0] == 'C' || s.type2d[0] == 'c') {
        if (!call.number("2Cmin", s.cmin) || !call.number("2Cmax", s.cmax) || !call.number("2Cstep", s.cstep))
          return -2;
        // The signs are compared, not the product, which underflows to 0
        // for levels of a function of scale 1e-200.
        const double rise = s.cmax - s.cmin;
        if (!((rise > 0 && s.cstep > 0) || (rise < 0 && s.cstep < 0))) {
          MSGPUT("The contour levels given are not");
          MSGPUT("consistent.");
          MSGUSE(102);
          call.status = 1;
          return -2;
        }
      }
    }
    DISPLFU2(s.name, id.dim, s.coord, s.icoord, nargs, s.from, s.argX, s.iargX, s.toX, s.argY, s.iargY, s.toY,
             s.type2d, s.cmin, s.cmax, s.cstep, graph);
  } else {
    // The dialog offers only the two types: anything else draws nothing.
    graph = -1;
  }
  return graph;
}

void acceptOrReplay(FunctionCall& call) {
  const bool replay = call.action.substr(0, 3) == "Plo";
  const int graph = acceptOrReplay(call, replay);
  if (graph == -2) return;
  int st = 0;
  if (graph != 0 || replay) {
    XSCFLG("Plot", st);
  } else {
    DACHTC("DISPLAY ACTION", call.action);
    replaceValues(kReplayFromKey, call.state.from);
    XSSFLG("Plot", st);
  }
  replaceValues(rememberedKey(call.state.name), call.state.from);
  // A graph that was not drawn is the action's failure, so that "Plot"
  // never says the display was written when it was not.
  if (graph != 0) call.status = 1;
}

}  // namespace

void CBPLFU(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  FunctionCall call{trimBlanks(ACTION), STATUS};
  const std::string_view act = call.action;
  if (act == "Dis+Fun+Upd" || act == "Dis+Fun+Nam+Upd") {
    functionChosen(call);
  } else if (act == "Dis+Fun+One+Upd" || act == "Dis+Fun+Two+Upd" || act == "Dis+Fun+Btn+Upd") {
    typeChosen(call);
  } else if (act == "Dis+Fun+Coo+Fil" || act == "Dis+Fun+Arg+Fil" || act == "Dis+Fun+One+Arg+Fil" ||
             act == "Dis+Fun+Two+ArX+Fil" || act == "Dis+Fun+Two+ArY+Fil") {
    fill(call);
  } else if (act == "Dis+Fun+Acc" || act == "Plo+Fun+Acc") {
    acceptOrReplay(call);
  } else {
    cmdIllegalAction(kFunctionRoutine, ACTION);
    STATUS = 1;
  }
}

}  // namespace kestra
