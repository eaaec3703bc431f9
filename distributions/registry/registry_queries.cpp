// The queries through which every module reads the distribution registry:
// numbers by name, names and descriptions by number, the accepted and
// computation sequences of a distribution, the parameters, bounds and
// attached constraints of an input sequence, the element layout of the
// variable-length sequences, distribution classes and name lists for dialogs.
//
// Each query validates the number it is given against the kind's counter; an
// illegal number is reported by key with the query's name at severity 5 and
// answered with status 1.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/registry/registry_store.hpp"

namespace kestra {

namespace {

using disreg::isCons;
using disreg::isDist;
using disreg::isParam;
using disreg::isSeq;

using kinds::idx;

// The registry comparison of names: the first 12 characters, trailing blanks
// dropped, letters in upper case.
std::string nameKey(std::string_view name) {
  std::string key(trimBlanks(name.substr(0, std::min(name.size(), idx(DIS_NAME_WIDTH)))));
  for (char& ch : key) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return key;
}

// The comparison key of registry name N. Numbers are looked up by name many
// times a command (every dialog fill and creation names its distribution and
// input sequence), so each entry's key is kept with the name it was made
// from and made again only when that name has changed.
const std::string& entryKey(int n) {
  struct Keys {
    std::array<std::string, DIS_LAST_CONS + 1> from;
    std::array<std::string, DIS_LAST_CONS + 1> key;
  };
  static Keys keys;
  const std::string& name = disreg::registry().name[idx(n)];
  std::string& from = keys.from[idx(n)];
  if (from != name) {
    from = name;
    keys.key[idx(n)] = nameKey(name);
  }
  return keys.key[idx(n)];
}

// Copies up to `count` values of `from` into `to`, never beyond `to`.
template <typename T, std::size_t N>
void copyOut(const std::array<T, N>& from, int count, std::span<T> to) {
  const std::size_t n = std::min({idx(std::max(count, 0)), N, to.size()});
  std::copy_n(from.begin(), n, to.begin());
}

bool isMatrixSeq(int inseq) {
  return inseq != 0 && (inseq == DISSEQ.CorStDMean || inseq == DISSEQ.CovarMean || inseq == DISSEQ.CholMean);
}

// The dimension n whose matrix sequences hold n + n(n+1)/2 values, from a count.
int dimensionFromCount(int count) {
  if (count <= 0) return 0;
  return static_cast<int>(std::sqrt(2.0 * count + 2.25) - 1.5);
}

// Row and column (1-based, i <= j or i < j) of the k-th element (1-based) of
// an upper triangle of order n walked row by row; `diagonal` includes (i,i).
void triangleElement(int n, int k, bool diagonal, int& row, int& col) {
  int remaining = k;
  for (int i = 1; i <= n; ++i) {
    const int inRow = diagonal ? n - i + 1 : n - i;
    if (remaining <= inRow) {
      row = i;
      col = (diagonal ? i : i + 1) + remaining - 1;
      return;
    }
    remaining -= inRow;
  }
  row = 0;
  col = 0;
}

// Row and column (1-based, i <= j) of the k-th element (1-based) of an upper
// triangle packed column by column (column j holds rows 1 to j), the layout
// in which the Cholesky factor of Chol-Mean is given and computed.
void columnElement(int k, int& row, int& col) {
  int j = 1;
  int remaining = k;
  while (remaining > j) {
    remaining -= j;
    ++j;
  }
  row = remaining;
  col = j;
}

// Whether a query's number is of the kind it takes; an illegal number is
// reported by key with the query's name and answered with status 1.
bool legal(bool known, const char* key, int number, const char* routine, int& status) {
  if (known) return true;
  reportIllegalNumber(key, number, routine);
  status = 1;
  return false;
}

std::string fitted(const std::string& name, int width) {
  if (width <= 0) return name;
  std::string out = name.substr(0, std::min(name.size(), idx(width)));
  out.resize(idx(width), ' ');
  return out;
}

}  // namespace

void DISNUM(std::string_view category, std::string_view name, int& number, int& status) {
  number = 0;
  status = 1;
  int first = 0;
  int next = 0;
  const std::string_view cat = trimBlanks(category);
  const disreg::DISREG& reg = disreg::registry();
  if (cat == "DISTRB") {
    first = DIS_FIRST_DIST;
    next = reg.nextDist;
  } else if (cat == "INPSEQ") {
    first = DIS_FIRST_INSEQ;
    next = reg.nextSeq;
  } else if (cat == "PARAM") {
    first = DIS_FIRST_PARAM;
    next = reg.nextParam;
  } else {
    return;
  }
  const std::string key = nameKey(name);
  for (int n = first; n < next; ++n) {
    if (entryKey(n) == key) {
      number = n;
      status = 0;
      return;
    }
  }
}

void DISNAM(int number, std::string& name, int& status) {
  if (isDist(number) || isSeq(number) || isParam(number)) {
    name = disreg::registry().name[idx(number)];
    status = 0;
  } else {
    name.clear();
    status = 1;
  }
}

void DISDES(int number, std::string& description, int& status) {
  if (isDist(number) || isSeq(number) || isParam(number) || isCons(number)) {
    description = disreg::registry().description[idx(number)];
    status = 0;
  } else {
    description.clear();
    status = 1;
  }
}

void DISDIM(int idist, int& dimension, int& status) {
  if (!legal(isDist(idist), "IllDistNum", idist, "DISDIM", status)) return;
  dimension = disreg::dist(idist).dimension;
  status = 0;
}

void DISIQ(int idist, int& count, std::span<int> seqs, int& status) {
  if (!legal(isDist(idist), "IllDistNum", idist, "DISIQ", status)) return;
  const disreg::DistEntry& e = disreg::dist(idist);
  count = e.nseq;
  copyOut(e.seqs, e.nseq, seqs);
  status = 0;
}

void DISIQC(int idist, int& compSeq, int& status) {
  if (!legal(isDist(idist), "IllDistNum", idist, "DISIQC", status)) return;
  compSeq = disreg::dist(idist).compSeq;
  status = 0;
}

void DISPM(int inseq, int& count, std::span<int> params, int& status) {
  if (!legal(isSeq(inseq), "IllInpSeqNum", inseq, "DISPM", status)) return;
  const disreg::SeqEntry& e = disreg::seq(inseq);
  count = e.count;
  copyOut(e.params, e.count, params);
  status = 0;
}

void DISNPM(int inseq, int dimension, int& count, int& status) {
  if (!legal(isSeq(inseq), "IllInpSeqNum", inseq, "DISNPM", status)) return;
  if (isMatrixSeq(inseq)) {
    count = dimension + dimension * (dimension + 1) / 2;
  } else if (inseq == DISSEQ.SplineC1D) {
    count = 4 * count + 9;
  } else {
    count = disreg::seq(inseq).count;
  }
  status = 0;
}

int DISPPS(int inseq, int param, int& status) {
  int count = 0;
  int list[MDISPM] = {};
  DISPM(inseq, count, list, status);
  if (status != 0) return 0;
  for (int i = 0; i < count; ++i) {
    if (list[i] == param) return i + 1;
  }
  return 0;
}

void DISCPM(int icon, int& count, std::span<int> params, int& status) {
  if (!legal(isCons(icon), "IllConNum", icon, "DISCPM", status)) return;
  const disreg::ConsEntry& e = disreg::cons(icon);
  count = e.count;
  copyOut(e.params, e.count, params);
  status = 0;
}

void DISCIQ(int inseq, int& count, std::span<int> cons, int& status) {
  if (!legal(isSeq(inseq), "IllInpSeqNum", inseq, "DISCIQ", status)) return;
  const disreg::SeqEntry& e = disreg::seq(inseq);
  count = e.ncons;
  copyOut(e.cons, e.ncons, cons);
  status = 0;
}

void DISCDI(int icon, int& count, std::span<int> dists, int& status) {
  if (!legal(isCons(icon), "IllConNum", icon, "DISCDI", status)) return;
  const disreg::ConsEntry& e = disreg::cons(icon);
  count = e.nres;
  copyOut(e.restrictions, e.nres, dists);
  status = 0;
}

void DISCOP(int inseq, int k, int& count, std::span<int> positions, int& status) {
  if (!legal(isSeq(inseq), "IllInpSeqNum", inseq, "DISCOP", status)) return;
  const disreg::SeqEntry& e = disreg::seq(inseq);
  if (e.ncons == 0) {
    count = 0;
    status = 0;
    return;
  }
  if (k < 1 || k > e.ncons) {
    MSGPUT("Illegal value for INSCON in DISCOP, must be <=:$$$$$$$$$");
    MSGFLDINT(e.ncons);
    MSGUSE(5);
    status = 2;
    return;
  }
  const int icon = e.cons[idx(k - 1)];
  count = disreg::cons(icon).count;
  copyOut(e.positions[idx(k - 1)], count, positions);
  status = 0;
}

void DISBPM(std::span<const int> params, std::span<int> kinds, std::span<double> lower,
            std::span<int> lowerOps, std::span<double> upper, std::span<int> upperOps, int& status) {
  status = 0;
  const std::size_t m =
      std::min({params.size(), kinds.size(), lower.size(), lowerOps.size(), upper.size(), upperOps.size()});
  for (std::size_t i = 0; i < m; ++i) {
    const int p = params[i];
    if (!legal(isParam(p), "IllParamNum", p, "DISBPM", status)) return;
    const disreg::ParamEntry& e = disreg::param(p);
    kinds[i] = e.kind;
    lower[i] = e.lower;
    lowerOps[i] = e.lowerOp;
    upper[i] = e.upper;
    upperOps[i] = e.upperOp;
  }
}

void DISFOX(std::span<const int> cons, std::span<int> functions, std::span<int> ops, std::span<int> argFlags,
            int& status) {
  status = 0;
  const std::size_t m = std::min({cons.size(), functions.size(), ops.size(), argFlags.size()});
  for (std::size_t i = 0; i < m; ++i) {
    const int c = cons[i];
    if (!legal(isCons(c), "IllConNum", c, "DISFOX", status)) return;
    const disreg::ConsEntry& e = disreg::cons(c);
    functions[i] = e.function;
    ops[i] = e.op;
    argFlags[i] = e.argFlag;
  }
}

bool DISCLS(int idist, std::string_view className) {
  if (idist == 0) return false;
  const DisDistributionNumbers& d = DISDST;
  const std::string_view cls = trimBlanks(className);
  auto among = [idist](std::initializer_list<int> members) {
    return std::find(members.begin(), members.end(), idist) != members.end();
  };
  if (cls == "STD KNOWN") {
    return among({d.ChiSquare, d.Exponential, d.Maxwell, d.OnesiNormal, d.Rayleigh});
  }
  if (cls == "LOWER") {
    return among({d.Beta, d.ChiSquare, d.Exponential, d.Gamma, d.GenGamma, d.GenPareto, d.Lognormal,
                  d.Maxwell, d.OnesiNormal, d.Rayleigh, d.TruncNormal, d.Uniform, d.Weibull, d.Triangle,
                  d.InvGauss, d.Spline1Dim, d.Burr});
  }
  if (cls == "UPPER") return among({d.Beta, d.TruncNormal, d.Uniform, d.Triangle, d.Spline1Dim});
  if (cls == "DISCRETE") return among({d.Binomial, d.Poisson});
  return false;
}

void DISENM(int inseq, int dimension, int k, std::string& name) {
  name.clear();
  if (!isSeq(inseq)) {
    int count = 0;
    int status = 0;
    int list[MDISPM] = {};
    DISPM(inseq, count, list, status);  // reports the illegal number
    return;
  }
  const int n = dimension;
  if (isMatrixSeq(inseq)) {
    if (n <= 0 || k < 1) return;
    // The triangle of a large dimension holds more elements than an int counts.
    const long long nn = n;
    const long long ntri = inseq == DISSEQ.CorStDMean ? nn * (nn - 1) / 2 : nn * (nn + 1) / 2;
    if (inseq == DISSEQ.CorStDMean) {
      if (k <= ntri) {
        int i = 0;
        int j = 0;
        triangleElement(n, k, false, i, j);
        name = "Corr-" + std::to_string(i) + "-" + std::to_string(j);
      } else if (k <= ntri + nn) {
        name = "StDev-" + std::to_string(k - ntri);
      } else if (k <= ntri + 2 * nn) {
        name = "Mean-" + std::to_string(k - ntri - nn);
      }
      return;
    }
    const char* prefix = inseq == DISSEQ.CovarMean ? "Covar-" : "Chol-";
    if (k <= ntri) {
      int i = 0;
      int j = 0;
      if (inseq == DISSEQ.CovarMean)
        triangleElement(n, k, true, i, j);
      else
        columnElement(k, i, j);
      name = prefix + std::to_string(i) + "-" + std::to_string(j);
    } else if (k <= ntri + nn) {
      name = "Mean-" + std::to_string(k - ntri);
    }
    return;
  }
  const disreg::SeqEntry& e = disreg::seq(inseq);
  if (e.count <= 0 || k < 1 || k > e.count) return;
  int status = 0;
  DISNAM(e.params[idx(k - 1)], name, status);
}

void DISLST(int selection, int width, std::span<std::string> names, int& count, int& overflow) {
  count = 0;
  overflow = 0;
  const int capacity = static_cast<int>(names.size());
  auto add = [&](const std::string& name) {
    if (count < capacity) {
      names[idx(count)] = fitted(name, width);
      ++count;
    } else {
      ++overflow;
    }
  };
  // The names of a list of registry numbers, up to the first that has none.
  auto addNamed = [&](std::span<const int> numbers) {
    for (const int number : numbers) {
      std::string name;
      int status = 0;
      DISNAM(number, name, status);
      if (status != 0) return;
      add(name);
    }
  };
  const disreg::DISREG& reg = disreg::registry();
  if (selection == -2 || selection == -1) {
    for (int n = DIS_FIRST_DIST; n < reg.nextDist; ++n) {
      if (selection == -1 && disreg::dist(n).dimension != 1) continue;
      add(reg.name[idx(n)]);
    }
    return;
  }
  if (isDist(selection)) {
    int nseq = 0;
    int seqs[MDISIQ] = {};
    int status = 0;
    DISIQ(selection, nseq, seqs, status);
    if (status != 0) return;
    addNamed(std::span<const int>(seqs, idx(nseq)));
    return;
  }
  if (isSeq(selection)) {
    if (isMatrixSeq(selection)) {
      const int n = dimensionFromCount(capacity);
      const int total = n + n * (n + 1) / 2;
      for (int k = 1; k <= total; ++k) {
        std::string name;
        DISENM(selection, n, k, name);
        add(name);
      }
      return;
    }
    int np = 0;
    int list[MDISPM] = {};
    int status = 0;
    DISPM(selection, np, list, status);
    // A sequence of variable length (a spline's) gives a negative count and
    // has no fixed parameter names to list.
    if (status != 0 || np <= 0) return;
    addNamed(std::span<const int>(list, idx(std::min(np, MDISPM))));
    return;
  }
  if (isCons(selection)) {
    int np = 0;
    int list[MDISCP] = {};
    int status = 0;
    DISCPM(selection, np, list, status);
    if (status != 0) return;
    addNamed(std::span<const int>(list, idx(np)));
    return;
  }
  overflow = -1;
}

}  // namespace kestra
