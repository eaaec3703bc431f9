// evaldl loaded by the dynamic loader from its file, as the program loads it:
// the entry's answers through the function library's dispatcher, the
// verification sublibrary with options handed over, and the option store.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/sublibraries/plugin_loader.hpp"
#include "plugin/tests/evaldl_test_support.hpp"

namespace kestra {
namespace {

using EvaldlTest = EvaldlLoadedTest;

struct Answer {
  int ians = -9;
  std::string text;
  std::vector<double> values;
  std::vector<double> d1;
  std::vector<double> d2;
  std::vector<int> flags;
};

// One question through the dispatcher (sublibrary numbers as the model has them).
Answer ask(std::string_view code, int sublib, int funcno, std::vector<int> coords = {1},
           std::vector<double> args = {}, std::vector<int> list1 = {1}, std::vector<int> list2 = {1},
           std::vector<int> list3 = {1}, std::vector<double> values = {}, int width = 100) {
  Answer r;
  r.values = values;
  r.values.resize(std::max<std::size_t>(coords.size(), 1));
  r.d1.assign(std::max<std::size_t>(coords.size(), 1) * list1.size(), 0.0);
  r.d2.assign(std::max<std::size_t>(coords.size(), 1) * list2.size() * list3.size(), 0.0);
  r.flags.assign(std::max<std::size_t>(coords.size(), 1), 7);
  std::vector<double> inc(8, 1.0);
  FUNCQUERY q;
  q.code = code;
  q.sublib = sublib;
  q.funcno = funcno;
  q.coords = coords;
  q.args = args;
  q.list1 = list1;
  q.inc1 = std::span<const double>(inc).subspan(0, list1.size());
  q.list2 = list2;
  q.inc2 = std::span<const double>(inc).subspan(0, list2.size());
  q.list3 = list3;
  q.inc3 = std::span<const double>(inc).subspan(0, list3.size());
  FUNCANSWER a;
  a.ians = r.ians;
  a.text.assign(static_cast<std::size_t>(width), ' ');
  a.values = r.values;
  a.d1 = r.d1;
  a.d2 = r.d2;
  a.flags = r.flags;
  FUNLIBDSP(q, a);
  r.ians = a.ians;
  r.text = a.text;
  return r;
}

// Pending options of FuncOptTest: the defaults with option 2 and 3 as given.
void pendOptions(int integer2, double real3, int menu = 1, int narg = 2, int ncoord = 5) {
  FUNOPTBUF& b = funOptBuf();
  b.count = 7;
  b.name = "FuncOptTest ";
  const int types[7] = {-1, -3, -2, -4, 1, -3, -3};
  for (int i = 0; i < 7; ++i) {
    b.type[static_cast<std::size_t>(i)] = types[i];
    b.ival[static_cast<std::size_t>(i)] = 0;
    b.dval[static_cast<std::size_t>(i)] = 0;
    b.text[static_cast<std::size_t>(i)] = std::string(80, ' ');
  }
  b.ival[1] = integer2;
  b.dval[2] = real3;
  b.ival[4] = menu;
  b.ival[5] = narg;
  b.ival[6] = ncoord;
}

constexpr int kVerify = 7;  // the plug-in's sublibrary 2 in the model's numbering

TEST_F(EvaldlTest, SublibrariesAndMessages) {
  FUNOPTBUF& b = funOptBuf();
  b.count = 0;
  const Answer n = ask("NSUBLIB", 0, 0);
  EXPECT_EQ(n.ians, 8);  // three plug-in sublibraries and the five built-in ones
  EXPECT_EQ(n.flags[0], 0);
  EXPECT_EQ(ask("SUBLNAME", kVerify, 0).text.substr(0, 13), "KESTRAVerify ");
  EXPECT_EQ(ask("SUBLNFUNC", kVerify, 0).ians, 2);
  // A text answer of the plug-in is at most 80 characters, blank-padded to the caller's width.
  const Answer d = ask("SUBLDESC", kVerify, 0);
  EXPECT_EQ(d.text.size(), 100U);
  EXPECT_EQ(trimBlanks(d.text), "Verification of KESTRA");
  const Answer bad = ask("SUBLNAME", 9, 0);
  EXPECT_EQ(bad.flags[0], 1);
  EXPECT_EQ(trimBlanks(bad.text), "EVALDL called with illegal sublibrary number:            4");
  const Answer zero = ask("SUBLNAME", 0, 0);
  EXPECT_EQ(trimBlanks(zero.text), "EVALDL called with illegal sublibrary number:           -5");
  const Answer fn = ask("FUNCNAME", kVerify, 3);
  EXPECT_EQ(trimBlanks(fn.text), "VERILB called with illegal function number:            3");
  // The application sublibraries answer as the table of sublibraries has them.
  EXPECT_EQ(trimBlanks(ask("SUBLNAME", 6, 0).text), "Examples");
  EXPECT_EQ(trimBlanks(ask("SUBLDESC", 6, 0).text), "Examples for use with KESTRA");
  EXPECT_EQ(ask("SUBLNFUNC", 6, 0).ians, 10);
  EXPECT_EQ(trimBlanks(ask("SUBLNAME", 8, 0).text), "PILE");
  EXPECT_EQ(trimBlanks(ask("SUBLDESC", 8, 0).text), "Functions for use with CALBRIX");
  EXPECT_EQ(ask("SUBLNFUNC", 8, 0).ians, 1);
  EXPECT_EQ(trimBlanks(ask("FUNCNAME", 6, 11).text),
            "EXAMLB called with illegal function number:           11");
  EXPECT_EQ(trimBlanks(ask("FUNCNAME", 8, 2).text),
            "PILESS called with illegal function number:            2");
  // An unknown code is not answered and raises nothing.
  const Answer none = ask("WHATEVER", kVerify, 1);
  EXPECT_EQ(none.flags[0], 0);
  EXPECT_EQ(none.ians, -9);
}

TEST_F(EvaldlTest, FuncOptTestWithHandedOverOptions) {
  pendOptions(1, 2.21);
  Answer v = ask("FUNCVAL", kVerify, 1, {3}, {1, 1});
  EXPECT_EQ(v.flags[0], 0);
  EXPECT_NEAR(v.values[0], 12.63, 1e-12);
  pendOptions(3, 2.21);
  v = ask("FUNCVAL", kVerify, 1, {3}, {1, 1});
  EXPECT_NEAR(v.values[0], 19.26, 1e-12);
  // Options decide the numbers of arguments and coordinates and the names.
  pendOptions(1, 2.21, 2, 4, 9);
  EXPECT_EQ(ask("FUNCNARG", kVerify, 1).ians, 4);
  EXPECT_EQ(ask("FUNCNCOORD", kVerify, 1).ians, 9);
  EXPECT_EQ(trimBlanks(ask("COORDNAME", kVerify, 1, {7}).text), "AgeGroup-7");
  pendOptions(1, 2.21, 1);
  EXPECT_EQ(trimBlanks(ask("ARGDESC", kVerify, 1, {1}, {}, {12}).text), "Additive Argument 12");
  EXPECT_EQ(trimBlanks(ask("OPTNAME", kVerify, 1, {1}, {}, {5}).text), "Opt-5-Menu");
  EXPECT_EQ(ask("OPTINF", kVerify, 1, {1}, {}, {5}).ians, 2);
  EXPECT_EQ(trimBlanks(ask("OPTMENU", kVerify, 1, {1}, {}, {5, 2}).text), "AgeGroups");
  EXPECT_EQ(ask("NOPT", kVerify, 1).ians, 7);
  // Derivatives: a(j)*D + c(i).
  const Answer g = ask("DFUNC", kVerify, 1, {3, 4}, {1, 1}, {2, 1});
  EXPECT_NEAR(g.d1[0], 2 * 2.21 + 3, 1e-12);
  EXPECT_NEAR(g.d1[1], 2 * 2.21 + 4, 1e-12);
  EXPECT_NEAR(g.d1[2], 2.21 + 3, 1e-12);
}

TEST_F(EvaldlTest, OptionStoreKeepsTheLastHandOverAndItsCount) {
  pendOptions(1, 2.21);
  ask("FUNCVAL", kVerify, 1, {3}, {1, 1});
  // No pending options: nothing is handed over, the store keeps the last ones.
  funOptBuf().count = 0;
  EXPECT_NEAR(ask("FUNCVAL", kVerify, 1, {3}, {1, 1}).values[0], 12.63, 1e-12);
  // A hand-over of 2 options: options 3 to 7 are no longer readable.
  pendOptions(1, 2.21);
  funOptBuf().count = 2;
  const Answer v = ask("FUNCVAL", kVerify, 1, {3}, {1, 1});
  EXPECT_EQ(v.flags[0], 1);
  // The store holds as many options as the pending area; indexes beyond are not kept.
  pendOptions(1, 2.21);
  funOptBuf().count = kMaxFunctionOptions;
  EXPECT_NEAR(ask("FUNCVAL", kVerify, 1, {3}, {1, 1}).values[0], 12.63, 1e-12);
}

TEST_F(EvaldlTest, VectorTest) {
  const Answer v = ask("FUNCVAL", kVerify, 2, {2, 1}, {2, 3});
  EXPECT_EQ(v.values[0], 13);
  EXPECT_EQ(v.values[1], 5);
  const Answer g = ask("DFUNC", kVerify, 2, {2}, {2, 3}, {1});
  EXPECT_EQ(g.d1[0], 4);
  const Answer h = ask("D2FUNC", kVerify, 2, {2}, {2, 3}, {1}, {1}, {1, 2});
  EXPECT_EQ(h.d2[0], 2);
  EXPECT_EQ(h.d2[1], 0);
  const Answer h3 = ask("D2FUNC", kVerify, 2, {3}, {2, 3}, {1}, {2}, {2});
  EXPECT_EQ(h3.d2[0], 3 * 2 * 3);
  EXPECT_EQ(trimBlanks(ask("COORDNAME", kVerify, 2, {12}).text), "Sum-x**12");
}

TEST_F(EvaldlTest, EntryCutsTheCodeAndMeasuresTexts) {
  void* h = dlopen(KESTRA_EVALDL_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr);
  const EvaldlRawEntry e = evaldlRawEntry(h);
  ASSERT_NE(e, nullptr);
  char code[81];
  char input[81];
  char text[21];
  std::memset(code, ' ', 80);
  std::memcpy(code, "SUBLNAME", 8);
  code[80] = '\0';
  std::strcpy(input, "");
  std::memset(text, 'x', 20);
  text[20] = '\0';
  int sub = 2, fno = 0, one = 1, ians = 0, flag = 0, coord = 1, narg = 0, list = 1;
  double d = 0, value = 0;
  e(code, &sub, &fno, input, &one, &coord, &narg, &d, &one, &list, &d, &one, &list, &d, &one, &list, &d,
    &ians, text, &value, &d, &d, &flag);
  EXPECT_EQ(std::string(text), "KESTRAVerify        ");
  // A code that differs in its first 20 characters is not known.
  std::memcpy(code, "SUBLNAMEXXXXXXXXXXXXX", 21);
  std::memset(text, 'x', 20);
  e(code, &sub, &fno, input, &one, &coord, &narg, &d, &one, &list, &d, &one, &list, &d, &one, &list, &d,
    &ians, text, &value, &d, &d, &flag);
  EXPECT_EQ(std::string(text), std::string(20, 'x'));
  EXPECT_EQ(flag, 0);
  // Only the entry is exported.
  EXPECT_EQ(dlsym(h, "_ZN6evaldl6OPTPUTERKNS_5QueryE"), nullptr);
  dlclose(h);
}

TEST_F(EvaldlTest, MissingOrForeignLibraryIsRefused) {
  std::string message;
  EXPECT_FALSE(FUNLIBLOAD("/nonexistent/libevaldl.so", message));
  EXPECT_NE(message.find("The plug-in function library cannot be loaded"), std::string::npos) << message;
  EXPECT_FALSE(FUNLIBLOAD("libm.so.6", message));
  EXPECT_NE(message.find("has no entry EVALDL"), std::string::npos) << message;
  // The library bound before stays bound.
  EXPECT_EQ(ask("SUBLNFUNC", kVerify, 0).ians, 2);
}

}  // namespace
}  // namespace kestra
