// The five built-in sublibraries together: each answers its header, and the
// names of all their functions are unique also in the first 12 characters,
// the width in which the model's function records keep them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "distributions/registry/distribution_registry.hpp"
#include "functions/function_queries.hpp"
#include "functions/tests/library_harness.hpp"

namespace kestra {
namespace {

TEST(BuiltinSublibraries, NamesUniqueInTheirStoredWidth) {
  int status = 0;
  DISINI(status);
  ASSERT_EQ(status, 0);
  FUNOPTBUF& buf = funOptBuf();
  buf.count = 1;
  buf.ival[0] = 2;  // the dimension option of the Misc option functions
  std::map<std::string, std::string> cuts;
  int total = 0;
  for (int sublib = 1; sublib <= SUBL_BUILTIN_COUNT; ++sublib) {
    const std::string subName = libtest::ask(sublib, "SUBLNAME", 0).text;
    EXPECT_FALSE(subName.empty()) << sublib;
    const int n = libtest::ask(sublib, "SUBLNFUNC", 0).ians;
    EXPECT_GT(n, 0) << subName;
    for (int f = 1; f <= n; ++f) {
      const libtest::Probe p = libtest::ask(sublib, "FUNCNAME", f);
      ASSERT_EQ(p.flags[0], 0) << subName << " " << f;
      EXPECT_FALSE(p.text.empty()) << subName << " " << f;
      EXPECT_LE(p.text.size(), 16u) << p.text;
      const auto [it, fresh] = cuts.emplace(p.text.substr(0, 12), subName + "/" + p.text);
      EXPECT_TRUE(fresh) << p.text << " cuts like " << it->second;
      EXPECT_GE(libtest::ask(sublib, "FUNCNCOORD", f).ians, 0) << p.text;
      EXPECT_GE(libtest::ask(sublib, "FUNCNARG", f).ians, 0) << p.text;
      ++total;
    }
  }
  EXPECT_EQ(total, 21 + 31 + 115 + 19 + 4);
  buf.count = 0;
}

}  // namespace
}  // namespace kestra
