// The accept of the spline distribution page of the Create and Change
// Variable dialogs: the bounds, the points of the distribution function
// (fractiles with their probabilities, optionally weighted), sorted by
// probability and checked, then the variable created or changed.
#include <string>
#include <vector>

#include "app/commands/print/print_callbacks.hpp"
#include "app/commands/print/print_support.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/object_queries.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Turns the spline page into one call of PICRSV or PICHSV. The texts and bounds are read first,
// then the point lists, which are sorted together and checked before the accuracy, shape and tail
// choices are read. Nothing is created or changed until all of that has succeeded. STATUS is 1
// from the moment the action is recognised and returns to 0 only after the closing message, so an
// early return needs no status of its own. The room for reading exceeds kMaxPoints so that a list
// somewhat too long is still read and can be refused with a message.
constexpr int kListRoom = 1666;
constexpr int kMaxPoints = 100;

struct Bound {
  std::string text;  // as entered, left-adjusted
  std::string name;  // the referenced variable, blank for a number
  int coord = -1;
  double value = 0.0;
  bool valid = false;
};

// Leading blanks are removed as well, so the bounds and names can be quoted in messages as they
// stand. False means the buffer gave no value, and no message is issued here.
bool readText(std::string_view ident, int width, std::string& text) {
  std::string field(static_cast<std::size_t>(width), ' ');
  int status = 0;
  XSGTXT(ident, field, status);
  text = std::string(trimBlanks(field));
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return status == 0;
}

// False only when the item cannot be read. A text that PIVAPR rejects still answers true with
// valid off, so that the caller can name both bad bounds in one message.
bool readBound(std::string_view ident, Bound& b) {
  if (!readText(ident, 25, b.text)) return false;
  std::string name(12, ' ');
  int status = 0;
  PIVAPR("VAR-COORD", b.text, name, b.coord, b.value, status);
  b.name = std::string(trimBlanks(name));
  b.valid = status == 0;
  return true;
}

// Any status other than 0 fails the read, so a list that was cut is not used in part.
bool readList(std::string_view ident, std::vector<double>& values) {
  values.assign(kListRoom, 0.0);
  int fetched = 0, status = 0;
  XSGDVC(ident, values, fetched, status);
  if (status != 0) return false;
  values.resize(static_cast<std::size_t>(fetched));
  return true;
}

// The index (from 1) of the choice TEXT among LIST, 0 for none or several.
int choice(std::string_view ident, std::initializer_list<std::string_view> list) {
  std::string text;
  if (!readText(ident, 12, text)) return 0;
  const std::vector<std::string> entries(list.begin(), list.end());
  return std::max(0, STRKEYIDX(text, entries));
}

// Writes, for example, "Probability number 2: 0.5 is equal to probability number 3".
void pointMessage(std::string_view first, int i, double value, std::string_view second, int j) {
  MSGPUT(first);
  MSGADDINT(1, i);
  MSGADDTXT(0, ":");
  MSGADDDBL(1, value, "Pretty", 6);
  MSGADDTXT(1, second);
  MSGADDINT(1, j);
  MSGUSE(2);
}

}  // namespace

void CBPUSV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const bool create = ACTION == "Cre+Var+Dis+Acc";
  if (!create && ACTION != "Cha+Var+Dis+Acc") return illegalAction("CBPUSV", ACTION, STATUS);
  STATUS = 1;

  std::string name, desc;
  if (!readText("Name", 12, name) || !readText("Descr", 80, desc)) return;
  Bound lower, upper;
  if (!readBound("Lower", lower)) return;
  if (!lower.valid) {
    MSGPUT(lower.text);
    MSGADDTXT(1, "is not a valid parameter value");
  }
  if (!readBound("Upper", upper)) return;
  if (!upper.valid) {
    MSGPUT(upper.text);
    MSGADDTXT(1, "is not a valid parameter value");
  }
  // Issued after both bounds have been examined, so one message covers either or both.
  if (!lower.valid || !upper.valid) return MSGUSE(102);

  // The choice also decides which pair of lists is read: FracU and ProbU, or FracW and ProbW
  // together with Weight.
  const int spec = choice("WSpec", {"Unweighted", "Weighted"});
  if (spec == 0) return;
  const bool weighted = spec == 2;
  std::vector<double> frac, prob, weight;
  if (!readList(weighted ? "FracW" : "FracU", frac) || !readList(weighted ? "ProbW" : "ProbU", prob)) return;
  if (weighted && !readList("Weight", weight)) return;
  // Points are taken from the probability list; a fractile or weight list of
  // another length would pair values that do not belong together.
  if (frac.size() != prob.size() || (weighted && weight.size() != prob.size())) {
    STATUS = refuseWithNewTry(
        weighted ? "The lists of fractiles, probabilities and weights must have the same length."
                 : "The lists of fractiles and probabilities must have the same length.");
    return;
  }
  const int n = static_cast<int>(prob.size());

  // Sorted by increasing probability; equal probabilities keep their order.
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j)
      if (prob[j] > prob[i]) {
        // The lists are swapped in step, so each probability keeps its fractile and weight.
        // Probabilities 0.5, 0.1, 0.9 with fractiles 3, 1, 2 become 0.1, 0.5, 0.9 with 1, 3, 2.
        std::swap(prob[i], prob[j]);
        std::swap(frac[i], frac[j]);
        if (weighted) std::swap(weight[i], weight[j]);
      }
  bool equalProbabilities = false, decreasing = false;
  for (int i = 1; i < n; ++i) {  // point i + 1 against point i, numbered from 1
    // The numbers in the messages are positions after sorting, not as entered. In the example
    // above, point 3 is reported because its fractile 2 lies below the 3 of point 2. Equal
    // neighbouring fractiles pass, since only a strict decrease counts.
    if (prob[i] == prob[i - 1]) {
      pointMessage("Probability number", i, prob[i - 1], "is equal to probability number", i + 1);
      equalProbabilities = true;
    } else if (frac[i - 1] > frac[i]) {
      pointMessage("Fractile number", i + 1, frac[i], "is less then fractile number", i);
      decreasing = true;
    }
  }
  if (equalProbabilities) {
    MSGPUT("The probabilities must be different.");
    MSGUSE(102);
  }
  if (decreasing) {
    MSGPUT("The fractiles must be increasing.");
    MSGUSE(102);
  }
  if (n > kMaxPoints) {
    MSGPUT("Too many data points. A maximum of");
    MSGADDINT(1, kMaxPoints);
    MSGADDTXT(1, "points can be used.");
    MSGUSE(102);
    return;
  }
  // Held back until here so that both kinds of error and an excess of points can be reported in
  // one attempt.
  if (equalProbabilities || decreasing) return;

  const int accuracy = choice("Accur", {"Low", "Medium", "High"});
  if (accuracy == 0) return;
  // Shape and tail are passed counting from 0, so a choice that matches nothing becomes -1 and
  // ends the accept. Accuracy keeps its count from 1.
  const int shape = choice("Shape", {"Free", "Unimodal"}) - 1;
  if (shape < 0) return;
  // The value 1 is also what "Vanish" gives below; DensTail is read only for a free shape.
  int tail = 1;  // a unimodal density vanishes in its tails
  if (shape == 0) {
    tail = choice("DensTail", {"Free", "Vanish", "Equal"}) - 1;
    if (tail < 0) return;
  }

  // Lower stands before upper in all three lists, and the entries at one position describe the
  // same bound.
  const std::vector<std::string> parnam{lower.name, upper.name};
  const std::vector<int> parcoord{lower.coord, upper.coord};
  const std::vector<double> pardbl{lower.value, upper.value};
  int ierr = 0;
  if (create)
    PICRSV(name, desc, parnam, parcoord, pardbl, frac, prob, weight, accuracy, shape, tail, ierr);
  else
    PICHSV(name, desc, parnam, parcoord, pardbl, frac, prob, weight, accuracy, shape, tail, ierr);
  // Only a negative code stops here; a positive one still leads to the closing message and STATUS
  // 0.
  if (ierr < 0) return;

  std::string dist(12, ' ');
  int status = 0;
  DISNAM(DISDST.Spline1Dim, dist, status);
  MSGPUT(create ? "Created variable" : "Changed variable");
  MSGADDTXT(1, name);
  MSGADDTXT(1, create ? "as" : "to");
  MSGADDTXT(1, trimBlanks(dist));
  MSGADDTXT(1, "between");
  MSGADDTXT(1, lower.text);
  MSGADDTXT(1, "and");
  MSGADDTXT(1, upper.text);
  MSGUSE(0);
  STATUS = 0;
}

}  // namespace kestra
