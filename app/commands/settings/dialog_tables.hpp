// The rows of every Define dialog, in the order in which they are moved. The
// tests compare each row's key with the program's defaults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/settings/dialog_rows.hpp"

namespace kestra {

// The 27 optimiser rows of one level: "" the FORM-SORM dialog, "Glb" and
// "Sys" its nested dialog.
const std::vector<DialogRow>& optimiserRows(std::string_view level);
// The 17 rows of the generated distribution's optimiser (probability from
// fractile), the 4 of the fractile from probability, the 7 of its
// differentiation, gradient and bound, and its level of intermediate results.
const std::vector<DialogRow>& generatedOptimiserRows();
const std::vector<DialogRow>& generatedFractileRows();
const std::vector<DialogRow>& generatedDifferentiationRows();
const std::vector<DialogRow>& generatedLevelRows();
// The five increments of one level: "" the Analysis Option dialog, "Glb" and
// "Sys" its nested dialog.
const std::vector<DialogRow>& incrementRows(std::string_view level);
const std::vector<DialogRow>& formSormRows();
const std::vector<DialogRow>& analysisOptionRows();
const std::vector<DialogRow>& nestedOptionRows();
// The simulation dialogs by prefix: "Def+Dir", "Def+AO", "Def+MC", "Def+DPS",
// "Def+DSi".
const std::vector<DialogRow>& simulationRows(std::string_view prefix);
const std::vector<DialogRow>& meanValueFormRows();
const std::vector<DialogRow>& resultPresentationRows();
const std::vector<DialogRow>& functionPresentationRows();
const std::vector<DialogRow>& continuousProcessRows();

}  // namespace kestra
