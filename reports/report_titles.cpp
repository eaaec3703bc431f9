// Report titles and quantity texts.
#include "reports/report_titles.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/number_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/model_records.hpp"
#include "model/default_settings.hpp"
#include "reports/report_text.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {

// Builds the title box above a result table and the wording for a single result quantity. The
// title routine reads settings and the result's common part, collects fixed-width rows in a
// TitleRows and prints them through RPBOXT; the level and the analysis type decide which object is
// named and how. User titles must be the first rows, because they are centred afterwards by
// position. The quantity text is independent of this: it is assembled from words found in the
// result key and from the analysis method.
constexpr int kRowWidth = 131;
constexpr int kMaxRows = 14;
constexpr std::string_view kDivider = "**** DIVIDE ****";

// Text POSITION of list NAME under KEY (blank when it cannot be read).
std::string listText(std::string_view key, std::string_view name, int position, int width) {
  // One element is read into a buffer of at least 80 characters and cut to the wanted width
  // afterwards, so a narrow WIDTH does not limit what the store may deliver.
  std::array<std::string, 1> one = {std::string(static_cast<std::size_t>(std::max(width, 80)), ' ')};
  int n = 1;
  int status = 0;
  DAGETA(resultListKey(key, name), position, n, one, std::max(width, 80), status);
  std::string text = status == 0 && n == 1 ? one[0] : std::string();
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// A failed read also returns 0, so OK is what separates it from a stored 0.
int listInt(std::string_view key, std::string_view name, int position, bool& ok) {
  std::array<int, 1> one = {0};
  int n = 1;
  int status = 0;
  DAGEIA(resultListKey(key, name), position, n, one, status);
  ok = status == 0 && n == 1;
  return ok ? one[0] : 0;
}

// Collects the rows of the box, each padded or cut to kRowWidth. The column member is the
// position, counted from 1, of the colon. Values start two columns after it: with 18 the colon has
// index 17 and the value index 19. It must be set before the first labelled row, or the colons do
// not line up.
struct TitleRows {
  std::vector<std::string> rows;
  int column = 18;

  void add(std::string_view text) {
    // Rows beyond the limit are dropped silently, so the order of adding decides what survives.
    if (static_cast<int>(rows.size()) >= kMaxRows) return;
    std::string row(text.substr(0, std::min<std::size_t>(text.size(), kRowWidth)));
    row.resize(kRowWidth, ' ');
    rows.push_back(std::move(row));
  }
  // A label with its colon in the label column and a value after it.
  void labelled(std::string_view label, std::string_view value) {
    std::string row(kRowWidth, ' ');
    // The label is cut one column short of the colon, so a long label cannot overwrite it.
    row.replace(0, std::min<std::size_t>(label.size(), static_cast<std::size_t>(column - 1)),
                label.substr(0, static_cast<std::size_t>(column - 1)));
    row[static_cast<std::size_t>(column - 1)] = ':';
    valueAt(row, value);
    add(row);
  }
  void valueOnly(std::string_view value) {
    std::string row(kRowWidth, ' ');
    valueAt(row, value);
    add(row);
  }
  void valueAt(std::string& row, std::string_view value) const {
    const std::size_t at = static_cast<std::size_t>(column + 1);
    const std::string_view v = trimBlanks(value);
    // The value is cut at the row's end and replaces as many characters as it has, so the row
    // keeps its width. With column 18 there is room for 112 characters.
    row.replace(at, std::min(v.size(), row.size() - at), v.substr(0, row.size() - at));
  }
};

std::string resultDescription(std::string_view name) {
  const int record = fnFindByKey("RESULT.CKEY", name);
  // An unknown result gives blanks, which the title still prints as an empty row.
  if (record == -1) return std::string(80, ' ');
  return fnGetText("RESULT.DESC", record, 80);
}

void titles(int TABLE, int LEVEL, std::string_view OBJECT, int STUDY, int& STATUS) {
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  TitleRows t;
  // The colon moves right for the longer labels: "First Passage Probability of" has 28 characters
  // and column 30 leaves 29, while "Deterministic analysis of" has 25 and column 27 leaves 26.
  if (LEVEL <= 2 && type == 7) t.column = 30;
  if (LEVEL <= 2 && type == 6) t.column = 27;
  int userRows = 0;
  for (const char* key : {"TITLE USER 1", "TITLE USER 2", "TITLE USER 3", "TITLE USER 4"}) {
    std::string title(80, ' ');
    DAGETC(key, title);
    // Blank titles are neither added nor counted, so userRows is exactly the number of leading
    // rows that hold user titles.
    if (trimBlanks(title).empty()) continue;
    t.add(title);
    ++userRows;
  }
  if (userRows > 0) t.add(kDivider);
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  std::string defaultName(12, ' ');
  PDGEDT("RESULT NAME", defaultName);
  // The name and its description appear only when the result does not carry the default name.
  if (trimBlanks(name) != trimBlanks(defaultName)) {
    t.labelled("Result name", name);
    t.valueOnly(resultDescription(name));
  }
  std::string common(6, ' ');
  PIFIRI(name, "COMMON", 0, "", 0, 0, 0, common);
  std::string object;
  std::vector<std::string> descriptions;
  const bool globalResult = global > 0;
  const auto readDescriptions = [&] {
    // At most two description lines are taken, however many are stored.
    const int n = std::min(PIGEAL("TXT", common, "Object Desc"), 2);
    for (int i = 1; i <= n; ++i) descriptions.push_back(listText(common, "Object Desc", i, 80));
  };
  // Without a global event the object's own name is used at every level. With one, level 2 names
  // the probability event, and a higher level names a variable with a generated distribution:
  // level 4 takes the second entry of "GenDis Variables" as an index into "Variable Name". An
  // unreadable index leaves the name empty, but the row is still printed.
  if (LEVEL <= 1 || !globalResult) {
    object = listText(common, "Object Name", 1, 80);
    readDescriptions();
  } else if (LEVEL == 2) {
    object = listText(common, "ProbEvent Name", 1, 80);
    readDescriptions();
  } else {
    bool ok = false;
    const int variable = listInt(common, "GenDis Variables", LEVEL - 2, ok);
    object = ok && variable >= 1 ? listText(common, "Variable Name", variable, 25) : std::string();
  }
  // A name given by the caller replaces only the object; the descriptions read above stay.
  if (!trimBlanks(OBJECT).empty()) object = std::string(OBJECT);
  std::string_view label;
  if (LEVEL > 2) {
    label = "Fractile of";
  } else {
    switch (type) {
      case 1:
        label = "Probability of";
        break;
      case 2:
        label = LEVEL == 2 && globalResult ? "Probability of" : "Crossing Rate of";
        break;
      case 3:
      case 4:
        label = "Distribution of";
        break;
      case 5:
        label = "Initial crack";
        break;
      case 6:
        label = "Deterministic analysis of";
        break;
      case 7:
        label = LEVEL == 2 && globalResult ? "Probability of" : "First Passage Probability of";
        break;
      // Any other type keeps an empty label, so the row shows just the colon and the object.
      default:
        break;
    }
  }
  t.labelled(label, object);
  for (const std::string& d : descriptions)
    if (!trimBlanks(d).empty()) t.valueOnly(d);
  if (globalResult && LEVEL > 1) t.add("Conditioned on global linearization point");
  if (type != 6) {
    std::string desc(32, ' ');
    PIGEMT("DESC", type, method, desc);
    t.labelled("Analysis method", desc);
  }
  if (const int failed = PIGEAL("INT", common, kFailedStudyPoints); failed > 0) {
    // A study some of whose points failed: the heading says that the
    // result is partial, and which points it lacks.
    std::string points = "parameter-study point" + std::string(failed > 1 ? "s" : "");
    // Failed points 2 and 5 give "parameter-study points 2, 5 failed". An entry that cannot be
    // read is left out of the text.
    for (int i = 1; i <= failed; ++i) {
      bool ok = false;
      const int point = listInt(common, kFailedStudyPoints, i, ok);
      if (ok) points += (i > 1 ? ", " : " ") + std::to_string(point);
    }
    t.labelled("Partial result", points + " failed");
  }
  int study = 0;
  PIGEIR("CAL PAR STUD", study);
  // The parameter row needs both a study point from the caller and a result that was computed as a
  // parameter study.
  if (STUDY > 0 && study == 1) {
    int npar = 1;
    double first = 0.0;
    double second = 0.0;
    int status = 0;
    PIRSPC(common, STUDY, npar, first, second, status);
    // The text is as long as the space from the value position to the row's end, so valueAt has
    // nothing to cut.
    std::string value(static_cast<std::size_t>(kRowWidth - t.column - 1), ' ');
    STRAPPTXT(value, 0, trimBlanks(listText(common, "Param Study Name", 1, 80)));
    STRAPPTXT(value, 1, "=");
    RPAPNR(value, 1, first);
    t.labelled("Parameter study", value);
    // A second parameter gets its own row with an empty label, so its value stands below the
    // first.
    if (npar == 2) {
      std::string value2(static_cast<std::size_t>(kRowWidth - t.column - 1), ' ');
      STRAPPTXT(value2, 0, trimBlanks(listText(common, "Para2 Study Name", 1, 80)));
      STRAPPTXT(value2, 1, "=");
      RPAPNR(value2, 1, second);
      t.labelled("", value2);
    }
  }
  // Centring has to wait until all rows exist, because the longest one sets the width. With a
  // longest row of 40, a title of 10 characters gets 15 blanks before it. The divider is not
  // measured, as RPBOXT prints it as a border.
  if (userRows > 0) {
    int longest = 0;
    for (const std::string& r : t.rows)
      if (trimBlanks(r) != kDivider) longest = std::max(longest, STRLNB(r));
    for (int i = 0; i < userRows; ++i) {
      std::string& r = t.rows[static_cast<std::size_t>(i)];
      std::string part(trimBlanks(r).substr(0, static_cast<std::size_t>(longest)));
      part.resize(static_cast<std::size_t>(longest), ' ');
      STRADJUST(part, "Center");
      r = part;
      // Padding back to kRowWidth keeps all rows equally long.
      r.resize(kRowWidth, ' ');
    }
  }
  RPBOXT(TABLE, t.rows, STATUS);
}

bool has(std::string_view key, std::string_view word) { return key.find(word) != std::string_view::npos; }

// Appends WORD one blank after the last non-blank of TEXT (from the start
// when TEXT is blank), cut at its end.
void append(std::string& text, std::string_view word) { STRAPPTXT(text, STRLNB(text) > 0 ? 1 : 0, word); }

}  // namespace

void RPTITL(int TABLE, int LEVEL, int STUDY, int& STATUS) { titles(TABLE, LEVEL, "", STUDY, STATUS); }

void RPTITN(int TABLE, int LEVEL, std::string_view OBJECT, int STUDY, int& STATUS) {
  titles(TABLE, LEVEL, OBJECT, STUDY, STATUS);
}

// TEXT is blanked and filled in place, so its size on entry limits the result. A KIND other than
// "Imp" or "Main" leaves it blank. The key is matched in upper case and only over its first 24
// characters.
void RPQTXT(std::string_view KIND, std::string_view KEY, std::string& TEXT) {
  std::string key(KEY.substr(0, std::min<std::size_t>(KEY.size(), 24)));
  key.resize(24, ' ');
  STRADJUST(key, "Upper");
  std::fill(TEXT.begin(), TEXT.end(), ' ');
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  const std::string_view kind = trimBlanks(KIND);
  if (kind == "Imp") {
    STRAPPTXT(TEXT, 0, "Importance factor for");
    if (has(key, "IMPGROUP-")) {
      append(TEXT, "Group number");
      // Skips the 9 characters of "IMPGROUP-", so "IMPGROUP-3" gives "Group number 3". This relies
      // on the word standing at the start of the key.
      append(TEXT, trimBlanks(std::string_view(key).substr(9)));
    } else {
      // The name is taken from KEY and not from the converted copy, so it keeps its upper and
      // lower case.
      append(TEXT, trimBlanks(KEY));
    }
    return;
  }
  if (kind != "Main") return;
  const bool conf = has(key, "CONF-");
  // A confidence bound is never marked as estimated, whatever the method.
  const bool estimate = !conf && (method == 3 || method == 6 || method == 7);
  std::string_view quantity;
  static constexpr std::pair<std::string_view, std::string_view> kQuantities[] = {
      {"BETA", "Reliability index"},
      {"PROBABILITY", "Probability"},
      {"CPCRORAT", "Crossing Rate"},
      {"CORR", "Correction"},
      {"CPPROB", "Probability"},
      {"PROB", "Probability"},
      {"LOG10P", "Log10(Probability)"},
      {"LOGP", "Log10(Probability)"},
      {"MEAN", "Mean"},
      {"STANDARD-DEV", "Standard Deviation"},
      {"SKEWNESS", "Skewness"},
      {"KURTOSIS", "Kurtosis"}};
  // The first word contained in the key wins, so the order of the table matters when a key
  // contains several of them. Without a match the quantity stays empty and only the surrounding
  // words are printed.
  for (const auto& [word, text] : kQuantities) {
    if (has(key, word)) {
      quantity = text;
      break;
    }
  }
  std::string prefix;
  std::string_view suffix;
  // The first match decides here too: a key with both "CONF-" and "-LOWER" reads "Lower bound of"
  // and shows no confidence level.
  if (has(key, "-LOWER")) {
    prefix = "Lower bound of";
  } else if (has(key, "-UPPER")) {
    prefix = "Upper bound of";
  } else if (has(key, "COV-")) {
    prefix = "Coefficient of Variation of";
  } else if (has(key, "STDV-")) {
    prefix = "Standard deviation of";
  } else if (has(key, "-FORM")) {
    suffix = "(FORM)";
  } else if (has(key, "-SORM")) {
    suffix = "(SORM)";
  } else if (conf) {
    double level = 0.0;
    DAGEDC("RES CONF VAL", level);
    char number[32];
    // A level within 0.0001 of a whole number is printed without decimals: 95.00001 gives "95",
    // while 97.5 keeps its decimal. Both are padded to four characters, which makes the phrase 27
    // long.
    if (std::fabs(level - std::round(level)) <= 1.0e-4)
      std::snprintf(number, sizeof number, "%4d", static_cast<int>(std::lround(level)));
    else
      std::snprintf(number, sizeof number, "%4.1f", level);
    std::string field = std::string(number) + "% confidence bound for ";
    field.resize(27, ' ');
    prefix = std::string(has(key, "-LO") ? "Lower" : "Upper") + " " + field;
  }
  if (!prefix.empty()) {
    STRAPPTXT(TEXT, 0, prefix);
    // "estimated" goes between prefix and quantity, as in "Coefficient of Variation of estimated
    // Mean"; without a prefix it opens the text with a capital.
    if (estimate) append(TEXT, "estimated");
    append(TEXT, quantity);
    return;
  }
  if (estimate) STRAPPTXT(TEXT, 0, "Estimated");
  append(TEXT, quantity);
  // The suffix closes the text, so "BETA-FORM" reads "Reliability index (FORM)".
  if (!suffix.empty()) append(TEXT, suffix);
}

}  // namespace kestra
