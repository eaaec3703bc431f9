// A damaged model database: reference fields that name no record of their
// table (an address outside every record, or a record of another table) give
// a clear message on the access and an answer of "undefined", never a stop.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/variables/correlations.hpp"
#include "model/deletion.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model/name_lists.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/starting_points.hpp"
#include "model/tests/model_invariants.hpp"
#include "model_store/value_records.hpp"
#include "testsupport/model/model_support.hpp"
#include "model/variables/variable_change.hpp"

namespace kestra {
namespace {

using modeltest::makeNormal;

class DamagedDatabaseTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    x_ = makeNormal("X", 10.0, 2.0);
    y_ = makeNormal("Y", 0.0, 1.0, "X", "");
    int ierr = 0;
    PDCRCO(x_, y_, "BASIC", true, " ", -1, 0.4, ierr);
    std::vector<std::string> none;
    PDCREV("SINGLE", "E", "event", "Y", -1, 0.0, "<", " ", -1, 1.0, none, ierr);
    int status = 0;
    PIASVS("X", std::vector<int>{1}, std::vector<double>{3.0}, status);
    correlation_ = modeltest::allRecords("CORREL").front();
  }
  int x_ = -1;
  int y_ = -1;
  int correlation_ = -1;
  // An address far outside every record, and a live record of another table.
  static constexpr int kNowhere = 8 * 9000000 + 3;
};

TEST_F(DamagedDatabaseTest, ReferencesOutsideTheirTablesAreReportedNotFollowed) {
  ModelField val{"VARIABLE.VAL"};
  ModelField stp{"VARIABLE.STP"};
  ModelField basic{"CORREL.BASIC"};
  ModelField record{"VALUE.RECORD"};
  std::vector<int> v = pdGetIntArray(val, x_);
  v[1] = kNowhere;  // a parameter outside every record
  pdPutIntArray(val, x_, v);
  pdPutInt(stp, x_, correlation_);                        // a starting point that is a correlation
  pdPutInt(basic, correlation_, kNowhere);                // a correlation value outside
  pdPutInt(record, pdGetIntArray(val, y_)[0], kNowhere);  // a parameter that refers nowhere
  clearMessages();

  std::array<double, 4> numbers{};
  int n = 4;
  int ierr = 0;
  PDGEVL(x_, n, numbers, ierr);
  EXPECT_EQ(ierr, -3);  // read as an undefined parameter
  EXPECT_FALSE(PDISFV(x_));
  EXPECT_TRUE(PDHSUV(x_));
  EXPECT_FALSE(PDISFV(y_));
  n = 4;
  PDGEVL(y_, n, numbers, ierr);
  EXPECT_EQ(ierr, -1);
  std::array<std::string, 3> texts = {std::string(25, ' '), std::string(25, ' '), std::string(25, ' ')};
  PIFLVL("X", n, texts, ierr);
  EXPECT_EQ(texts[1], std::string(25, ' '));
  int dim = 0;
  std::array<int, 2> flags{};
  std::array<double, 2> values{};
  int status = 0;
  PIFLVS("X", dim, flags, values, status);
  EXPECT_EQ(flags[0], 0);
  int rv1 = 0;
  int rv2 = 0;
  std::string type(12, ' ');
  int valvar = 0;
  int coord = 0;
  double b = 0.0;
  double nrm = 0.0;
  PDGECO("GET", correlation_, rv1, rv2, type, valvar, coord, b, nrm, ierr);
  EXPECT_EQ(ierr, -1);
  int ncorr = 0;
  int partner = 0;
  double value = 0.0;
  int kind = 0;
  DBCORR(x_, 0, ncorr, partner, valvar, coord, value, kind, ierr);
  EXPECT_EQ(ncorr, 0);
  for (const char* id : {"VarAll", "VarDisUni", "VarPar", "EVENT"}) PIFLNA(" ", id);
  PDINVL(x_);
  const std::string m = messages();
  EXPECT_NE(m.find("Damaged model database:"), std::string::npos) << m;
  EXPECT_NE(m.find("VARIABLE.VAL"), std::string::npos) << m;
  EXPECT_NE(m.find("VARIABLE.STP"), std::string::npos) << m;

  // Changing and deleting the damaged variables goes through as well.
  PICHDV("X", "repaired", "Normal", 1, "Mean-StD", std::vector<std::string>{"", ""}, std::vector<int>{-1, -1},
         std::vector<double>{1.0, 1.0}, ierr);
  EXPECT_EQ(ierr, 0);
  ModelField table{"VARIABLE"};
  PDDERE(table.tab(), y_);
  EXPECT_EQ(PDFIRE("VARIABLE", "Y", ierr), -1);
}

TEST_F(DamagedDatabaseTest, DisplayNamesAndTypeTestsOfStrayNumbers) {
  std::string name(12, '#');
  PDGERN(kNowhere, name);
  EXPECT_EQ(name, std::string(12, ' '));
  PDGERN(correlation_, name);
  EXPECT_EQ(name, std::string(12, ' '));
  EXPECT_FALSE(PDISDS(kNowhere));
  EXPECT_FALSE(PDISSE(correlation_));
  EXPECT_FALSE(PDIS1D(kNowhere));
  EXPECT_FALSE(PDISNV(kNowhere));
  int sens = 9;
  DBVSEN("CHECK", kNowhere, sens);
  EXPECT_EQ(sens, 0);
}

}  // namespace
}  // namespace kestra
