// The table-driven harness of the library sublibraries: one query through
// the dispatcher with every answer array preset, and a check of the declared
// first and second derivatives against central differences of the values and
// first derivatives the same call answers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/blank_text.hpp"
#include "functions/function_query.hpp"

namespace kestra::libtest {

// Every answer element starts at this value, so that untouched ones show.
inline constexpr double kUntouched = -12345.0;

struct Probe {
  std::vector<double> values, d1, d2;
  std::vector<int> flags;
  std::string text;  // without trailing blanks
  int ians = -7;
};

// One query of function F of SUBLIB at the point X, with the three index
// lists and the requested coordinates; the arrays are sized as the query
// contract sizes them (NCOORD, NCOORD x N1, NCOORD x N2 x N3).
inline Probe ask(int sublib, std::string_view code, int f, const std::vector<double>& x = {},
                 const std::vector<int>& list1 = {1}, const std::vector<int>& list2 = {1},
                 const std::vector<int>& list3 = {1}, const std::vector<int>& coords = {1}) {
  Probe p;
  const std::size_t nc = std::max<std::size_t>(coords.size(), 1);
  p.values.assign(nc, kUntouched);
  p.d1.assign(nc * std::max<std::size_t>(list1.size(), 1), kUntouched);
  p.d2.assign(nc * std::max<std::size_t>(list2.size(), 1) * std::max<std::size_t>(list3.size(), 1),
              kUntouched);
  p.flags.assign(nc, 0);
  const std::vector<double> inc1(list1.size(), 1.0), inc2(list2.size(), 1.0), inc3(list3.size(), 1.0);
  FUNCQUERY q;
  q.code = code;
  q.sublib = sublib;
  q.funcno = f;
  q.coords = coords;
  q.args = x;
  q.list1 = list1;
  q.inc1 = inc1;
  q.list2 = list2;
  q.inc2 = inc2;
  q.list3 = list3;
  q.inc3 = inc3;
  FUNCANSWER a;
  a.text.assign(80, ' ');
  a.ians = -7;
  a.values = p.values;
  a.d1 = p.d1;
  a.d2 = p.d2;
  a.flags = p.flags;
  FUNLIBDSP(q, a);
  EXPECT_EQ(a.text.size(), 80u) << "the text answer keeps its width";
  p.text = std::string(trimBlanks(a.text));
  p.ians = a.ians;
  return p;
}

inline std::string name(int sublib, int f) { return ask(sublib, "FUNCNAME", f).text; }

// The value of F at X, expecting success.
inline double value(int sublib, int f, const std::vector<double>& x) {
  const Probe p = ask(sublib, "FUNCVAL", f, x);
  EXPECT_EQ(p.flags[0], 0) << name(sublib, f) << ": " << p.text;
  return p.values[0];
}

inline std::vector<int> allArguments(std::size_t n) {
  std::vector<int> k(n);
  for (std::size_t i = 0; i < n; ++i) k[i] = static_cast<int>(i + 1);
  return k;
}

inline bool near(double got, double want, double tol) {
  return std::fabs(got - want) <= tol * (1 + std::fabs(want));
}

// The derivatives of F at X by every argument that SKIP does not name:
// "DFUNC" against central differences of "FUNCVAL" when the function
// declares level 1 or 2, "D2FUNC" against central differences of "DFUNC"
// when it declares 2.
inline void checkDerivatives(int sublib, int f, const std::vector<double>& x, double tol = 1e-6,
                             const std::vector<int>& skip = {}) {
  const int level = ask(sublib, "FUNCGRAD", f).ians;
  const std::string fn = name(sublib, f);
  if (level < 1) return;
  const std::vector<int> all = allArguments(x.size());
  auto shifted = [&](std::size_t k, double s) {
    std::vector<double> y = x;
    y[k] += s;
    return y;
  };
  auto step = [&](std::size_t k) { return 1e-5 * std::max(1.0, std::fabs(x[k])); };
  const Probe d = ask(sublib, "DFUNC", f, x, all);
  ASSERT_EQ(d.flags[0], 0) << fn << ": " << d.text;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (std::find(skip.begin(), skip.end(), static_cast<int>(k + 1)) != skip.end()) continue;
    const double h = step(k);
    const double fd = (value(sublib, f, shifted(k, h)) - value(sublib, f, shifted(k, -h))) / (2 * h);
    EXPECT_TRUE(near(d.d1[k], fd, tol)) << fn << " d/dx" << k + 1 << ": " << d.d1[k] << " vs " << fd;
  }
  if (level < 2) return;
  const Probe d2 = ask(sublib, "D2FUNC", f, x, all, all, all);
  ASSERT_EQ(d2.flags[0], 0) << fn << ": " << d2.text;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (std::find(skip.begin(), skip.end(), static_cast<int>(k + 1)) != skip.end()) continue;
    const double h = step(k);
    const Probe up = ask(sublib, "DFUNC", f, shifted(k, h), all);
    const Probe down = ask(sublib, "DFUNC", f, shifted(k, -h), all);
    for (std::size_t j = 0; j < x.size(); ++j) {
      const double fd = (up.d1[j] - down.d1[j]) / (2 * h);
      const double got = d2.d2[j + x.size() * k];
      EXPECT_TRUE(near(got, fd, tol))
          << fn << " d2/dx" << j + 1 << "dx" << k + 1 << ": " << got << " vs " << fd;
    }
  }
}

}  // namespace kestra::libtest
