// Small routines the model-command dialogs share: the description of a named
// model record, whether a named record may not be touched, and the warning for
// a new object name that the line mode could read as one of the actions of a
// multiple-selection list.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// The description (TYPE.DESC) of the record of table TYPE named NAME, in
// DESC's own width (its size on entry, kept); all blanks when no such record
// exists or its table has no field DESC.
void PIGEDS(std::string_view TYPE, std::string_view NAME, std::string& DESC);

// True when no record of table TYPE is named NAME, or when that record is
// write-protected (PIISWP): callers report both as "protected".
bool PIISPR(std::string_view TYPE, std::string_view NAME);

// IRES 1 when NAME collides with a reserved word of the line-mode command
// language (the list actions ONLY, INCLUDE, EXCLUDE, INSERT-BEFORE, LIST and
// OVERWRITE, abbreviated or not; LOOP and END in full), else 0. With IWARN 1
// a collision is also reported as a warning; the name itself stays.
void PICHRW(std::string_view NAME, int IWARN, int& IRES);

}  // namespace kestra
