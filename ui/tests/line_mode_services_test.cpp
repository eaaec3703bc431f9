// Tests of the line-mode message box and pager as the base services reach
// them through their hooks.
#include "ui/line_mode_services.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/messages/ui_hooks.hpp"

namespace kestra {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class LineModeServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TsClearInterrupted();
    installUiServices();
  }
  void TearDown() override {
    TsClearInterrupted();
    UiHooksReset();
  }
};

TEST_F(LineModeServicesTest, MessageBoxWritesCaptionAndTextToStandardError) {
  struct Case {
    int msgClass;
    std::string text, expected;
  };
  const Case cases[] = {
      {MSGBOX_ERROR, "Error opening KESTRA.MLG   ", "\aError: Error opening KESTRA.MLG\n"},
      {MSGBOX_INFORMATION, "done", "Information: done\n"},
      {MSGBOX_WARNING, "careful", "Warning: careful\n"},
      {MSGBOX_HELP, "help text", "Help: help text\n"},
      {7, "no caption", "no caption\n"},
  };
  for (const Case& c : cases) {
    CaptureStderr();
    WiMsgBox(c.msgClass, c.text);
    EXPECT_EQ(GetCapturedStderr(), c.expected) << c.msgClass;
  }
}

TEST_F(LineModeServicesTest, PagerStopsOnlyWhileAnInterruptIsPending) {
  EXPECT_EQ(AppPrintPager(), PAGER_CONTINUE);
  TsSetInterrupted();
  EXPECT_EQ(TsInterrupted(), 1);
  EXPECT_EQ(AppPrintPager(), PAGER_STOP);
  EXPECT_EQ(AppPrintPager(), PAGER_STOP);  // latched
  TsClearInterrupted();
  EXPECT_EQ(AppPrintPager(), PAGER_CONTINUE);
}

}  // namespace
}  // namespace kestra
