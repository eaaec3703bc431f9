// What the frame's tests share: a fixture that starts the environment's
// modules afresh, records every end of the process instead of ending it, and
// starts TESSEL from a command line and a menu description.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/command_line.hpp"
#include "base/registry.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/menu/menu_reader.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/parent_link/parent_link.hpp"
#include "ui/session/jnldbs_dialog.hpp"
#include "ui/session/session_environment.hpp"
#include "ui/session/tessel_frame.hpp"

namespace kestra::sessiontest {

inline constexpr char kDatabaseMenu[] =
    "Modeler:\n"
    "KorvaDbs ActTxt \"Initiate\" CbkUpd CBMPRB CbkAcc CBMPRB\n"
    "MenuBar Prompt \"# \" {\n"
    "  PullDownMenu \"Create\" {\n"
    "    PushButton \"Variable\" ActTxt \"Var\"\n"
    "  }\n"
    "}\n";

class SessionFixture : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    CmdArgReset();
    IvkReset();
    PeLnkReset();
    TsFrameReset();
    TsSessionEndReset();
    TsJournalReset();
    TsCallbackReset();
    TsOutReset();
    TsSetExitHook([this](int code) { exits.push_back(code); });
    environment = SessionEnvironment{};
    exits.clear();
  }
  void TearDown() override {
    if (input != nullptr) std::fclose(input);
    PeLnkReset();
    TsJournalReset();
    TsSetSessionEnvironment(SessionEnvironment{});
    TsSetFileDialogBuilder(nullptr);
    TsFrameReset();
    TsSessionEndReset();
    TsSetExitHook(nullptr);
    CmdArgReset();
    IvkReset();
    TsOutReset();
    MenuFixture::TearDown();
  }

  // Parses the command line, installs the environment with the menu text and
  // runs TsInit for the program name.
  void start(const std::string& options, const std::string& menu = kDatabaseMenu,
             const std::string& program = "/opt/korva/bin/modeler") {
    if (!options.empty()) CmdArgParseText(options);
    environment.menuSource = menuTextReader(menu);
    TsSetSessionEnvironment(environment);
    programName = program;
    argv = {programName.data(), nullptr};
    TsInit(1, argv.data());
  }

  // Standard input of the command receive reads this text.
  void feed(const std::string& text) {
    held = text;
    input = text.empty() ? std::fopen("/dev/null", "r") : fmemopen(held.data(), held.size(), "r");
    ASSERT_NE(input, nullptr);
    PeLnkSetInput(input);
  }

  SessionEnvironment environment;
  std::vector<int> exits;
  std::string programName;
  std::vector<char*> argv;
  std::string held;
  std::FILE* input = nullptr;
};

}  // namespace kestra::sessiontest
