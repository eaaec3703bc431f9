// The verification sublibrary: "FuncOptTest", whose options decide its numbers
// of arguments and coordinates and their names, and "Vector_test", a vector
// function of any size with exact derivatives.
#include <array>
#include <string>

#include "plugin/evaldl.hpp"

namespace evaldl {
namespace {

// One row of the option table; type is the code handed out for OPTINF.
struct OptionInfo {
  const char* name;
  int type;
};
// Row k-1 describes option k. The positive type of the menu option equals the number of entries
// OPTMENU answers, so the two change together.
constexpr std::array<OptionInfo, 7> kOptions{{{"Opt-1-Text", -1},
                                              {"Opt-2-Integer", -3},
                                              {"Opt-3-Double", -2},
                                              {"Opt-4-File", -4},
                                              {"Opt-5-Menu", 2},
                                              {"Opt-6-NArg", -3},
                                              {"Opt-7-NCoord", -3}}};

// readOptions fills only the members whose options are listed; the others keep these defaults.
struct Options {
  int integer2 = 0;
  double factor = 0;
  int menu = 1;
  int narg = 0;
  int ncoord = 0;
};

// Reads the listed options; false (with the first flag set) at the first one
// the store does not have.
bool readOptions(const Query& q, std::initializer_list<int> which, Options& o) {
  for (const int i : which) {
    int type = 0;
    int ival = 0;
    double dval = 0;
    std::string text;
    int error = 0;
    OPTGET(i, type, ival, dval, text, error);
    if (error != 0) {
      // The store's error becomes the first flag, and callers return at once so that nothing
      // clears it again.
      q.flags[0] = error;
      return false;
    }
    if (i == 2) o.integer2 = ival;
    if (i == 3) o.factor = dval;
    if (i == 5) o.menu = ival;
    if (i == 6) o.narg = ival;
    if (i == 7) o.ncoord = ival;
  }
  // Applied after the loop, so the order of the listed options does not matter. With option 2 = 3
  // and option 3 = 2.21 the factor becomes 4.42.
  if (o.integer2 >= 2) o.factor *= 2;
  return true;
}

void clearFlags(const Query& q) {
  for (int i = 0; i < q.ncoord; ++i) q.flags[i] = 0;
}

// Name and option queries are answered from constants; the option store is read only where the
// answer depends on it. An unknown code leaves the answer untouched.
void funcOptTest(const Query& q) {
  const std::string_view c = q.code;
  // The first entry of list1 is the option number for OPT codes and the argument number for ARG
  // codes.
  const int k = q.first1();
  if (c == "FUNCNAME") return answer(q, "FuncOptTest");
  if (c == "FUNCDESC") return answer(q, "Test of function options");
  if (c == "FUNCTYPE") return answer(q, "DUMMY");
  if (c == "FUNCGRAD") {
    *q.ians = 2;
    return;
  }
  if (c == "NOPT") {
    *q.ians = 7;
    return;
  }
  if (c == "OPTNAME" || c == "OPTINF" || c == "OPTDEF" || c == "OPTMENU") {
    // Keeps the table index in range; other option numbers stay unanswered without raising a flag.
    if (k < 1 || k > 7) return;
    const OptionInfo& o = kOptions[static_cast<std::size_t>(k - 1)];
    if (c == "OPTNAME") answer(q, o.name);
    if (c == "OPTINF") *q.ians = o.type;
    if (c == "OPTMENU" && k == 5) {
      if (q.second1() == 1) answer(q, "SumTerm");
      if (q.second1() == 2) answer(q, "AgeGroups");
    }
    if (c == "OPTDEF") {
      switch (k) {
        case 1:
          answer(q, "Use Alpha");
          break;
        case 2:
          *q.ians = 3;
          break;
        case 3:
          q.values[0] = 2.21;
          break;
        case 4:
          answer(q, "readme.fil");
          break;
        // The menu defaults to entry 1, options 6 and 7 to 5.
        default:
          *q.ians = k == 5 ? 1 : 5;
          break;
      }
    }
    return;
  }
  Options o;
  if (c == "FUNCNARG" || c == "FUNCNCOORD") {
    // Both options must be in the store, even though only one is answered.
    if (!readOptions(q, {6, 7}, o)) return;
    *q.ians = c == "FUNCNARG" ? o.narg : o.ncoord;
    return;
  }
  if (c == "ARGNAME" || c == "ARGDESC" || c == "COORDNAME" || c == "COORDDESC") {
    if (!readOptions(q, {6, 7, 5}, o)) return;
    const bool sum = o.menu == 1;
    // ARG codes are numbered by argument, COORD codes by coordinate.
    const std::string n = std::to_string(c[0] == 'A' ? k : q.firstCoord());
    if (c == "ARGNAME") answer(q, (sum ? "Arg-" : "Males-") + n);
    if (c == "ARGDESC") answer(q, (sum ? "Additive Argument " : "Male Group ") + n);
    if (c == "COORDNAME") answer(q, (sum ? "SumCoord-" : "AgeGroup-") + n);
    if (c == "COORDDESC") answer(q, (sum ? "Sum no. " : "Age Group no. ") + n);
    return;
  }
  if (c != "FUNCVAL" && c != "DFUNC" && c != "D2FUNC") return;
  if (q.ncoord < 1) return;
  // Options 1 and 4 do not enter the result, but the evaluation still fails if the store lacks
  // them.
  if (!readOptions(q, {1, 2, 3, 4, 6, 7}, o)) return;
  const double D = o.factor;
  if (c == "FUNCVAL") {
    for (int i = 0; i < q.ncoord; ++i) {
      double v = 0;
      // With D = 2.21, coordinate 3 and arguments 1 and 1: 5.21 + 7.42 = 12.63.
      for (int j = 1; j <= q.narg; ++j) v += (j * D + q.coords[i]) * q.args[j - 1];
      q.values[i] = v;
    }
  } else if (c == "DFUNC") {
    for (int j = 0; j < q.n1; ++j) {
      // The coordinate index runs fastest: with two coordinates, d1[2] is the first coordinate's
      // derivative for the second listed argument.
      for (int i = 0; i < q.ncoord; ++i) q.d1[i + q.ncoord * j] = q.list1[j] * D + q.coords[i];
    }
    // The values passed in are not this call's answer.
    for (int i = 0; i < q.ncoord; ++i) q.values[i] = 0;
  } else {
    // The function is linear in its arguments, so every second derivative is zero.
    for (int n = 0; n < q.ncoord * q.n2 * q.n3; ++n) q.d2[n] = 0;
  }
  clearFlags(q);
}

// A negative n divides instead of multiplying. Power 0 gives 1 even for x = 0, which the first
// derivative of a plain sum relies on.
double ipow(double x, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) r *= x;
  for (int i = 0; i > n; --i) r /= x;
  return r;
}

// The coordinate value itself is the exponent, and sizes come from the query rather than from
// options.
void vectorTest(const Query& q) {
  const std::string_view c = q.code;
  if (c == "FUNCNAME") return answer(q, "Vector_test");
  if (c == "FUNCDESC") return answer(q, "V(I)=SUM(X(J)**I)");
  if (c == "FUNCTYPE") return answer(q, "DUMMY");
  if (c == "FUNCGRAD") {
    *q.ians = 2;
    return;
  }
  if (c == "FUNCNCOORD" || c == "FUNCNARG") {
    *q.ians = 0;
    return;
  }
  if (c == "COORDNAME" || c == "COORDDESC") return answer(q, "Sum-x**" + std::to_string(q.firstCoord()));
  if (c == "ARGNAME" || c == "ARGDESC") return answer(q, "X-" + std::to_string(q.first1()));
  if (c != "FUNCVAL" && c != "DFUNC" && c != "D2FUNC") return;
  if (q.ncoord < 1) return;
  // Argument numbers outside 1..NARG have no value to differentiate.
  auto x = [&](int a) { return a >= 1 && a <= q.narg ? q.args[a - 1] : 0.0; };
  for (int i = 0; i < q.ncoord; ++i) {
    const int ci = q.coords[i];
    if (c == "FUNCVAL") {
      double v = 0;
      for (int j = 1; j <= q.narg; ++j) v += ipow(x(j), ci);
      q.values[i] = v;
    } else if (c == "DFUNC") {
      // For x = 2 and exponent 2 this is 2 * 2 = 4.
      for (int j = 0; j < q.n1; ++j) q.d1[i + q.ncoord * j] = ci * ipow(x(q.list1[j]), ci - 1);
    } else {
      for (int l = 0; l < q.n3; ++l) {
        for (int j = 0; j < q.n2; ++j) {
          const int a = q.list2[j];
          const int b = q.list3[l];
          double h = 0;
          // Each term holds a single argument, so mixed derivatives vanish. Exponent 1 is left out
          // because ipow would divide by x, which fails to give zero at x = 0. Exponent 3 at x = 3
          // gives 3 * 2 * 3 = 18.
          if (a == b && ci != 1) h = ci == 2 ? 2.0 : ci * (ci - 1) * ipow(x(a), ci - 2);
          // Coordinate runs fastest, then list2, then list3.
          q.d2[i + q.ncoord * (j + q.n2 * l)] = h;
        }
      }
    }
  }
  clearFlags(q);
}

}  // namespace

// Clears the first flag before dispatching, so a code nobody answers returns without an error.
void VERILB(const Query& q) {
  q.flags[0] = 0;
  // Handled before the switch, since these queries may carry function number 0, which would be
  // reported as illegal.
  if (q.code.substr(0, 4) == "SUBL") {
    if (q.code == "SUBLNAME") answer(q, "KESTRAVerify");
    if (q.code == "SUBLDESC") answer(q, "Verification of KESTRA");
    if (q.code == "SUBLNFUNC") *q.ians = 2;
    return;
  }
  switch (*q.funcno) {
    case 1:
      funcOptTest(q);
      return;
    case 2:
      vectorTest(q);
      return;
    default:
      illegalNumber(q, "VERILB", "function", *q.funcno);
  }
}

}  // namespace evaldl
