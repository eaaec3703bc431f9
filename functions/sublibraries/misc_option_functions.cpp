// The Misc functions whose shape is set per definition or per call: Sequence
// and the two surfaces take their dimension from function option 1, Vector
// has as many coordinates and arguments as the call gives. GTFUOP reads the
// pending options for them.
#include <cstddef>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/function_queries.hpp"
#include "functions/sublibraries/misc_library.hpp"
#include "functions/sublibraries/sublibrary_answers.hpp"

namespace kestra {

// Queries are answered by their text code: each public misc function clears the first flag, trims
// the code and fills the matching part of the answer; a code it does not know adds nothing. The
// surfaces read their dimension anew for each query that depends on it, through dimension and
// GTFUOP, so option 1 must be pending with the same value when a surface is described and when it
// is evaluated. Sequence and Vector share vectorAnswer; the surfaces share surfaceHeader and
// pointHolds. Failures go into the flags and, mostly, the text of the answer, while GTFUOP issues
// its own message.
void GTFUOP(int K, int& TYPE, int& IVAL, double& DVAL, std::string& TEXT, int& ERROR) {
  ERROR = 0;
  const FUNOPTBUF& buf = funOptBuf();
  // The count comes from the buffer, so the second upper limit keeps the index inside the option
  // arrays even if the count were larger than they are.
  if (K < 1 || K > buf.count || K > kMaxFunctionOptions) {
    MSGPUT("Error from GTFUOP called from function");
    MSGADDTXT(1, trimBlanks(buf.name));
    MSGADDTXT(0, ". Function option number must be in the range");
    MSGADDTXT(1, "[1,");
    MSGADDINT(1, buf.count);
    MSGADDTXT(0, "]. The option number entered is");
    MSGADDINT(1, K);
    MSGADDTXT(0, ".");
    MSGUSE(2);
    ERROR = 1;
    return;
  }
  const auto k = static_cast<std::size_t>(K - 1);  // options are numbered from 1
  // Type flags above 1 are folded to 1, so a caller tells only 1 from the lower values.
  TYPE = buf.type[k] > 1 ? 1 : buf.type[k];
  IVAL = buf.ival[k];
  DVAL = buf.dval[k];
  putAnswerText(TEXT, buf.text[k]);
}

namespace {

// The largest dimension of a surface: its argument count stays far inside
// the integer range.
constexpr int kMaxDimension = 10000;

// The dimension n from option 1; false (flag 1, nothing answered) when no
// option is pending or, for a surface (NAME given), when it is not a
// dimension a surface can have.
bool dimension(FUNCANSWER& a, int& n, std::string_view name = {}) {
  // Only the integer value is wanted. It goes straight into the caller's n, which therefore keeps
  // its old value when no option is pending.
  int type = 0;
  double real = 0;
  std::string text(80, ' ');
  int error = 0;
  GTFUOP(1, type, n, real, text, error);
  if (error != 0) {
    if (!a.flags.empty()) a.flags[0] = 1;
    return false;
  }
  // Sequence passes no name and so skips this range check. For a surface the limit bounds the
  // products below: with n = 10000 the quadratic surface has 50025001 arguments, and n * (n + 1) =
  // 100010000 still fits an int.
  if (!name.empty() && (n < 0 || n > kMaxDimension)) {
    failAnswer(a, "Dimension of " + std::string(name) + " must be from 0 to " +
                      std::to_string(kMaxDimension) + ": " + std::to_string(n));
    return false;
  }
  return true;
}

// The option queries of the functions with a dimension option.
bool optionQuery(std::string_view code, const FUNCQUERY& q, FUNCANSWER& a) {
  // For the option queries the first entry of list1 is the option number. Any number but 1 counts
  // as handled, but leaves the answer unchanged.
  const int k = q.list1.empty() ? 0 : q.list1[0];
  if (code == "NOPT") {
    a.ians = 1;
  } else if (code == "OPTNAME") {
    if (k == 1) putAnswerText(a.text, "Dimension");
  } else if (code == "OPTINF") {
    if (k == 1) a.ians = -3;
  } else if (code == "OPTDEF") {
    if (k == 1) a.ians = 2;
  } else {
    // OPTMENU is recognised but gets no answer, as the dimension is a number and has no menu.
    // False tells the caller that the code is not an option query.
    return code == "OPTMENU";
  }
  return true;
}

// The requested coordinate numbers must lie in the point: the value of
// coordinate c is argument c.
bool coordinatesInPoint(const FUNCQUERY& q, FUNCANSWER& a, std::string_view name) {
  // The check stops at the first bad coordinate. It marks that coordinate's own flag and also the
  // first one, so a caller that looks only at flag 0 still sees the failure.
  for (std::size_t i = 0; i < q.coords.size(); ++i) {
    const int c = q.coords[i];
    if (argIndex(q, c) < 0) {
      putAnswerText(a.text, std::string("Coordinate number ") + std::to_string(c) + " of " +
                                std::string(name) + " is not an argument number (1 to " +
                                std::to_string(q.args.size()) + ")");
      if (i < a.flags.size()) a.flags[i] = 1;
      if (!a.flags.empty()) a.flags[0] = 1;
      return false;
    }
  }
  return true;
}

// Values, unit first derivatives and zero second derivatives of a vector
// whose coordinate c is argument c.
bool vectorAnswer(std::string_view code, const FUNCQUERY& q, FUNCANSWER& a, std::string_view name) {
  const std::size_t nc = q.coords.size();
  if (code == "FUNCVAL") {
    // A failed check still returns true: the code was recognised, and the message and flags are
    // already set. No value is written then, not even for the good coordinates.
    if (!coordinatesInPoint(q, a, name)) return true;
    for (std::size_t i = 0; i < nc; ++i)
      putElement(a.values, i, q.args[static_cast<std::size_t>(argIndex(q, q.coords[i]))]);
  } else if (code == "DFUNC") {
    // The matrix is stored by columns, with the coordinate index running fastest. Coordinates {1,
    // 3} with list1 {3} give d1[0] = 0 and d1[1] = 1.
    for (std::size_t j = 0; j < q.list1.size(); ++j)
      for (std::size_t i = 0; i < nc; ++i)
        putElement(a.d1, i + nc * j, q.coords[i] == q.list1[j] ? 1.0 : 0.0);
  } else if (code == "D2FUNC") {
    // A vector is linear in its arguments, so the whole block of coordinates by list2 by list3 is
    // filled with zeros.
    const std::size_t all = nc * q.list2.size() * q.list3.size();
    for (std::size_t i = 0; i < all; ++i) putElement(a.d2, i, 0.0);
  } else {
    return false;
  }
  return true;
}

// Clears at most the first N flags and stops at the end of the caller's span, which may be shorter
// than the coordinate list.
void clearFlags(FUNCANSWER& a, std::size_t n) {
  for (std::size_t i = 0; i < n && i < a.flags.size(); ++i) a.flags[i] = 0;
}

}  // namespace

void miscSequence(const FUNCQUERY& q, FUNCANSWER& a) {
  // At least one flag is cleared even without coordinates, because dimension reports a missing
  // option through flag 0.
  clearFlags(a, std::max<std::size_t>(q.coords.size(), 1));
  const std::string_view code = trimBlanks(q.code);
  const int k = q.list1.empty() ? 0 : q.list1[0];
  const int c = q.coords.empty() ? 0 : q.coords[0];
  if (code == "FUNCNAME") {
    putAnswerText(a.text, "Sequence");
  } else if (code == "FUNCDESC") {
    putAnswerText(a.text, "F(i) = X(i) : Arguments -> Vector");
  } else if (code == "FUNCTYPE") {
    putAnswerText(a.text, "DUMMY");
  } else if (code == "FUNCGRAD") {
    a.ians = 2;
  } else if (code == "FUNCNCOORD" || code == "FUNCNARG") {
    // One option gives both counts, since coordinate i is argument i. If no option is pending,
    // ians is left alone and flag 0 is set.
    int n = 0;
    if (dimension(a, n)) a.ians = n;
  } else if (code == "ARGNAME") {
    putAnswerText(a.text, "Arg-" + std::to_string(k));
  } else if (code == "ARGDESC") {
    putAnswerText(a.text, "Argument no." + std::to_string(k));
  } else if (code == "COORDNAME") {
    putAnswerText(a.text, std::to_string(c));
  } else if (code == "COORDDESC") {
    putAnswerText(a.text, "Coordinate no." + std::to_string(c));
  } else if (!optionQuery(code, q, a)) {
    // Only codes that optionQuery declined arrive here. The result is ignored because an unknown
    // code needs no further action.
    vectorAnswer(code, q, a, "Sequence");
  }
}

void miscVector(const FUNCQUERY& q, FUNCANSWER& a) {
  if (!a.flags.empty()) a.flags[0] = 0;
  const std::string_view code = trimBlanks(q.code);
  const int k = q.list1.empty() ? 0 : q.list1[0];
  const int c = q.coords.empty() ? 0 : q.coords[0];
  if (code == "FUNCNAME") {
    putAnswerText(a.text, "Vector");
  } else if (code == "FUNCDESC") {
    putAnswerText(a.text, "Vector(i)=X(i)");
  } else if (code == "FUNCTYPE") {
    putAnswerText(a.text, "DUMMY");
  } else if (code == "FUNCGRAD") {
    a.ians = 2;
  } else if (code == "FUNCNCOORD" || code == "FUNCNARG") {
    // Zero stands for a number that is not fixed, since the call itself sets the length.
    a.ians = 0;
  } else if (code == "COORDNAME" || code == "COORDDESC") {
    putAnswerText(a.text, "X_" + std::to_string(c));
  } else if (code == "ARGNAME" || code == "ARGDESC") {
    putAnswerText(a.text, "X-" + std::to_string(k));
  } else if (code == "FUNCVAL" || code == "DFUNC" || code == "D2FUNC") {
    // The header queries need only the first flag, but an evaluation can flag each coordinate, so
    // all of their flags are reset here.
    clearFlags(a, q.coords.size());
    vectorAnswer(code, q, a, "Vector");
  }
}

namespace {

// The shared answers of the two surfaces; NARG is their argument count for n.
bool surfaceHeader(std::string_view code, const FUNCQUERY& q, FUNCANSWER& a, const char* name,
                   const char* desc) {
  if (code == "FUNCNAME") {
    putAnswerText(a.text, name);
  } else if (code == "FUNCDESC") {
    putAnswerText(a.text, desc);
  } else if (code == "FUNCTYPE") {
    putAnswerText(a.text, "DUMMY");
  } else if (code == "FUNCGRAD") {
    a.ians = 2;
  } else if (code == "FUNCNCOORD") {
    a.ians = 1;
  } else {
    // The combination makes OPTMENU come back as not handled. The callers then drop it at their
    // own code test, so it ends without an answer either way.
    return optionQuery(code, q, a) && code != "OPTMENU";
  }
  return true;
}

// Must pass before X is used, since X indexes the arguments without a check. Surplus arguments are
// accepted and ignored.
bool pointHolds(const FUNCQUERY& q, FUNCANSWER& a, int narg, const char* name) {
  if (static_cast<int>(q.args.size()) >= narg) return true;
  failAnswer(a, std::string("Too few arguments for ") + name);
  return false;
}

}  // namespace

void miscLinearSurface(const FUNCQUERY& q, FUNCANSWER& a) {
  if (!a.flags.empty()) a.flags[0] = 0;
  const std::string_view code = trimBlanks(q.code);
  // Names, descriptions and option queries are settled before the dimension is read, so they work
  // while no option is pending.
  if (surfaceHeader(code, q, a, "LinearSurfce", "Linear surface function: d + a1*x1 + a2*x2 + ...")) return;
  // Other codes leave here; otherwise an unknown query without a pending option would make GTFUOP
  // issue an error.
  if (code != "FUNCVAL" && code != "DFUNC" && code != "D2FUNC" && code != "FUNCNARG" && code != "ARGNAME" &&
      code != "ARGDESC")
    return;
  int n = 0;
  if (!dimension(a, n, "LinearSurfce")) return;
  // The order is d, then the n coefficients, then the n variables. For n = 3 there are 7
  // arguments: d is 1, a1 to a3 are 2 to 4, and x1 to x3 are 5 to 7.
  const int narg = 2 * n + 1;
  const int k = q.list1.empty() ? 0 : q.list1[0];
  if (code == "FUNCNARG") {
    a.ians = narg;
  } else if (code == "ARGNAME") {
    if (k == 1)
      putAnswerText(a.text, "d");
    else if (k >= 2 && k <= n + 1)
      putAnswerText(a.text, "a" + std::to_string(k - 1));
    else if (k > n + 1)
      putAnswerText(a.text, "x" + std::to_string(k - n - 1));
  } else if (code == "ARGDESC") {
    if (k == 1)
      putAnswerText(a.text, "Surface constant d");
    else if (k >= 2 && k <= n + 1)
      putAnswerText(a.text, "Coefficient multiplying x" + std::to_string(k - 1));
    else if (k > n + 1)
      putAnswerText(a.text, "Variable");
  } else {
    if (!pointHolds(q, a, narg, "LinearSurfce")) return;
    auto X = [&](int i) { return q.args[static_cast<std::size_t>(i - 1)]; };
    if (code == "FUNCVAL") {
      double v = X(1);
      for (int i = 1; i <= n; ++i) v += X(1 + i) * X(n + 1 + i);
      putElement(a.values, 0, v);
    } else if (code == "DFUNC") {
      for (std::size_t j = 0; j < q.list1.size(); ++j) {
        // A coefficient and its variable lie n places apart, and the derivative by one is the
        // value of the other. With n = 3, p = 3 (a2) gives X(6), which is x2, and p = 6 gives
        // X(3). A number outside 1 to narg leaves its element unwritten.
        const int p = q.list1[j];
        if (p == 1)
          putElement(a.d1, j, 1.0);
        else if (p >= 2 && p <= n + 1)
          putElement(a.d1, j, X(p + n));
        else if (p > n + 1 && p <= narg)
          putElement(a.d1, j, X(p - n));
      }
    } else {
      const std::size_t n2 = q.list2.size();
      for (std::size_t kk = 0; kk < q.list3.size(); ++kk)
        for (std::size_t j = 0; j < n2; ++j) {
          const int p = q.list2[j];
          const int r = q.list3[kk];
          // Only a coefficient with its own variable has a nonzero second derivative. The tests
          // for p > 1 and r > 1 keep out the constant d: with n = 3, arguments 1 and 4 also differ
          // by n.
          const bool pair = p > 1 && r > 1 && (p - r == n || r - p == n);
          putElement(a.d2, j + n2 * kk, pair ? 1.0 : 0.0);
        }
    }
  }
}

void miscQuadraticSurface(const FUNCQUERY& q, FUNCANSWER& a) {
  if (!a.flags.empty()) a.flags[0] = 0;
  const std::string_view code = trimBlanks(q.code);
  if (surfaceHeader(code, q, a, "QuadrSurface", "Quadratic surface: d + ai*xi + bij xi*xj, i=1,n;j=i,n"))
    return;
  if (code != "FUNCVAL" && code != "DFUNC" && code != "D2FUNC" && code != "FUNCNARG" && code != "ARGNAME" &&
      code != "ARGDESC")
    return;
  int n = 0;
  if (!dimension(a, n, "QuadrSurface")) return;
  // Only coefficients with i <= j are stored, row by row. For n = 3 there are 6 of them at
  // arguments 5 to 10, so m = 10 is the last coefficient and narg = 13.
  const int nb = n * (n + 1) / 2;
  const int m = n + 1 + nb;
  const int narg = m + n;
  // Argument number of b(i, j), i <= j: the rows before row i hold n, n - 1, ... coefficients.
  auto bIndex = [n](int i, int j) { return n + 1 + (i - 1) * (2 * n - i + 2) / 2 + (j - i + 1); };
  // The (i, j) of the coefficient at argument number p (n + 2 <= p <= m).
  auto bPair = [&](int p, int& i, int& j) {
    // The first row whose last coefficient is not before p holds it. With n = 3 and p = 9, row 1
    // ends at 7 and row 2 at 9, so i = 2 and j = 9 - 8 + 2 = 3. Outside the stated range of p no
    // row matches and j is not set.
    for (i = 1; i <= n; ++i)
      if (p <= bIndex(i, n)) {
        j = p - bIndex(i, i) + i;
        return;
      }
  };
  const int k = q.list1.empty() ? 0 : q.list1[0];
  if (code == "FUNCNARG") {
    a.ians = narg;
  } else if (code == "ARGNAME" || code == "ARGDESC") {
    const bool name = code == "ARGNAME";
    if (k == 1) {
      putAnswerText(a.text, name ? "d" : "Surface constant");
    } else if (k >= 2 && k <= n + 1) {
      putAnswerText(a.text, (name ? "a" : "Coefficient multiplying x") + std::to_string(k - 1));
    } else if (k > n + 1 && k <= m) {
      int i = 0, j = 0;
      bPair(k, i, j);
      putAnswerText(a.text, name
                                ? "b(" + std::to_string(i) + "," + std::to_string(j) + ")"
                                : "Coefficient multiplying x" + std::to_string(i) + "*x" + std::to_string(j));
    } else if (k > m) {
      putAnswerText(a.text, name ? "x" + std::to_string(k - m) : "Variable");
    }
  } else {
    if (!pointHolds(q, a, narg, "QuadrSurface")) return;
    auto X = [&](int i) { return q.args[static_cast<std::size_t>(i - 1)]; };
    auto A = [&](int i) { return X(1 + i); };
    // The indices are swapped where needed because b(j, i) with j > i has no argument of its own.
    auto B = [&](int i, int j) { return i <= j ? X(bIndex(i, j)) : X(bIndex(j, i)); };
    auto V = [&](int i) { return X(m + i); };
    if (code == "FUNCVAL") {
      double v = X(1);
      for (int i = 1; i <= n; ++i) {
        v += A(i) * V(i);
        // Starting at j = i counts each product once: b(1,2) multiplies x1*x2 a single time and is
        // not halved or doubled.
        for (int j = i; j <= n; ++j) v += B(i, j) * V(i) * V(j);
      }
      putElement(a.values, 0, v);
    } else if (code == "DFUNC") {
      for (std::size_t jj = 0; jj < q.list1.size(); ++jj) {
        const int p = q.list1[jj];
        double g;
        if (p == 1) {
          g = 1;
        } else if (p >= 2 && p <= n + 1) {
          g = V(p - 1);
        } else if (p > n + 1 && p <= m) {
          int i = 0, j = 0;
          bPair(p, i, j);
          g = V(i) * V(j);
        } else if (p > m && p <= narg) {
          const int l = p - m;
          // The square term gives the factor 2, and each mixed term gives its coefficient times
          // the other variable. For n = 2 the derivative by x1 is a1 + 2*b(1,1)*x1 + b(1,2)*x2.
          g = A(l) + 2 * B(l, l) * V(l);
          for (int j = 1; j <= n; ++j)
            if (j != l) g += B(j, l) * V(j);
        } else {
          continue;
        }
        putElement(a.d1, jj, g);
      }
    } else {
      // The second derivative of the pair (p, r) in either order.
      auto d2 = [&](int p, int r) {
        // With the smaller number first, each mixed case needs testing in one order only. The
        // arguments are copies, so the query's lists stay as they are.
        if (p > r) std::swap(p, r);
        if (p >= 2 && p <= n + 1 && r == m + p - 1) return 1.0;  // a(l), v(l)
        if (p > n + 1 && p <= m && r > m && r <= narg) {         // b(i, j), v(l)
          int i = 0, j = 0;
          bPair(p, i, j);
          const int l = r - m;
          // Both terms apply when i == j, which gives 2*x(i), the derivative of x(i) squared.
          return (l == i ? V(j) : 0.0) + (l == j ? V(i) : 0.0);
        }
        // After the swap p > m means that r is a variable too. The diagonal doubles b(l, l)
        // because it comes from a square.
        if (p > m && r <= narg) return p == r ? 2 * B(p - m, p - m) : B(p - m, r - m);  // v(k), v(l)
        return 0.0;
      };
      const std::size_t n2 = q.list2.size();
      for (std::size_t kk = 0; kk < q.list3.size(); ++kk)
        for (std::size_t j = 0; j < n2; ++j) putElement(a.d2, j + n2 * kk, d2(q.list2[j], q.list3[kk]));
    }
  }
}

}  // namespace kestra
