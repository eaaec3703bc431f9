// What the variable dialogs' pages share: the buffer reads and puts in the
// widths the pages use, their messages, the variable's stored type, the
// reading of value texts into numbers and references, the distribution
// registry's lists, and the test that a change would make a variable depend
// on itself.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/variables/variable_dialogs.hpp"

namespace kestra::vardlg {

inline constexpr int kNameWidth = 12;
inline constexpr int kDescWidth = 80;
inline constexpr int kTypeWidth = 19;
inline constexpr int kValueWidth = 25;
inline constexpr int kListRoom = 5000;

std::string trimmed(std::string_view text);
std::string upper(std::string_view text);
bool contains(std::string_view text, std::string_view part);
bool endsWith(std::string_view text, std::string_view tail);
// The text without leading and trailing blanks, viewed in place.
std::string_view trimmedView(std::string_view text);
// The texts agree in upper case.
bool sameUpper(std::string_view text, std::string_view other);

// XSGTXT into a field of WIDTH characters; the text comes back trimmed.
int getText(std::string_view key, int width, std::string& text);
// XSPUND, XSPVLD and XSPTXT with their XS status (none is made where
// "Tessel" holds its outcome already: value_transfer.hpp).
int markUndefined(std::string_view key);
int putValidation(std::string_view key, int validation);
int putText(std::string_view key, std::string_view text);
// XSPTVC of texts that are C texts already (no trailing blanks, none
// empty): put as they are, without the field conversion of each, where the
// put cannot fail (the key absent or a text vector); elsewhere, and for no
// texts, through XSPTVC. The XS status, as XSPTVC's.
int putCTexts(std::string_view key, std::span<const std::string> texts);
// What "Tessel" holds under KEY, read where it lies instead of copied into
// fields: the number of values (XSGNVL's count), and the texts of a text or
// text vector (none for another type).
int heldCount(std::string_view key);
std::span<const std::string> heldTexts(std::string_view key);
// Puts a whole text vector, each entry cut to WIDTH.
int putTexts(std::string_view key, std::span<const std::string> texts);
// Reads the choice KEY that the list LIST_KEY is filled from. True with the
// choice in TEXT when one is made. When none is made yet (a dialog opening on
// a model without functions, or before an input sequence is chosen) the list
// is put empty with STATUS 0, so that the dialog still opens; a failed read
// gives STATUS 1. False in both cases.
bool choiceForFill(std::string_view key, std::string_view listKey, std::string& text, int& STATUS);
// The distribution page's two fills, the same in the create and the change
// dialog: "...+Inp+Fil" lists the chosen distribution's input sequences,
// "...+Par+Fil" the chosen sequence's parameter names. The callback's status.
int distributionPageFill(std::string_view action);
// Reads a whole text vector, however long (its length asked first): 0, or
// the XS status (1 when the key holds no value).
int getTexts(std::string_view key, std::vector<std::string>& texts);
int getDoubles(std::string_view key, std::vector<double>& values);
// Puts "No. of <what> available is  : n" and "... transferred is: m" at
// severity 102 (the two texts as given).
void reportCut(std::string_view available, std::string_view transferred, int n, int m);

// "Callback to S/R <routine> is illegal. Action code:" and the action text,
// severity 5.
void illegalAction(std::string_view routine, std::string_view action);
// Issues the built message at severity 102 and asks for the input again.
void askAgain();

const VariableDialogServices& services();
// The fill service (CBFILL), or a refusal when it is not connected.
int fill(std::string_view object, std::string_view name, std::string_view ident, std::string_view action);

// The stored type of the variable NAME ("DISTRIBUTION", ...), blank when no
// such variable exists.
std::string storedType(std::string_view NAME);
// The number of events of the model.
int eventCount();

// Distribution registry: the number and dimension (0 for multidimensional)
// of a distribution; false for a name that is not registered.
bool lookupDistribution(std::string_view name, int& number, int& dimension);
// The input sequence's number, 0 when not registered.
int inputSequenceNumber(std::string_view name);
// The names listed for a registry selection (DISLST); OVERFLOW the names cut.
std::vector<std::string> registryNames(int selection, int room, int& overflow);
// Fills KEY with the parameter names of input sequence INSEQ of dimension
// DIM (the indexed element names of a sequence of variable length). 0, 1 on
// failure.
int putParameterNames(std::string_view key, std::string_view inseq, int dimension);

// Value texts as triples (referenced variable, coordinate, number). Every
// text that is neither a number nor a reference is reported, the first at
// severity 2 and the others at 0, as TEXT + PHRASE; false when any failed.
struct ValueTriples {
  std::vector<std::string> names;
  std::vector<int> coords;
  std::vector<double> numbers;
};
bool readValueTexts(std::span<const std::string> texts, std::string_view phrase, ValueTriples& out);
// One value text (trimmed) as its triple; false, with a blank triple, when it
// is neither a number nor a reference to an existing variable or coordinate.
bool readValueText(const std::string& text, std::string& name, int& coord, double& number);
// The check of a value typed into the "Value" list of the Distribution page
// (Ident "ParVal") or the Function page (Ident "ArgVal"): the accept's own
// message for a text it would refuse, nothing when it would read it or the
// list is another.
std::optional<std::string> valueEntryRefusal(const std::string& ident, const std::string& text);
// What an entry of those lists takes, as "?" at the entry says it: a number,
// with the range the distribution library allows for the parameter ENTRY
// ("A number > 0, or the name of a variable,"); nothing for another list.
std::optional<std::string> valueEntryKind(const std::string& ident, const std::string& entry);
// The texts as the confirmation shows them: joined by ", ", cut after
// kConfirmationRoom characters with the number of values.
inline constexpr std::size_t kConfirmationRoom = 800;
std::string joinedTexts(std::span<const std::string> texts);

// The variables that the variable NAME would depend on through REFERENCES
// include NAME itself: the first variable of such a chain, blank when none.
std::string dependencyCycle(std::string_view NAME, std::span<const std::string> references);
// Reports the cycle ("Cannot change" NAME ": it would depend on itself
// through" VIA) and asks again.
void reportCycle(std::string_view NAME, std::string_view via);

// A variable's parameter texts (PIFLVL), room sized from the variable's
// stored values; false when the variable cannot be read.
bool parameterTexts(std::string_view NAME, std::vector<std::string>& texts, int& available);

}  // namespace kestra::vardlg
