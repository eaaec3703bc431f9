// The variable dialogs' tests: a new model database per test, the dialog's
// values put into the buffer "Tessel" as the environment puts them, the
// callbacks called with their action texts, and the model read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/variables/variable_dialogs.hpp"
#include "testsupport/model/model_support.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra::vardlgtest {

class VariableDialogTest : public modeltest::ModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Buffer values under an Ident.
  static void put(std::string_view key, std::string_view text);
  static void putInt(std::string_view key, int value);
  static void putDbl(std::string_view key, double value);
  static void putTexts(std::string_view key, const std::vector<std::string>& texts);
  static void putDbls(std::string_view key, const std::vector<double>& values);
  static void valid(std::string_view key, int validation);
  // What a callback left in the buffer.
  static std::string text(std::string_view key);
  static int integer(std::string_view key, int& status);
  static std::vector<std::string> texts(std::string_view key);
  static int validation(std::string_view key);
  static bool undefined(std::string_view key);
  static int newTry();

  // Create dialog: a fresh buffer with the head's values.
  static void head(std::string_view name, std::string_view type);
  static int create(std::string_view action);
  static int change(std::string_view action);

  // The function LIMIT of two named arguments and the function variable
  // F = LIMIT(1, 2).
  static void makeFunctionVariable();

  // The model, every record and field.
  static std::string model();

  // Calls of the connected services.
  std::vector<std::string> fills;
  std::vector<std::string> splineAccepts;
  int splineStatus = 0;
};

}  // namespace kestra::vardlgtest
