// The program's own libraries loaded into a model database: the plug-in
// library evaldl opened from its file as the program opens it, then every
// sublibrary, built in and plug-in, loaded into a new database and again into
// the reopened one without a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "functions/function_information.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"
#include "functions/sublibraries/plugin_loader.hpp"
#include "model/sublibrary_loader.hpp"
#include "functions/tests/model_functions_support.hpp"

namespace kestra {
namespace {

class PluginLoadingTest : public functionstest::ModelFunctionsTest {
 protected:
  void TearDown() override {
    FUNLIBBIND(nullptr);
    functionstest::ModelFunctionsTest::TearDown();
  }
  // Sublibrary number -> number of names of its SUBLIB record.
  static std::vector<std::pair<int, int>> sublibraries() {
    std::vector<std::pair<int, int>> out;
    int t = 0;
    int f = 0;
    if (!fnField("SUBLIB", t, f)) return out;
    int a = -1;
    for (DSADAD(t, JALLNX, a); a != -1; DSADAD(t, JALLNX, a))
      out.emplace_back(fnGetInt("SUBLIB.NUMBER", a),
                       static_cast<int>(fnGetTexts("SUBLIB.FUNNAM", a, 12).size()));
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PluginLoadingTest, PluginLoadingWritesEverySublibraryOfTheProgram) {
  std::string reason;
  ASSERT_TRUE(FUNLIBLOAD(KESTRA_EVALDL_FILE, reason)) << reason;
  int count = 999999;
  int status = 0;
  PIGELI("NSUBLIB", 0, 0, count, status);
  ASSERT_EQ(status, 0);
  ASSERT_GT(count, SUBL_BUILTIN_COUNT);
  // What each sublibrary says it holds.
  std::vector<std::pair<int, int>> offered;
  for (int k = 1; k <= count; ++k) {
    int n = 0;
    PIGELI("SUBLNFUNC", k, 0, n, status);
    ASSERT_EQ(status, 0) << k;
    if (n >= 1) offered.emplace_back(k, n);
  }
  for (const int newdb : {1, 0}) {
    SCOPED_TRACE(newdb);
    if (newdb == 0) {
      closeModel();
      reopenModel();
    }
    clearMessages();
    PDLDFULIB(newdb, status);
    EXPECT_EQ(status, 0) << messages();
    EXPECT_EQ(messages().find("Please correct the function library"), std::string::npos);
    EXPECT_EQ(sublibraries(), offered);
    const int verify = fnFindByKey("SUBLIB.CKEY", "KESTRAVerify");
    ASSERT_NE(verify, -1);
    EXPECT_EQ(fnGetInt("SUBLIB.SELECT", verify), 0);
    EXPECT_EQ(fnGetInt("SUBLIB.SELECT", fnFindByKey("SUBLIB.CKEY", "Math")), 1);
    EXPECT_NE(fnFindFunction("FuncOptTest"), -1);
  }
}

}  // namespace
}  // namespace kestra
