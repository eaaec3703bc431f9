// The InputField: the single-value entry of a dialog.
#include "ui/items/input_field.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

namespace {

// Turns typed words, picked texts and application values into the one text a field holds under
// ATTR_VALUE_TEXT, and hands that text back to the application. Typed and picked words go through
// TsFieldCheck, whose code TsFieldExplain turns into a message, and reach TsFieldSetValue only
// when accepted. Defaults and values read back from the application are stored without that check.
// The field type kept in the part steers checks, messages, help and transfers alike. The named
// lists a value must not come from are filled once, at the first check or help.
constexpr int kFieldDefaultLength = 80;
// The largest magnitude a whole-number field takes: the value transfer holds
// a whole number strictly inside plus or minus 2147483647.
constexpr int kLargestWholeNumber = 2147483646;

// A whole number the field's check admits but the transfer cannot hold; the
// value read.
bool beyondWholeNumbers(const std::string& text, double& value) {
  // The comparison is made in double, which holds these numbers exactly: 2147483646 passes,
  // 2147483647 and -2147483647 are beyond. Text that does not convert counts as not beyond.
  return SkToDouble(text, value) == 1 && std::fabs(value) > kLargestWholeNumber;
}
constexpr int kFieldDefaultWidth = 20;

// Null for a null field as well as for an item with another kind of part, so callers need one test
// only. The part is writable even when the item is const.
InputFieldPart* fieldPart(const MenuItem* field) { return field ? field->partAs<InputFieldPart>() : nullptr; }

// TsItemFieldType's answer, read through the part's own answer: its cast
// searches the class tree for a part of a derived type, as every field's is,
// and each word typed into a field asks twice.
int fieldTypeOf(const MenuItem* field) {
  const StoredAttributesPart* stored =
      field != nullptr && field->part ? field->part->storedAttributes() : nullptr;
  return stored != nullptr ? stored->fieldType : 0;
}

bool fieldIsNumeric(int fieldType) {
  return fieldType == FIELD_INTEGER || fieldType == FIELD_REAL || fieldType == FIELD_DOUBLE;
}

// Null stands for "no limits": a field that is not numeric, no stored bounds, or an interval with
// both kinds 0. The pointer leads into the part's stored attribute, so it must not be kept across
// a change of the bounds.
const BoundsInterval* fieldBounds(const MenuItem* field) {
  const InputFieldPart* part = fieldPart(field);
  if (part == nullptr || !fieldIsNumeric(part->fieldType)) return nullptr;
  const AttrValue* stored = part->find(ATTR_BOUNDS);
  if (stored == nullptr || stored->bounds.empty()) return nullptr;
  const BoundsInterval& interval = stored->bounds.front();
  if (interval.lowerKind == 0 && interval.upperKind == 0) return nullptr;
  return &interval;
}

bool fieldUpperCase(const MenuItem* field) {
  const InputFieldPart* part = fieldPart(field);
  const AttrValue* stored = part ? part->find(ATTR_UPPERCASE) : nullptr;
  return stored != nullptr && stored->integer != 0;
}

std::string upperText(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool blankText(std::string_view text) {
  // An empty text is blank too, as all_of holds for an empty range.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Six significant digits, so the single precision limit 3.4028234663852886e38 is shown as
// 3.40282e+38.
std::string formatG(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

void fillNotFromLists(MenuItem* field) {
  InputFieldPart* part = fieldPart(field);
  if (part == nullptr || part->listsFilled) return;
  // Marked before the filling starts, so that a fill callback leading back to this field returns
  // at once instead of filling again. The mark is set even when the field names no lists.
  part->listsFilled = true;
  const TextList names = TsItemNotFromList(field);
  if (names.empty()) return;
  ListFillNamed(1, field, names, [](MenuItem* list) {
    XSCBUF();
    TsPutCallbackKeys(list);
    TsCbkFill(1, list);
  });
}

// The field type decides what "the same" means: whole numbers and names are matched as texts by
// the wildcard routine, real and double values as numbers, everything else as text without regard
// to case.
bool listHolds(int fieldType, const std::string& text, const std::vector<std::string>& values) {
  for (const std::string& value : values) {
    switch (fieldType) {
      case FIELD_INTEGER:
      case FIELD_NAME:
        if (SkWildMatch(text, value, 0) != 0) return true;
        break;
      case FIELD_REAL: {
        // Compared in single precision, the precision of the field: 0.1 and 0.10000000001 become
        // the same float and so count as equal, while a double field keeps them apart.
        float a = 0.0f;
        float b = 0.0f;
        if (SkToFloat(text, a) == 1 && SkToFloat(value, b) == 1 && a == b) return true;
        break;
      }
      case FIELD_DOUBLE: {
        double a = 0.0;
        double b = 0.0;
        if (SkToDouble(text, a) == 1 && SkToDouble(value, b) == 1 && a == b) return true;
        break;
      }
      default:
        if (SkEqualNoCase(text, value) != 0) return true;
        break;
    }
  }
  return false;
}

// ---- The module's routines -------------------------------------------------------

MenuItem* fieldCreate(MenuItem* parent, int type, int fieldType) {
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  auto part = std::make_unique<InputFieldPart>();
  // The type is set before the part moves into the item, since the local pointer is empty
  // afterwards. fieldTypeOf reads it from there.
  part->fieldType = fieldType;
  item->part = std::move(part);
  item->itemToAi = FieldItemtoAi;
  item->aiToItem = FieldAiToItem;
  return item;
}

MenuItem* fieldCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  if (auto* part = fieldPart(copy)) {
    part->drop(ATTR_TOPLABEL);
  }
  return copy;
}

// Bounds of a numeric field and list names are adjusted on a copy, as the caller's value is const,
// and then stored the ordinary way. Any other attribute goes straight to the stored-item module.
int fieldSet(MenuItem* item, const AttrValue& value) {
  InputFieldPart* part = fieldPart(item);
  if (value.attribute == ATTR_BOUNDS && part != nullptr && fieldIsNumeric(part->fieldType)) {
    // Of a chain of bounds only the first interval holds for a single field.
    AttrValue first = value;
    if (first.bounds.size() > 1) first.bounds.resize(1);
    return kStoredItemModule.setAttrib(item, first);
  }
  if (value.attribute == ATTR_NOTFROMLIST && part != nullptr) {
    AttrValue joined = value;
    // List names add up over several settings: "A" set first and "B" later give A, B. New names
    // must go to the end, because TsFieldCheck reports a list by its position here.
    if (const AttrValue* old = part->find(ATTR_NOTFROMLIST)) {
      joined.texts = old->texts;
      joined.texts.insert(joined.texts.end(), value.texts.begin(), value.texts.end());
    }
    return kStoredItemModule.setAttrib(item, joined);
  }
  return kStoredItemModule.setAttrib(item, value);
}

int fieldGet(const MenuItem* item, int attribute, AttrValue& out) {
  if (kStoredItemModule.getAttrib(item, attribute, out) == 0) return 0;
  const InputFieldPart* part = fieldPart(item);
  // The default stands in only when nothing is stored, so a stored length of 0 is still answered
  // as 0. TsFieldLength follows the same rule and has to stay in step.
  if (part != nullptr && part->find(attribute) == nullptr) {
    if (attribute == ATTR_LENGTH) out = attrInt(ATTR_LENGTH, kFieldDefaultLength);
    if (attribute == ATTR_WIDTH) out = attrInt(ATTR_WIDTH, kFieldDefaultWidth);
  }
  return 1;
}

void fieldShow(MenuItem* item, const std::optional<std::string>& /*text*/) {
  TsItemHelpLine(TsFieldDescription(item));
}

void fieldHelp(MenuItem* item, const std::optional<std::string>& /*text*/) { TsFieldHelp(item, true); }

void fieldJournal(MenuItem* item) {
  // A field without a value is logged like one that holds an empty text.
  const std::optional<std::string> value = TsFieldValue(item);
  TsLogAddText(value.value_or(""), item);
}

}  // namespace

// Designated initialisers must follow the order in which the structure declares its members; those
// not named here keep their defaults.
const ItemTypeModule kInputFieldModule = {
    .create = fieldCreate,
    .copy = fieldCopy,
    .setAttrib = fieldSet,
    .getAttrib = fieldGet,
    .ttyInput = TsFieldTtyInput,
    .ttyShow = fieldShow,
    .ttyHelp = fieldHelp,
    .journal = fieldJournal,
};

// No value and an empty text are different answers: FieldItemtoAi marks the key undefined for the
// first and puts a text for the second.
std::optional<std::string> TsFieldValue(const MenuItem* field) {
  const InputFieldPart* part = fieldPart(field);
  if (part == nullptr) return std::nullopt;
  const AttrValue* stored = part->find(ATTR_VALUE_TEXT);
  if (stored == nullptr) return std::nullopt;
  return stored->text;
}

// Stores the text as given, without check or upper-casing; callers do both beforehand. Passing no
// text removes the value.
void TsFieldSetValue(MenuItem* field, std::optional<std::string> value) {
  InputFieldPart* part = fieldPart(field);
  if (part == nullptr) return;
  if (!value) {
    part->drop(ATTR_VALUE_TEXT);
    return;
  }
  part->store(attrText(ATTR_VALUE_TEXT, std::move(*value)));
}

// The stored number is returned as it is, even if negative, so code that turns it into a size
// first raises it to at least 0.
int TsFieldLength(const MenuItem* field) {
  const InputFieldPart* part = fieldPart(field);
  const AttrValue* stored = part ? part->find(ATTR_LENGTH) : nullptr;
  return stored != nullptr ? stored->integer : kFieldDefaultLength;
}

// Tests type, limits and length first and looks into the forbidden lists only when these pass, so
// the first failure decides the code. The text itself is not changed: cutting and upper-casing are
// left to the callers.
int TsFieldCheck(MenuItem* field, const std::optional<std::string>& text) {
  fillNotFromLists(field);
  if (!text) return FIELD_UNACCEPTABLE;
  const int fieldType = fieldTypeOf(field);
  const BoundsInterval* interval = fieldBounds(field);
  BoundsList bounds;
  // The check routines take a list of intervals, so the single one is wrapped in a local list that
  // must outlive the pointer to it. A null pointer means no limits.
  if (interval != nullptr) bounds.push_back(*interval);
  const BoundsList* limits = interval != nullptr ? &bounds : nullptr;
  const auto length = static_cast<std::size_t>(std::max(0, TsFieldLength(field)));
  int code = FIELD_VALID;
  switch (fieldType) {
    case FIELD_INTEGER: {
      // The transfer's range is tested even for a field without bounds: 3000000000, if it passes
      // as a whole number, becomes FIELD_TOO_LARGE, and -3000000000 becomes FIELD_TOO_SMALL. Text
      // that is not a whole number keeps its own code.
      code = TsCheckInteger(*text, limits);
      double value = 0.0;
      // Refused here, where the user learns the limit, rather than lost on
      // the way to the application.
      if (code != FIELD_NOT_OF_TYPE && beyondWholeNumbers(*text, value))
        code = value < 0.0 ? FIELD_TOO_SMALL : FIELD_TOO_LARGE;
      break;
    }
    case FIELD_REAL:
      code = TsCheckReal(*text, limits);
      break;
    case FIELD_DOUBLE:
      code = TsCheckDouble(*text, limits);
      break;
    case FIELD_NAME:
      // The form is tested before the length, so a long text that is no name is reported as not a
      // name rather than offered for cutting.
      code = TsCheckName(*text) == 0 ? FIELD_NOT_OF_TYPE
                                     : (text->size() > length ? FIELD_TOO_LONG : FIELD_VALID);
      break;
    case FIELD_FILENAME:
    case FIELD_DIRNAME:
      code = text->size() > length ? FIELD_TOO_LONG : FIELD_VALID;
      break;
    case FIELD_TEXT:
      // A text over the length is FIELD_UNACCEPTABLE and so refused whole, unlike a long name,
      // whose FIELD_TOO_LONG lets line mode take it cut.
      code = text->size() > length ? FIELD_UNACCEPTABLE : FIELD_VALID;
      break;
    default:
      return FIELD_UNACCEPTABLE;
  }
  if (code != FIELD_VALID) return code;
  const TextList names = TsItemNotFromList(field);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const MenuItem* list = ListFind(names[k]);
    const bool held = ListHolds(list, fieldType, *text, [&](const std::vector<std::string>& values) {
      return listHolds(fieldType, *text, values);
    });
    if (held) {
      // The code carries the list's position: the first list gives FIELD_IN_LIST - 1, the third
      // FIELD_IN_LIST - 3. TsFieldExplain reverses this sum to name the list, so the two must
      // change together.
      return FIELD_IN_LIST - static_cast<int>(k) - 1;
    }
  }
  return FIELD_VALID;
}

// A limit as the bounds text shows it: a whole number without its ".0".
std::string limitText(double value) {
  std::string text = SkDoubleToText(value);
  // "10.0" becomes "10" and "2.5" stays; the size test keeps a bare ".0" from being emptied.
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

// Kinds 1 and 2 are an open and a closed lower limit, 3 and 4 an open and a closed upper one. A
// lower limit 0 of kind 1 with an upper limit 10 of kind 4 gives " > 0 and <= 10". The leading
// space lets callers append the result directly; without bounds it is empty.
std::string TsFieldBoundsText(const MenuItem* field) {
  const BoundsInterval* interval = fieldBounds(field);
  if (interval == nullptr) return {};
  std::string text;
  if (interval->lowerKind == 1 || interval->lowerKind == 2) {
    text += interval->lowerKind == 1 ? " > " : " >= ";
    text += limitText(interval->lower);
    if (interval->upperKind == 3 || interval->upperKind == 4) text += " and";
  }
  if (interval->upperKind == 3 || interval->upperKind == 4) {
    text += interval->upperKind == 3 ? " < " : " <= ";
    text += limitText(interval->upper);
  }
  return text;
}

namespace {
FieldUnit& fieldUnit() {
  // One unit service is shared by all fields. As a static inside the function it exists from the
  // first call on, whatever the order of static initialisation.
  static FieldUnit unit;
  return unit;
}
}  // namespace

void TsSetFieldUnit(FieldUnit unit) { fieldUnit() = std::move(unit); }

// Builds one sentence from the type, the bounds and the unit, such as "<WHOLE NUMBER> > 0 and <=
// 10, in mm."
std::string TsFieldDescription(const MenuItem* field) {
  const int length = TsFieldLength(field);
  std::string line;
  switch (fieldTypeOf(field)) {
    case FIELD_INTEGER:
      line = "<WHOLE NUMBER>";
      break;
    case FIELD_REAL:
    case FIELD_DOUBLE:
      line = "<NUMERICAL VALUE>";
      break;
    case FIELD_NAME:
      line = "<NAME> not longer than " + std::to_string(length) + " characters";
      break;
    case FIELD_FILENAME:
      line = "<FILE NAME> not longer than " + std::to_string(length) + " characters";
      break;
    case FIELD_DIRNAME:
      line = "<DIRECTORY NAME> not longer than " + std::to_string(length) + " characters";
      break;
    default:
      line = "<TEXT> not longer than " + std::to_string(length) + " characters";
      break;
  }
  const int type = fieldTypeOf(field);
  std::optional<std::string> unit;
  // A unit is asked for only for numeric fields with an Ident, which is the key handed to the
  // service. The service may answer that there is none.
  if ((type == FIELD_INTEGER || type == FIELD_REAL || type == FIELD_DOUBLE) && fieldUnit() &&
      !field->ident.empty())
    unit = fieldUnit()(field->ident.front());
  return line + TsFieldBoundsText(field) + (unit ? ", in " + *unit : std::string()) + ".";
}

// Adds the message for a code to the pending output without sending it. The text is also a result:
// for FIELD_TOO_LONG it comes back cut to the field's length, and for other codes unchanged. A
// FIELD_TEXT field gets no message for any code but that one.
void TsFieldExplain(MenuItem* field, std::string& text, int code) {
  const int fieldType = fieldTypeOf(field);
  if (fieldType == FIELD_TEXT && code != FIELD_TOO_LONG) return;
  const std::string& label = TsItemLabel(field);
  // Blank input is reported as missing whatever the code says, since a message quoting it would
  // show nothing.
  if (blankText(text)) {
    TsOutAdd("No input");
    if (!label.empty()) {
      TsOutAdd(" to: " + label + ".\n");
    } else {
      TsOutAdd(". ");
      TsItemHelpLine(TsFieldDescription(field));
    }
    return;
  }
  if (!label.empty()) TsOutAdd(label + ": ");
  if (code == FIELD_NOT_OF_TYPE) {
    TsOutAdd(text + " is not a ");
    switch (fieldType) {
      case FIELD_INTEGER:
        TsOutAdd("whole number.\n");
        break;
      case FIELD_REAL:
      case FIELD_DOUBLE:
        TsOutAdd("numerical value.\n");
        break;
      case FIELD_NAME:
        TsOutAdd("name.\n");
        break;
      case FIELD_FILENAME:
        TsOutAdd("file name.\n");
        break;
      default:
        TsOutAdd("directory name.\n");
        break;
    }
  } else if (code == FIELD_TOO_SMALL || code == FIELD_TOO_LARGE) {
    TsOutAdd(text + (code == FIELD_TOO_SMALL ? " is too small." : " is too large."));
    double value = 0.0;
    const std::string bounds = TsFieldBoundsText(field);
    // A value past the transfer's range is answered with that range, even if the field has
    // narrower bounds of its own; otherwise the field's bounds are quoted.
    if (fieldType == FIELD_INTEGER && beyondWholeNumbers(text, value)) {
      TsOutAdd(code == FIELD_TOO_SMALL
                   ? " The smallest acceptable whole number is " + std::to_string(-kLargestWholeNumber)
                   : " The largest acceptable whole number is " + std::to_string(kLargestWholeNumber));
    } else if (!bounds.empty()) {
      TsOutAdd(" It must be" + bounds);
    }
    TsOutAdd(".\n");
  } else if (code == FIELD_TOO_LONG) {
    const int length = std::max(0, TsFieldLength(field));
    // The full text must be written before it is cut, as both appear: "abcdef" in a field of 4
    // gives "abcdef has been truncated to abcd (4 characters)".
    TsOutAdd(text + " has been truncated to ");
    if (text.size() > static_cast<std::size_t>(length)) text.resize(static_cast<std::size_t>(length));
    TsOutAdd(text + " (" + std::to_string(length) + " characters)\n");
  } else if (code <= FIELD_IN_LIST - 1) {
    const TextList names = TsItemNotFromList(field);
    // Undoes the coding of TsFieldCheck: FIELD_IN_LIST - 3 gives index 2, the third name. This
    // holds only while the field's list names keep their order between check and message.
    const auto index = static_cast<std::size_t>(FIELD_IN_LIST - code - 1);
    const MenuItem* list = index < names.size() ? ListFind(names[index]) : nullptr;
    if (fieldType == FIELD_NAME) {
      // The list's label names the kind of object ("Variables"): one of them,
      // and what the user can do about it.
      std::string kind = SkLowerDup(TsItemLabel(list)).value_or("");
      // Drops a plural s but leaves a double one: "variables" becomes "variable", "class" stays.
      if (kind.size() > 1 && kind.back() == 's' && kind[kind.size() - 2] != 's') kind.pop_back();
      // The first letter alone chooses the article: "an event", "a variable".
      const bool vowel =
          !kind.empty() && std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
      TsOutAdd(text + ": " + (vowel ? "an " : "a ") + kind +
               " of that name exists: choose another name or delete it first.\n");
    } else {
      TsOutAdd(text + " matches an existing " + TsItemLabel(list) + ".\n");
    }
  }
}

void TsFieldHelp(MenuItem* field, bool framed) {
  // The lists have to be filled before the help can show the values that are not allowed.
  fillNotFromLists(field);
  TsOutAdd("\n");
  const BoundsInterval* bounds = fieldBounds(field);
  // Each side is judged by itself, so a field bounded only below shows its bounds line and also
  // the largest value its type takes.
  const bool noLower = bounds == nullptr || (bounds->lowerKind != 1 && bounds->lowerKind != 2);
  const bool noUpper = bounds == nullptr || (bounds->upperKind != 3 && bounds->upperKind != 4);
  const int fieldType = fieldTypeOf(field);
  // Framing affects only the heading here and the rule at the end; the text between them is the
  // same either way.
  auto heading = [framed](std::string_view text) {
    if (framed) TsItemHelpHeading(text);
  };
  auto boundsLine = [&] {
    if (bounds != nullptr) TsItemHelpLine("The number must be " + TsFieldBoundsText(field) + ".");
  };
  switch (fieldType) {
    case FIELD_INTEGER:
      heading("Input of a whole number");
      TsItemHelpLine("A whole number can be entered in any format, as long as it transforms");
      TsItemHelpLine("to a whole number. Programming expressions can also be used.");
      TsItemHelpLine("Examples:    1000    1.0    2.1e3    $ 2.0**15 $\n");
      boundsLine();
      if (noLower)
        TsItemHelpLine("The smallest acceptable whole number is: " + std::to_string(-kLargestWholeNumber));
      if (noUpper)
        TsItemHelpLine("The largest acceptable whole number is:   " + std::to_string(kLargestWholeNumber));
      break;
    case FIELD_REAL:
      heading("Single precision numerical input");
      TsItemHelpLine("A single precision numerical value can be entered in free format.");
      TsItemHelpLine("Programming expressions can also be used.");
      TsItemHelpLine("Examples:     1000    1.055    2.1e-3    $ exp(3.2)*4.2 $\n");
      boundsLine();
      if (noLower) {
        TsItemHelpLine("The smallest acceptable single precision value is: " +
                       formatG(-3.4028234663852886e38));
      }
      if (noUpper) {
        TsItemHelpLine("The largest acceptable single precision value is:   " +
                       formatG(3.4028234663852886e38));
      }
      break;
    case FIELD_DOUBLE:
      heading("Double precision numerical input");
      TsItemHelpLine("A double precision numerical value can be entered in free format.");
      TsItemHelpLine("Programming expressions can also be used.");
      TsItemHelpLine("Examples:     1000    1.055    2.1e-3    $ exp(3.2)*4.2 $\n");
      boundsLine();
      if (noLower) {
        TsItemHelpLine("The smallest acceptable double precision value is: " +
                       formatG(-1.7976931348623157e308));
      }
      if (noUpper) {
        TsItemHelpLine("The largest acceptable double precision value is:   " +
                       formatG(1.7976931348623157e308));
      }
      break;
    case FIELD_NAME:
      heading("Input of a name");
      TsItemHelpLine("A name must start with a letter or digit (a-zA-Z0-9) and other");
      TsItemHelpLine("characters must be letters (a-zA-Z), underscores (_), hyphens (-)");
      TsItemHelpLine("or digits (0-9).");
      break;
    case FIELD_FILENAME:
      heading("Input of a file name");
      TsItemHelpLine("A file name cannot contain any embedded blank space or tab character");
      break;
    case FIELD_DIRNAME:
      heading("Input of a directory name");
      TsItemHelpLine("A file name cannot contain any embedded blank space or tab character");
      break;
    default:
      heading("Text input");
      TsItemHelpLine("A text must be enclosed in '' if it contains blank(s) or special");
      TsItemHelpLine("characters.");
      break;
  }
  bool first = true;
  for (const std::string& name : TsItemNotFromList(field)) {
    const MenuItem* list = ListFind(name);
    // Unknown and empty lists are passed over, and the introducing line waits for the first list
    // with values, so it does not appear with nothing under it.
    if (list == nullptr || ListValues(list).empty()) continue;
    if (first) {
      TsOutAdd(" \n");
      TsItemHelpLine("It cannot be any of:");
      first = false;
    }
    SkListPtr nodes;
    SkNode* last = nullptr;
    for (const std::string& value : ListValues(list)) {
      // The holder receives only the first node, the head of the chain, while "last" moves on so
      // that each value is added at the end and the list's order is kept.
      last = last == nullptr ? SkNodeNewText(value) : SkListInsertAfter(last, value);
      if (!nodes) nodes.reset(last);
    }
    TsOutAddColumns(nodes.get());
  }
  if (framed) TsItemHelpRule();
}

// Handles value words first, then abort and back, then default requests; anything else is
// rejected. The result is TTY_COMPLETE when the input is settled, TTY_MORE when a default is asked
// for but none exists, and TTY_REJECTED when the word is refused. The same field is returned on
// every path.
MenuItem* TsFieldTtyInput(MenuItem* field, TtyToken& token, int& result) {
  const int fieldType = fieldTypeOf(field);
  if (TsTtyIsValueToken(token.kind)) {
    // One copy of the word serves the check and the value.
    std::optional<std::string> given = token.value;
    const int code = TsFieldCheck(field, given);
    std::string text = std::move(*given);
    // Only a valid or an over-long word goes further. The message quotes the word as typed,
    // through a copy, because TsFieldExplain may change the text it is given.
    if (code != FIELD_VALID && code != FIELD_TOO_LONG) {
      std::string raw = token.raw;
      TsFieldExplain(field, raw, code);
      result = TTY_REJECTED;
      return field;
    }
    if (code == FIELD_TOO_LONG && (fieldType == FIELD_FILENAME || fieldType == FIELD_DIRNAME)) {
      // A file or folder name cut to the field is another file: the program
      // would write where the user did not ask and say it had written. Refuse
      // it whole instead.
      const std::string& label = TsItemLabel(field);
      if (!label.empty()) TsOutAdd(label + ": ");
      TsOutAdd(text + " is longer than " + std::to_string(TsFieldLength(field)) +
               " characters. A file or folder name is never cut: choose a shorter one.\n");
      result = TTY_REJECTED;
      return field;
    }
    if (fieldUpperCase(field)) {
      text = upperText(std::move(text));
      // The token's raw form is changed along with the value, so that whoever reads the token
      // afterwards sees what the field stored.
      token.raw = upperText(std::move(token.raw));
    }
    // Output already waiting is set aside and put back afterwards, so that the flush sends the cut
    // message alone as a warning. TsFieldExplain shortens the text here, which makes the value
    // stored below the cut one; without that call the full text would be stored.
    if (code == FIELD_TOO_LONG) {
      // The cut value is taken; the user learns of the cut at once.
      const std::string pending = TsOutPending();
      TsOutClear();
      TsFieldExplain(field, text, code);
      TsOutFlush(OUT_WARNING);
      TsOutAdd(pending);
    }
    TsFieldSetValue(field, text);
    result = TTY_COMPLETE;
    return field;
  }
  // Leaving the field is complete input as well, and the stored value stays as it was.
  if (token.kind == TOKEN_ABORT || token.kind == TOKEN_BACK) {
    result = TTY_COMPLETE;
    return field;
  }
  if (TsTtyIsDefaultToken(token.kind)) {
    const std::optional<std::string> current = TsFieldValue(field);
    // With appDef 1 the present state is kept even if there is no value; lastAsDef needs one. For
    // example, with lastAsDef 1, value 5 and default 1 the field stays at 5, and without a value
    // it takes 1.
    const bool keep = field->appDef == 1 || (field->lastAsDef == 1 && current.has_value());
    if (!keep) {
      if (field->defaultValue.empty()) {
        result = TTY_MORE;
        return field;
      }
      TsFieldSetValue(field, field->defaultValue.front());
    }
    const std::string value = TsFieldValue(field).value_or("");
    // The token is rewritten to show the value that the default stood for. Quotes keep blanks and
    // empty texts readable as one word: the text my part becomes 'my part', an empty text becomes
    // '', and a blank file name becomes a quoted blank.
    if (fieldType == FIELD_FILENAME || fieldType == FIELD_DIRNAME) {
      token.raw = blankText(value) ? "' '" : value;
    } else if (fieldType == FIELD_TEXT) {
      token.raw = (value.empty() || value.find(' ') != std::string::npos) ? "'" + value + "'" : value;
    } else {
      token.raw = value;
    }
    result = TTY_COMPLETE;
    return field;
  }
  if (fieldType != FIELD_TEXT) {
    std::string raw = token.raw;
    TsFieldExplain(field, raw, FIELD_NOT_OF_TYPE);
  }
  result = TTY_REJECTED;
  return field;
}

// Hands the stored text to the application under the first Ident; without an Ident there is no
// key, and nothing happens.
void FieldItemtoAi(MenuItem* field) {
  if (field == nullptr || field->ident.empty()) return;
  const std::string& key = field->ident.front();
  const std::optional<std::string> value = TsFieldValue(field);
  int status = 0;
  if (!value) {
    status = TsAiMarkUndefined(key);
  } else {
    status = TsAiPutValFromText(key, fieldTypeOf(field), *value);
    // On this status the key is marked undefined too. The status is kept, so the warning below
    // still follows.
    if (status == -11) TsAiMarkUndefined(key);
  }
  if (status != 0) TsMenuMessage(OUT_WARNING, "Error from FieldItemtoAi\n");
}

// Status 0 takes the application's value, status 1 clears value and default together, and any
// other status leaves the field as it was and warns.
void FieldAiToItem(MenuItem* field) {
  if (field == nullptr || field->ident.empty()) return;
  int status = 0;
  std::optional<std::string> text = TsAiGetValAsText(field->ident.front(), fieldTypeOf(field), status);
  if (status == 0) {
    std::string value = text.value_or("");
    // This relies on the numeric order of the field types: those up to FIELD_NAME lose surrounding
    // blanks, while types above it keep theirs.
    if (fieldTypeOf(field) <= FIELD_NAME) value = trimmed(value);
    if (fieldUpperCase(field)) value = upperText(std::move(value));
    TsFieldSetValue(field, value);
    // The value read also becomes the default, so a later request for the default gives what the
    // application last held.
    field->defaultValue = TextList{value};
  } else if (status == 1) {
    TsFieldSetValue(field, std::nullopt);
    field->defaultValue.clear();
  } else {
    TsMenuMessage(OUT_WARNING, "Error from FieldAiToItem\n");
  }
}

// Takes a text as if it had been typed, but any code other than FIELD_VALID refuses it, so an
// over-long pick is not stored in cut form. Returns 1 when stored and 0 when refused. The text is
// a copy, so the caller's own stays whole when the message cuts it.
int TsFieldPick(MenuItem* field, std::string text) {
  const int code = TsFieldCheck(field, text);
  if (code != FIELD_VALID) {
    // As in line-mode input, waiting output is held back so that only this message goes out as a
    // warning.
    const std::string pending = TsOutPending();
    TsOutClear();
    TsFieldExplain(field, text, code);
    TsOutFlush(OUT_WARNING);
    TsOutAdd(pending);
    return 0;
  }
  if (fieldUpperCase(field)) text = upperText(std::move(text));
  TsFieldSetValue(field, text);
  if (field->appDef == 1) field->defaultValue = TextList{text};
  // Called last, so the hook finds the new value and default in place; it is optional.
  if (field->winStore != nullptr) field->winStore(field);
  return 1;
}

}  // namespace kestra
