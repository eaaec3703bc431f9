// The system function at the points of a sampling run (SYFCTU with no
// nearest event) made ready once for the run: the walk of the system
// context's sequence, the single and compound event values read from the
// working model before the first point, so that a point costs the
// transformations, the formulas and the event values and nothing else. The
// routines are those the walk calls (DISVTZ for a variable's V to Z, the
// arithmetic of compiled formulas), so every value is the one SYFCTU gives.
//
// A model the plan does not cover is left to SYFCTU: generated and joint
// distributions, function variables other than formulas of operators, the
// time-derivative variables, and point debugging. A point where a silent step (a formula, a
// transformation called directly) cannot finish is also left to SYFCTU,
// which evaluates it afresh and reports as always; a failure of the
// library's own checked routines (DISPAR, DISVTZ) is reported by them and by
// the plan as the walk reports it.
#pragma once

#include <span>
#include <vector>

#include "distributions/distribution_table.hpp"
#include "functions/formulas/formula_evaluation.hpp"

namespace kestra {

class SamplePlan {
 public:
  enum class Outcome {
    kDone,         // the values are set
    kInterrupted,  // the user interrupted the walk (SYFCTU's status 11)
    kRedo,         // evaluate this point with SYFCTU
    kFailed,       // a step failed and was reported as the walk reports it (SYFCTU's status 1)
  };

  // Reads the run's working model for points of NV standard normal
  // coordinates along SEQUENCE (the system context's). False when the plan
  // does not cover the model; evaluate() must then not be called.
  bool build(std::span<const int> sequence, int nv);

  // The system function at the V point V (NV coordinates): VALUE the analysed
  // event's value (in an analysis of a variable, the variable's), VALUE2 and
  // VALUE3 those of the conditioned event and its condition in a conditioned
  // analysis (else 0), and, when NEAREST is given, the single event nearest
  // its limit, as SYFCTU gives them. The Z values and the function
  // variables' input values of the working model are left as SYFCTU leaves
  // them; the event value blocks are not written.
  Outcome evaluate(std::span<double> v, double& value, double& value2, double& value3,
                   int* nearest = nullptr);

  // True when evaluateBlock covers the model: an analysis that is not
  // conditioned, every step an input value that follows no other variable, a
  // normal, a transformation by its distribution's own routine with fixed
  // parameters, or a formula.
  bool blockwise() const { return blockwise_; }
  // The analysed values (evaluate()'s VALUE; VALUE2 and VALUE3 are 0 here) of
  // COUNT points whose coordinates V holds one point after another (NV each),
  // each step taken over the whole block before the next: the number of
  // leading points evaluated, which stops before the first point that
  // evaluate() would leave to the walk (kRedo) or at which the user's
  // interrupt is met (INTERRUPTED then set; the interrupt is polled once for
  // each point evaluated, as evaluate() polls it). The values are
  // evaluate()'s to the bit; nothing of the working model is written.
  std::size_t evaluateBlock(std::span<const double> v, std::size_t count, std::span<double> values,
                            bool& interrupted);
  // The working model as evaluate() leaves it at the point V that a block
  // gave, without a poll of the interrupt.
  void replay(std::span<double> v);

 private:
  // kNormal: a normal variable's V to Z (NORVTZ's mean + sd * v), made
  // here where DISVTZ would only check and pass on to it.
  enum class Action { kNone, kInput, kTransform, kNormal, kFormula };
  // An input value of a variable refreshed from the Z value of the variable
  // it refers to. The work area does not move, so its elements are held by
  // address (their positions checked when the plan is built).
  struct InputCopy {
    double* input = nullptr;
    const double* z = nullptr;
  };
  struct Step {
    Action action = Action::kNone;
    std::size_t firstCopy = 0;  // the step's input copies: [firstCopy, endCopy)
    std::size_t endCopy = 0;
    std::size_t z = 0;  // 0-based index of the first Z coordinate
    std::size_t v = 0;  // 0-based index of the first V coordinate
    std::size_t dim = 1;
    const double* input = nullptr;  // kInput: input value 1
    // kTransform: the distribution number and its arrays in the work areas;
    // for a one-dimensional distribution whose parameters passed the
    // library's check, its V-to-Z routine, called directly. RECOMPUTE: the
    // parameters follow other variables and are computed at every point
    // from the input values of INSEQ.
    int dist = 0;
    ConversionRoutine* toZ = nullptr;
    bool recompute = false;
    int inseq = 0;
    std::span<const double> inputs;
    std::span<double> cpar;
    std::span<int> iatr;
    std::span<double> ratr;
    // kFormula: the prepared formula and the function variable's input values;
    // where the formula reads them: [firstSource, endSource) of sources_, the
    // Z value an input is refreshed from rather than the input value that the
    // refresh has just written (the same number, one memory round trip less
    // on the way to the value).
    std::size_t formula = 0;
    std::span<const double> args;
    std::size_t firstSource = 0;
    std::size_t endSource = 0;
  };
  // A single event: sign * (z - threshold); not evaluated when excluded.
  struct SingleEvent {
    bool included = false;
    std::size_t z = 0;
    double sign = 1.0;
    double threshold = 0.0;
  };
  // A compound event: its type and members (kind 1 a single event, else a
  // compound one; 0-based numbers).
  struct CompoundEvent {
    int type = 0;
    std::size_t firstMember = 0;
    std::size_t endMember = 0;
  };
  struct Member {
    bool single = true;
    std::size_t number = 0;
  };

  static ConversionRoutine* directConversion(const Step& s);
  bool buildEvents();
  double compoundValue(const CompoundEvent& c) const;
  double compoundValues();
  int nearestSingle() const;

  Outcome walkFailure(std::size_t k) const;
  bool buildBlockwise();

  // A value that a step or an event reads in a block: the block column of a Z
  // value written by an earlier step, or a number that stays the same during
  // the run (an input value, a Z value that no step writes).
  struct BlockSource {
    std::size_t column = 0;
    const double* fixed = nullptr;
  };
  bool blockSource(const double* address, std::size_t before, BlockSource& source) const;
  // The value of SOURCE at point I of the block.
  double sourceValue(const BlockSource& source, std::size_t i) const {
    return source.fixed != nullptr ? *source.fixed : blockZ_[source.column * blockCapacity_ + i];
  }

  std::span<double> z_;
  std::vector<int> sequence_;
  bool warningFails_ = false;  // a distribution warning fails the point (CALMTD 1, 2)
  bool polled_ = false;        // an interrupt poll is installed: polled once a point
  std::vector<Step> steps_;
  std::vector<InputCopy> copies_;
  std::vector<PreparedFormula> formulas_;
  std::vector<const double*> sources_;
  std::vector<SingleEvent> singles_;
  std::vector<CompoundEvent> compounds_;
  std::vector<Member> members_;
  std::vector<std::size_t> order_;  // compound events evaluated, in order
  std::vector<double> singleValues_;
  std::vector<double> compoundValues_;
  bool freshBlock_ = false;  // clear the compound values at every point
  std::size_t output_ = 0;   // the compound value that is the analysed event's
  bool conditioned_ = false;
  bool onlyCondition_ = false;  // only the condition's single events can be nearest
  // An analysis of a variable (no compound events): its Z value is the
  // analysed value.
  bool variable_ = false;
  std::size_t variableZ_ = 0;

  // The block evaluation: the block column of every Z value a step writes
  // (kNoColumn for the others), the step that writes it, the sources of the
  // formulas' arguments (beside sources_) and of the single events (beside
  // singles_), the columns and their capacity in points.
  static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
  bool blockwise_ = false;
  std::vector<std::size_t> columnOf_;
  std::vector<std::size_t> writer_;
  std::vector<BlockSource> blockArgs_;
  std::vector<BlockSource> blockSingles_;
  BlockSource blockVariable_;
  std::size_t blockColumns_ = 0;
  std::size_t nv_ = 0;
  std::vector<double> blockZ_;
  std::size_t blockCapacity_ = 0;
  std::vector<const double*> blockArgPointers_;
  std::vector<std::size_t> blockArgStrides_;
};

// The system function of a sampling run at its points, SYFCTU along the
// system context's sequence: through a sample plan where the plan covers
// the model and the point, else through the walk. Values, statuses and
// reports are SYFCTU's at every point.
class PlannedSystemFunction {
 public:
  // Made ready for points of NV coordinates along SEQUENCE (which must
  // outlive the object).
  void prepare(std::span<const int> sequence, int nv);
  int nv() const { return nv_; }
  // SYFCTU(NEARESTWANTED, NV, V, SEQUENCE, NEAREST, VALUE, VALUE2, VALUE3,
  // STATUS).
  void evaluate(int nearestWanted, std::span<double> v, int& nearest, double& value, double& value2,
                double& value3, int& status);
  // The walk evaluates the last point again when the plan gave it, so that
  // the working model (the event value blocks too) is left as a run of
  // SYFCTU's leaves it. Called when the run's evaluations end.
  void settle();
  // The points of a block together (SamplePlan::evaluateBlock; none when the
  // plan does not cover the model and the point).
  bool blockwise() const { return planned_ && plan_.blockwise(); }
  std::size_t evaluateBlock(std::span<const double> v, std::size_t count, std::span<double> values,
                            bool& interrupted);
  // The run took the block's point V last: settle() leaves the working model
  // as evaluating it alone would have.
  void tookBlockPoint(std::span<const double> v);
  // The working model as evaluating the point of tookBlockPoint() alone
  // leaves it, for a point evaluated alone after it.
  void replayLast();

 private:
  SamplePlan plan_;
  bool planned_ = false;
  bool conditionPart_ = false;  // the plan's part of a conditioned analysis (LCOSYS)
  std::span<const int> sequence_;
  int nv_ = 0;
  std::vector<double> last_;  // the last point, when the plan gave it
  bool lastPlanned_ = false;
};

}  // namespace kestra
