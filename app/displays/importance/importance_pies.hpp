// The pies of the importance-factor display, read from the current result:
// one per chosen study step, each with a slice per variable whose factor
// reaches the limit and "Other" for the rest.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kestra {

namespace importance_pie {
// The pie library draws at most 30 slices: 29 of variables and "Other".
inline constexpr std::size_t kMaxSlices = 30;
inline constexpr std::size_t kLabelWidth = 12;
inline constexpr std::size_t kLegendWidth = 60;
}  // namespace importance_pie

struct ImportanceSlice {
  std::string label;  // at most 12 characters, no trailing blanks
  float value;        // percent
};

// Goes through FACTORS (percent) in order: a factor of at least LIMIT gets a
// slice labelled with the first 12 characters of its name in NAMES (blank
// when NAMES is shorter) while fewer than 29 slices exist; when any factor
// got none, "Other" takes 100 less the sum of the slices. Empty only when
// there are no factors.
std::vector<ImportanceSlice> importanceSlices(std::span<const std::string> NAMES,
                                              std::span<const double> FACTORS, double LIMIT);

struct ImportancePie {
  std::string legend;                   // blank-padded to 60 characters
  std::vector<ImportanceSlice> slices;  // empty: no factors for the step
};

struct ImportancePies {
  std::string objectName;  // of the result, no trailing blanks
  std::string objectDesc;
  std::vector<ImportancePie> pies;
};

// The pies of the current result for the study steps STEPS (one pie of step
// 0 when STEPS is empty): the factors of each step from the list
// "Importance" ("Importance rate" of a crossing-rate analysis) of the
// method's part ("FORM/SORM CUT" for the simulations of methods 4 and 5) at
// the level of the result's global event, the slices by "RES IMP LIM", and
// for chosen steps of a parameter study the legend "name = value" (and
// "and name2 = value2" for two study parameters).
ImportancePies readImportancePies(std::span<const int> STEPS);

}  // namespace kestra
