// The values of a context at a point.
#include "analysis/evaluation/context_evaluation.hpp"

#include <algorithm>
#include <string>

#include "base/run_progress.hpp"
#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/evaluation/first_passage_probability.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/system_probability.hpp"
#include "analysis/evaluation/time_derivative_values.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "analysis/evaluation/variable_transforms.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

constexpr int kContextNameWidth = 12;

// Mode ranges: below 10 one flag for all, 10-19 one flag per sequence
// position, 20-29 one flag per Z coordinate, 30 and above no transformation.
int modeRange(int mode) { return mode < 10 ? 0 : mode < 20 ? 1 : mode < 30 ? 2 : 3; }

template <typename T>
std::span<T> from(std::span<T> s, std::size_t i) {
  return i < s.size() ? s.subspan(i) : std::span<T>{};
}

template <typename T>
std::span<T> elementOrEmpty(std::span<T> s, std::size_t i) {
  return i < s.size() ? s.subspan(i, 1) : std::span<T>{};
}

// The flags of variable X at sequence position K (1-based) by the mode's range,
// and the transformation mode to use with them.
template <typename T>
std::span<T> flagsOf(std::span<T> flags, int range, int k, std::size_t zpos, int& tmode) {
  tmode = range == 2 ? 2 : 1;
  if (range == 0) return elementOrEmpty(flags, 0);
  if (range == 1) return elementOrEmpty(flags, static_cast<std::size_t>(k - 1));
  return from(flags, zpos);
}

// The step of variable X's kind in the walker's table. STATUS as the step
// gives it; OUTOFSPACE true when a function variable ran out of work space.
void kindStep(SequenceWalker walker, int mode, int k, int x, std::span<const int> flags,
              std::span<int> writable, int xarg, std::span<double> v, std::span<double> z, int mean,
              int& status, bool& outOfSpace) {
  const int zi = GTVZIX(x, 1);
  const int vi = GTVVIX(x, 1);
  const std::size_t zpos = static_cast<std::size_t>(zi - 1);
  const std::size_t vpos = vi >= 1 ? static_cast<std::size_t>(vi - 1) : 0;
  std::span<double> vv = from(v, vpos);
  std::span<double> zz = z.subspan(zpos);
  const bool global = walker == SequenceWalker::Global;
  const int kind = GTVTYP(x);
  auto transform = [&] {
    const int range = modeRange(mode);
    if (range == 3) return;
    int tmode = 1;
    if (walker == SequenceWalker::Deterministic) {
      std::span<int> f = flagsOf(writable, range, k, zpos, tmode);
      DTVAON(tmode, f, x, vv, zz, status, mean);
    } else {
      std::span<const int> f = flagsOf(flags, range, k, zpos, tmode);
      if (global)
        GBVZVA(tmode, f, x, vv, zz, status);
      else
        VZVAON(tmode, f, x, vv, zz, status);
    }
  };
  switch (kind) {
    case VARKIND::CONSTANT:
      GTVIN1(x, zz[0]);
      break;
    case VARKIND::TIME:
      if (!global) GTVIN1(x, zz[0]);
      break;
    case VARKIND::DISTRIBUTION:
    case VARKIND::GENERATED:
      transform();
      break;
    case VARKIND::STD_NORMAL:
      if (global) transform();
      break;
    case VARKIND::FUNCTION: {
      const int dim = GTVDIM(x);
      // The list of the variable's components lives for this one evaluation.
      const ScopedIntegerMark scratch(walker == SequenceWalker::Global          ? "GBVAVZ 2"
                                      : walker == SequenceWalker::Deterministic ? "DTVZSQ 2"
                                                                                : "VAVZSQ 2");
      int plist = 0;
      if (!IVEC(dim, plist,
                walker == SequenceWalker::Global          ? "GBVAVZ 1"
                : walker == SequenceWalker::Deterministic ? "DTVZSQ 1"
                                                          : "VAVZSQ 1")) {
        status = 2;
        outOfSpace = true;
        return;
      }
      for (int c = 1; c <= dim; ++c) IW(plist + c - 1) = c;
      FUVAEV(x, zi, IWS(plist, dim), z, status);
      outOfSpace = status == RUN_NO_SPACE;
      break;
    }
    case VARKIND::PROBABILITY:
    case VARKIND::RELIND:
      if (global) FSSYPR(GTVSUB(x), 1, false, {}, zz.subspan(0, 1), status);
      break;
    case VARKIND::ZDOT:
      if (!global) TMZDOT(x, xarg, v, z, status);
      break;
    case VARKIND::GDOT:
      if (!global) TYGDOT(x, xarg, v, z, status);
      break;
    case VARKIND::COMBINED_DOT:
      if (!global) TMGZDT(x, z);
      break;
    case VARKIND::CROSSING_RELIND:
      if (global) CRPROB(3, 1, false, {}, zz.subspan(0, 1), status);
      break;
    case VARKIND::WEN_CHEN:
      if (global) GBSUM2(x, zz[0]);
      break;
    default:
      break;
  }
}

}  // namespace

SequencePositions::SequencePositions(std::span<const int> sequence) : sequence_(sequence) {
  const int largest = sequence.empty() ? 0 : *std::ranges::max_element(sequence);
  if (sequence.empty() || *std::ranges::min_element(sequence) < 1) return;
  at_.assign(static_cast<std::size_t>(largest) + 1, 0);
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    int& at = at_[static_cast<std::size_t>(sequence[i])];
    if (at != 0) {
      at_.clear();
      return;
    }
    at = static_cast<int>(i) + 1;
  }
}

int SequencePositions::in(std::span<const int> part, int variable) const {
  if (variable < 1 || static_cast<std::size_t>(variable) >= at_.size()) return 0;
  const int whole = at_[static_cast<std::size_t>(variable)];
  if (whole == 0 || part.data() < sequence_.data() ||
      part.data() + part.size() > sequence_.data() + sequence_.size())
    return 0;
  const int at = whole - static_cast<int>(part.data() - sequence_.data());
  return at >= 1 && at <= static_cast<int>(part.size()) ? at : 0;
}

void walkSequence(SequenceWalker walker, int mode, std::span<const int> sequence, std::span<const int> flags,
                  std::span<int> writable, int xarg, std::span<double> v, std::span<double> z, int& status,
                  int mean, const SequencePositions* positions) {
  const std::string_view endLabel = walker == SequenceWalker::Global          ? "GBVAVZ END"
                                    : walker == SequenceWalker::Deterministic ? "DTVZSQ END"
                                                                              : "VAVZSQ END";
  if (walker != SequenceWalker::Deterministic) status = 0;
  const ScopedIntegerMark mark(endLabel);
  const bool even = mode % 2 == 0;
  const int count = static_cast<int>(sequence.size());
  int last = 0;  // entries of the first variable's dependants list (itself first)
  int list = 0;
  if (count > 0) {
    last = GTVNSC(sequence[0]) + 1;
    list = GTVSCP(sequence[0]);
  }
  int p = 1;
  auto finish = [&](int st) { status = st; };
  const bool jumps = even && positions != nullptr && positions->usable();
  for (int k = 1; k <= count; ++k) {
    if (XSINTR()) return finish(11);
    // The dependants-list entry of the variable at position k (0: not known
    // yet, or not a dependant).
    int found = 0;
    if (jumps && p <= last && list > 0) {
      // The next position that holds one of the dependants still to come:
      // the positions before it hold none of them. Its first entry in the
      // list is the one the even walk below would search for.
      int next = 0;
      for (int i = p; i <= last; ++i) {
        const int at = positions->in(sequence, IW(list + i - 1));
        if (at >= k && (next == 0 || at < next)) {
          next = at;
          found = i;
        }
      }
      if (next == 0) break;
      k = next;
    }
    const int x = sequence[static_cast<std::size_t>(k - 1)];
    if (even) {
      if (p > last || list <= 0) break;
      for (int i = p; i <= last && found == 0; ++i)
        if (IW(list + i - 1) == x) found = i;
      if (found == 0) continue;
      p = found + 1;
    }
    int st = 0;
    if (walker == SequenceWalker::Global)
      GBREFU(x, z, st);
    else
      VAREFU(x, z, st);
    bool outOfSpace = false;
    const int zi = GTVZIX(x, 1);
    // A variable without a place in the context's Z vector cannot be
    // evaluated into it.
    const bool placed = zi >= 1 && static_cast<std::size_t>(zi - 1 + GTVDIM(x)) <= z.size();
    if (st == 0 && placed) kindStep(walker, mode, k, x, flags, writable, xarg, v, z, mean, st, outOfSpace);
    if (outOfSpace) return finish(2);
    if (st > 0 || !placed) {
      if (walker == SequenceWalker::Global) PTVPRT(1, 0, k, sequence);
      if (walker == SequenceWalker::Main) PTVPRT(2, 0, k, sequence);
      return finish(1);
    }
  }
  if (XSINTR()) return finish(11);
  if (walker != SequenceWalker::Deterministic) countRunEvaluation();
  // Read at every point: the name is looked up once.
  static const int dbgpnt = integerOptionIndex("DBGPNT");
  if (walker != SequenceWalker::Deterministic && AnoptsIntegers()[static_cast<std::size_t>(dbgpnt)] == -1)
    PTVPRT(walker == SequenceWalker::Global ? 1 : 2, 0, 0, sequence);
  finish(walker == SequenceWalker::Deterministic ? status : 0);
}

void GBVAVZ(int mode, std::span<const int> sequence, std::span<const int> flags, std::span<double> v,
            std::span<double> z, int& status) {
  walkSequence(SequenceWalker::Global, mode, sequence, flags, {}, 0, v, z, status, 0);
}

void DTVZSQ(int mode, std::span<const int> sequence, std::span<int> flags, int x, std::span<double> v,
            std::span<double> z, int& status, int mean) {
  walkSequence(SequenceWalker::Deterministic, mode, sequence, flags, flags, x, v, z, status, mean);
}

void SYVZEV(int x, std::span<double> v, std::span<const int> sequence, int& status) {
  const int nz = GTCXNZ(2, 0);
  static constexpr int kFromV[1] = {1};
  std::span<double> z = nz > 0 ? RWS(GTCXZO(2, 0), nz) : std::span<double>{};
  int st = 0;
  walkSequence(SequenceWalker::Main, 1, sequence, kFromV, {}, x, v, z, st, 0);
  status = st == 1 || st == RUN_NO_SPACE || st == RUN_INTERRUPTED ? st : 0;
}

int GTCXVO(int c, int n) {
  const ANPTRB& pb = Anptrb();
  int j = 0;
  if (c >= 1 && c <= 3) j = c;
  if (c == 4 && n >= 1 && n <= GTNGDS()) j = 3 + n;
  const int start = j > 0 && pb.PVSPAC > 0 ? IW(pb.PVSPAC + 2 * (j - 1) + 1) : 0;
  return pb.PVVECT - 1 + (j > 0 ? start - 1 : 0);
}

void GBSUM2(int n, double& z) { z = GTVINV(n, 1) + GTVINV(n, 2); }

void PTVLIN(int severity, int& counter, std::string_view line) {
  if (counter == -1) {
    MSGUSE(severity);
    counter = 0;
    return;
  }
  ++counter;
  MSGPUT(line);
  if (counter >= MSG_MAX_LINES) {
    MSGUSE(severity);
    counter = 0;
  }
}

namespace {

// One printed value: Fortran 1PD12.4 of the real-work-area value at P, blank
// when P lies outside the area.
std::string pointValue(int p) { return RwInside(p, 1) ? fortranD(RW(p), 12, 4, 1) : std::string(12, ' '); }

}  // namespace

void PTVPRT(int c, int n, int failing, std::span<const int> sequence) {
  const int vo = GTCXVO(c, n);
  const int zo = GTCXZO(c, n);
  if (sequence.empty()) {
    const int count = GTCXNR(2, 0);
    const int seq = GTCXSQ(2, 0);
    if (count > 0 && seq > 0) sequence = IWS(seq, count);
  }
  const int s = static_cast<int>(sequence.size());
  int counter = 0;
  const bool toMessages = failing >= 1;
  auto put = [&](std::string line) {
    if (line.size() > 79) line.resize(79);
    if (toMessages) {
      PTVLIN(0, counter, line);
    } else {
      DBGLIN(line);
    }
  };
  put("------------ Begin Point Value ------------");
  put("");
  if (c == 1) put("Variables at top level in nested analysis");
  if (c == 4) put("Generated distribution " + variableNameField(GTPGD1(n), kContextNameWidth));
  for (int i = 1; i <= s; ++i) {
    if (i == failing) break;
    const int x = sequence[static_cast<std::size_t>(i - 1)];
    const int dim = GTVDIM(x);
    const int kind = GTVTYP(x);
    const bool random = kind == VARKIND::DISTRIBUTION || kind == VARKIND::GENERATED;
    const bool joint = GTVREF(x) == kJointDistribution;
    for (int k = 1; k <= dim; ++k) {
      std::string line(kContextNameWidth, ' ');
      if (k == 1 && !joint) line = variableNameField(x, kContextNameWidth);
      if (joint) line = variableNameField(GTVLNK(x, k), kContextNameWidth);
      line += " Z=" + pointValue(zo + GTVZIX(x, k) - 1);
      if (random) line += "   U=" + pointValue(vo + GTVVIX(x, k));
      put(std::string(trimBlanks(line)));
    }
  }
  if (toMessages && s >= failing)
    put("Variable causing error: " +
        std::string(trimBlanks(
            variableNameField(sequence[static_cast<std::size_t>(failing - 1)], kContextNameWidth))));
  put("");
  put("------------  End Point Value  ------------");
  if (toMessages && counter > 0) {
    counter = -1;
    PTVLIN(0, counter, "");
  }
}

}  // namespace kestra
