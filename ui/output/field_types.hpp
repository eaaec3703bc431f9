// The field types of the dialog items' values: how a value is kept in the
// key/value buffer and converted to and from its text. The numbers are those
// the menu description and the transfers use.
#pragma once

namespace kestra {

enum FieldType : int {
  FIELD_INTEGER = 1,
  FIELD_REAL = 2,
  FIELD_DOUBLE = 3,
  FIELD_NAME = 4,
  FIELD_FILENAME = 5,
  FIELD_DIRNAME = 6,
  FIELD_TEXT = 7,
};

}  // namespace kestra
