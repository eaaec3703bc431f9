// The fixture of the variable dialogs' tests.
#include "app/commands/variables/tests/dialog_fixture.hpp"

#include "model/variables/variables.hpp"
#include "database/constants.hpp"
#include "database/records/record_access.hpp"
#include "model_store/field_handles.hpp"
#include "model/schema.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra::vardlgtest {

// Prepares each test with a new model, a cleared buffer and substitute services, and undoes this
// afterwards. A test typically calls head, puts the page's values, runs create or change, and then
// reads the buffer through text, texts or integer, or the whole model through model. The fill and
// spline services only record their calls in fills and splineAccepts, so a test can check what a
// page asked for.
void VariableDialogTest::SetUp() {
  modeltest::ModelTest::SetUp();
  newModel();
  XSCBUF();
  VariableDialogServices s;
  s.fill = [this](std::string_view object, std::string_view name, std::string_view ident, std::string_view,
                  int& status) {
    fills.push_back(std::string(object) + "|" + std::string(name) + "|" + std::string(ident));
    status = 0;
  };
  s.functionArguments = [](std::string_view, std::string_view, std::vector<std::string>& names, int& status) {
    names = {"ARG-1", "ARG-2"};
    status = 0;
  };
  // splineStatus is read at each call, so a test can set it to 1 between two accepts to have the
  // second refused.
  s.splineAccept = [this](std::string_view action, int& status) {
    splineAccepts.emplace_back(action);
    status = splineStatus;
  };
  setVariableDialogServices(std::move(s));
}

void VariableDialogTest::TearDown() {
  // Two of the services capture this fixture, so they are dropped before it goes away.
  setVariableDialogServices({});
  XSCBUF();
  modeltest::ModelTest::TearDown();
}

// A failed ASSERT leaves only this helper: the test is marked as failed but goes on after the
// call. The same holds for the other put helpers.
void VariableDialogTest::put(std::string_view key, std::string_view text) {
  int status = 0;
  XSPTXT(key, text, status);
  ASSERT_EQ(status, 0) << key;
}
void VariableDialogTest::putInt(std::string_view key, int value) {
  int status = 0;
  XSPINT(key, value, status);
  ASSERT_EQ(status, 0) << key;
}
void VariableDialogTest::putDbl(std::string_view key, double value) {
  int status = 0;
  XSPDBL(key, value, status);
  ASSERT_EQ(status, 0) << key;
}
void VariableDialogTest::putTexts(std::string_view key, const std::vector<std::string>& values) {
  int stored = 0, status = 0;
  XSPTVC(key, values, stored, status);
  ASSERT_EQ(status, 0) << key;
}
void VariableDialogTest::putDbls(std::string_view key, const std::vector<double>& values) {
  int stored = 0, status = 0;
  XSPDVC(key, values, stored, status);
  ASSERT_EQ(status, 0) << key;
}
void VariableDialogTest::valid(std::string_view key, int v) {
  int status = 0;
  XSPVLD(key, v, status);
  ASSERT_EQ(status, 0) << key;
}

std::string VariableDialogTest::text(std::string_view key) {
  std::string field(80, ' ');
  int status = 0;
  XSGTXT(key, field, status);
  // A failed read comes back as its status in brackets, such as "<2>" for status 2, so it is not
  // mistaken for an empty text.
  if (status != 0) return "<" + std::to_string(status) + ">";
  return pdTrimmed(field);
}
int VariableDialogTest::integer(std::string_view key, int& status) {
  int value = 0;
  XSGINT(key, value, status);
  return value;
}
std::vector<std::string> VariableDialogTest::texts(std::string_view key) {
  int count = 0, longest = 0, status = 0;
  XSGNVL(key, count, longest, status);
  // A failed inquiry and a count of 0 both give an empty list.
  if (status != 0 || count < 1) return {};
  std::vector<std::string> out(static_cast<std::size_t>(count), std::string(25, ' '));
  int fetched = 0;
  XSGTVC(key, out, fetched, status);
  out.resize(static_cast<std::size_t>(fetched));
  for (std::string& t : out) t = pdTrimmed(t);
  return out;
}
int VariableDialogTest::validation(std::string_view key) {
  int v = 0, status = 0;
  XSGVLD(key, v, status);
  return v;
}
bool VariableDialogTest::undefined(std::string_view key) {
  // For "ParVal" this asks about "TsUndefined_ParVal", and only the answer -1 counts as undefined.
  return XSINQR("IDENT", std::string("TsUndefined_") + std::string(key)) == -1;
}
int VariableDialogTest::newTry() {
  int status = 0;
  const int n = integer("XS New Try", status);
  return status == 0 ? n : 0;
}

void VariableDialogTest::head(std::string_view name, std::string_view type) {
  // Clearing drops whatever was put before, so a page's own values have to follow this call.
  XSCBUF();
  put("Name", name);
  put("Descr", " ");
  put("Type", type);
}
int VariableDialogTest::create(std::string_view action) {
  // Starting from -7, a callback that never sets its status cannot pass for one that ended with 0
  // or 1.
  int status = -7;
  CBCRRV(action, status);
  return status;
}
int VariableDialogTest::change(std::string_view action) {
  int status = -7;
  CBCHRV(action, status);
  return status;
}

std::string VariableDialogTest::model() { return modeltest::dumpModel(); }

void VariableDialogTest::makeFunctionVariable() {
  // The function has to exist before the variable that refers to it by name.
  modeltest::makeFunction("LIMIT", 1, 2);
  const std::vector<std::string> names = {"", ""};
  const std::vector<int> coords = {-1, -1};
  const std::vector<double> numbers = {1.0, 2.0};
  int ierr = 0;
  PICRFV("F", " ", "LIMIT", 1, names, coords, numbers, ierr);
  ASSERT_EQ(ierr, 0);
}

}  // namespace kestra::vardlgtest
