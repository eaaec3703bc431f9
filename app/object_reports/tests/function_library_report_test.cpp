// The function identification by kind, and the function-library report in
// portrait and landscape print widths (tools/gen_model_reports.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/settings/settings_scalar.hpp"
#include "functions/function_identification.hpp"
#include "model_store/model_fields.hpp"
#include "model/sublibrary_loader.hpp"
#include "app/object_reports/function_library_report.hpp"
#include "app/object_reports/tests/model_report_fixture.hpp"
#include "app/object_reports/tests/model_reports_reference.inc"

namespace kestra {
namespace {
namespace libreport {

class FunctionLibraryReportTest : public modelreporttest::ModelReportTest {
 protected:
  void SetUp() override {
    modelreporttest::ModelReportTest::SetUp();
    const std::vector<std::string> names = {"Pair", "Any", "Opts"};
    int status = -1;
    PDCRSUBL("Plugs", "Plug-in functions", 3, 1, names, status);
    ASSERT_EQ(status, 0) << flatMessages();
    described(modeltest::makeFunction("Pair", 2, 2, {}, 6, 1), "Two coordinates");
    described(modeltest::makeFunction("Any", 0, 0, {}, 6, 2), "Any number of arguments");
    described(modeltest::makeFunction("Opts", 1, 1, {-3, -2}, 6, 3), "With two options");
  }
  static void described(int f, std::string_view desc) {
    modeltest::fnPutTextField("FUNCTION.DESC", f, desc, 80);
  }
  struct Id {
    int dim = -7, sublib = -7, funcno = -7, narg = -7, nopt = -7, status = -7;
    bool operator==(const Id&) const = default;
  };
  static Id identify(std::string_view name, std::string_view kind, int record) {
    Id id;
    PIFUID(name, kind, record, id.dim, id.sublib, id.funcno, id.narg, id.nopt, id.status);
    return id;
  }
};

TEST_F(FunctionLibraryReportTest, FunctionIdentificationByKind) {
  makeFormula("Prod", {"a", "b"}, "a*b");
  const int v = makeFunctionVariable("V", "Prod", {"", ""}, {2.0, 3.0});
  // The variable's own dimension applies for "VARIABLE" and a matching "TESTFUNC".
  pdPutInt(g_varDim, v, 3);
  const Id prod = identify("Prod", "FUNCTION", 0);
  EXPECT_EQ(prod.dim, 1);
  EXPECT_EQ(prod.narg, 2);
  EXPECT_EQ(prod.nopt, 0);  // FOP -1
  EXPECT_EQ(prod.status, 0);
  const Id byVariable = identify("V", "VARIABLE", v);
  EXPECT_EQ(byVariable.dim, 3);
  EXPECT_EQ(byVariable.narg, 2);  // the variable's argument values
  EXPECT_EQ(byVariable.sublib, prod.sublib);
  EXPECT_EQ(byVariable.funcno, prod.funcno);
  EXPECT_EQ(identify("Prod", "TESTFUNC", v), byVariable);
  // A test function other than the variable's own: the function's fields.
  const Id opts = identify("Opts", "TESTFUNC", v);
  EXPECT_EQ(opts, (Id{1, 6, 3, 1, 2, 0}));
  // A variable of a function of any number of arguments answers 0.
  pdPutText(g_varRef, v, "Any", 12);
  EXPECT_EQ(identify("V", "VARIABLE", v).narg, 0);
  clearMessages();
  EXPECT_EQ(identify("NoSuch", "FUNCTION", 0), (Id{-7, -7, -7, -7, -7, -1}));
  EXPECT_TRUE(said("NoSuch does not exist.")) << flatMessages();
}

TEST_F(FunctionLibraryReportTest, FunctionLibraryReportWidths) {
  struct Case {
    int destination, orientation, width;
    const std::vector<std::string>* want;
  };
  for (const Case c :
       {Case{1, 2, 79, &modelreportref::kLibrary}, Case{2, 1, 131, &modelreportref::kLibraryLandscape}}) {
    DACHIC("PRINT DESTIN", c.destination);
    DACHIC("PRINT ORIENT", c.orientation);
    printFile(c.width);
    clearMessages();
    const std::vector<std::string> names = {"NoSuchLib", "Plugs"};
    int ierr = -1;
    RPFLIB(names, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_TRUE(said("There is no function library named: NoSuchLib")) << flatMessages();
    EXPECT_EQ(from(body(), "+---"), *c.want) << c.width;
    // The next report defines the table afresh for its width.
    int status = 0;
    PTDELTAB("SUBL  ", status);
  }
}

}  // namespace libreport
}  // namespace
}  // namespace kestra
