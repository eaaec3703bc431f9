// The line mode's test fixture: a small menu (the pull-down CREATE with the
// dialog EVENT of three fields and OK/Cancel buttons, whose accept callback
// records its action texts), the line mode installed with recording hooks,
// and the messages, journal lines and forced exits collected.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/registry.hpp"
#include "testsupport/temp_folder.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/items/item_input.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/line_mode/command_files.hpp"
#include "ui/line_mode/line_mode.hpp"
#include "ui/line_mode/walker.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra::linetest {

// What the accept callback saw and does: it fails (status 1, new try 1) for
// the next `failures` calls.
struct CallbackRecord {
  std::vector<std::string> actions;
  int failures = 0;
};
CallbackRecord& callbackRecord();

class LineModeFixture : public menutest::MenuFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Processes the lines in turn; the last prompt.
  std::string type(const std::vector<std::string>& lines);
  // The journal's command lines so far (the header and trailer comments
  // left out).
  std::vector<std::string> journalLines();
  // A file in the temporary folder with the text; its path.
  std::string writeFile(const std::string& name, const std::string& text);

  MenuItem* menuBar = nullptr;
  MenuItem* create = nullptr;
  MenuItem* dialog = nullptr;
  MenuItem* nameField = nullptr;
  MenuItem* valueField = nullptr;
  MenuItem* noteField = nullptr;
  std::string shown;
  int forcedExits = 0;
  std::vector<std::string> shellCommands;
  testsupport::TempFolder folder{"linemode"};
  std::string journalName;
};

}  // namespace kestra::linetest
