// The TextEdit, a text of several lines that the application receives as a text vector under the
// item's Ident (in line mode one line per token, several inside parentheses), and the Label, a
// shown text that an Ident hands to the application and that the application may change with
// AppDef.
#include "ui/items/text_items.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "ui/journal/journal_file.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {

namespace {

// Runs two item types through tables of functions, kTextEditModule and kLabelModule, which fall
// back on kStoredItemModule for generic attributes. A TextEdit's line input is a small state
// machine held in its part: outside tells whether a parenthesis is open, and currentLine is the
// index that the next token fills or confirms. The default, the choices and the token handler all
// read these two fields, so they must change together. Separately, the ItemtoAi and AiToItem
// functions, hung on each item at creation, carry the lines or the label to the application and
// back under the first ident.
constexpr int kTextEditDefaultHeight = 5;
constexpr int kTextEditDefaultLength = 132;
constexpr int kTextEditDefaultWidth = 40;

TextEditPart* textEditPart(const MenuItem* item) { return item ? item->partAs<TextEditPart>() : nullptr; }

int textEditLength(const MenuItem* item) {
  const TextEditPart* part = textEditPart(item);
  const AttrValue* stored = part ? part->find(ATTR_LENGTH) : nullptr;
  return stored != nullptr ? stored->integer : kTextEditDefaultLength;
}

// An attribute that was never stored counts as off.
bool textEditUpperCase(const MenuItem* item) {
  const TextEditPart* part = textEditPart(item);
  const AttrValue* stored = part ? part->find(ATTR_UPPERCASE) : nullptr;
  return stored != nullptr && stored->integer != 0;
}

// Works byte by byte; the cast to unsigned char is needed because std::toupper is undefined for
// negative char values.
std::string textUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void textEditClose(TextEditPart* part) {
  part->outside = 1;
  part->currentLine = 0;
}

// The line the next token gives, none past the last line.
std::optional<std::string> textEditCurrent(const TextEditPart* part) {
  if (part->currentLine < 0 || static_cast<std::size_t>(part->currentLine) >= part->lines.size())
    return std::nullopt;
  return part->lines[static_cast<std::size_t>(part->currentLine)];
}

MenuItem* textEditCreate(MenuItem* parent, int type, int /*fieldType*/) {
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  item->part = std::make_unique<TextEditPart>();
  item->itemToAi = TextEditItemtoAi;
  item->aiToItem = TextEditAiToItem;
  return item;
}

// The part is copied with its input state, so a copy taken while a parenthesis is open would start
// in the middle of an input; closing it prevents that.
MenuItem* textEditCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  if (TextEditPart* part = textEditPart(copy)) textEditClose(part);
  return copy;
}

// The stored module answers first and its failure is passed on. The defaults replace its answer
// only when the attribute is not stored, so an explicitly stored value wins, even a 0.
int textEditGet(const MenuItem* item, int attribute, AttrValue& out) {
  if (kStoredItemModule.getAttrib(item, attribute, out) == 0) return 0;
  const TextEditPart* part = textEditPart(item);
  if (part != nullptr && part->find(attribute) == nullptr) {
    if (attribute == ATTR_HEIGHT) out = attrInt(ATTR_HEIGHT, kTextEditDefaultHeight);
    if (attribute == ATTR_LENGTH) out = attrInt(ATTR_LENGTH, kTextEditDefaultLength);
    if (attribute == ATTR_WIDTH) out = attrInt(ATTR_WIDTH, kTextEditDefaultWidth);
  }
  return 1;
}

void textEditShow(MenuItem* item, const std::optional<std::string>& /*text*/) {
  std::string line = "<TEXT>";
  const int length = textEditLength(item);
  // A stored length of zero or less leaves the limit out of the text.
  if (length > 0) line += " not longer than " + std::to_string(length) + " characters";
  TsItemHelpLine(line + ".");
}

void textEditHelp(MenuItem* item, const std::optional<std::string>& /*text*/) {
  if (TextEditPart* part = textEditPart(item)) part->helpShown = 1;
  TsOutAdd("\n");
  TsItemHelpHeading("Text input");
  TsItemHelpLine("A text must be enclosed in '' if it contains blank(s) or special");
  TsItemHelpLine("characters.");
  TsOutAdd("\n");
  TsItemHelpLine("If more than one line is input, the text input must be opened with");
  TsItemHelpLine("a left paranthesis: ( and closed with a right paranthesis: )");
  TsItemHelpRule();
}

// Must agree with how TsTextEditTtyInput treats a default token. With lines a and b, repeated
// defaults give (, then a, then b, each quoted by TsJnlQuote, and then ), which leaves the text as
// it was.
std::optional<std::string> textEditDefault(MenuItem* item) {
  const TextEditPart* part = textEditPart(item);
  if (part == nullptr || part->outside != 0) return std::string("(");
  if (std::optional<std::string> line = textEditCurrent(part)) return TsJnlQuote(*line);
  return std::string(")");
}

// Outside parentheses this offers ( and the first line; inside, the current line and ). Past the
// last line only the parenthesis remains.
std::optional<TextList> textEditChoices(MenuItem* item) {
  const TextEditPart* part = textEditPart(item);
  if (part == nullptr) return std::nullopt;
  TextList choices;
  const std::optional<std::string> line = textEditCurrent(part);
  if (part->outside != 0) choices.emplace_back("(");
  if (line) choices.push_back(*line);
  if (part->outside == 0) choices.emplace_back(")");
  return choices;
}

// The parentheses are written even for one line or none. Read back as tokens, this form replaces
// the whole text, because the closing parenthesis cuts off older lines.
void textEditJournal(MenuItem* item) {
  TsLogAdd(TOKEN_OPEN_PAREN, "(", item);
  for (const std::string& line : TsTextEditLines(item)) TsLogAddText(line, item);
  TsLogAdd(TOKEN_CLOSE_PAREN, ")", item);
}

// ---- Label ----------------------------------------------------------------------

MenuItem* labelCreate(MenuItem* parent, int type, int fieldType) {
  MenuItem* item = TsStoredItemNew(parent, type, fieldType);
  item->itemToAi = LabelItemtoAi;
  item->aiToItem = LabelAiToItem;
  return item;
}

MenuItem* labelCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  // The choice refers to an item, and the value carried over would still name the one chosen in
  // the original, so the copy starts without a choice.
  if (auto* part = copy->partAs<StoredAttributesPart>()) {
    part->drop(ATTR_CHOICE);
  }
  return copy;
}

// The current choice of a Label that is a choice container is its own,
// beside the description's attributes.
int labelSet(MenuItem* item, const AttrValue& value) {
  if (value.attribute != ATTR_CHOICE) return kStoredItemModule.setAttrib(item, value);
  auto* part = item->partAs<StoredAttributesPart>();
  if (part == nullptr) return 0;
  part->store(value);
  return 1;
}

// A missing choice is not a failure: the caller gets a null item and the result 1.
int labelGet(const MenuItem* item, int attribute, AttrValue& out) {
  if (attribute != ATTR_CHOICE) return kStoredItemModule.getAttrib(item, attribute, out);
  const auto* part = item->partAs<StoredAttributesPart>();
  const AttrValue* stored = part != nullptr ? part->find(ATTR_CHOICE) : nullptr;
  out = stored != nullptr ? *stored : attrItem(ATTR_CHOICE, nullptr);
  return 1;
}

// Label transfer warnings depend on the print switch, while those of the TextEdit are given
// regardless.
void labelWarn(std::string_view text) {
  if (TsXsPrintSwitch() > 0) TsMenuMessage(OUT_WARNING, text);
}

}  // namespace

const ItemTypeModule kTextEditModule = {
    .create = textEditCreate,
    .copy = textEditCopy,
    .setAttrib = kStoredItemModule.setAttrib,
    .getAttrib = textEditGet,
    .ttyInput = TsTextEditTtyInput,
    .ttyShow = textEditShow,
    .ttyHelp = textEditHelp,
    .ttyDefault = textEditDefault,
    .ttyChoices = textEditChoices,
    .journal = textEditJournal,
};

const ItemTypeModule kLabelModule = {
    .create = labelCreate,
    .copy = labelCopy,
    .setAttrib = labelSet,
    .getAttrib = labelGet,
    .choice = TsStoredOwnChoice,
};

// The static empty vector lets a reference be returned for other items too. For a TextEdit the
// reference is to the live lines, so it sees later changes.
const std::vector<std::string>& TsTextEditLines(const MenuItem* item) {
  static const std::vector<std::string> kNoLines;
  const TextEditPart* part = textEditPart(item);
  return part != nullptr ? part->lines : kNoLines;
}

// Leaves outside and currentLine as they are, so an open input can end up with its index past the
// new last line.
void TsTextEditSetLines(MenuItem* item, std::vector<std::string> lines) {
  if (TextEditPart* part = textEditPart(item)) part->lines = std::move(lines);
}

bool TsTextEditInside(const MenuItem* item) {
  const TextEditPart* part = textEditPart(item);
  return part != nullptr && part->outside == 0;
}

MenuItem* TsTextEditTtyInput(MenuItem* item, TtyToken& token, int& result) {
  // Preset so that an item without the part and a token that no branch takes both end as rejected.
  result = TTY_REJECTED;
  TextEditPart* part = textEditPart(item);
  if (part == nullptr) return item;
  if (TsTtyIsValueToken(token.kind)) {
    std::string text = token.value;
    if (textEditUpperCase(item)) {
      text = textUpper(std::move(text));
      // The raw token gets the same conversion, so that it matches the stored line.
      token.raw = textUpper(std::move(token.raw));
    }
    const auto current = static_cast<std::size_t>(std::max(0, part->currentLine));
    // Existing lines are overwritten in place, and a value past the last one is appended.
    if (current >= part->lines.size()) {
      part->lines.push_back(std::move(text));
    } else {
      part->lines[current] = std::move(text);
    }
    if (part->outside != 0) {
      part->currentLine = 0;
      result = TTY_COMPLETE;
    } else {
      ++part->currentLine;
      result = TTY_MORE;
    }
    return item;
  }
  // Has to come before the next test, which also accepts default tokens: here a default confirms
  // the current line or closes the input, there it opens one.
  if (TsTtyIsDefaultToken(token.kind) && part->outside == 0) {
    if (std::optional<std::string> line = textEditCurrent(part)) {
      token.raw = TsJnlQuote(*line);
      ++part->currentLine;
      result = TTY_MORE;
    } else {
      textEditClose(part);
      token.raw = ")";
      result = TTY_COMPLETE;
    }
    return item;
  }
  if (TsTtyIsDefaultToken(token.kind) || token.kind == TOKEN_OPEN_PAREN) {
    if (part->outside != 0) {
      // Opening keeps the old lines, so that defaults can confirm them one by one.
      part->outside = 0;
      part->currentLine = 0;
      token.raw = "(";
    } else {
      TsOutAdd("Repeated use of text input start ignored: (\n");
      TsOutFlush(OUT_INFORMATION);
    }
    result = TTY_MORE;
    return item;
  }
  if (token.kind == TOKEN_CLOSE_PAREN) {
    if (part->outside == 0) {
      // Keeps just the lines entered or confirmed since the opening: with three old lines and one
      // new value, currentLine is 1 and one line remains. The min stops resize from padding with
      // empty lines when the text was shortened meanwhile.
      part->lines.resize(
          std::min(part->lines.size(), static_cast<std::size_t>(std::max(0, part->currentLine))));
    } else {
      token.raw = "( )";
    }
    textEditClose(part);
    result = TTY_COMPLETE;
    return item;
  }
  // Ends the input without the cut made by a closing parenthesis; lines already overwritten keep
  // their new text.
  if (token.kind == TOKEN_ABORT || token.kind == TOKEN_BACK) {
    textEditClose(part);
    result = TTY_COMPLETE;
    return item;
  }
  TsOutAdd(token.raw + " is not a proper text value\n");
  return item;
}

// A text without lines is marked undefined instead of being sent as an empty vector.
void TextEditItemtoAi(MenuItem* item) {
  if (item == nullptr || item->ident.empty()) return;
  const std::string& key = item->ident.front();
  const std::vector<std::string>& lines = TsTextEditLines(item);
  const int status = lines.empty() ? TsAiMarkUndefined(key) : TsAiPutTvc(key, lines);
  if (status != 0) TsMenuMessage(OUT_WARNING, "Error from TextEditItemtoAi\n");
}

void TextEditAiToItem(MenuItem* item) {
  if (item == nullptr || item->ident.empty()) return;
  std::vector<std::string> texts;
  const int status = TsAiGetTvc(item->ident.front(), texts);
  if (status == 0) {
    // Status 0 replaces the lines, status 1 empties them together with the default value, and any
    // other status leaves the item unchanged apart from the warning.
    TsTextEditSetLines(item, std::move(texts));
  } else if (status == 1) {
    TsTextEditSetLines(item, {});
    item->defaultValue.clear();
  } else {
    TsMenuMessage(OUT_WARNING, "Error from TextEditAiToItem\n");
  }
}

void LabelItemtoAi(MenuItem* item) {
  if (item == nullptr || item->ident.empty()) return;
  const std::string& key = item->ident.front();
  const int status = item->label.empty() ? TsAiMarkUndefined(key) : TsAiPutTxt(key, item->label.front());
  if (status != 0) labelWarn("Error from LabelItemtoAi\n");
}

void LabelAiToItem(MenuItem* item) {
  if (item == nullptr || item->ident.empty()) return;
  std::optional<std::string> text;
  const int status = TsAiGetTxt(item->ident.front(), text);
  // Leaves before the label is touched, so the old text stays shown after an error.
  if (status != 0 && status != 1) {
    labelWarn("Error from LabelAiToItem\n");
    return;
  }
  // Status 1 shows a single blank, while status 0 without a text shows an empty string.
  const std::string shown = status == 0 ? text.value_or("") : std::string(" ");
  // A choice box's put reads the label of the item chosen.
  TsItemChanged(item);
  if (item->label.empty()) {
    item->label.push_back(shown);
  } else {
    // Only the first label entry is replaced; further ones stay.
    item->label.front() = shown;
  }
}

}  // namespace kestra
