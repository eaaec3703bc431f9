// The one-dimensional minimiser of the per-distribution fits, in reverse communication.
#include "distributions/fitting/fit_minimiser.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kestra {
namespace {

constexpr double kGolden = 0.3819660112501051;

// Table access by the 1-based position the algorithm counts.
double& xAt(FitMinState& s, int pos) { return s.xh[static_cast<std::size_t>(pos - 1)]; }
double& fAt(FitMinState& s, int pos) { return s.fh[static_cast<std::size_t>(pos - 1)]; }

int fail(int& ISTAT) {
  ISTAT = -1;
  return ISTAT;
}

bool closeTo(double x, double other, double tol) {
  const double d = std::abs(x - other);
  return d <= tol || 0.5 * d / (std::abs(x) + std::abs(other)) <= tol;
}

// Puts x at its place in the sorted table and makes the triple around it.
// Returns false when the side of the table it has to grow into is full.
bool insertPoint(FitMinState& s, double x) {
  const bool down = s.direction < 0;
  int pos = s.ilo;  // first position whose point lies above x (downward: at or above)
  while (pos <= s.ihi && (down ? xAt(s, pos) < x : xAt(s, pos) <= x)) ++pos;
  if (down) {
    if (s.ilo <= 1) return false;
    // Shift the part below the new point one position down.
    for (int i = s.ilo; i < pos; ++i) {
      xAt(s, i - 1) = xAt(s, i);
      fAt(s, i - 1) = fAt(s, i);
    }
    --s.ilo;
    --pos;
  } else {
    if (s.ihi >= FitMinState::kTableSize) return false;
    for (int i = s.ihi; i >= pos; --i) {
      xAt(s, i + 1) = xAt(s, i);
      fAt(s, i + 1) = fAt(s, i);
    }
    ++s.ihi;
  }
  xAt(s, pos) = x;
  fAt(s, pos) = 0.0;
  s.inew = pos;
  // The triple around the new point; at either end of the table it is the
  // new point with its two neighbours on the inner side.
  const int middle = std::clamp(pos, s.ilo + 1, s.ihi - 1);
  s.ia = middle - 1;
  s.ib = middle;
  s.ic = middle + 1;
  return true;
}

}  // namespace

void FITMNX(std::span<const double, 3> P, std::span<const double, 3> FP, int K1, int K2, bool LLOW,
            double XLOW, bool LUPP, double XUPP, double TOL, double& X) {
  const double a = P[0], b = P[1], c = P[2];
  const double fa = FP[0], fb = FP[1], fc = FP[2];
  if (std::abs((fc - fa) / ((fc + fa) / 2.0)) <= TOL) {
    X = (a + c) / 2.0;
    return;
  }
  bool hasLeft = false, hasRight = false;
  double left = 0.0, right = 0.0;
  if (fa > fb && fb < fc) {
    hasLeft = hasRight = true;
    left = a;
    right = c;
  } else if (fa > fb && fb >= fc) {
    hasLeft = true;
    left = b;
  } else if (fa <= fb && fb < fc) {
    hasRight = true;
    right = b;
  }
  if (hasLeft && hasRight) {
    // One end far higher than the other: a golden-section step into the
    // wider side's half rather than a parabola the high end dominates.
    if (100.0 * std::abs(fa) < std::abs(fc)) {
      X = b + kGolden * (c - b);
      return;
    }
    if (100.0 * std::abs(fc) < std::abs(fa)) {
      X = b - kGolden * (b - a);
      return;
    }
  }
  if (LUPP) {
    right = hasRight ? std::min(right, XUPP) : XUPP;
    hasRight = true;
  }
  if (LLOW) {
    left = hasLeft ? std::max(left, XLOW) : XLOW;
    hasLeft = true;
  }
  const double d1 = (fb - fa) / (b - a);
  const double d2 = ((fc - fa) / (c - a) - d1) / (c - b);
  if (d2 <= 0.0) {
    if (K1 < 1) {
      if (K2 > 0) X = a - (b - a) / 2.0;
    } else if (K2 < 1) {
      X = c + 2.0 * (c - b);
    } else if (K2 - K1 == 1) {
      const auto p = [&](int k) { return k == 1 ? a : (k == 2 ? b : c); };
      X = p(K1) + kGolden * (p(K2) - p(K1));
    } else {
      X = b + kGolden * (c - b);
    }
  } else {
    const double v = (a + b) / 2.0 - d1 / (2.0 * d2);
    if (K1 == 1 && K2 == 3) {
      if (std::abs(v - b) <= TOL) {
        X = b - a < c - b ? b + kGolden * std::min(c - b, 10.0 * TOL)
                          : b - kGolden * std::min(b - a, 10.0 * TOL);
      } else if (v > b + TOL) {
        if (c - v < (c - b) / 10.0) {
          X = c - kGolden * (c - b);
        } else if (v - b < (c - b) / 10.0) {
          X = b + kGolden * (c - b);
        } else {
          X = v;
        }
      } else {
        if (b - v < (b - a) / 10.0) {
          X = b - kGolden * (b - a);
        } else if (v - a < (b - a) / 10.0) {
          X = a + kGolden * (b - a);
        } else {
          X = v;
        }
      }
    } else if (K1 == 1) {
      X = v <= a + (b - a) / 10.0 ? a + kGolden * (b - a) : v;
    } else if (K1 == 2) {
      X = v <= b + (c - b) / 10.0 ? b + kGolden * (c - b) : v;
    } else if (K2 == 3) {
      X = v >= c - (c - b) / 10.0 ? c - kGolden * (c - b) : v;
    } else if (K2 == 2) {
      X = a - 2.0 * (c - a);
    } else {
      X = v;
    }
  }
  if (hasLeft && X <= left) X = left + kGolden * (a - left);
  if (hasRight && X >= right) X = right - kGolden * (right - c);
  if (hasLeft && hasRight) {
    if (right - X > 10.0 * (X - left)) {
      X = right - kGolden * (right - left);
    } else if (X - left > 10.0 * (right - X)) {
      X = left + kGolden * (right - left);
    }
  }
}

void FITMIN(int MODE, double TOL, double XSTART, double& STEP, double XLOW, double XUPP, bool LLOW, bool LUPP,
            double& X, double F, int& ISTAT, FitMinState& WORK) {
  FitMinState& s = WORK;
  constexpr int first = FitMinState::kFirstPosition;
  if (ISTAT < 0) return;
  if (ISTAT == 0) {
    s = FitMinState{};
    if (MODE == 1) {
      X = XSTART;
    } else if (MODE == 2) {
      X = XLOW + STEP;
      if (LUPP && X >= XUPP) {
        STEP = 0.2 * (XUPP - XLOW);
        X = XLOW + STEP;
      }
    } else if (MODE == 3) {
      X = XUPP - 2.0 * STEP;
      if (LLOW && X <= XLOW) {
        STEP = 0.2 * (XUPP - XLOW);
        X = XUPP - 2.0 * STEP;
      }
    }
    ISTAT = 1;
    return;
  }
  // A value the search cannot compare would steer it anywhere or nowhere.
  if (!std::isfinite(F) || !std::isfinite(X)) return static_cast<void>(fail(ISTAT));
  if (ISTAT >= kFitMinMaxEvaluations) return static_cast<void>(fail(ISTAT));
  if (ISTAT == 1) {
    xAt(s, first) = X;
    fAt(s, first) = F;
    const double x1 = X;
    if (MODE == 1) {
      X = STEP > 0.0 ? x1 + STEP : 2.0 * x1;
      if (LUPP && X >= XUPP) X = XUPP - (XUPP - x1) / 10.0;
    } else if (MODE == 2) {
      X = XLOW + 2.0 * STEP;
    } else if (MODE == 3) {
      X = XUPP - STEP;
    }
    s.inew = s.ihi = first + 1;
    ISTAT = 2;
    return;
  }
  if (ISTAT == 2) {
    xAt(s, first + 1) = X;
    fAt(s, first + 1) = F;
    const double x1 = xAt(s, first), f1 = fAt(s, first);
    const double x2 = X, f2 = F;
    if (f2 > f1) {
      s.direction = -1;
      if (MODE == 1 && STEP <= 0.0) {
        X = x2 / 4.0;
        if (LLOW && X <= XLOW) X = XLOW + 0.2 * (x2 / 2.0 - XLOW);
      } else if (MODE == 1) {
        X = x2 - 2.0 * STEP;
        // Kept inside an active lower limit: between it and the first point.
        if (LLOW && X <= XLOW) X = XLOW + 0.2 * (x1 - XLOW);
      } else if (MODE == 2) {
        STEP /= 10.0;
        X = XLOW + STEP;
      } else if (MODE == 3) {
        STEP *= 2.0;
        X = x2 - STEP;
      }
      s.ilo = s.inew = s.ia = first - 1;
      s.ib = first;
      s.ic = first + 1;
    } else if (f2 < f1) {
      s.direction = 1;
      if (MODE == 1) {
        X = STEP > 0.0 ? x2 + 2.0 * STEP : 2.0 * x2;
        if (LUPP && X > XUPP) X = XUPP - (XUPP - x2) / 10.0;
      } else if (MODE == 2) {
        STEP *= 2.0;
        X = x2 + STEP;
      } else if (MODE == 3) {
        STEP /= 10.0;
        X = XUPP - STEP;
      }
      s.ia = first;
      s.ib = first + 1;
      s.ic = s.inew = s.ihi = first + 2;
    } else {
      X = (x1 + x2) / 2.0;
      xAt(s, first + 2) = x2;
      fAt(s, first + 2) = f2;
      s.ia = first;
      s.ib = s.inew = first + 1;
      s.ic = s.ihi = first + 2;
    }
    ISTAT = 3;
    return;
  }
  if (!s.refining) {
    xAt(s, s.inew) = X;
    fAt(s, s.inew) = F;
    if (s.inew < s.ihi && closeTo(X, xAt(s, s.inew + 1), TOL)) return static_cast<void>(ISTAT = 0);
    if (s.inew > s.ilo && closeTo(X, xAt(s, s.inew - 1), TOL)) return static_cast<void>(ISTAT = 0);
    // Two equal first values and a midpoint that is no better or worse give
    // no direction to search in: the midpoint is the answer.
    if (s.direction == 0) return static_cast<void>(ISTAT = 0);
    const double fa = fAt(s, s.ia), fb = fAt(s, s.ib), fc = fAt(s, s.ic);
    if (fa <= fb && fb <= fc) {
      s.k1 = 0;
      s.k2 = 2;
    } else if (fa > fb && fb <= fc) {
      s.k1 = 1;
      s.k2 = 3;
    } else if (fa >= fb && fb > fc) {
      s.k1 = 2;
      s.k2 = 0;
    } else {
      // A hump: search downward from the point below it; at the bottom of
      // the table the triple stays and is taken as rising, which steps below.
      s.direction = -1;
      if (s.ia > s.ilo) {
        --s.ia;
        --s.ib;
        --s.ic;
      } else {
        s.k1 = 0;
        s.k2 = 2;
      }
    }
    const std::array<double, 3> p{xAt(s, s.ia), xAt(s, s.ib), xAt(s, s.ic)};
    const std::array<double, 3> fp{fAt(s, s.ia), fAt(s, s.ib), fAt(s, s.ic)};
    FITMNX(p, fp, s.k1, s.k2, LLOW, XLOW, LUPP, XUPP, TOL, X);
    if (s.k1 > 0 && s.k2 > 0) {
      s.a = p[0];
      s.b = p[1];
      s.c = p[2];
      s.fa = fp[0];
      s.fb = fp[1];
      s.fc = fp[2];
      s.refining = true;
      ++ISTAT;
      return;
    }
    if (!std::isfinite(X) || !insertPoint(s, X)) return static_cast<void>(fail(ISTAT));
    ++ISTAT;
    return;
  }
  if (X < s.b) {
    if (F >= s.fb) {
      s.a = X;
      s.fa = F;
    } else {
      s.c = s.b;
      s.fc = s.fb;
      s.b = X;
      s.fb = F;
    }
  } else if (X > s.b) {
    if (F >= s.fb) {
      s.c = X;
      s.fc = F;
    } else {
      s.a = s.b;
      s.fa = s.fb;
      s.b = X;
      s.fb = F;
    }
  }
  const std::array<double, 3> p{s.a, s.b, s.c};
  const std::array<double, 3> fp{s.fa, s.fb, s.fc};
  FITMNX(p, fp, 1, 3, LLOW, XLOW, LUPP, XUPP, TOL, X);
  const double width = std::abs(s.c - s.a);
  if (width <= TOL || 2.0 * width / (std::abs(s.a) + std::abs(s.c)) <= TOL ||
      std::abs((s.fc - s.fa) / ((s.fa + s.fc) / 2.0)) <= TOL) {
    ISTAT = 0;
    return;
  }
  if (!std::isfinite(X)) return static_cast<void>(fail(ISTAT));
  ++ISTAT;
}

}  // namespace kestra
