// The callbacks of the event, copy and delete dialogs: each is called by the
// user-interface environment with the dialog's action text and a status, reads
// the dialog's values from the buffer "Tessel" and answers status 0 (done) or
// 1 (refused or failed). All are callbacks of kind 1 (the text with its
// length), registered by name at program start.
//
//   CBCREV  "Create Event"  (Cre+Eve: Upd; +Sin, +Int, +Uni, +Con with +Acc)
//   CBCHEV  "Change Event"  (Cha+Eve: any ...Upd fills, any ...Acc changes)
//   CBCOPY  "Copy Variable", "Copy Event", "Copy Function" (...Acc)
//   CBDERV  "Delete Variable" (Del+Var+Upd, Del+Var+Acc)
//   CBDEEV  "Delete Event"    (Del+Eve+Upd, Del+Eve+Acc)
//   CBDESF  "Delete Function" (Del+Fun+Upd, Del+Fun+Acc)
//   CBDERE  "Delete Result"   (Del+Res+Upd, Del+Res+Acc)
#pragma once

#include <string_view>

namespace kestra {

void CBCREV(std::string_view ACTION, int& STATUS);
void CBCHEV(std::string_view ACTION, int& STATUS);
void CBCOPY(std::string_view ACTION, int& STATUS);
void CBDERV(std::string_view ACTION, int& STATUS);
void CBDEEV(std::string_view ACTION, int& STATUS);
void CBDESF(std::string_view ACTION, int& STATUS);
void CBDERE(std::string_view ACTION, int& STATUS);

}  // namespace kestra
