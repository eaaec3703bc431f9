// The model schema: the twenty tables of the model database with their
// fields, kinds, lengths and descriptions, in the order that fixes their
// handles.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Defines whatever table of the schema the current directory's dictionary
// lacks (a table that is listed is skipped with all its fields). IERR is
// always 0; the database reports refused definitions itself.
void PDSCHM(int& IERR);

// One field of the schema: its full name, kind, length (characters of a
// text, elements of a fixed array; 0 where none applies) and description.
struct SchemaField {
  std::string_view name;
  int kind;
  int length;
  std::string_view description;
};
struct SchemaTable {
  std::string_view name;
  std::string_view description;
  std::span<const SchemaField> fields;
};
// The twenty tables in definition order.
std::span<const SchemaTable> modelSchema();

}  // namespace kestra
