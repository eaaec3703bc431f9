// Name lists: the lists of variables, coordinates, parameters and events
// with their filters, the kept copies and their flags, "UPDATE", the marks of
// a change, and an illegal identifier.
#include "model/name_lists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/events.hpp"
#include "model/records/record_lookup.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using modeltest::getInt;
using modeltest::makeNormal;

class NameListsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
  std::vector<std::string> fill(std::string_view id, std::string_view option = " ") {
    PIFLNA(option, id);
    std::vector<std::string> out;
    for (int k = 0; k < pdListArea().count; ++k) {
      std::string e = pdListArea().entries[static_cast<std::size_t>(k)];
      e.erase(e.find_last_not_of(' ') + 1);
      out.push_back(e);
    }
    return out;
  }
  void event(std::string_view type, std::string_view name, std::vector<std::string> subs,
             std::string_view eve = "<") {
    int ierr = 0;
    PDCREV(type, name, "e", type == "SINGLE" ? "X" : " ", -1, 0.0, eve, " ", -1, 1.0, subs, ierr);
    ASSERT_EQ(ierr, 0) << messages();
  }
};

TEST_F(NameListsTest, VariableListIsKeptUntilAVariableChanges) {
  makeNormal("Beta", 0.0, 1.0);
  makeNormal("Alpha", 0.0, 1.0);
  const long long walks = pdListWalks();
  EXPECT_EQ(fill("VarAll"), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(getInt("VarAll"), 1);
  EXPECT_EQ(fill("VarAll"), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(pdListWalks(), walks + 1);  // the second fill read the copy
  pdListArea().count = 77;
  PIFLNA("UPDATE", "VarAll");
  EXPECT_EQ(pdListArea().count, 77);  // the caller's list is current
  makeNormal("Gamma", 0.0, 1.0);
  EXPECT_EQ(getInt("VarAll"), 0);
  EXPECT_EQ(fill("VarAll").size(), 3u);
  EXPECT_EQ(pdListWalks(), walks + 2);
}

TEST_F(NameListsTest, EventListsByKind) {
  makeNormal("X", 0.0, 1.0);
  event("SINGLE", "Less", {});
  event("SINGLE", "Equal", {}, "=");
  event("UNION", "U", {"Less", "Equal"});
  event("CONDITIONED", "C", {"Less", "Equal"});
  EXPECT_EQ(fill("EVENT").size(), 4u);
  EXPECT_EQ(fill("EVENT-SINGLE"), (std::vector<std::string>{"Equal", "Less"}));
  EXPECT_EQ(fill("EVENT-NOCOND"), (std::vector<std::string>{"Equal", "Less", "U"}));
  EXPECT_EQ(fill("EVENT-NOCOEQ"), (std::vector<std::string>{"Less", "U"}));
}

TEST_F(NameListsTest, CoordinateAndParameterLists) {
  makeNormal("X", 0.0, 1.0);
  modeltest::makeConstant("K", 2.0);
  const std::vector<std::string> parnam = {"K", "", "", "", ""};
  const std::vector<int> coord = {-1, -1, -1, -1, -1};
  const std::vector<double> dbl = {0, 1, 1, 1, 0.5};
  VariableDefinition v;
  v.TYPE = "DISTRIBUTION";
  v.NAME = "M";
  v.DESC = "two-dimensional";
  v.REF = "MultiNormal";
  v.DIM = 2;
  v.INSEQ = DISSEQ.CorStDMean;
  v.PARNAM = parnam;
  v.PARCOORD = coord;
  v.PARDBL = dbl;
  int ierr = 0;
  PDCRVA(v, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  EXPECT_EQ(fill("VarDisCoo"), (std::vector<std::string>{"M-1", "M-2"}));
  const std::vector<std::string> par = fill("VarPar");
  EXPECT_EQ(par.size(), 2u + 1u + 5u);
  const std::vector<std::string> numbers = fill("VarParNu");
  EXPECT_EQ(numbers.size(), 2u + 1u + 4u);  // M's first parameter refers to K
  EXPECT_EQ(fill("VarFix"), (std::vector<std::string>{"K"}));
  EXPECT_EQ(fill("VarDisUni"), (std::vector<std::string>{"X"}));
}

TEST_F(NameListsTest, IllegalIdentifiers) {
  clearMessages();
  fill("Nonsense");
  EXPECT_EQ(pdListArea().count, -1);
  EXPECT_NE(messages().find("PIFLNA: Illegal fill object: Nonsense"), std::string::npos);
  fill("SUBLIBXYZ");
  EXPECT_EQ(pdListArea().count, -1);
}

TEST_F(NameListsTest, MarksOfAnEvent) {
  makeNormal("X", 0.0, 1.0);
  event("SINGLE", "E", {});
  fill("EVENT");
  fill("EVENT-NOCOND");
  EXPECT_EQ(getInt("EVENT"), 1);
  PDINEL(PDFIRE("EVENT", "E", *std::make_unique<int>(0)));
  EXPECT_EQ(getInt("EVENT"), 0);
  EXPECT_EQ(getInt("EVENT-NOCOND"), 0);
}

}  // namespace
}  // namespace kestra
