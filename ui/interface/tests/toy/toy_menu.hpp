// The toy program's menu: two dialogs served by the environment's message
// callbacks, a journal dialog, and an Exit entry whose callback TOYEXIT the
// program registers.
#pragma once

namespace kestra {

inline constexpr const char* kToyMenu = R"(Toy:
KorvaJnl
MenuBar Prompt "# " {
  PullDownMenu "Create" Line {
    DialogBox "Event" ActTxt "Cre+Eve" {
      Name "Name" Ident "Name"
      Double "Value" Ident "Value" Default "1.0"
      FinalButtons CbkAcc CBKMsgOK Action ("OK", "Cancel")
    }
    DialogBox "Variable" ActTxt "Cre+Var" {
      Name "Name" Ident "Name"
      FinalButtons CbkAcc CBKMsgErr Action ("OK", "Cancel")
    }
  }
  PullDownMenu "File" Line {
    PushButton "Exit" ActTxt "Exit" Exit CbkAcc TOYEXIT
  }
}
)";

}  // namespace kestra
