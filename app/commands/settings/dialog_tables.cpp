// The rows of the Define dialogs.
#include "app/commands/settings/dialog_tables.hpp"

#include <map>

namespace kestra {
namespace {

// Builds the fixed tables that bind dialog items to settings keys, with the message and new-try
// count for a missing value and a flag for Reset. Small builders make one row of each kind, and
// the public functions return references to static tables that are built on first use and shared
// by later calls. Tables that exist per level are generated from a level prefix and cached under
// it. The rows hold no setting values; DialogCall moves those when it is handed a row. storeAll
// works in table order and stops at a failure, so row order decides which missing value is
// reported first.
DialogRow integer(std::string ident, std::string key, std::string missing = "", int tries = 0) {
  return DialogRow{std::move(ident), std::move(key), RowKind::Integer, {}, std::move(missing), tries, true};
}
// The kind matters beyond show and store: DialogCall::reset picks the "DC" reset for Double rows
// and the "IC" one for the rest, so a key must be listed with the right builder.
DialogRow dbl(std::string ident, std::string key, std::string missing = "", int tries = 0) {
  return DialogRow{std::move(ident), std::move(key), RowKind::Double, {}, std::move(missing), tries, true};
}
// Without a message, a missing value still makes store() fail with status 1, but nothing is
// reported to the user at that point.
DialogRow alt(std::string ident, std::string key, Alternatives list, std::string missing = "",
              int tries = 0) {
  return DialogRow{std::move(ident),
                   std::move(key),
                   RowKind::Alternative,
                   std::move(list),
                   std::move(missing),
                   tries,
                   true};
}
// Toggles carry no message and no new-try count, so a failed store() shows up in the status alone.
DialogRow toggle(std::string ident, std::string key) {
  return DialogRow{std::move(ident), std::move(key), RowKind::Toggle, {}, "", 0, true};
}
// Takes the row by value and returns it with the reset flag cleared, so it can wrap any builder
// inside a table: kept(dbl(...)) differs from dbl(...) in that flag alone.
DialogRow kept(DialogRow row) {
  row.reset = false;
  return row;
}

// Off comes first and the shift is 1, while most lists here use 0. A list with On first, such as
// the one for "IntInt" below, is therefore not interchangeable with this one.
Alternatives onOff() { return alternatives({"Off", "On"}, 3, 1); }
// The width 21 is the length of "OneWay Incrementation", the longest text. "Numerical" is added at
// the end, so the first three texts keep the same positions in both lists.
Alternatives gradients(bool numerical) {
  if (numerical)
    return alternatives({"Analytical", "OneWay Incrementation", "TwoWay Incrementation", "Numerical"}, 21, 0);
  return alternatives({"Analytical", "OneWay Incrementation", "TwoWay Incrementation"}, 21, 0);
}
Alternatives levels() { return alternatives({"None", "Low", "Medium", "Excessive"}, 10, 0); }

// The optimiser rows: Idents of the level, keys of the level's groups.
std::vector<DialogRow> optimiser(std::string_view level, bool generated) {
  const std::string l(level);
  // An empty level means the main dialog: its Idents have no prefix and its keys follow a
  // different pattern.
  const bool main = l.empty();
  // Any level other than empty, "Glb" or "Sys" falls through to GDS, so a new level needs its own
  // branch here or it would share the GDS keys.
  const std::string code = main ? "" : l == "Glb" ? "GLB" : l == "Sys" ? "SYS" : "GDS";
  // For group "SQP" and field "MI", the main level gives "FOSO OSQP MI" and "Glb" gives "FOSO
  // GLBSQP MI". The blanks are part of the key, so the pieces must be joined exactly this way.
  auto key = [&](std::string_view group, std::string_view field) {
    return main ? "FOSO O" + std::string(group) + " " + std::string(field)
                : "FOSO " + code + std::string(group) + " " + std::string(field);
  };
  std::vector<DialogRow> rows;
  // The generated variant leaves out RSM and NESTED, which stand last, so SQP, NLPQL and RFCRC
  // keep their positions in both lists.
  const Alternatives methods = generated ? alternatives({"SQP", "NLPQL", "RFCRC"}, 20, 0)
                                         : alternatives({"SQP", "NLPQL", "RFCRC", "RSM", "NESTED"}, 20, 0);
  // The method key is spelled out because the key helper does not fit the main level: it would
  // give "FOSO OOPT MT" where "FOSO OPT MET" is used. For "Sys" the result is "FOSO SYSOPT MT".
  rows.push_back(alt(l + "OptMet", main ? "FOSO OPT MET" : "FOSO " + code + "OPT MT", methods));
  rows.push_back(
      integer(l + "SqpMaxit", key("SQP", "MI"), "SQP Maximum number of iterations is undefined", 3));
  rows.push_back(integer(l + "SqpMaxstp", key("SQP", "MS"), "SQP Maximum number of steps is undefined", 2));
  rows.push_back(
      dbl(l + "SqpConv", key("SQP", "CC"),
          generated ? "SQP Convergence criterion is undefined" : "SQP Convergence criteria is undefined", 1));
  rows.push_back(alt(l + "NlpMet", key("NLP", "MT"), alternatives({"BFGS", "STEEPEST DESCENT"}, 16, 0),
                     "NLPQL Search method is undefined", 2));
  rows.push_back(
      integer(l + "NlpMaxit", key("NLP", "MI"), "NLPQL Maximum number of iterations is undefined", 3));
  rows.push_back(alt(l + "NlpMxSpOp", key("NLP", "SO"), alternatives({"FREE", "VALUE"}, 5, 0),
                     "NLPQL Max step length: Free or Value is undefined", 2));
  // Nothing in the table ties this length to the FREE or VALUE choice above. Moving all rows also
  // moves this one, whichever choice is set.
  rows.push_back(dbl(l + "NlpMaxSpL", key("NLP", "MS"), "NLPQL Max step length is undefined", 1));
  rows.push_back(integer(l + "NlpMaxFLS", key("NLP", "MF"),
                         "NLPQL Maximum number of functions in line search is undefined", 2));
  rows.push_back(dbl(l + "NlpConv", key("NLP", "CC"), "NLPQL Convergence criterion is undefined", 1));
  rows.push_back(alt(l + "NlpCVi", key("NLP", "CV"), alternatives({"ON-DEFAULT", "ON-VALUE", "OFF"}, 10, 0),
                     "NLPQL Test of constraint violations is undefined", 2));
  rows.push_back(
      dbl(l + "NlpCViTst", key("NLP", "CT"), "NLPQL Test value for constraint violations is undefined", 1));
  rows.push_back(alt(l + "NlpBPt", key("NLP", "BP"), alternatives({"ON", "OFF"}, 3, 0),
                     "NLPQL Delivery of best point is undefined", 2));
  rows.push_back(alt(l + "RFMethod", key("RFC", "MT"), alternatives({"RF", "CIRCLE"}, 6, 0),
                     "RFCRC Method is undefined", 3));
  rows.push_back(
      integer(l + "RFMaxit", key("RFC", "MI"), "RFCRC Maximum number of iterations is undefined", 3));
  rows.push_back(dbl(l + "RFConv", key("RFC", "CC"), "RFCRC Convergence criteria is undefined", 2));
  // The field "CT" also serves the constraint violation test, but the group keeps the keys apart:
  // "FOSO ORFC CT" here against "FOSO ONLP CT" there.
  rows.push_back(dbl(l + "RFRedFac", key("RFC", "CT"), "RFCRC Reduction factor is undefined", 2));
  // The generated table ends after 17 rows, in step with its shorter method list. Rows pushed
  // below this line exist in the full tables alone, which have 27.
  if (generated) return rows;
  // The RSM choices carry no message, unlike the NLPQL and RFCRC choices above, so a missing one
  // fails without a text. The width 10 is exactly the length of "LINQUADIAG".
  rows.push_back(alt(l + "RSMMethod", key("RSM", "MT"),
                     alternatives({"LINEAR", "LINQUADIAG", "LINQUA", "QUADRATIC"}, 10, 0)));
  rows.push_back(alt(l + "RSMPntInf", key("RSM", "PI"), alternatives({"LASTPOINT", "RADIUSCONTR"}, 11, 0)));
  rows.push_back(
      integer(l + "RSMMaxit", key("RSM", "MI"), "RSM Maximum number of iterations is undefined", 3));
  rows.push_back(dbl(l + "RSMConv", key("RSM", "CC"), "RSM Convergence criteria is undefined", 1));
  // The message's spelling is the program's own.
  rows.push_back(dbl(l + "RSMRanCon", key("RSM", "RC"), "RSM Range of contributoion is undefined", 1));
  rows.push_back(alt(l + "RSMOTWay", key("RSM", "OT"), alternatives({"ONEWAY", "TWOWAY"}, 6, 0)));
  rows.push_back(dbl(l + "RSMIniInc", key("RSM", "IX"), "RSM Initial increment is undefined", 2));
  rows.push_back(dbl(l + "RSMRedFac", key("RSM", "RF"), "RSM Increment reduction factor is undefined", 2));
  rows.push_back(dbl(l + "RSMMinInc", key("RSM", "MX"), "RSM Minimum increment is undefined", 2));
  rows.push_back(dbl(l + "RSMZerLim", key("RSM", "ZL"), "RSM Limit for zeroing constants is undefined", 2));
  return rows;
}

// The level goes in front of the Ident and its code in front of the last key part: "Uspac1" with
// "CAL DIFF US1" for the main level, "GlbUspac1" with "CAL DIFF GLBUS1" for "Glb". As in
// optimiser(), an unlisted level gets the GDS code.
std::vector<DialogRow> increments(std::string_view level) {
  const std::string l(level);
  const std::string code = l.empty() ? "" : l == "Glb" ? "GLB" : l == "Sys" ? "SYS" : "GDS";
  return {dbl(l + "Uspac1", "CAL DIFF " + code + "US1"), dbl(l + "Uspac2", "CAL DIFF " + code + "US2"),
          dbl(l + "Relat", "CAL DIFF " + code + "PIR"), dbl(l + "Absol", "CAL DIFF " + code + "PIA"),
          dbl(l + "Limit", "CAL DIFF " + code + "PIL")};
}

// Looks the level up and calls make on the first request for it only. The returned reference stays
// valid as further levels are added, because std::map does not move its elements; a container that
// relocates them would break callers that hold a table.
const std::vector<DialogRow>& byLevel(std::map<std::string, std::vector<DialogRow>>& cache,
                                      std::string_view level,
                                      std::vector<DialogRow> (*make)(std::string_view)) {
  const std::string l(level);
  auto it = cache.find(l);
  if (it == cache.end()) it = cache.emplace(l, make(level)).first;
  return it->second;
}

}  // namespace

const std::vector<DialogRow>& optimiserRows(std::string_view level) {
  // Each public function has its own cache. The key is the level alone, so a cache shared with
  // incrementRows would hand back the wrong kind of table for a level already seen.
  static std::map<std::string, std::vector<DialogRow>> cache;
  // The lambda fixes the second argument to false and captures nothing, which lets it convert to
  // the plain function pointer that byLevel takes.
  return byLevel(cache, level, [](std::string_view l) { return optimiser(l, false); });
}

const std::vector<DialogRow>& generatedOptimiserRows() {
  // Uses the same "Gds" Idents and GDS keys as optimiserRows("Gds"), but yields the shorter table,
  // so the two are not interchangeable.
  static const std::vector<DialogRow> rows = optimiser("Gds", true);
  return rows;
}

const std::vector<DialogRow>& generatedFractileRows() {
  // These keys start with "GDS XFP" and not with "FOSO", so they are written out in full. The
  // method list has a single text, which makes its count 1.
  static const std::vector<DialogRow> rows = {
      alt("GdsXOptMet", "GDS XFPOPT MT", alternatives({"UNMIN"}, 20, 0)),
      integer("GdsXUnmMaxit", "GDS XFPUNM MI", "UNMIN Maximum number of iterations is undefined", 3),
      integer("GdsXUnmMaxsp", "GDS XFPUNM MS", "UNMIN Maximum number of steps is undefined", 2),
      dbl("GdsXUnmConv", "GDS XFPUNM CC", "UNMIN Convergence criteria is undefined", 1)};
  return rows;
}

const std::vector<DialogRow>& generatedDifferentiationRows() {
  // The table is assembled by a lambda that runs once, because it extends the five increment rows
  // and then changes all of them.
  static const std::vector<DialogRow> rows = [] {
    std::vector<DialogRow> r = increments("Gds");
    r.push_back(alt("GdsAnaNum", "GDSGRADIENT CAL", gradients(false)));
    r.push_back(dbl("GdsUspBnd", "FOSO GDSOPT BND"));
    // Must come after the last push_back, so that all seven rows are left out of Reset. The
    // increment rows from incrementRows() keep the flag set, which is why it is cleared on this
    // copy.
    for (DialogRow& row : r) row.reset = false;
    return r;
  }();
  return rows;
}

const std::vector<DialogRow>& generatedLevelRows() {
  static const std::vector<DialogRow> rows = {kept(alt("GdsIntRes", "CAL GDSINTM RS", levels()))};
  return rows;
}

// The empty level is valid and gives the main rows. These rows take part in Reset, unlike the ones
// built for the generated dialog.
const std::vector<DialogRow>& incrementRows(std::string_view level) {
  static std::map<std::string, std::vector<DialogRow>> cache;
  return byLevel(cache, level, increments);
}

const std::vector<DialogRow>& formSormRows() {
  // "Multi" uses shift 1 like the On/Off rows, while the other two-text lists here use 0; the
  // shift belongs to the setting, so it must be kept when a list is edited. "Way" is the one row
  // that Reset passes over.
  static const std::vector<DialogRow> rows = {
      alt("Constr", "FOSO CONSTR", onOff()),
      alt("Bounds", "FOSO BOUNDS", onOff()),
      alt("StPt1", "FOSO STAR PT", alternatives({"Default", "Assigned"}, 20, 0)),
      alt("StPt2", "FOSO PST STP", alternatives({"Previous solution", "Same as Initial"}, 20, 0)),
      alt("Multi", "FOSO MULTI N", alternatives({"SQP", "Crude"}, 20, 1)),
      alt("Sensi", "FOSO SENS", alternatives({"Analytical", "Asymptotic"}, 20, 0)),
      kept(alt("Way", "FOSO SENS FO", alternatives({"One Way", "Two Way"}, 20, 0)))};
  return rows;
}

const std::vector<DialogRow>& analysisOptionRows() {
  // No row here has a message, so a missing seed or bound makes store() return false with status 1
  // and no text.
  static const std::vector<DialogRow> rows = {
      alt("Impfac", "CAL IMP FACT", onOff()),
      alt("ParStu", "CAL PAR STUD", onOff()),
      alt("ParSen", "CAL PAR SENS", alternatives({"None", "Selected", "All"}, 10, 0)),
      alt("Seeds", "CAL SEEDS OP", alternatives({"Random", "Specify", "Default"}, 10, 0)),
      integer("Seed1", "CAL SEED 1"),
      integer("Seed2", "CAL SEED 2"),
      integer("Seed3", "CAL SEED 3"),
      alt("AnalG", "GRADIENT CAL", gradients(true)),
      dbl("UspBnd", "FOSO OPT BND"),
      alt("IntRes", "CAL INTM RES", levels()),
      toggle("IRShow", "SHO INTM RES"),
      toggle("IRPV", "SHO INTM PNT"),
      toggle("IRGV", "SHO INTM GRD")};
  return rows;
}

const std::vector<DialogRow>& nestedOptionRows() {
  // The Glb and Sys rows come in pairs whose Idents and keys differ in the level code alone, so a
  // change to one of a pair normally belongs in the other too.
  static const std::vector<DialogRow> rows = {alt("GlbAnaNum", "GLBGRADIENT CAL", gradients(true)),
                                              alt("SysAnaNum", "SYSGRADIENT CAL", gradients(true)),
                                              dbl("GlbUspBnd", "FOSO GLBOPT BND"),
                                              dbl("SysUspBnd", "FOSO SYSOPT BND"),
                                              alt("GlbIntRes", "CAL GLBINTM RS", levels()),
                                              alt("SysIntRes", "CAL SYSINTM RS", levels())};
  return rows;
}

// The prefix must match a table name exactly, case included. An unknown one yields an empty table,
// on which showAll and storeAll return true without moving anything.
const std::vector<DialogRow>& simulationRows(std::string_view prefix) {
  // These shared texts and the search list stand before the table map because statics in a
  // function are initialised in order and the map copies from them.
  static const std::string kSims = "Number of simulations is undefined";
  static const std::string kCpu = "CPU time limit is undefined";
  static const std::string kCov = "Required Coefficient of Variation is undefined";
  static const Alternatives kSearch = alternatives({"Risky and Fast", "Medium Safe", "Safe and Slow"}, 20, 0);
  // std::less<> lets find() take the string_view directly, without building a std::string for each
  // lookup.
  static const std::map<std::string, std::vector<DialogRow>, std::less<>> tables = {
      {"Def+Dir",
       {alt("DirMet", "PROB SIM DIM",
            alternatives({"Default", "Random Direction", "Orthogonal 1", "Orthogonal 2", "Orthogonal 3"}, 20,
                         0)),
        alt("DirSea", "PROB SIM DIS", kSearch),
        kept(alt("DirSLi", "PROB SIM DLI", alternatives({"Standard Normal", "Probability"}, 20, 0))),
        kept(dbl("DirNSLv", "PROB SIM DNLV", "Search limit normal space value is undefined", 1)),
        kept(dbl("DirPSLv", "PROB SIM DPLV", "Search limit probability value is undefined", 1)),
        kept(dbl("DirStp", "PROB SIM DSTP", "Search step length is undefined", 1)),
        integer("DirNum", "PROB SIM DIN", kSims, 1), dbl("DirCPU", "PROB SIM DIT", kCpu, 1),
        dbl("DirCov", "PROB SIM DIC", kCov, 1)}},
      {"Def+AO",
       {alt("AODens", "PROB SIM AOD", alternatives({"Standard Normal", "Conditioned"}, 20, 0)),
        alt("AOSea", "PROB SIM AOS", kSearch), integer("AONum", "PROB SIM AON", kSims, 1),
        dbl("AOCPU", "PROB SIM AOT", kCpu, 1), dbl("AOCov", "PROB SIM AOC", kCov, 1)}},
      {"Def+MC",
       {integer("MCNum", "PROB SIM MCA", kSims, 1), dbl("MCCPU", "PROB SIM MCT", kCpu, 1),
        dbl("MCCov", "PROB SIM MCC", kCov, 1)}},
      {"Def+DPS",
       {integer("DPSNum", "PROB SIM DPSN", kSims, 1), dbl("DPSCPU", "PROB SIM DPST", kCpu, 1),
        dbl("DPSCov", "PROB SIM DPSC", kCov, 1)}},
      {"Def+DSi",
       {integer("NumMC", "DIST SIM MCA", "Number of Monte Carlo simulations is undefined", 3),
        integer("NumLH", "DIST SIM LHS", "Number of Latin Hypercube simulations is undefined", 3)}}};
  // Static so that the reference returned for an unknown prefix stays valid after the call.
  static const std::vector<DialogRow> none;
  const auto it = tables.find(prefix);
  return it == tables.end() ? none : it->second;
}

const std::vector<DialogRow>& meanValueFormRows() {
  static const std::vector<DialogRow> rows = {
      integer("Number", "MV FORM NPT", "Number of points is undefined", 3),
      alt("Grad", "MV FORM GRAD", alternatives({"One", "Three"}, 5, 0)),
      dbl("Low", "MV FORM LOW", "Lower probability is undefined", 3),
      dbl("Upp", "MV FORM UPP", "Upper probability is undefined", 3)};
  return rows;
}

const std::vector<DialogRow>& resultPresentationRows() {
  // The rows have no messages, so a missing value fails silently. "ImpLim" and "Vspace" are kept
  // by Reset, while the others go back to their defaults.
  static const std::vector<DialogRow> rows = {dbl("Inc", "RES SEN INCR"),
                                              dbl("Lim", "RES SEN LIMI"),
                                              dbl("Con", "RES CONF VAL"),
                                              dbl("Cut", "RES IMP CUT"),
                                              kept(dbl("ImpLim", "RES IMP LIM")),
                                              integer("Int", "RES INTM SIM"),
                                              kept(alt("Vspace", "RES PRI VSPACE", onOff()))};
  return rows;
}

const std::vector<DialogRow>& functionPresentationRows() {
  static const std::vector<DialogRow> rows = {kept(integer("1DN", "DIS FUN NPOINT")),
                                              kept(integer("2DNx", "DIS FUN 2D NX")),
                                              kept(integer("2DNy", "DIS FUN 2D NY"))};
  return rows;
}

const std::vector<DialogRow>& continuousProcessRows() {
  // "IntInt" lists On before Off with shift 0, the reverse of onOff(); swapping in that helper
  // would change which position stands for On. All rows here are left out of Reset.
  static const std::vector<DialogRow> rows = {
      kept(integer("TmdNip", "TIME QUADR")),
      kept(integer("PoisNT", "POISSON NT")),
      kept(integer("PoiMiE", "POISSON MIEX")),
      kept(alt("IntInt", "TIME INT LIM", alternatives({"On", "Off"}, 3, 0))),
      kept(dbl("LowEnd", "TIME LOW END")),
      kept(dbl("UppEnd", "TIME UPP END"))};
  return rows;
}

}  // namespace kestra
