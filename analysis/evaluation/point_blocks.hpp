// Blocks of independent points: the one routine through which a method
// evaluates points that do not depend on each other (the samples of a
// simulation, the perturbed points of a finite-difference gradient), so that
// another layer may evaluate them elsewhere, concurrently, and hand the
// answers back in the block's order.
//
// A method fills a PointBlock with the inputs of its points, each of the
// block's width, and then asks for the answers in order. Without a dealer (one
// process, the default) an answer is the method's own evaluation of that
// point, made when it is asked for: the order of evaluations, their reports
// and the state they leave are those of evaluating point after point. With a
// dealer installed (parallel/, under MPI) the first answer asked for deals the
// whole block out; a point whose evaluation failed elsewhere is evaluated
// again here, by the method's own evaluation, so that the failure is reported
// and handled exactly as without a dealer.
//
// A dealer evaluates a point of a kind by the routine of that kind
// (parallel/point_kinds.hpp), which must give the answer that the method's
// own evaluation gives at the same point of the same working model.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace kestra {

// What a point's input and answer hold (the routines of parallel/point_kinds).
enum class PointKind : int {
  // The system function of a sampling run: input the V point (NV doubles);
  // answer value, value 2, value 3 of SYFCTU (nearest not wanted).
  kSystemFunction = 1,
  // A library function variable's value (GRADX1's FUNCVAL call with a blank
  // text): input the variable number, the number of coordinates NC, the
  // coordinates and the arguments; answer the NC values and NC flags.
  kLibraryValue = 2,
  // An experiment of the response-surface search of a model component
  // (rsmComponentValue): input the point (n doubles), then the component's
  // event, role and scale; answer the value.
  kComponentExperiment = 4,
  // The search along the line of a sample of axis-orthogonal simulation
  // (YINSML): input the cut set, the search method, the interval list's
  // capacity, the component the search starts from, N, NW, the search range
  // (two line parameters), then the sample's Y (NW) and X (N) and the axis
  // (N); answer the number of failure intervals and their ends, as many as
  // the answer holds.
  kAxisLine = 5,
  // The system function of a distribution run with parameter sensitivities:
  // input the V point (NV doubles); answer value, value 2, value 3 of SYFCTU
  // and, when the point counts (value 3 negative for a conditioned event),
  // the derivatives of its top value (value 2 for a conditioned event) with
  // respect to the selected parameters (DSYADP), as many as the answer holds
  // past the first three.
  kSystemSensitivities = 6,
  // A perturbed point of the u-space difference gradient of the constraints
  // of a system search (SYCNST's values of model components): input ME,
  // NCOMP, the number M of the search's component table entries, the NCOMP
  // flags of the constraints wanted, the table (M entries of order, event,
  // role, kind, aux, scale), then the point U; answer the NCOMP values.
  kSystemComponentValues = 7,
  // A perturbed point of the u-space difference gradient of a generated
  // distribution's search (the value of GCNSTR): input the distribution, the
  // search's words (number, kind, scratch place, scale, value, score), then
  // the point U; answer the value.
  kGeneratedValue = 8,
  // A point of the finite differences of a system component's curvatures
  // (curvaturePointValue): input the component, then the point of U (NU
  // doubles); answer its value.
  kCurvaturePoint = 9,
  // An experiment of the response-surface search of the global event of a
  // nested analysis (GBRSEX), or a perturbed point of its gradient by
  // differences (GBCNSTW): input the point (n doubles); answer the value of
  // the global event's limit state there.
  kGlobalExperiment = 10,
  // A direction of directional simulation of a conditioned event and its
  // opposite, searched from the search state that they start from: input and
  // answer as analysis/simulation/directional/dealt_direction.hpp lays them
  // out (what the pair adds to the probabilities of the intersection and of
  // the condition, the state it leaves, the terms of every crossing).
  kConditionedDirectionPair = 11,
  // The same of an unconditioned event (what the pair adds to its
  // probability, the radius it leaves, the terms of every crossing).
  kDirectionPair = 12,
  // The top values of a distribution run of several quantities (topValues,
  // SYVECU): input the V point (NV doubles) and the number of quantities
  // NQ; answer the NQ values, the condition's value (negative when the
  // point counts; -1 for an unconditioned event) and, when the point counts,
  // the derivatives of the NQ values with respect to the selected parameters
  // (DSYADP, npar x nq), as many as the answer holds past the first NQ + 1.
  kSystemValues = 13,
  // A point of the forward differences of a system's event with respect to
  // U (YBINCR): input NU, the length N of the list of variables, the list
  // position the walk starts from, the coordinate k raised, the increment h,
  // the list (N), the point U (NU) and the context's Z values (NZ); answer
  // the NZ values of Z with the variables of the list from that position on
  // evaluated at U + h e_k. The method reads the working model as the last
  // point leaves it: a dealer evaluates that point in the program's own
  // process, after any other point it evaluates there.
  kIncrementedValues = 14,
  // A probe of a single event's design point once the search has found it
  // (QCONF2's value of the one constraint): input the head of a point of
  // model components (componentPointHeadWords) for one constraint, then the
  // point U; answer the value.
  kDesignPointProbe = 15,
};

// Evaluates every point of INPUTS (rows of INWIDTH doubles) into OUTPUTS
// (rows of OUTWIDTH doubles) and STATUSES (0 the answer holds; else the point
// is evaluated again by the method's own evaluation). Answers 0, or 11 when
// the user interrupted before every answer came (the points not answered
// then have status 11, and the method's own evaluation meets the interrupt).
using PointDealer =
    std::function<int(PointKind kind, std::size_t inWidth, std::span<const double> inputs,
                      std::size_t outWidth, std::span<double> outputs, std::span<int> statuses)>;

// Installs the dealer; an empty function puts back evaluation in place.
void setPointDealer(PointDealer dealer);
bool pointDealerInstalled();

// Runs EVALUATE with the messages it issues held back and an error it leaves
// pending cleared (the pending error of one point would meet the next):
// true when it issued a message or left an error pending, which the point's
// own evaluation is then to show where one process shows it.
bool evaluatedWithWords(const std::function<void()>& evaluate);

// The number of the working model, counted up by every initialisation of a
// run, so that a dealer knows when the model it handed out has been replaced.
int workingModelGeneration();
void newWorkingModel();

class PointBlock {
 public:
  // The method's own evaluation of point J of the block (0-based): writes the
  // answer into output(j) and returns the status as the method's loop reads
  // it (0 success).
  using Evaluation = std::function<int(std::size_t j)>;

  // What the method reads of the working model after the block's points.
  enum class Order {
    // Nothing that a point leaves there.
    kFree,
    // The working model as evaluating point after point leaves it, the
    // point before the block's first evaluated here by the method: a point
    // evaluated here after the one before it was evaluated elsewhere has
    // that one evaluated here first (its answer kept), so that what the
    // point's failure reports of the model is what one process reports. The
    // last point is never dealt but evaluated here once: where the one
    // before it was evaluated elsewhere, without a word first, and only
    // when that fails or speaks, after the one before it.
    kPointAfterPoint,
  };

  PointBlock(PointKind kind, std::size_t inWidth, std::size_t outWidth, Evaluation own,
             Order order = Order::kFree);

  // Empties the block (a new block of the same kind).
  void clear();
  // Room for the input of one more point, filled by the caller.
  std::span<double> add();
  std::size_t size() const { return statuses_.size(); }
  std::span<const double> input(std::size_t j) const { return {inputs_.data() + j * inWidth_, inWidth_}; }
  std::span<double> output(std::size_t j) { return {outputs_.data() + j * outWidth_, outWidth_}; }
  // The status of point J with its answer in output(j): asked for in
  // ascending order of J within a block.
  int answer(std::size_t j);
  // True when a dealer evaluates the block's points (the method's own
  // evaluation then runs only for points that failed elsewhere).
  bool dealt() const { return dealt_; }
  // After the answers of a block in the order kPointAfterPoint: the last
  // point evaluated here when its answer was not asked for, its answer kept;
  // the status of that evaluation (0 when none was needed).
  int finish();

 private:
  // The method's own evaluation of point J, its answer in output(j) kept.
  int ownKeeping(std::size_t j);
  // The last point J of a block in the order kPointAfterPoint.
  int ownLast(std::size_t j);

  PointKind kind_;
  std::size_t inWidth_;
  std::size_t outWidth_;
  Evaluation own_;
  Order order_;
  bool dealt_;
  bool answered_ = false;
  std::size_t nextHere_ = 0;  // the point after the one evaluated here last
  std::vector<double> inputs_;
  std::vector<double> outputs_;
  std::vector<int> statuses_;
};

}  // namespace kestra
