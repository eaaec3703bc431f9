// The dispatch of the dialogs "Create Function" and "Change Function" to their
// pages, and the formula pages: a formula typed over named arguments is
// parsed, checked and encoded by the function library before the model store
// keeps it.
//
// The names, descriptions, formula text and parser tokens of the verification
// are held in containers that grow to the formula: a formula of any number of
// arguments and any length is verified.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/functions/function_dialogs.hpp"
#include "app/commands/functions/function_pages.hpp"
#include "base/text/blank_text.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_parser.hpp"
#include "functions/formulas/formula_records.hpp"
#include "model/name_lists.hpp"
#include "model_store/record_lookup.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

namespace {

// The longest value held under "Type", "Response Surface", has 16 characters, so all three type
// texts fit uncut.
constexpr int kTypeWidth = 20;

// The accept of a formula page (create or change).
void acceptFormula(bool change, int& STATUS) {
  STATUS = 0;
  int st = 0;
  const std::string name(trimBlanks(fnpage::getText("Name", fnpage::kNameWidth, st)));
  if (st != 0) {
    STATUS = 1;
    return;
  }
  // Status 1 is let through here but not for the name: a function may be stored without a
  // description, never without a readable name.
  std::string desc = fnpage::getText("Descr", fnpage::kDescWidth, st);
  if (st != 0 && st != 1) {
    STATUS = 1;
    return;
  }
  int n = 0;
  int longest = 0;
  // The count n fixes how many names and descriptions are read below, and it is also the argument
  // count handed to the check, the encoding and the stored definition.
  XSGNVL("ArgNam", n, longest, st);
  if (st != 0 || n <= 0) {
    fnpage::refuse({"No arguments are defined for function"}, STATUS);
    return;
  }
  // Only a change insists that "ArgDes" can be counted. On a create, descriptions that cannot be
  // read become blank in the loop below.
  if (change) {
    int nd = 0;
    XSGNVL("ArgDes", nd, longest, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
  }
  std::vector<std::string> names;
  std::vector<std::string> parserNames;
  for (int i = 1; i <= n; ++i) {
    // The field is read at the wider item width and then cut to the name width. Status -4, a text
    // longer than its field, is therefore no failure.
    std::string field(fnpage::kItemText, ' ');
    XSGTV1("ArgNam", i, field, st);
    if (st != 0 && st != -4) {
      STATUS = 1;
      return;
    }
    names.push_back(field.substr(0, fnpage::kNameWidth));
  }
  // repeatedArgument has already put the message, asked for the input again and set STATUS, so a
  // bare return is enough. Blank names pass this test.
  if (fnpage::repeatedArgument(names, STATUS)) return;
  // The parser works on its own copy; names is kept for the stored definition.
  parserNames = names;
  std::vector<std::string> descs;
  for (int i = 1; i <= n; ++i) {
    std::string field(fnpage::kItemText, ' ');
    XSGTV1("ArgDes", i, field, st);
    // A description left empty is blank.
    descs.push_back(st == 0 || st == -4 ? field.substr(0, fnpage::kDescWidth)
                                        : std::string(fnpage::kDescWidth, ' '));
  }
  int lines = 0;
  int width = 0;
  XSGNVL("Formula", lines, width, st);
  if (st != 0 || lines <= 0 || width <= 0) {
    fnpage::refuse({"No formula is defined"}, STATUS);
    return;
  }
  // The product is formed in 64 bits because lines times width could exceed an int. It is the
  // length of the joined text, for example 3 lines of width 80 give 240.
  const long long L = static_cast<long long>(lines) * width;
  std::vector<std::string> formula;
  std::string text;
  text.reserve(static_cast<std::size_t>(L));
  for (int i = 1; i <= lines; ++i) {
    std::string field(static_cast<std::size_t>(width), ' ');
    XSGTV1("Formula", i, field, st);
    if (st != 0 && st != 1) {
      STATUS = 1;
      return;
    }
    formula.push_back(field);
    // Lines are joined at full width with their trailing blanks and no separator, while formula
    // keeps them apart so that the definition is stored line by line as typed.
    text += field;
  }
  PIFLNA("", "Fun1d");
  const LISTAREA& list = pdListArea();
  // The count is clamped before it becomes an iterator offset: a negative count gives an empty
  // list, and a count of 12 over 10 entries copies 10 instead of running past the end.
  std::vector<std::string> funNames(
      list.entries.begin(), list.entries.begin() + std::clamp<long long>(list.count, 0, list.entries.size()));
  std::vector<std::string> funWork = funNames;
  const auto refused = [&]() {
    XSNTRY(1);
    STATUS = 1;
  };
  FormulaTokens tokens;
  int error = 0;
  // The size passed is five per character of text but at least 1000: 160 characters give 800,
  // raised to 1000, and 240 characters give 1200.
  SYMFPARSE(text, parserNames, funNames, funWork, tokens, static_cast<int>(std::max<long long>(5 * L, 1000)),
            error);
  if (error != 0) return refused();
  // The order is fixed, since the check and the encoding both work on the tokens the parser left.
  // Any error ends the accept before the model store is touched.
  SYMFCHKFU(text, n, tokens, error);
  if (error != 0) return refused();
  SYMFDEF def;
  SYMFENCODE(n, tokens, def.code.code, def.code.oprefs, error);
  if (error != 0) return refused();
  def.code.narg = n;
  def.code.nnum = tokens.nnum;
  // The moves empty tokens, so they must stay after SYMFENCODE, which still reads them.
  def.code.cls = std::move(tokens.cls);
  def.code.tokens = std::move(tokens.words);
  def.code.dsym = std::move(tokens.dblinf);
  def.code.intinf = std::move(tokens.intinf);
  def.code.txtinf = std::move(tokens.txtinf);
  // The name is copied, not moved, because the closing message uses it again.
  def.name = name;
  def.desc = std::string(trimBlanks(desc));
  def.argNames = std::move(names);
  def.argDescs = std::move(descs);
  def.lines = std::move(formula);
  def.linlen = width;
  int status = 0;
  if (change) {
    PDCHSYMF(def, status);
  } else {
    PDCRSYMF(def, status);
  }
  if (status != 0) return refused();
  fnpage::say({change ? "Changed function" : "Created function", name}, 0);
}

// The update of the change dialog's formula page: the stored definition shown.
void showFormula(int& STATUS) {
  STATUS = 0;
  int st = 0;
  const std::string name(trimBlanks(fnpage::getText("Name", fnpage::kNameWidth, st)));
  SYMFDEF def;
  int status = 0;
  // The definition is fetched in three parts into the same def, and each part is put into the
  // dialog before the next is fetched. A failure in a later part leaves the earlier fields already
  // shown.
  PDGESYMF("BASIC", name, def, status);
  if (st != 0 || status != 0) {
    STATUS = 1;
    return;
  }
  XSPTXT("Descr", fnpage::fixed(def.desc, fnpage::kDescWidth), st);
  if (st != 0) {
    STATUS = 1;
    return;
  }
  PDGESYMF("ARGUMENT", name, def, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  // The line length is 0 because PIFUTXPUT uses it for the part "FORMULA" alone; names and
  // descriptions have fixed widths.
  PIFUTXPUT("NAME", "ArgNam", def.argNames, 0, st);
  if (st != 0) {
    STATUS = 1;
    return;
  }
  PIFUTXPUT("DESCRIPTION", "ArgDes", def.argDescs, 0, st);
  if (st != 0) {
    STATUS = 1;
    return;
  }
  PDGESYMF("FORMULA", name, def, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  PIFUTXPUT("FORMULA", "Formula", def.lines, def.linlen, st);
  if (st != 0) STATUS = 1;
}

// Other is a working value, not an error: an update that ends up with it refreshes all three
// pages.
enum class Kind { Formula, Integral, Surface, Other };

Kind storedKind(std::string_view name) {
  int ierr = 0;
  // A blank name skips the lookup and yields -1, which all three tests reject, so the result is
  // Other, as for a record of another sublibrary.
  const int fun = trimBlanks(name).empty() ? -1 : PDFIRE("FUNCTION", name, ierr);
  if (PIISFS(fun)) return Kind::Formula;
  if (PIISFI(fun)) return Kind::Integral;
  if (PIISFR(fun)) return Kind::Surface;
  return Kind::Other;
}

}  // namespace

// Routes by the start of the action text. The update refreshes the integral and response-surface
// pages only, as CBCRFS accepts nothing but its accept.
void CBCRFU(std::string_view ACTTXT, int& STATUS) {
  STATUS = 0;
  if (fnpage::begins(ACTTXT, "Cre+Fun+Upd")) {
    // A new function starts from empty argument lists on every page: the
    // dialog keeps its items between openings, and the rows of the function
    // created before would otherwise become arguments of this one.
    int st = 0;
    for (const char* key : {"ArgNam", "ArgDes"}) {
      XSPUND(key, st);
      if (st != 0) STATUS = 1;
    }
    // The pages reset their status on entry, so they get a separate variable; passing STATUS would
    // wipe out an earlier failure.
    int status = 0;
    CBCRFI(ACTTXT, status);
    if (status != 0) STATUS = 1;
    CBCRFR(ACTTXT, status);
    if (status != 0) STATUS = 1;
  } else if (fnpage::begins(ACTTXT, "Cre+Fun+Int")) {
    CBCRFI(ACTTXT, STATUS);
  } else if (fnpage::begins(ACTTXT, "Cre+Fun+For")) {
    CBCRFS(ACTTXT, STATUS);
  } else if (fnpage::begins(ACTTXT, "Cre+Fun+RSu")) {
    CBCRFR(ACTTXT, STATUS);
  } else {
    fnpage::illegal("CBCRFU", ACTTXT, STATUS);
  }
  if (STATUS != 0) STATUS = 1;
}

void CBCHFU(std::string_view ACTTXT, int& STATUS) {
  STATUS = 0;
  const std::string_view act = trimBlanks(ACTTXT);
  int st = 0;
  // Updates are taken first because "Cha+Fun+For+Upd" also begins like a page action and would
  // otherwise match the prefix tests below.
  if (fnpage::ends(act, "Upd")) {
    const std::string name = fnpage::getText("Name", fnpage::kNameWidth, st);
    // The dialog opens before a function is named: nothing to show yet.
    if (st == 1) return;
    if (st != 0) {
      STATUS = 1;
      return;
    }
    Kind kind = Kind::Other;
    // On opening or after a new name the stored record decides the kind and "Type" is set to
    // match, with "Formula" standing for Other as well. Other updates take the kind from the page
    // part of the action.
    if (act == "Cha+Fun+Upd" || act == "Cha+Fun+Nam+Upd") {
      kind = storedKind(name);
      const char* type = kind == Kind::Integral  ? "Integral"
                         : kind == Kind::Surface ? "Response Surface"
                                                 : "Formula";
      XSPTXT("Type", fnpage::fixed(type, kTypeWidth), st);
      if (st != 0) {
        STATUS = 1;
        return;
      }
    } else {
      fnpage::getText("Type", kTypeWidth, st);
      kind = act.find("+For") != std::string_view::npos   ? Kind::Formula
             : act.find("+Int") != std::string_view::npos ? Kind::Integral
             : act.find("+RSu") != std::string_view::npos ? Kind::Surface
                                                          : Kind::Other;
    }
    int status = 0;
    // Formula runs the first page and returns, Integral skips to the second, Surface to the third,
    // and Other falls through all three. A failed page does not stop the later ones, but STATUS
    // stays 1.
    if (kind != Kind::Integral && kind != Kind::Surface) {
      CBCHFS("Cha+Fun+For+Upd", status);
      if (status != 0) STATUS = 1;
      if (kind == Kind::Formula) return;
    }
    if (kind != Kind::Surface) {
      // Only the "IFu" update reaches the page under its own text; the rest, such as
      // "Cha+Fun+Upd", are turned into the plain integral update.
      CBCHFI(act == "Cha+Fun+Int+IFu+Upd" ? "Cha+Fun+Int+IFu+Upd" : "Cha+Fun+Int+Upd", status);
      if (status != 0) STATUS = 1;
      if (kind == Kind::Integral) return;
    }
    CBCHFR(act == "Cha+Fun+RSu+AFu+Upd" ? "Cha+Fun+RSu+AFu+Upd" : "Cha+Fun+RSu+Upd", status);
    if (status != 0) STATUS = 1;
    return;
  }
  if (fnpage::begins(act, "Cha+Fun+For")) {
    CBCHFS(act, STATUS);
  } else if (fnpage::begins(act, "Cha+Fun+Int")) {
    CBCHFI(act, STATUS);
  } else if (fnpage::begins(act, "Cha+Fun+RSu")) {
    CBCHFR(act, STATUS);
  } else if (fnpage::ends(act, "Acc")) {
    // The formula page's accept has no page part: the "Type" value routes it.
    const std::string type(trimBlanks(fnpage::getText("Type", kTypeWidth, st)));
    // Unlike the name during an update, a "Type" with status 1 fails here, since the accept cannot
    // be routed without it.
    if (st != 0) {
      STATUS = 1;
      return;
    }
    if (type == "Formula") {
      CBCHFS(act, STATUS);
    } else if (type == "Integral") {
      CBCHFI(act, STATUS);
    } else if (type == "Response Surface") {
      CBCHFR(act, STATUS);
    }
  } else {
    fnpage::illegal("CBCHFU", act, STATUS);
  }
  if (STATUS != 0) STATUS = 1;
}

// The whole action must match, not just its start or end.
void CBCRFS(std::string_view ACTTXT, int& STATUS) {
  STATUS = 0;
  if (trimBlanks(ACTTXT) != "Cre+Fun+For+Acc") return fnpage::illegal("CBCRFS", ACTTXT, STATUS);
  acceptFormula(false, STATUS);
}

// Tests only the ending, so "Cha+Fun+For+Acc" and the dialog's "Cha+Fun+Acc" lead to the same
// accept.
void CBCHFS(std::string_view ACTTXT, int& STATUS) {
  STATUS = 0;
  const std::string_view act = trimBlanks(ACTTXT);
  if (fnpage::ends(act, "Upd")) return showFormula(STATUS);
  // The accept comes as the dialog's own ("Cha+Fun+Acc"), routed here by "Type".
  if (fnpage::ends(act, "Acc")) return acceptFormula(true, STATUS);
  fnpage::illegal("CBCHFU", act, STATUS);
}

}  // namespace kestra
