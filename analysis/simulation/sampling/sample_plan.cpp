// The system function at the points of a sampling run (SYFCTU with no nearest event) made ready
// once for the run.
#include "analysis/simulation/sampling/sample_plan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "analysis/setup/variables/function_tables.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_entry.hpp"
#include "distributions/value_transformations.hpp"
#include "functions/function_query.hpp"

namespace kestra {

namespace {

// A 1-based index K into a vector of N values, as a 0-based one; false
// outside 1..N.
bool planIndex(int k, int n, std::size_t& index) {
  if (k < 1 || k > n) return false;
  index = static_cast<std::size_t>(k - 1);
  return true;
}

}  // namespace

// The V-to-Z routine of the distribution of step S where DISVTZ would only
// check and pass on to it: one dimension, parameters that the library accepts
// (checked here once: they do not change during the run), no EXTREME
// attribute. Null where DISVTZ must be called.
ConversionRoutine* SamplePlan::directConversion(const Step& s) {
  if (s.dim != 1) return nullptr;
  const DistributionRow* row = distributionRow(s.dist);
  if (row == nullptr || row->toZ == nullptr) return nullptr;
  const int extreme = extremeAttribute(s.iatr, s.ratr);
  if (extreme >= 2 || extreme <= -2) return nullptr;
  double v = 0.0, z = 0.0;
  int ierr = 0;
  DISVTZ(-s.dist, 1, s.cpar, s.iatr, s.ratr, std::span<const double>(&v, 1), std::span<double>(&z, 1), ierr);
  return ierr == 0 ? row->toZ : nullptr;
}

bool SamplePlan::build(std::span<const int> sequence, int nv) {
  steps_.clear();
  copies_.clear();
  formulas_.clear();
  sources_.clear();
  singles_.clear();
  compounds_.clear();
  members_.clear();
  order_.clear();
  blockwise_ = false;
  const int nz = GTCXNZ(2, 0);
  if (nz <= 0 || nv < 0) return false;
  z_ = RWS(GTCXZO(2, 0), nz);
  sequence_.assign(sequence.begin(), sequence.end());
  polled_ = interruptPollInstalled();
  const int method = GTIOPT("CALMTD");
  warningFails_ = method == 1 || method == 2;
  // Point debugging prints every point from inside the walk.
  static const int dbgpnt = integerOptionIndex("DBGPNT");
  if (dbgpnt >= 0 && AnoptsIntegers()[static_cast<std::size_t>(dbgpnt)] == -1) return false;

  // The walk of the system context (SYVZEV): refresh the input values that
  // refer to other variables (VAREFU), then the step of the variable's kind.
  const bool globalActive = CXACTV(ANCTX::GLOBAL, 0);
  for (const int x : sequence) {
    Step s;
    const int kind = GTVTYP(x);
    s.firstCopy = copies_.size();
    int w = 0;
    if (GTVHCN(x, w)) {
      const bool linkedSkipped = globalActive && VDW(x, VARDSC::PIPASS) > 0;
      const int nin = GTVNIN(x);
      for (int q = 1; q <= nin; ++q) {
        if (linkedSkipped && GTVPSN(x, q) > 0) continue;
        int r = 0, c = 0;
        if (!GTVPRF(x, q, r, c) || r <= 0 || GTVLEV(r) != GTVLEV(x)) continue;
        std::size_t k = 0;
        if (!planIndex(GTVZIX(r, c < 1 ? 1 : c), nz, k)) continue;
        const int input = VDW(x, VARDSC::PINV) + q - 1;
        if (!RwInside(input, 1)) return false;
        copies_.push_back({&RW(input), &z_[k]});
      }
      // Parameters that follow other variables are computed again at every
      // point.
      s.recompute = copies_.size() > s.firstCopy && kind == VARKIND::DISTRIBUTION;
    }
    s.endCopy = copies_.size();
    const int dim = GTVDIM(x);
    if (!planIndex(GTVZIX(x, 1), nz, s.z) || dim < 1 || s.z + static_cast<std::size_t>(dim) > z_.size())
      return false;
    s.dim = static_cast<std::size_t>(dim);
    switch (kind) {
      case VARKIND::CONSTANT:
      case VARKIND::TIME:
        s.action = Action::kInput;
        if (!RwInside(VDW(x, VARDSC::PINV), 1)) return false;
        s.input = &RW(VDW(x, VARDSC::PINV));
        break;
      case VARKIND::DISTRIBUTION:
      case VARKIND::GENERATED: {
        s.action = Action::kTransform;
        s.dist = GTVREF(x);
        // Generated and joint distributions have transformations of their own.
        if (s.dist <= 0) return false;
        const int vi = GTVVIX(x, 1);
        s.v = vi >= 1 ? static_cast<std::size_t>(vi - 1) : 0;
        if (s.v + s.dim > static_cast<std::size_t>(nv)) return false;
        const VariableDistribution d = variableDistribution(x);
        s.inseq = d.inseq;
        s.inputs = d.inputs;
        s.cpar = d.cpar;
        s.iatr = d.iatr;
        s.ratr = d.ratr;
        // Parameters that change from point to point are checked by DISVTZ
        // at every point.
        if (!s.recompute) s.toZ = directConversion(s);
        // The normal's conversion is one multiplication and one addition:
        // made in the walk of the plan rather than called.
        if (const DistributionRow* row = distributionRow(s.dist);
            s.toZ != nullptr && row != nullptr && row->number == &DisDistributionNumbers::Normal &&
            s.cpar.size() >= 2)
          s.action = Action::kNormal;
        break;
      }
      case VARKIND::FUNCTION: {
        int sublib = 0, funcno = 0;
        GTVFUN(x, sublib, funcno);
        if (sublib != SUBL_FORMULA) return false;
        s.action = Action::kFormula;
        const int nin = std::max(GTVNIN(x), 0);
        if (nin > 0 && !RwInside(GTVPUP(x), nin)) return false;
        // The work area does not move: the input values stay where they are.
        if (nin > 0) s.args = RWS(GTVPUP(x), nin);
        s.formula = formulas_.size();
        formulas_.emplace_back();
        if (!prepareRunFormula(funcno, nin, formulas_.back())) return false;
        s.firstSource = sources_.size();
        for (const double& input : s.args) {
          const double* source = &input;
          for (std::size_t k = s.firstCopy; k < s.endCopy; ++k) {
            if (copies_[k].input == &input) source = copies_[k].z;
          }
          sources_.push_back(source);
        }
        s.endSource = sources_.size();
        break;
      }
      case VARKIND::ZDOT:
      case VARKIND::GDOT:
      case VARKIND::COMBINED_DOT:
        return false;
      default:
        // The other kinds take no step in the system context's walk.
        break;
    }
    steps_.push_back(s);
  }
  if (!buildEvents()) return false;
  nv_ = static_cast<std::size_t>(nv);
  blockwise_ = buildBlockwise();
  return true;
}

// Where a block reads the value at ADDRESS for step BEFORE (steps_.size()
// for the events): false when the plan's walk reads there what the point
// before left (a Z value written by this or a later step) or a value that a
// step's refresh writes, which a block does not hold.
bool SamplePlan::blockSource(const double* address, std::size_t before, BlockSource& source) const {
  source = BlockSource{};
  if (address >= z_.data() && address < z_.data() + z_.size()) {
    const auto k = static_cast<std::size_t>(address - z_.data());
    if (columnOf_[k] == kNoColumn) {
      source.fixed = address;
      return true;
    }
    source.column = columnOf_[k];
    return writer_[k] < before;
  }
  for (const InputCopy& c : copies_) {
    if (c.input == address) return false;
  }
  source.fixed = address;
  return true;
}

bool SamplePlan::buildBlockwise() {
  if (conditioned_) return false;
  columnOf_.assign(z_.size(), kNoColumn);
  writer_.assign(z_.size(), 0);
  blockArgs_.clear();
  blockSingles_.clear();
  blockColumns_ = 0;
  // The Z value every step writes, in a column of its own.
  for (std::size_t k = 0; k < steps_.size(); ++k) {
    const Step& s = steps_[k];
    switch (s.action) {
      case Action::kNone:
        continue;
      case Action::kInput:
        if (s.endCopy > s.firstCopy) return false;
        break;
      case Action::kTransform:
        if (s.toZ == nullptr || s.recompute || s.dim != 1) return false;
        break;
      case Action::kNormal:
      case Action::kFormula:
        break;
    }
    if (columnOf_[s.z] != kNoColumn) return false;
    columnOf_[s.z] = blockColumns_++;
    writer_[s.z] = k;
  }
  for (std::size_t k = 0; k < steps_.size(); ++k) {
    const Step& s = steps_[k];
    BlockSource source;
    if (s.action == Action::kInput && !blockSource(s.input, k, source)) return false;
    if (s.action != Action::kFormula) continue;
    for (std::size_t a = s.firstSource; a < s.endSource; ++a) {
      if (!blockSource(sources_[a], k, source)) return false;
      blockArgs_.push_back(source);
    }
  }
  const std::size_t walked = steps_.size();
  for (const SingleEvent& e : singles_) {
    BlockSource source;
    if (e.included && !blockSource(&z_[e.z], walked, source)) return false;
    blockSingles_.push_back(source);
  }
  return !variable_ || blockSource(&z_[variableZ_], walked, blockVariable_);
}

// The event values (SEVALU, CSVALU) read from the working model.
bool SamplePlan::buildEvents() {
  const int nz = static_cast<int>(z_.size());
  const ANPTRB& pb = Anptrb();
  const int nse = pb.NSEVEN;
  const int ncs = pb.NCSEVT;
  if (ncs < 0 || nse < 0) return false;
  variable_ = ncs == 0;
  if (variable_) {
    // No events: the selected variable is analysed; without one the walk
    // leaves the value as it was, which the plan does not copy.
    const int va = GTKNDN("VA");
    if (va <= 0 || !planIndex(GTVZIX(va, 1), nz, variableZ_)) return false;
  }
  singles_.resize(static_cast<std::size_t>(nse));
  for (int i = 1; i <= nse; ++i) {
    SingleEvent& e = singles_[static_cast<std::size_t>(i - 1)];
    e.included = !pb.LCOSYS || SEINCX(i, 2);
    if (!e.included) continue;
    int variable = 0, coordinate = 0;
    GTSEVC(i, variable, coordinate);
    if (!planIndex(GTVZIX(variable, coordinate), nz, e.z)) return false;
    e.sign = SESIGN(i);
    e.threshold = GTSETH(i);
  }
  compounds_.resize(static_cast<std::size_t>(ncs));
  for (int n = 1; n <= ncs; ++n) {
    CompoundEvent& c = compounds_[static_cast<std::size_t>(n - 1)];
    c.type = GTCSTY(n);
    c.firstMember = members_.size();
    const int m = GTCSNM(n);
    for (int i = 1; i <= m; ++i) {
      int number = 0, kind = 0;
      GTCSMB(n, i, number, kind);
      Member member;
      member.single = kind == 1;
      if (!planIndex(number, member.single ? nse : ncs, member.number)) return false;
      members_.push_back(member);
    }
    c.endMember = members_.size();
  }
  for (int e = 1; e <= ncs; ++e) {
    const int c = CSSEQV(e);
    std::size_t index = 0;
    if (!planIndex(c, ncs, index)) return false;
    if (!pb.LCOSYS || CSMEMB(c, 2)) order_.push_back(index);
  }
  // A compound value read before it is computed at a point reads the fresh
  // block's 0: only then must the values be cleared at every point (those
  // never computed stay 0).
  std::vector<std::size_t> position(static_cast<std::size_t>(ncs), order_.size());
  for (std::size_t p = 0; p < order_.size(); ++p) position[order_[p]] = p;
  freshBlock_ = false;
  for (std::size_t p = 0; p < order_.size(); ++p) {
    const CompoundEvent& c = compounds_[order_[p]];
    for (std::size_t m = c.firstMember; m < c.endMember; ++m) {
      if (!members_[m].single && position[members_[m].number] >= p &&
          position[members_[m].number] < order_.size())
        freshBlock_ = true;
    }
  }
  output_ = pb.LCOSYS && ncs >= 3 ? 2 : 0;
  conditioned_ = ISTOPC() && !pb.LCOSYS;
  onlyCondition_ = ISTOPC() && pb.LCOSYS;
  if (conditioned_ && ncs < 3) return false;
  singleValues_.assign(static_cast<std::size_t>(nse), 0.0);
  compoundValues_.assign(static_cast<std::size_t>(ncs), 0.0);
  return true;
}

// The walk's report of a failed step K (0-based): the point up to it.
SamplePlan::Outcome SamplePlan::walkFailure(std::size_t k) const {
  PTVPRT(2, 0, static_cast<int>(k) + 1, sequence_);
  return Outcome::kFailed;
}

// CSEVAL: the least member value of an intersection (type 2), the greatest
// of a union or a conditioned event (types 3, 4), else the first member's.
double SamplePlan::compoundValue(const CompoundEvent& c) const {
  auto valueOf = [&](const Member& m) {
    return m.single ? singleValues_[m.number] : compoundValues_[m.number];
  };
  if (c.endMember == c.firstMember) return 0.0;
  double result = valueOf(members_[c.firstMember]);
  for (std::size_t i = c.firstMember + 1; i < c.endMember; ++i) {
    const double v = valueOf(members_[i]);
    if (c.type == kEventUnion) {
      result = std::min(result, v);
    } else if (c.type == kEventIntersection || c.type == kEventConditioned) {
      result = std::max(result, v);
    }
  }
  return result;
}

// The compound events' values from the single events' values of a point, in
// the order their members need them: the analysed event's value.
double SamplePlan::compoundValues() {
  // A fresh block of compound values at every point, as CSVALU has, where it
  // matters.
  if (freshBlock_) std::fill(compoundValues_.begin(), compoundValues_.end(), 0.0);
  // The last value written, held for the analysed event that is usually it.
  std::size_t lastCompound = compounds_.size();
  double lastCompoundValue = 0.0;
  for (const std::size_t c : order_) {
    // A compound event of one member (an analysed single event) has its value.
    const CompoundEvent& e = compounds_[c];
    if (e.endMember == e.firstMember + 1) {
      const Member& m = members_[e.firstMember];
      lastCompoundValue = m.single ? singleValues_[m.number] : compoundValues_[m.number];
    } else {
      lastCompoundValue = compoundValue(e);
    }
    compoundValues_[c] = lastCompoundValue;
    lastCompound = c;
  }
  return output_ == lastCompound ? lastCompoundValue : compoundValues_[output_];
}

// The single event of least absolute value, the first of equal ones (0 when
// none), among those the walk's choice considers.
int SamplePlan::nearestSingle() const {
  double least = std::numeric_limits<double>::max();
  int nearest = 0;
  for (std::size_t i = 0; i < singles_.size(); ++i) {
    if (onlyCondition_ && !singles_[i].included) continue;
    const double a = std::abs(singleValues_[i]);
    if (a < least) {
      least = a;
      nearest = static_cast<int>(i) + 1;
    }
  }
  return nearest;
}

SamplePlan::Outcome SamplePlan::evaluate(std::span<double> v, double& value, double& value2, double& value3,
                                         int* nearest) {
  // The user's interrupt is polled once a point: a point takes no longer
  // than one of the walk's steps would need to be noticed in, and the run
  // ends with the same status and nothing counted from the point.
  if (polled_ && XSINTR()) return Outcome::kInterrupted;
  // The Z value the last step wrote, held for the events that read it next
  // (LASTZ the Z values' size when not known).
  std::size_t lastZ = z_.size();
  double lastY = 0.0;
  for (const Step& s : steps_) {
    for (std::size_t k = s.firstCopy; k < s.endCopy; ++k) *copies_[k].input = *copies_[k].z;
    if (s.recompute) {
      // VAREFU's recomputation, reported by the library as there.
      int ncpar = 0;
      int ierr = 0;
      DISPAR(s.dist, static_cast<int>(s.dim), s.inseq, s.inputs, ncpar, s.cpar, s.iatr, s.ratr, ierr);
      if (ierr > 0) return walkFailure(static_cast<std::size_t>(&s - steps_.data()));
    }
    switch (s.action) {
      case Action::kInput:
        z_[s.z] = *s.input;
        lastZ = z_.size();
        break;
      case Action::kTransform: {
        lastZ = z_.size();
        int ierr = 0;
        if (s.toZ != nullptr) {
          // DISVTZ's course for this distribution, less the checks made once:
          // a non-finite argument, a failure or a value beyond the doubles
          // goes to the walk.
          const double x = v[s.v];
          double& y = z_[s.z];
          if (!std::isfinite(x)) return Outcome::kRedo;
          s.toZ(s.cpar, x, y, ierr);
          if (ierr != 0 || !std::isfinite(y)) return Outcome::kRedo;
          break;
        }
        DISVTZ(s.dist, static_cast<int>(s.dim), s.cpar, s.iatr, s.ratr, v.subspan(s.v, s.dim),
               z_.subspan(s.z, s.dim), ierr);
        if (ierr > 0 || (ierr < 0 && warningFails_))
          return walkFailure(static_cast<std::size_t>(&s - steps_.data()));
        break;
      }
      case Action::kNormal: {
        // NORVTZ's value with its parameters as checked when the plan was
        // built; a non-finite argument or value goes to the walk.
        const double x = v[s.v];
        if (!std::isfinite(x)) return Outcome::kRedo;
        const double y = s.cpar[0] + s.cpar[1] * x;
        if (!std::isfinite(y)) return Outcome::kRedo;
        z_[s.z] = y;
        lastZ = s.z;
        lastY = y;
        break;
      }
      case Action::kFormula: {
        double y = 0.0;
        const std::span<const double* const> sources(sources_.data() + s.firstSource,
                                                     s.endSource - s.firstSource);
        if (!formulas_[s.formula].evaluateGathered(sources, y)) return Outcome::kRedo;
        z_[s.z] = y;
        lastZ = s.z;
        lastY = y;
        break;
      }
      case Action::kNone:
        break;
    }
  }
  for (std::size_t i = 0; i < singles_.size(); ++i) {
    const SingleEvent& e = singles_[i];
    if (e.included) singleValues_[i] = e.sign * ((e.z == lastZ ? lastY : z_[e.z]) - e.threshold);
  }
  if (nearest != nullptr) *nearest = nearestSingle();
  if (variable_) {
    value = variableZ_ == lastZ ? lastY : z_[variableZ_];
    value2 = 0.0;
    value3 = 0.0;
    return Outcome::kDone;
  }
  value = compoundValues();
  if (conditioned_) {
    value2 = compoundValue(compounds_[1]);
    value3 = compoundValue(compounds_[2]);
  } else {
    value2 = 0.0;
    value3 = 0.0;
  }
  return Outcome::kDone;
}

std::size_t SamplePlan::evaluateBlock(std::span<const double> v, std::size_t count, std::span<double> values,
                                      bool& interrupted) {
  interrupted = false;
  count = std::min({count, values.size(), nv_ == 0 ? count : v.size() / nv_});
  if (count > blockCapacity_) {
    blockCapacity_ = count;
    blockZ_.assign(blockColumns_ * blockCapacity_, 0.0);
  }
  // N: the points evaluated so far, cut back to the first that a step cannot
  // finish.
  std::size_t n = count;
  std::size_t arg = 0;
  for (const Step& s : steps_) {
    if (s.action == Action::kNone) continue;
    double* const y = blockZ_.data() + columnOf_[s.z] * blockCapacity_;
    const double* const x = v.data() + s.v;
    switch (s.action) {
      case Action::kInput:
        std::fill_n(y, n, *s.input);
        break;
      case Action::kTransform:
        // The checks of evaluate(), whose course this is.
        for (std::size_t i = 0; i < n; ++i) {
          const double xi = x[i * nv_];
          int ierr = 0;
          if (!std::isfinite(xi)) {
            n = i;
            break;
          }
          s.toZ(s.cpar, xi, y[i], ierr);
          if (ierr != 0 || !std::isfinite(y[i])) {
            n = i;
            break;
          }
        }
        break;
      case Action::kNormal: {
        const double mean = s.cpar[0];
        const double sd = s.cpar[1];
        for (std::size_t i = 0; i < n; ++i) {
          const double xi = x[i * nv_];
          y[i] = mean + sd * xi;
          if (!std::isfinite(xi) || !std::isfinite(y[i])) {
            n = i;
            break;
          }
        }
        break;
      }
      case Action::kFormula: {
        const std::span<const BlockSource> sources(blockArgs_.data() + arg, s.endSource - s.firstSource);
        arg += sources.size();
        blockArgPointers_.resize(sources.size());
        blockArgStrides_.resize(sources.size());
        for (std::size_t a = 0; a < sources.size(); ++a) {
          const bool fixed = sources[a].fixed != nullptr;
          blockArgPointers_[a] =
              fixed ? sources[a].fixed : blockZ_.data() + sources[a].column * blockCapacity_;
          blockArgStrides_[a] = fixed ? 0 : 1;
        }
        n = formulas_[s.formula].evaluateBlock(blockArgPointers_, blockArgStrides_, n,
                                               std::span<double>(y, n));
        break;
      }
      case Action::kNone:
        break;
    }
  }
  // The interrupt polled once a point that the block evaluated, as
  // evaluate() polls it; a point left to the walk is polled there.
  if (polled_) {
    for (std::size_t i = 0; i < n; ++i) {
      if (XSINTR()) {
        interrupted = true;
        n = i;
        break;
      }
    }
  }
  // The event values of every point, as evaluate() takes them.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < singles_.size(); ++k) {
      const SingleEvent& e = singles_[k];
      if (e.included) singleValues_[k] = e.sign * (sourceValue(blockSingles_[k], i) - e.threshold);
    }
    values[i] = variable_ ? sourceValue(blockVariable_, i) : compoundValues();
  }
  return n;
}

void SamplePlan::replay(std::span<double> v) {
  const bool polled = polled_;
  polled_ = false;
  double value = 0.0, value2 = 0.0, value3 = 0.0;
  evaluate(v, value, value2, value3);
  polled_ = polled;
}

void PlannedSystemFunction::prepare(std::span<const int> sequence, int nv) {
  sequence_ = sequence;
  nv_ = nv;
  lastPlanned_ = false;
  planned_ = plan_.build(sequence, nv);
  conditionPart_ = Anptrb().LCOSYS;
  if (planned_) last_.assign(static_cast<std::size_t>(std::max(nv, 0)), 0.0);
}

void PlannedSystemFunction::evaluate(int nearestWanted, std::span<double> v, int& nearest, double& value,
                                     double& value2, double& value3, int& status) {
  status = 0;
  // The plan holds the events of the part it was made for.
  const bool planFits = planned_ && Anptrb().LCOSYS == conditionPart_;
  const SamplePlan::Outcome outcome =
      planFits ? plan_.evaluate(v, value, value2, value3, nearestWanted == 1 ? &nearest : nullptr)
               : SamplePlan::Outcome::kRedo;
  lastPlanned_ = outcome == SamplePlan::Outcome::kDone;
  switch (outcome) {
    case SamplePlan::Outcome::kDone: {
      // A few coordinates: a loop rather than a call of memmove.
      const std::size_t n = std::min(v.size(), last_.size());
      for (std::size_t k = 0; k < n; ++k) last_[k] = v[k];
      break;
    }
    case SamplePlan::Outcome::kInterrupted:
      status = RUN_INTERRUPTED;
      break;
    case SamplePlan::Outcome::kFailed:
      status = 1;
      break;
    case SamplePlan::Outcome::kRedo:
      SYFCTU(nearestWanted, nv_, v, sequence_, nearest, value, value2, value3, status);
      break;
  }
}

std::size_t PlannedSystemFunction::evaluateBlock(std::span<const double> v, std::size_t count,
                                                 std::span<double> values, bool& interrupted) {
  interrupted = false;
  if (!blockwise() || Anptrb().LCOSYS != conditionPart_) return 0;
  return plan_.evaluateBlock(v, count, values, interrupted);
}

void PlannedSystemFunction::tookBlockPoint(std::span<const double> v) {
  const std::size_t n = std::min(v.size(), last_.size());
  std::copy_n(v.begin(), n, last_.begin());
  lastPlanned_ = true;
}

void PlannedSystemFunction::replayLast() {
  if (lastPlanned_) plan_.replay(last_);
}

void PlannedSystemFunction::settle() {
  if (!lastPlanned_) return;
  lastPlanned_ = false;
  int nearest = 0;
  double value = 0.0, value2 = 0.0, value3 = 0.0;
  int status = 0;
  SYFCTU(0, nv_, last_, sequence_, nearest, value, value2, value3, status);
}

}  // namespace kestra
