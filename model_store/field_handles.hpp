// Field handles of the model store: table and field names resolved into the
// database's handles once per opened model database, and the typed access to
// model records that every model-store routine shares.
//
// A handle pair starts as -1, -1 and is resolved on first use; a pair cached
// by a routine (`ModelField`) is resolved again after a model database has
// been opened or created (`PDOPDB` starts a new generation), so that it never
// answers for another file's directory.
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// Resolves a table name into IDTAB unless IDTAB is already not -1. A name the
// dictionary lacks: "Cannot find table with name:" (severity 2), IDTAB -1.
void PDTABH(std::string_view NAME, int& IDTAB);
// Resolves "TABLE.FIELD" into both handles unless both are already not -1.
// A name the dictionary lacks: "Cannot find table/field with name:" NAME
// (severity 2), both handles -1.
void PDFLDH(std::string_view NAME, int& IDTAB, int& IDFLD);

namespace detail {
// The current generation of cached handles; only the two routines below
// change it. It lies here so that a handle's check for it is inline: every
// record access of the model store asks its fields for their handles.
inline long long g_handleGeneration = 0;
}  // namespace detail

// Starts a new generation of cached handles (a model database was opened).
inline void pdNewHandleGeneration() { ++detail::g_handleGeneration; }
// The current generation: caches of the opened model database compare it.
inline long long pdHandleGeneration() { return detail::g_handleGeneration; }

// A table or field name with its cached handles.
class ModelField {
 public:
  explicit constexpr ModelField(std::string_view name) : name_(name) {}
  // The name is kept by reference: a temporary text would be gone before use.
  template <class Text>
  requires std::same_as<Text, std::string>
  explicit ModelField(Text&& name) = delete;
  int tab() {
    if (!current()) resolve();
    return tab_;
  }
  int fld() {
    if (!current()) resolve();
    return fld_;
  }
  std::string_view name() const { return name_; }

 private:
  // Resolved in the current generation (a name the dictionary lacks is looked
  // up again at each use, as it always was).
  bool current() const { return generation_ == detail::g_handleGeneration && tab_ != -1; }
  void resolve();
  std::string_view name_;
  int tab_ = -1;
  int fld_ = -1;
  long long generation_ = -1;
};

// Typed access to one field of one record (JGET / JPUT through the generic
// record access).
int pdGetInt(ModelField& f, int IAREC);
void pdPutInt(ModelField& f, int IAREC, int value);
double pdGetDbl(ModelField& f, int IAREC);
void pdPutDbl(ModelField& f, int IAREC, double value);
// A text field read into WIDTH characters (blank-padded or cut).
std::string pdGetText(ModelField& f, int IAREC, int width);
void pdPutText(ModelField& f, int IAREC, std::string_view text, int width);
// Several integer or text fields of one table put into record IAREC in the
// order given (FIELDS[k] gets VALUES[k], a text cut or padded to WIDTHS[k]),
// as many at a time as one record access moves: the record is checked and
// located once a group rather than once a field. Every field counts as the
// access of its own pdPutInt or pdPutText.
void pdPutInts(std::span<ModelField* const> fields, int IAREC, std::span<const int> values);
void pdPutTexts(std::span<ModelField* const> fields, int IAREC, std::span<const std::string_view> texts,
                std::span<const int> widths);
// Fixed integer array fields.
std::vector<int> pdGetInts(ModelField& f, int IAREC, int n);
void pdPutInts(ModelField& f, int IAREC, std::span<const int> values);
// Dynamic arrays: the whole content read, replaced or appended to.
std::vector<int> pdGetIntArray(ModelField& f, int IAREC);
void pdPutIntArray(ModelField& f, int IAREC, std::span<const int> values);
void pdAppendIntArray(ModelField& f, int IAREC, std::span<const int> values);
std::vector<double> pdGetDblArray(ModelField& f, int IAREC);
void pdPutDblArray(ModelField& f, int IAREC, std::span<const double> values);
std::vector<std::string> pdGetTextArray(ModelField& f, int IAREC, int width);
void pdPutTextArray(ModelField& f, int IAREC, std::span<const std::string> values, int width);
// The number of values of a dynamic array field (0 when it holds none).
int pdCount(ModelField& f, int IAREC);

// True when IAREC is a live record of the table of F.
bool pdIsRecordOf(ModelField& f, int IAREC);
// The table handle of a live record; -1 for -1 or an address that names no
// live record.
int pdTableOf(int IAREC);
// Checks a record number read from a model record before it is followed: -1
// and a live record of the table of F pass; anything else is a damaged model
// database, reported once per access ("Damaged model database:" with the
// field that holds it and the number, severity 2), and answers false.
bool pdCheckReference(ModelField& f, int IAREC, std::string_view heldIn);

// The name blank-padded or cut to WIDTH characters, upper case.
std::string pdUpperKey(std::string_view name, int width);
// The text blank-padded or cut to WIDTH characters.
std::string pdFixed(std::string_view text, int width);
// pdFixed and pdUpperKey made in OUT, whose room a caller that makes many
// keys keeps from call to call.
void pdFixedInto(std::string& out, std::string_view text, int width);
void pdUpperKeyInto(std::string& out, std::string_view name, int width);
// The text without its trailing blanks, as a string of its own.
std::string pdTrimmed(std::string_view text);

}  // namespace kestra
