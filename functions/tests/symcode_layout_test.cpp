// The stored layout of compiled formulas: header words, the way back, and
// damaged records refused.
#include "functions/formulas/symcode_layout.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "testsupport/functions/formula_support.hpp"

namespace kestra {
namespace {

class SymcodeLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { formulatest::install(); }
};

TEST_F(SymcodeLayoutTest, HeaderAndWayBack) {
  SYMCODE c;
  int error = 0;
  const std::vector<std::string> names = formulatest::functionNames();
  SYMFCOMPILE("x*(y+2) + OptFun(label=ab, x)", {"x", "y"}, names, c, error);
  ASSERT_EQ(error, 0);
  std::vector<int> isym;
  std::string tsym;
  std::vector<double> dsym;
  SYMCODEPACK(c, {"x*(y+2) +", " OptFun(label=ab, x)"}, 20, isym, tsym, dsym);
  // Two doubles (the number 2 and the real option), two option integers (menu and count).
  const int ntok = c.ntok();
  const std::vector<int> header = {2,
                                   1,
                                   20,
                                   1,
                                   ntok,
                                   41,
                                   20,
                                   5,
                                   5,
                                   80,
                                   41 + 5 * ntok,
                                   c.ncode(),
                                   4,
                                   20 + 5 * ntok,
                                   static_cast<int>(c.oprefs.size()),
                                   20 + 5 * ntok + 4 * c.ncode(),
                                   2,
                                   2,
                                   20 + 5 * ntok + 4 * c.ncode() + static_cast<int>(c.oprefs.size())};
  EXPECT_EQ(std::vector<int>(isym.begin(), isym.begin() + 19), header);
  std::vector<std::string> lines;
  ASSERT_TRUE(symcodeLines(isym, tsym, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"x*(y+2) +", " OptFun(label=ab, x)"}));
  SYMCODE back;
  ASSERT_TRUE(PDGESYMCOD(false, 2, isym, tsym, dsym, back));
  EXPECT_EQ(back.cls, c.cls);
  EXPECT_EQ(back.tokens, c.tokens);
  EXPECT_EQ(back.code, c.code);
  EXPECT_EQ(back.oprefs, c.oprefs);
  EXPECT_EQ(back.intinf, c.intinf);
  EXPECT_EQ(back.txtinf, c.txtinf);
  EXPECT_EQ(back.dsym, c.dsym);
  formulatest::formulaTable()[950] = back;
  double v = 0;
  int status = 0;
  SYMINTEVAL(SUBL_FORMULA, 950, std::vector<double>{3, 4}, false, 0, 0, v, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(v, 18 + 3 + 2000);
}

TEST_F(SymcodeLayoutTest, DamagedRecordsAreRefused) {
  SYMCODE c;
  int error = 0;
  SYMFCOMPILE("x*(y+2)", {"x", "y"}, {}, c, error);
  ASSERT_EQ(error, 0);
  std::vector<int> isym;
  std::string tsym;
  std::vector<double> dsym;
  SYMCODEPACK(c, {"x*(y+2)"}, 80, isym, tsym, dsym);
  struct Damage {
    int word;
    int value;
  };
  const std::vector<Damage> damages = {{5, 1000},
                                       {5, -1},
                                       {7, 0},
                                       {12, 999},
                                       {14, -3},
                                       {15, 5000},
                                       {17, 7},
                                       {4, 3},
                                       {6, 1 << 30},
                                       {8, 4},
                                       {20 + 5 * 7 + 3, 99},
                                       {20 + 5 * 7 + 2, 50},
                                       {20 + 5 * 7, 0}};
  for (const Damage& d : damages) {
    std::vector<int> bad = isym;
    bad[static_cast<std::size_t>(d.word - 1)] = d.value;
    SYMCODE out;
    EXPECT_FALSE(PDGESYMCOD(false, 2, bad, tsym, dsym, out)) << d.word << " = " << d.value;
  }
  SYMCODE out;
  EXPECT_FALSE(PDGESYMCOD(false, 2, std::vector<int>(10, 0), tsym, dsym, out));
  EXPECT_FALSE(PDGESYMCOD(false, 2, isym, tsym.substr(0, 50), dsym, out));
  std::vector<std::string> lines;
  std::vector<int> bad = isym;
  bad[2] = 5000;
  EXPECT_FALSE(symcodeLines(bad, tsym, lines));
}

}  // namespace
}  // namespace kestra
