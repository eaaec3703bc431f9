// The reader of the menu description: a recursive-descent parser over the
// scanner's tokens whose steps build the item tree as the description's
// grammar reduces, store the attributes, and resolve the labelled blocks'
// references.
//
// The parser asks the scanner for a token only when it needs one to decide
// (one token of look-ahead, read lazily), as a table-driven LALR(1) parser
// with default reductions does: an include file is therefore opened right
// after its name, before anything behind it is read, and the line numbers in
// error messages are those of the token that showed the error.
#include "ui/menu/menu_reader.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/command_line.hpp"
#include "base/text/string_kit.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_modules.hpp"
#include "ui/menu/menu_scanner.hpp"
#include "ui/menu/structural_items.hpp"

namespace kestra {

namespace {

// Stands in currentType_ while the attributes behind a RefCopy are read. TsAttrSet sees it and
// hands the value to the reader in progress instead of to an item. It must differ from every item
// type, which count from 0, and from the -1 that means no type.
inline constexpr int kRefCopyType = -99;
// The twentieth attribute on one reference is still taken, the twenty-first ends the reading.
inline constexpr int kMaxRefAttributes = 20;
// The parser's stack limit: a nesting deeper than this many parser states is
// refused, as the table-driven parser's stack of 500 states refuses it.
inline constexpr int kParserStackLimit = 500;
inline constexpr std::size_t kMaxIncludeDepth = 64;

// A reference of a labelled block.
struct MenuRef {
  // A reference is recorded where it is written and answered later, when the labelled block of its
  // name is read.
  int kind = 0;  // 0 RefCopy, 1 RefJump
  std::string label;
  // The item under which the copy goes, or for a RefJump the button that jumps.
  MenuItem* site = nullptr;
  MenuItem* placeholder = nullptr;
  int line = 0;
  std::vector<AttrValue> attributes;
  // Answered references stay in the list and are skipped by this flag, so a later block of the
  // same label serves just the references written since.
  bool resolved = false;
  const MenuItem* copiedFromPlaceholder = nullptr;  // for a reference recorded again on a copy
};

// A failure that ends the reading. The message is that of the failing step;
// "" when it was shown already.
struct MenuReadAbort {
  std::string message;
};

// The role decides which argument attribute() reads after the keyword. None covers every token
// that is neither an attribute nor an ordinary item, including the keywords the grammar compares
// by code.
enum class KeywordRole { None, TextAttr, ListAttr, IntAttr, PosAttr, Bounds, CbkAttr, FlagAttr, Item };

// A default-made entry means "no keyword of the tables": role None, no attribute, no item type.
// The field type has a meaning for InputField rows alone.
struct KeywordInfo {
  KeywordRole role = KeywordRole::None;
  int attribute = -1;
  int itemType = -1;
  int fieldType = 0;
};

// What each keyword introduces, by its token code.
struct KeywordRow {
  int token;
  KeywordRole role;
  int attribute;
  int itemType;
  int fieldType;
};

// The order of the rows does not matter, because keywordInfo sorts them into slots by token code.
// Seven keywords make the same ITEM_INPUTFIELD and differ by field type.
constexpr KeywordRow kKeywordRows[] = {
    {276, KeywordRole::TextAttr, ATTR_ACCEL, -1, 0},
    {323, KeywordRole::TextAttr, ATTR_ACTTXT, -1, 0},
    {334, KeywordRole::TextAttr, ATTR_INTERRUPT, -1, 0},
    {297, KeywordRole::TextAttr, ATTR_LOOP, -1, 0},
    {313, KeywordRole::TextAttr, ATTR_SETSTATE, -1, 0},
    {314, KeywordRole::TextAttr, ATTR_TIP, -1, 0},
    {315, KeywordRole::TextAttr, ATTR_TOPLABEL, -1, 0},
    {277, KeywordRole::ListAttr, ATTR_ACTION, -1, 0},
    {279, KeywordRole::ListAttr, ATTR_BITMAP, -1, 0},
    {281, KeywordRole::ListAttr, ATTR_DEFAULT, -1, 0},
    {285, KeywordRole::ListAttr, ATTR_HELPKEY, -1, 0},
    {286, KeywordRole::ListAttr, ATTR_IDENT, -1, 0},
    {287, KeywordRole::ListAttr, ATTR_IFAPPSTATE, -1, 0},
    {288, KeywordRole::ListAttr, ATTR_IFFLAG, -1, 0},
    {289, KeywordRole::ListAttr, ATTR_IFSTATE, -1, 0},
    {292, KeywordRole::ListAttr, ATTR_JNLREPLACE, -1, 0},
    {296, KeywordRole::ListAttr, ATTR_LIST, -1, 0},
    {300, KeywordRole::ListAttr, ATTR_NOTFROMLIST, -1, 0},
    {305, KeywordRole::ListAttr, ATTR_PROMPT, -1, 0},
    {318, KeywordRole::ListAttr, ATTR_TYPE, -1, 0},
    {319, KeywordRole::ListAttr, ATTR_UPDATELIST, -1, 0},
    {284, KeywordRole::IntAttr, ATTR_HEIGHT, -1, 0},
    {293, KeywordRole::IntAttr, ATTR_LENGTH, -1, 0},
    {322, KeywordRole::IntAttr, ATTR_WIDTH, -1, 0},
    {302, KeywordRole::PosAttr, ATTR_POSGLOB, -1, 0},
    {303, KeywordRole::PosAttr, ATTR_POSINP, -1, 0},
    {304, KeywordRole::PosAttr, ATTR_POSLAB, -1, 0},
    {280, KeywordRole::Bounds, ATTR_BOUNDS, -1, 0},
    {324, KeywordRole::CbkAttr, ATTR_CBKACC, -1, 0},
    {325, KeywordRole::CbkAttr, ATTR_CBKECH, -1, 0},
    {326, KeywordRole::CbkAttr, ATTR_CBKFIL, -1, 0},
    {327, KeywordRole::CbkAttr, ATTR_CBKHLP, -1, 0},
    {328, KeywordRole::CbkAttr, ATTR_CBKPCK, -1, 0},
    {329, KeywordRole::CbkAttr, ATTR_CBKUPD, -1, 0},
    {278, KeywordRole::FlagAttr, ATTR_APPDEF, -1, 0},
    {330, KeywordRole::FlagAttr, ATTR_DELETE, -1, 0},
    {331, KeywordRole::FlagAttr, ATTR_EXIT, -1, 0},
    {282, KeywordRole::FlagAttr, ATTR_FILTER, -1, 0},
    {283, KeywordRole::FlagAttr, ATTR_GRAPHICS, -1, 0},
    {333, KeywordRole::FlagAttr, ATTR_INIT, -1, 0},
    {291, KeywordRole::FlagAttr, ATTR_JNLNEWLINE, -1, 0},
    {294, KeywordRole::FlagAttr, ATTR_LASTASDEF, -1, 0},
    {295, KeywordRole::FlagAttr, ATTR_LINE, -1, 0},
    {298, KeywordRole::FlagAttr, ATTR_NOLABEL, -1, 0},
    {299, KeywordRole::FlagAttr, ATTR_NOLOG, -1, 0},
    {301, KeywordRole::FlagAttr, ATTR_OBSOLETE, -1, 0},
    {332, KeywordRole::FlagAttr, ATTR_RETURN, -1, 0},
    {308, KeywordRole::FlagAttr, ATTR_SELECT, -1, 0},
    {316, KeywordRole::FlagAttr, ATTR_TRANSIENT, -1, 0},
    {317, KeywordRole::FlagAttr, ATTR_TRANSPARENT, -1, 0},
    {320, KeywordRole::FlagAttr, ATTR_UPPERCASE, -1, 0},
    {321, KeywordRole::FlagAttr, ATTR_VALIDATE, -1, 0},
    {337, KeywordRole::Item, -1, ITEM_ATTDIALOGBOX, 0},
    {339, KeywordRole::Item, -1, ITEM_DIALOGBOX, 0},
    {341, KeywordRole::Item, -1, ITEM_FINALBUTTONS, 0},
    {342, KeywordRole::Item, -1, ITEM_FIXEDMENU, 0},
    {344, KeywordRole::Item, -1, ITEM_LABEL, 0},
    {345, KeywordRole::Item, -1, ITEM_LISTBOX, 0},
    {346, KeywordRole::Item, -1, ITEM_MATRIX, 0},
    {348, KeywordRole::Item, -1, ITEM_MENUBUTTON, 0},
    {349, KeywordRole::Item, -1, ITEM_MLISTBOX, 0},
    {351, KeywordRole::Item, -1, ITEM_OPTIONBUTTON, 0},
    {352, KeywordRole::Item, -1, ITEM_OPTIONMENU, 0},
    {354, KeywordRole::Item, -1, ITEM_PULLDOWN, 0},
    {355, KeywordRole::Item, -1, ITEM_PUSHBUTTON, 0},
    {356, KeywordRole::Item, -1, ITEM_PFLISTBOX, 0},
    {357, KeywordRole::Item, -1, ITEM_RADIOBOX, 0},
    {358, KeywordRole::Item, -1, ITEM_RADIOBUTTON, 0},
    {311, KeywordRole::Item, -1, ITEM_SELECTION, 0},
    {312, KeywordRole::Item, -1, ITEM_SEPARATOR, 0},
    {360, KeywordRole::Item, -1, ITEM_SLIDER, 0},
    {362, KeywordRole::Item, -1, ITEM_TEXTEDIT, 0},
    {363, KeywordRole::Item, -1, ITEM_TOGGLEBUTTON, 0},
    {343, KeywordRole::Item, -1, ITEM_INPUTFIELD, FIELD_INTEGER},
    {359, KeywordRole::Item, -1, ITEM_INPUTFIELD, FIELD_REAL},
    {340, KeywordRole::Item, -1, ITEM_INPUTFIELD, FIELD_DOUBLE},
    {350, KeywordRole::Item, -1, ITEM_INPUTFIELD, FIELD_NAME},
    {336, KeywordRole::Item, -1, ITEM_INPUTFIELD, FIELD_FILENAME},
    {335, KeywordRole::Item, -1, ITEM_INPUTFIELD, FIELD_DIRNAME},
    {361, KeywordRole::Item, -1, ITEM_INPUTFIELD, FIELD_TEXT},
};

// Any token code may be asked for, punctuation and names included; those outside the keyword range
// answer with role None.
KeywordInfo keywordInfo(int token) {
  // One slot per keyword code, filled once from the rows.
  static const std::array<KeywordInfo, 89> byToken = [] {
    std::array<KeywordInfo, 89> table{};
    for (const KeywordRow& row : kKeywordRows) {
      // The slot is the code less 276, so codes 276 to 364 fill the 89 slots 0 to 88. A row with a
      // code outside that range would write past the array: a new keyword there needs the offset,
      // the size and the test below changed together.
      table[static_cast<std::size_t>(row.token - 276)] = {row.role, row.attribute, row.itemType,
                                                          row.fieldType};
    }
    return table;
  }();
  if (token < 276 || token > 364) return {};
  return byToken[static_cast<std::size_t>(token - 276)];
}

// These eight keywords have no row in the table above, so their role is None and statement(),
// blockItem() and description() have to test for them by code.
constexpr int kTokMenuBar = 347;
constexpr int kTokPopUp = 353;
constexpr int kTokDefineList = 338;
constexpr int kTokToolBar = 364;
constexpr int kTokRefCopy = 306;
constexpr int kTokRefJump = 307;
constexpr int kTokKorvaDbs = 309;
constexpr int kTokKorvaJnl = 310;

// The name of an item type in the reader's messages: an InputField by its
// field type.
std::string readerTypeName(int type, int fieldType) {
  if (type == ITEM_INPUTFIELD) return TsFieldTypeName(fieldType);
  return TsMenuItemTypeName(type);
}

class MenuReader;

// The reading in progress and what the last reading made.
struct MenuReaderState {
  // The reader whose run() is under way, null outside a reading. The free functions of this file,
  // such as TsAttrSet and TsMenuFilePush, reach the parser through it.
  MenuReader* active = nullptr;
  MenuDescriptionInfo info;
  std::function<MenuItem*(MenuItem* root)> fileDialogBuilder;
};

// One state for the whole program, made at the first call, so it can be used during start-up
// whatever the order in which other statics are made.
MenuReaderState& readerState() {
  static MenuReaderState state;
  return state;
}

// Reads one description and is then thrown away. Three members steer the building: currentParent_
// is where the next item goes, while currentItem_ and currentType_ say what the next attribute is
// set on. Each grammar method reads its own tokens and leaves these three as the following one
// expects them. A failure leaves through MenuReadAbort from any depth.
class MenuReader {
 public:
  // The main window must not be null, as its parent is read here to become the owner of the
  // DefineLists and the file dialog.
  MenuReader(MenuItem* mainWindow, MenuCharReader builtin)
      : scanner_(std::move(builtin)), mainWindow_(mainWindow), listOwner_(mainWindow->parent) {
    currentParent_ = mainWindow;
  }

  MenuScanner& scanner() { return scanner_; }

  // Returns null when the description has no MenuBar; the caller decides whether that is an error.
  // Placeholders go after the last statement, since until then a labelled block may still answer
  // them.
  MenuItem* run() {
    description();
    removeUnresolvedPlaceholders();
    return menuBar_;
  }

  // The failure text of the final box.
  std::string failureText(const std::string& message) const {
    std::string text = scanner_.note();
    if (!message.empty()) {
      text += message;
      // Some messages end with a newline and others do not; the text gets exactly one added where
      // it is missing.
      if (message.back() != '\n') text += '\n';
    }
    text += "Error near line " + std::to_string(scanner_.line());
    const auto& files = scanner_.files();
    if (!files.empty()) {
      text += " in " + files.back().name + "\n";
      // The innermost file is last in the stack, and an entry's includedAt is a line of the entry
      // before it. With files a, b and c open, the text names c, then the line in b that included
      // c, then the line in a that included b. Entry 0 has no includer, so the loop stops at 1.
      for (std::size_t k = files.size() - 1; k > 0; --k) {
        text += "Included at line " + std::to_string(files[k].includedAt) + " in " + files[k - 1].name + "\n";
      }
    } else {
      text += " in menu description (C source)\n";
    }
    return text;
  }

  // Keeps an attribute of a RefCopy until its block has been read, because the item it belongs to
  // does not exist yet. Whether the attribute suits that item is found out in
  // applyRefAttributes(). A result of 0 makes attribute() end the reading.
  int attrSetRef(const AttrValue& value) {
    if (currentRef_ == nullptr) return 0;
    if (static_cast<int>(currentRef_->attributes.size()) >= kMaxRefAttributes) {
      TsMenuErrorStream("Too many attributes on Ref: " + currentRef_->label + "\n");
      TsMenuErrorStream("Only " + std::to_string(kMaxRefAttributes) + " attributes allowed.\n");
      return 0;
    }
    currentRef_->attributes.push_back(value);
    return 1;
  }

  // When an item that holds unanswered references is copied, the copy needs references of its own,
  // or the later block would be placed under the original alone. Answered references are passed
  // over, as their items are already part of the tree.
  void refCopied(const MenuItem* source, MenuItem* copy) {
    // The count is taken first because the loop appends to the same list; the new entries must not
    // be visited.
    const std::size_t count = refs_.size();
    for (std::size_t k = 0; k < count; ++k) {
      const MenuRef& ref = *refs_[k];
      if (ref.resolved || ref.site != source) continue;
      auto again = std::make_unique<MenuRef>();
      again->kind = ref.kind;
      again->label = ref.label;
      again->site = copy;
      again->line = ref.line;
      again->attributes = ref.attributes;
      // The new reference starts without a placeholder and remembers the original's, by which
      // placeholderCopied() finds it.
      again->copiedFromPlaceholder = ref.placeholder;
      refs_.push_back(std::move(again));
    }
  }

  // Gives a reference recorded by refCopied() a placeholder under the copied parent, so
  // refCopied() has to run first for that parent. Once the placeholder is set the reference no
  // longer matches, and a call without a match changes nothing.
  void placeholderCopied(const MenuItem* placeholder, MenuItem* copyParent) {
    for (auto& ref : refs_) {
      if (!ref->resolved && ref->kind == 0 && ref->site == copyParent && ref->placeholder == nullptr &&
          ref->copiedFromPlaceholder == placeholder) {
        ref->placeholder = newPlaceholder(copyParent);
        return;
      }
    }
  }

 private:
  // ---- Tokens ---------------------------------------------------------------------------

  const MenuScanToken& peek() {
    // The scanner is asked just when no token is held. The laziness matters to include(): a token
    // fetched too early would come from the including file instead of the included one.
    if (!hasToken_) {
      token_ = scanner_.next();
      hasToken_ = true;
    }
    return token_;
  }

  // Hands over the held token, fetching it first if need be. The member is left moved-from, so the
  // flag is cleared to make the next peek() fetch a new one.
  MenuScanToken take() {
    peek();
    hasToken_ = false;
    return std::move(token_);
  }

  [[noreturn]] static void syntaxError() { throw MenuReadAbort{"syntax error"}; }

  // A token of another code is not consumed; the syntax error is thrown while it is still the held
  // one.
  MenuScanToken expect(int code) {
    if (peek().code != code) syntaxError();
    return take();
  }

  // Parser states held by a nesting; deeper than the parser's stack is refused.
  struct Nesting {
    MenuReader& reader;
    int states;
    Nesting(MenuReader& r, int n) : reader(r), states(n) {
      // A block counts 3 states, an expression 2 and a term 1. With blocks alone, 166 nested ones
      // make 498 and are accepted, while the next makes 501 and is refused. When the constructor
      // throws, its own destructor does not run, but the reading ends there anyway.
      reader.depth_ += states;
      if (reader.depth_ > kParserStackLimit) throw MenuReadAbort{"yacc stack overflow"};
    }
    ~Nesting() { reader.depth_ -= states; }
  };

  // ---- Grammar ------------------------------------------------------------------------------

  void description() {
    // A description is a name, a colon, an optional file dialog with its attributes, and at least
    // one statement. The name also becomes the label of the list owner, if there is one.
    MenuScanToken name = expect(MTOK_NAME);
    expect(MTOK_COLON);
    readerState().info.applicationName = name.text;
    if (listOwner_ != nullptr) listOwner_->label = {name.text};
    if (peek().code == kTokKorvaDbs || peek().code == kTokKorvaJnl) {
      const int type = take().code == kTokKorvaDbs ? ITEM_KORVADBS : ITEM_KORVAJNL;
      readerState().info.fileDialogType = type;
      MenuItem* dialog = nullptr;
      // A registered builder may supply the dialog item. Without one, or when it returns null, a
      // plain item is made here and given a StoredAttributesPart directly.
      if (readerState().fileDialogBuilder) dialog = readerState().fileDialogBuilder(listOwner_);
      if (dialog == nullptr) {
        dialog = TsMenuItemInitCommon(listOwner_, type);
        dialog->part = std::make_unique<StoredAttributesPart>();
      }
      readerState().info.fileDialog = dialog;
      // The dialog becomes the current item so that the attributes that follow are set on it; it
      // does not become the parent of later items.
      currentItem_ = dialog;
      currentType_ = type;
      attributes(false);
    }
    // One statement is read before the end is tested for, so a description that stops after its
    // head is a syntax error.
    statement();
    while (peek().code != MTOK_END) statement();
  }

  void statement() {
    const int code = peek().code;
    if (code == kTokMenuBar || code == kTokPopUp) {
      menuHead();
      block();
    } else if (code == MTOK_INCLUDE) {
      include();
    } else if (code == MTOK_NAME) {
      // A name alone does not tell what it starts. The token behind it decides: a colon makes it
      // the label of a block, an equals sign a new layout variable.
      MenuScanToken name = take();
      if (peek().code == MTOK_COLON) {
        take();
        labelledBlock(name.text);
      } else if (peek().code == MTOK_EQUALS) {
        take();
        defineVariable(name.text, expression());
      } else {
        syntaxError();
      }
    } else if (code == MTOK_LAYOUTVAR) {
      assignment();
    } else if (code == kTokDefineList) {
      take();
      MenuScanToken title = expect(MTOK_STRING);
      MenuItem* list = TsMenuItemNew(listOwner_, ITEM_DEFINELIST, 0);
      if (list == nullptr) throw MenuReadAbort{""};
      list->label = {title.text};
      currentItem_ = list;
      currentType_ = ITEM_DEFINELIST;
      // A DefineList must have at least one attribute and takes no block; the current parent stays
      // as it was.
      attributes(true);
    } else if (code == kTokToolBar) {
      take();
      MenuScanToken title = expect(MTOK_STRING);
      MenuItem* toolbar = nullptr;
      // A ToolBar whose title is already there, compared without regard to case, is continued: its
      // further attributes and items go to the first one.
      for (MenuItem* child = mainWindow_->firstChild; child != nullptr; child = child->next) {
        if (child->type == ITEM_TOOLBAR && SkEqualNoCase(TsItemLabel(child), title.text) == 1) {
          toolbar = child;
          break;
        }
      }
      if (toolbar == nullptr) {
        toolbar = TsMenuItemNew(mainWindow_, ITEM_TOOLBAR, 0);
        toolbar->label = {title.text};
      }
      currentItem_ = toolbar;
      currentType_ = ITEM_TOOLBAR;
      attributes(false);
      block();
    } else {
      syntaxError();
    }
  }

  void menuHead() {
    const int code = take().code;
    if (code == kTokMenuBar) {
      // The menu bar is made once. A later MenuBar head makes the same item current again, so its
      // block adds to the existing bar.
      if (menuBar_ == nullptr) {
        if (LegalMenuChild(currentParent_ != nullptr ? currentParent_->type : -1, ITEM_MENUBAR) != 1) {
          throw MenuReadAbort{""};
        }
        menuBar_ = TsMenuItemNew(currentParent_, ITEM_MENUBAR, 0);
        TsSetActivityMenuBar(menuBar_);
      }
      currentItem_ = menuBar_;
      currentType_ = ITEM_MENUBAR;
      if (peek().code == MTOK_STRING) {
        // The title replaces an earlier one, whereas the default prompt is filled in just where no
        // prompt is set. A Prompt attribute is read after this and is set on the same item.
        menuBar_->label = {take().text};
        if (menuBar_->prompt.empty()) menuBar_->prompt = {"# "};
      }
    } else if (peek().code == MTOK_STRING) {
      take();  // a PopUp head creates nothing, its title included
    }
    attributes(false);
  }

  // Reads a braced list of at least one element; empty braces are a syntax error. The item current
  // at the opening brace becomes the parent of what is inside.
  void block() {
    Nesting nesting(*this, 3);
    expect(MTOK_LBRACE);
    MenuItem* savedParent = currentParent_;
    currentParent_ = currentItem_;
    blockItem();
    while (peek().code != MTOK_RBRACE) blockItem();
    take();
    // The parent of the block's parent becomes the parent again; a button
    // made only to hold a DialogBox is climbed past with it, so that what
    // follows the dialog goes beside its button.
    MenuItem* closed = currentParent_;
    currentParent_ = closed != nullptr ? closed->parent : savedParent;
    // For a DialogBox D written in a PullDown P, dialogHolder() makes a PushButton B, giving P, B,
    // D. When D's block closes, its parent is B; the step up to P puts the next item beside B and
    // not inside it.
    if (currentParent_ != nullptr && wrappers_.count(currentParent_) != 0 && closed != nullptr &&
        closed->type == ITEM_DIALOGBOX) {
      currentParent_ = currentParent_->parent;
    }
  }

  void blockItem() {
    const int code = peek().code;
    const KeywordInfo info = keywordInfo(code);
    // This is how an item gets its children: item() stops after the attributes, and the brace that
    // follows arrives here as the next element, with that item still current.
    if (code == MTOK_LBRACE) {
      block();
    } else if (info.role == KeywordRole::Item) {
      item();
    } else if (code == kTokRefCopy || code == kTokRefJump) {
      reference();
    } else if (code == MTOK_INCLUDE) {
      include();
    } else if (code == MTOK_NAME) {
      // Inside a block a name can just define a variable; labelled blocks are accepted at the
      // outer level alone.
      MenuScanToken name = take();
      expect(MTOK_EQUALS);
      defineVariable(name.text, expression());
    } else if (code == MTOK_LAYOUTVAR) {
      assignment();
    } else {
      syntaxError();
    }
  }

  void assignment() {
    // The variable is set after the whole right side has been evaluated, so an assignment may use
    // the variable's old value.
    const int variable = take().variable;
    expect(MTOK_EQUALS);
    TsLayoutVarSet(variable, expression());
  }

  // A negative answer from TsLayoutVarDefine ends the reading with the message below.
  void defineVariable(const std::string& name, double value) {
    if (TsLayoutVarDefine(name, value) < 0)
      throw MenuReadAbort{"Too many variables. Cannot create " + name + "\n"};
  }

  // Accepts one bare string or a list in parentheses. Both forms give at least one text, as empty
  // parentheses are a syntax error; createItem() can therefore tell "no label given" by an empty
  // list.
  TextList texts() {
    TextList list;
    if (peek().code == MTOK_STRING) {
      list.push_back(take().text);
      return list;
    }
    expect(MTOK_LPAREN);
    list.push_back(expect(MTOK_STRING).text);
    while (peek().code == MTOK_COMMA) {
      take();
      list.push_back(expect(MTOK_STRING).text);
    }
    expect(MTOK_RPAREN);
    return list;
  }

  // The labels are optional as far as the grammar goes; createItem() checks whether the type wants
  // them. The item has to exist before attributes() runs, because attributes are set on the
  // current item at once.
  void item() {
    MenuScanToken keyword = take();
    const KeywordInfo info = keywordInfo(keyword.code);
    TextList labels;
    if (peek().code == MTOK_STRING || peek().code == MTOK_LPAREN) labels = texts();
    createItem(keyword.text, info, std::move(labels));
    attributes(false);
  }

  void createItem(const std::string& keyword, const KeywordInfo& info, TextList labels) {
    const int type = info.itemType;
    // These two keywords are known to the grammar, but an item of either type ends the reading
    // here.
    if (type == ITEM_FIXEDMENU || type == ITEM_SLIDER) {
      currentType_ = -1;
      throw MenuReadAbort{"The menu item " + keyword + " is not yet implemented"};
    }
    const bool noLabel = type == ITEM_ATTDIALOGBOX || type == ITEM_FINALBUTTONS || type == ITEM_SEPARATOR;
    if (noLabel && !labels.empty()) {
      throw MenuReadAbort{TsMenuItemTypeName(type) + " cannot have a label.\n"};
    }
    if (!noLabel && labels.empty()) {
      throw MenuReadAbort{readerTypeName(type, info.fieldType) + " must have a label.\n"};
    }
    // A menu of the same title given twice is one menu.
    if (type == ITEM_PULLDOWN && currentParent_ != nullptr) {
      for (MenuItem* child = currentParent_->firstChild; child != nullptr; child = child->next) {
        // The earlier checks guarantee a label, so front() has a text to read. The menu found
        // becomes current and nothing new is made; the block that follows adds to it.
        if (child->type == ITEM_PULLDOWN && SkEqualNoCase(TsItemLabel(child), labels.front()) == 1) {
          currentItem_ = child;
          currentType_ = ITEM_PULLDOWN;
          return;
        }
      }
    }
    // The check uses the parent as the description writes it, before a holder is put in between,
    // so a DialogBox directly under a PullDown is legal. LegalMenuChild has already shown its
    // message, hence the empty text.
    if (LegalMenuChild(currentParent_ != nullptr ? currentParent_->type : -1, type) != 1) {
      throw MenuReadAbort{""};
    }
    // A DialogBox goes into the button that opens it; what follows the dialog
    // (after its block, or at once when it has none) goes beside that button.
    MenuItem* parent = type == ITEM_DIALOGBOX ? dialogHolder(currentParent_) : currentParent_;
    MenuItem* made = TsMenuItemNew(parent, type, info.fieldType);
    if (made == nullptr) throw MenuReadAbort{""};
    // A holder made for a dialog does not become the current parent. A DialogBox without a block
    // thus leaves the next item beside the holder.
    if (wrappers_.count(parent) == 0) currentParent_ = parent;
    made->label = std::move(labels);
    currentItem_ = made;
    currentType_ = type;
    // The first item made in a labelled block stands for the whole block when the references are
    // answered. A holder button made by dialogHolder() does not count; the dialog in it does.
    if (inLabelledBlock_ && firstInBlock_ == nullptr) firstInBlock_ = made;
  }

  // The item that holds a DialogBox given under the parent: a MenuButton made
  // under the menu bar, the parent itself for a MenuButton, OptionButton,
  // PushButton or RadioButton, else a PushButton made under it.
  MenuItem* dialogHolder(MenuItem* parent) {
    // The parent must not be null; createItem() has refused that case through LegalMenuChild
    // before it calls this.
    switch (parent->type) {
      case ITEM_MENUBUTTON:
      case ITEM_OPTIONBUTTON:
      case ITEM_PUSHBUTTON:
      case ITEM_RADIOBUTTON:
        return parent;
      default:
        break;
    }
    MenuItem* holder =
        TsMenuItemNew(parent, parent->type == ITEM_MENUBAR ? ITEM_MENUBUTTON : ITEM_PUSHBUTTON, 0);
    // Noted so that block() can tell this button from one the description wrote itself and climb
    // past it when the dialog closes.
    wrappers_.insert(holder);
    return holder;
  }

  void attributes(bool required) {
    if (required && !isAttributeStart(peek().code)) syntaxError();
    while (isAttributeStart(peek().code)) attribute();
  }

  // Tokens outside the tables have role None as well, so a brace, a name or the end of the text
  // stops the attribute loop.
  static bool isAttributeStart(int code) {
    const KeywordRole role = keywordInfo(code).role;
    return role != KeywordRole::None && role != KeywordRole::Item;
  }

  // Reads one keyword with the argument its role calls for and sets the result on the current
  // item. The kind given here has to agree with what expectedKind() answers for the attribute, or
  // TsAttrSet refuses the value.
  void attribute() {
    MenuScanToken keyword = take();
    const KeywordInfo info = keywordInfo(keyword.code);
    AttrValue value;
    value.attribute = info.attribute;
    switch (info.role) {
      case KeywordRole::TextAttr:
        value.kind = ATTRKIND_TEXT;
        value.text = expect(MTOK_STRING).text;
        break;
      case KeywordRole::ListAttr:
        value.kind = ATTRKIND_TEXTLIST;
        value.texts = texts();
        break;
      case KeywordRole::IntAttr:
        value.kind = ATTRKIND_INTEGER;
        value.integer = expect(MTOK_INTEGER).integer;
        break;
      case KeywordRole::PosAttr: {
        value.kind = ATTRKIND_POSITION;
        expect(MTOK_LPAREN);
        const double column = expression();
        expect(MTOK_COMMA);
        const double row = expression();
        expect(MTOK_RPAREN);
        // Positions are computed in double and narrowed to float here; the column comes first,
        // then the row.
        value.pos = {static_cast<float>(column), static_cast<float>(row)};
        break;
      }
      case KeywordRole::Bounds:
        value.kind = ATTRKIND_BOUNDS;
        value.bounds = bounds();
        break;
      case KeywordRole::CbkAttr:
        value.kind = ATTRKIND_NAME;
        value.text = expect(MTOK_NAME).text;
        break;
      case KeywordRole::FlagAttr:
        value.kind = ATTRKIND_NAME;
        value.integer = 1;
        break;
      default:
        syntaxError();
    }
    // For a RefCopy the current type is kRefCopyType and the value lands in the reference's list
    // instead of an item. On failure the callee has already reported, so the abort carries no text
    // of its own.
    if (TsAttrSet(value, currentType_, currentItem_) != 1) throw MenuReadAbort{""};
  }

  BoundsList bounds() {
    BoundsList list;
    if (peek().code == MTOK_LPAREN) {
      take();
      list.push_back(interval());
      while (peek().code == MTOK_COMMA) {
        take();
        list.push_back(interval());
      }
      expect(MTOK_RPAREN);
    } else {
      list.push_back(interval());
    }
    return list;
  }

  // Reads one range. A "[" gives lower kind 1 and "<" gives 2; behind the upper value ">" gives 3
  // and "]" gives 4. So [0:10> yields lower 0 of kind 1 and upper 10 of kind 3. A star on either
  // side leaves that side's kind and value at their defaults: *:5] sets the upper side alone.
  BoundsInterval interval() {
    BoundsInterval interval;
    const int lower = take().code;
    if (lower == MTOK_LESS) {
      interval.lowerKind = 2;
      interval.lower = expression();
    } else if (lower == MTOK_LBRACKET) {
      interval.lowerKind = 1;
      interval.lower = expression();
    } else if (lower != MTOK_STAR) {
      syntaxError();
    }
    expect(MTOK_COLON);
    if (peek().code == MTOK_STAR) {
      take();
    } else {
      interval.upper = expression();
      // The closing sign belongs to the upper value; after a star there is none, and the range
      // ends with the star itself.
      const int upper = take().code;
      if (upper == MTOK_GREATER) {
        interval.upperKind = 3;
      } else if (upper == MTOK_RBRACKET) {
        interval.upperKind = 4;
      } else {
        syntaxError();
      }
    }
    return interval;
  }

  // expression: terms joined by binary "+" and "-" (left-associative); a term
  // is a number, a layout variable, a parenthesis or a signed term (unary
  // signs bind tighter).
  double expression() {
    // The value is computed while the tokens are read, so a layout variable counts with its value
    // at this point of the text. 10 - 3 - 2 goes 10, 7, 5.
    Nesting nesting(*this, 2);
    double value = term();
    while (peek().code == MTOK_PLUS || peek().code == MTOK_MINUS) {
      const bool plus = take().code == MTOK_PLUS;
      const double right = term();
      value = plus ? value + right : value - right;
    }
    return value;
  }

  // Each sign, number or opening parenthesis takes one more nesting count, which bounds the
  // recursion on long chains of signs or parentheses.
  double term() {
    Nesting nesting(*this, 1);
    MenuScanToken token = take();
    switch (token.code) {
      case MTOK_INTEGER:
        return static_cast<double>(token.integer);
      case MTOK_REAL:
        return token.real;
      case MTOK_LAYOUTVAR:
        return TsLayoutVarGet(token.variable);
      case MTOK_MINUS:
        // The sign takes just the next term: -2 + 5 is read as (-2) + 5 and gives 3.
        return -term();
      case MTOK_PLUS:
        return term();
      case MTOK_LPAREN: {
        const double value = expression();
        expect(MTOK_RPAREN);
        return value;
      }
      default:
        syntaxError();
    }
  }

  // ---- Include files --------------------------------------------------------------------------

  static std::string includePath(const char* variable, const std::string& middle, const std::string& name) {
    // An unset variable counts as empty text, so the path then begins with the middle part.
    // Backslashes are turned in the whole path, the variable's value included: sub\a becomes
    // sub/a.
    const char* value = std::getenv(variable);
    std::string path = std::string(value != nullptr ? value : "") + middle + name;
    // Paths are written with either separator.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }

  void include() {
    take();
    if (peek().code != MTOK_STRING) syntaxError();
    // The file name is the last token fetched, and none is held when the new file is pushed. The
    // next peek() therefore reads the first token of the included file.
    const std::string name = take().text;
    // The order is the order of search: the first path that opens is used, so a file under
    // KORVA_WRK hides those of the same name in the other two places.
    const std::string candidates[] = {includePath("KORVA_WRK", "/", name),
                                      includePath("KORVA_MAIN", "/inc/", name),
                                      includePath("KORVA_OFF", "/inc/", name)};
    // A file that includes itself would be read for ever: a nesting of
    // includes this deep is refused as a file that cannot be opened.
    if (scanner_.files().size() >= kMaxIncludeDepth) throw MenuReadAbort{"Cannot open menu file: " + name};
    for (const std::string& path : candidates) {
      if (scanner_.push(path)) return;
    }
    throw MenuReadAbort{"Cannot open menu file: " + name};
  }

  // ---- References -------------------------------------------------------------------------------

  MenuItem* newPlaceholder(MenuItem* site) {
    // The placeholder is a Separator under the site, told from a real one by its refPlaceholder
    // flag. It stays in the tree until dropPlaceholder() takes it out.
    MenuItem* placeholder = TsMenuItemInitCommon(site, ITEM_SEPARATOR);
    placeholder->refPlaceholder = true;
    return placeholder;
  }

  // Reads a reference: an item keyword, the label and, for a RefCopy, attributes. The block itself
  // must come later in the text, since labelledBlock() looks for references already recorded.
  void reference() {
    const bool copy = take().code == kTokRefCopy;
    const KeywordInfo kind = keywordInfo(peek().code);
    if (kind.role != KeywordRole::Item) syntaxError();
    take();
    MenuScanToken label = expect(MTOK_NAME);
    if (currentParent_ == nullptr) throw MenuReadAbort{""};
    auto ref = std::make_unique<MenuRef>();
    ref->kind = copy ? 0 : 1;
    ref->label = label.text;
    ref->line = scanner_.line();
    // A RefJump belongs to the button in whose block it is written. It needs neither a placeholder
    // nor attributes, so the method ends here for it.
    if (!copy) {
      const int type = currentParent_->type;
      if (type != ITEM_OPTIONBUTTON && type != ITEM_PUSHBUTTON && type != ITEM_RADIOBUTTON) {
        TsMenuOutputStream("Cannot set a RefJump on a menuitem of type: " + TsMenuItemTypeName(type) + "\n");
        throw MenuReadAbort{""};
      }
      ref->site = currentParent_;
      refs_.push_back(std::move(ref));
      return;
    }
    MenuItem* site = currentParent_;
    // A dialog has to sit in a button. Where the site is not one that can hold it, a button is
    // made now and becomes the site: a MenuButton on the menu bar, a PushButton elsewhere.
    if (kind.itemType == ITEM_DIALOGBOX) {
      switch (site->type) {
        case ITEM_MENUBAR:
          site = TsMenuItemNew(site, ITEM_MENUBUTTON, 0);
          break;
        case ITEM_OPTIONBUTTON:
        case ITEM_PUSHBUTTON:
        case ITEM_RADIOBUTTON:
          break;
        default:
          site = TsMenuItemNew(site, ITEM_PUSHBUTTON, 0);
          currentItem_ = site;
          break;
      }
    }
    ref->site = site;
    ref->placeholder = newPlaceholder(site);
    // The plain pointer stays good after the move below, as only the owner changes and not the
    // object. It is set just while this reference's attributes are read and cleared right after.
    currentRef_ = ref.get();
    refs_.push_back(std::move(ref));
    currentType_ = kRefCopyType;
    attributes(false);
    currentRef_ = nullptr;
  }

  // Answers the open references to a label. The block is built once, under the site of the first
  // RefCopy; the other RefCopies get copies of its first item, and the RefJumps point to that
  // item.
  void labelledBlock(const std::string& label) {
    std::vector<MenuRef*> copies;
    std::vector<MenuRef*> jumps;
    for (auto& ref : refs_) {
      if (ref->resolved || ref->label != label) continue;
      (ref->kind == 0 ? copies : jumps).push_back(ref.get());
    }
    // A RefJump alone is not enough: without a RefCopy there is no site under which the block
    // could be built.
    if (copies.empty()) throw MenuReadAbort{"There is no RefCopy to: " + label + "\n"};
    MenuItem* site = copies.front()->site;
    currentParent_ = site;
    currentItem_ = site;
    // Cleared before the block is read, because createItem() keeps the first item it makes and
    // would otherwise leave an older one standing.
    firstInBlock_ = nullptr;
    inLabelledBlock_ = true;
    block();
    inLabelledBlock_ = false;
    MenuItem* result = firstInBlock_;
    // The references are marked before any copy is made. The copying calls refCopied(), which
    // would otherwise record these same references anew on the copies.
    for (MenuRef* ref : copies) ref->resolved = true;
    for (MenuRef* ref : jumps) ref->resolved = true;
    std::vector<MenuItem*> registered;
    if (result != nullptr) {
      // Copies come before the first reference is served. placeResult() sets that reference's
      // attributes on the original, and a copy made after it would take them over. The pointers
      // stay valid although copying may lengthen refs_, since the list holds owners and not the
      // objects.
      for (std::size_t k = 1; k < copies.size(); ++k) placeCopy(*copies[k], result, registered);
      placeResult(*copies.front(), result);
      if (result->type == ITEM_DIALOGBOX) registered.push_back(result);
    }
    // Registered together under one label, the copies in the order of their references and the
    // original last.
    for (MenuItem* dialog : registered) TsDialogRegister(label, dialog);
    for (MenuRef* ref : jumps) {
      // A block that made no item, or whose first item is of another type, cannot be jumped to.
      if (result == nullptr || result->type != ITEM_DIALOGBOX) {
        throw MenuReadAbort{"RefJump can only refer to a DialogBox"};
      }
      TsItemSetJumpTarget(ref->site, result);
    }
    // Placeholders of this label that were not used go.
    for (MenuRef* ref : copies) dropPlaceholder(*ref);
  }

  void dropPlaceholder(MenuRef& ref) {
    if (ref.placeholder != nullptr) {
      TsMenuItemUnlink(ref.placeholder);  // the returned owner frees it
      ref.placeholder = nullptr;
    }
  }

  // Moves the item (a child of the site) into the place of the reference's
  // placeholder and frees the placeholder.
  void takePlace(MenuRef& ref, MenuItem* item) {
    MenuItem* site = ref.site;
    // A reference without a placeholder gets one now, so the steps below need no second way.
    if (ref.placeholder == nullptr) ref.placeholder = newPlaceholder(site);
    // An item that is not a direct child of the site stays where it is, and the placeholder is
    // left for the caller to drop.
    if (item->parent != site || item == ref.placeholder) return;
    // With children A, P, B, X, where P is the placeholder, the steps give A, P, B, then A, P, X,
    // B, then A, X, B. The placeholder must stay until X is in, as it marks the place. Unlinking
    // hands over ownership, and release() gives it back to the tree.
    std::unique_ptr<MenuItem> moved = TsMenuItemUnlink(item);
    TsMenuItemInsertAfter(site, ref.placeholder, moved.release());
    dropPlaceholder(ref);
  }

  // Sets the kept attributes in the order they were written, now against the real type of the
  // item. The line in the message is that of the reference, not of the block being read.
  void applyRefAttributes(const MenuRef& ref, MenuItem* item) {
    for (const AttrValue& value : ref.attributes) {
      if (TsAttrSet(value, item->type, item) != 1) {
        TsMenuErrorStream("Cannot set attribute from Ref: " + ref.label);
        TsMenuErrorStream(" at approx. line number " + std::to_string(ref.line) + "\n");
        throw MenuReadAbort{""};
      }
    }
  }

  // Makes one further copy of the block's first item for a reference, puts it in the placeholder's
  // position and collects it for the register if it is a DialogBox.
  void placeCopy(MenuRef& ref, MenuItem* result, std::vector<MenuItem*>& registered) {
    MenuItem* site = ref.site;
    MenuItem* holder = site;
    // For references written with the DialogBox keyword, reference() has already made the site a
    // button. A button is made here when another keyword was written but the block turned out to
    // begin with a DialogBox.
    if (result->type == ITEM_DIALOGBOX) {
      switch (site->type) {
        case ITEM_MENUBAR:
          holder = TsMenuItemNew(site, ITEM_MENUBUTTON, 0);
          break;
        case ITEM_OPTIONMENU:
          holder = TsMenuItemNew(site, ITEM_OPTIONBUTTON, 0);
          break;
        case ITEM_MENUBUTTON:
        case ITEM_OPTIONBUTTON:
        case ITEM_PUSHBUTTON:
        case ITEM_RADIOBUTTON:
          break;
        default:
          holder = TsMenuItemNew(site, ITEM_PUSHBUTTON, 0);
          break;
      }
    }
    MenuItem* copy = TsMenuItemCopy(result, holder);
    if (copy == nullptr) throw MenuReadAbort{""};
    applyRefAttributes(ref, copy);
    // When a button was made for the dialog, the button moves into the place and the dialog goes
    // with it.
    takePlace(ref, holder != site ? holder : copy);
    // Runs after the reference's attributes were set, so the copy handed over here has them. A
    // PushButton inside a dialog and the other button types are left out.
    if (copy->type == ITEM_DIALOGBOX &&
        (holder->type == ITEM_MENUBUTTON ||
         (holder->type == ITEM_PUSHBUTTON && TsEnclosingDialogOrAtt(holder->parent) == nullptr))) {
      TsMenuItemCopyConditions(copy, holder);
    }
    // The first call copied the item by itself; its children follow here, after the item is in its
    // final place.
    TsMenuItemCopyTree(result, copy);
    if (copy->type == ITEM_DIALOGBOX) registered.push_back(copy);
  }

  void placeResult(MenuRef& ref, MenuItem* result) {
    // The item may sit inside a button made for it, and then the button is what has to move. The
    // climb ends at the direct child of the site: for a dialog in a made PushButton under a
    // PullDown, that is the PushButton. If the site is not above the item, nothing moves.
    MenuItem* node = result;
    while (node->parent != nullptr && node->parent != ref.site) node = node->parent;
    if (node->parent == ref.site) takePlace(ref, node);
    applyRefAttributes(ref, result);
  }

  // A RefCopy whose label is not defined by the end of the text is no error; its placeholder just
  // disappears.
  void removeUnresolvedPlaceholders() {
    for (auto& ref : refs_) dropPlaceholder(*ref);
  }

  MenuScanner scanner_;
  MenuScanToken token_;
  // Tells whether token_ holds a token not yet consumed.
  bool hasToken_ = false;
  // Sum of the states of all Nesting objects alive, compared with kParserStackLimit.
  int depth_ = 0;
  MenuItem* mainWindow_;
  MenuItem* listOwner_;
  MenuItem* menuBar_ = nullptr;
  MenuItem* currentParent_ = nullptr;
  MenuItem* currentItem_ = nullptr;
  // Kept apart from the item's own type, since during a RefCopy it holds kRefCopyType.
  int currentType_ = -1;
  MenuItem* firstInBlock_ = nullptr;
  bool inLabelledBlock_ = false;
  MenuRef* currentRef_ = nullptr;
  // Held through owners so that a MenuRef keeps its address while the list grows; labelledBlock()
  // and currentRef_ keep plain pointers to them.
  std::vector<std::unique_ptr<MenuRef>> refs_;
  // The buttons made by dialogHolder(). Those made in reference() and placeCopy() are not entered.
  std::set<const MenuItem*> wrappers_;
};

// Shows an error in the "Error in menu file" box.
void showAttrError(const std::string& text) { TsMenuErrorBox(text); }

std::string wrongArgument(int attribute, int type, const MenuItem* item) {
  return "Error in the argument for the " + std::string(TsAttrName(attribute)) + " attribute in " +
         readerTypeName(type, TsItemFieldType(item)) + " declaration\n";
}

// Gives the kind of value an attribute must carry. An attribute without a case counts as a flag,
// and TsAttrSet then overwrites its integer with 1, so a new attribute with an argument needs its
// case here.
int expectedKind(int attribute) {
  switch (attribute) {
    case ATTR_ACCEL:
    case ATTR_ACTTXT:
    case ATTR_INTERRUPT:
    case ATTR_LOOP:
    case ATTR_SETSTATE:
    case ATTR_TIP:
    case ATTR_TOPLABEL:
      return ATTRKIND_TEXT;
    case ATTR_ACTION:
    case ATTR_BITMAP:
    case ATTR_DEFAULT:
    case ATTR_HELPKEY:
    case ATTR_IDENT:
    case ATTR_IFAPPSTATE:
    case ATTR_IFFLAG:
    case ATTR_IFSTATE:
    case ATTR_JNLREPLACE:
    case ATTR_PROMPT:
    case ATTR_LIST:
    case ATTR_NOTFROMLIST:
    case ATTR_UPDATELIST:
    case ATTR_TYPE:
      return ATTRKIND_TEXTLIST;
    case ATTR_HEIGHT:
    case ATTR_LENGTH:
    case ATTR_WIDTH:
      return ATTRKIND_INTEGER;
    case ATTR_POSGLOB:
    case ATTR_POSINP:
    case ATTR_POSLAB:
      return ATTRKIND_POSITION;
    case ATTR_BOUNDS:
      return ATTRKIND_BOUNDS;
    case ATTR_CBKACC:
    case ATTR_CBKECH:
    case ATTR_CBKFIL:
    case ATTR_CBKHLP:
    case ATTR_CBKPCK:
    case ATTR_CBKUPD:
      return ATTRKIND_NAME;
    default:
      return -1;  // flags: any kind
  }
}

// The words allowed in the Type attribute, compared whole and without regard to case. Their codes
// must not be 0, which TsAttrSet uses for "no word matched".
constexpr std::array<std::pair<std::string_view, int>, 7> kTypeWords = {{{"NAME", FIELD_NAME},
                                                                         {"DIRNAME", FIELD_DIRNAME},
                                                                         {"FILENAME", FIELD_FILENAME},
                                                                         {"INTEGER", FIELD_INTEGER},
                                                                         {"REAL", FIELD_REAL},
                                                                         {"DOUBLE", FIELD_DOUBLE},
                                                                         {"TEXT", FIELD_TEXT}}};

int setAttribute(MenuItem* item, int itemType, const AttrValue& value) {
  // The item type in force is the item's type for the call.
  const int savedType = item->type;
  item->type = itemType;
  const int result = TsMenuItemSetAttrib(item, value);
  item->type = savedType;
  return result;
}

}  // namespace

// ---- Public routines ------------------------------------------------------------------------------

void TsSetFileDialogBuilder(std::function<MenuItem*(MenuItem* root)> builder) {
  // The builder outlasts a reading, as the start of the next one resets the info but not this. An
  // empty function brings back the plain dialog item.
  readerState().fileDialogBuilder = std::move(builder);
}

// Checks a value, completes it and stores it in the item. It returns 1 when stored, and 0 after it
// has reported what was wrong, so callers need no message of their own.
int TsAttrSet(const AttrValue& value, int itemType, MenuItem* item) {
  const int attribute = value.attribute;
  // This comes before the checks, because the item that will get the value, and with it the type
  // to check against, is not known yet.
  if (itemType == kRefCopyType) {
    MenuReader* reader = readerState().active;
    return reader != nullptr ? reader->attrSetRef(value) : 0;
  }
  if (attribute == ATTR_JUMPTARGET || attribute == ATTR_CHOICE || attribute == ATTR_VALIDATION_STATE ||
      attribute == ATTR_VALUE_TEXT) {
    showAttrError("The attribute: " + std::string(TsAttrName(attribute)) +
                  ", number: " + std::to_string(attribute) + " has not been implemented in TsAttrSet\n");
    return 0;
  }
  const int kind = expectedKind(attribute);
  if (kind >= 0 && value.kind != kind) {
    showAttrError(wrongArgument(attribute, itemType, item));
    return 0;
  }
  AttrValue stored = value;
  if (kind < 0) stored.integer = 1;  // flags are set whatever their kind
  if (attribute == ATTR_LIST || attribute == ATTR_NOTFROMLIST || attribute == ATTR_UPDATELIST) {
    std::string missing;
    // The lists must be defined earlier in the description than their use. All missing names are
    // gathered first, so one box shows them together.
    for (const std::string& name : value.texts) {
      if (ListFind(name) == nullptr) missing += "There is no List with Ident: " + name + "\n";
    }
    if (!missing.empty()) {
      showAttrError(missing + wrongArgument(attribute, itemType, item));
      return 0;
    }
  }
  // For a FILENAME field the texts of Type are stored as given; for the other items each must be
  // one of the known words and is turned into a code.
  if (attribute == ATTR_TYPE && !(itemType == ITEM_INPUTFIELD && TsItemFieldType(item) == FIELD_FILENAME)) {
    std::string errors;
    stored.codes.clear();
    for (const std::string& text : value.texts) {
      int code = 0;
      for (const auto& [word, number] : kTypeWords) {
        if (SkEqualNoCase(word, text) == 1) code = number;
      }
      if (code == 0) errors += "Illegal type specification: " + text + "\n";
      // The substitute keeps the codes in step with the texts; it is not stored, since the error
      // text makes the call return 0 below.
      stored.codes.push_back(code == 0 ? FIELD_TEXT : code);
    }
    if (value.texts.size() > 10) {
      errors += "Too many arguments to Type attribute. Max allowed: 10\n";
      stored.codes.resize(10);
    }
    // The stored list has ten codes whatever was given: Name and Integer give those two codes
    // followed by eight times FIELD_TEXT.
    stored.codes.resize(10, FIELD_TEXT);
    if (!errors.empty()) {
      showAttrError(errors + wrongArgument(attribute, itemType, item));
      return 0;
    }
  }
  if (item == nullptr || setAttribute(item, itemType, stored) != 1) {
    showAttrError("The " + std::string(TsAttrName(attribute)) + " attribute cannot be used with " +
                  readerTypeName(itemType, TsItemFieldType(item)) + "\n");
    return 0;
  }
  // Turning Validate on also sets the validation state to -1; the result of this second call does
  // not affect the answer.
  if (attribute == ATTR_VALIDATE) setAttribute(item, itemType, attrInt(ATTR_VALIDATION_STATE, -1));
  return 1;
}

// Answers 1 or 0 and shows the message itself, which is why the reader aborts with an empty text
// after a 0. A parent type of -1, meaning no parent, is in none of the lists and is refused for
// every child.
int LegalMenuChild(int parentType, int childType) {
  auto allowed = [&](std::initializer_list<int> parents) {
    return std::find(parents.begin(), parents.end(), parentType) != parents.end();
  };
  bool ok = false;
  switch (childType) {
    case ITEM_ATTDIALOGBOX:
      ok = allowed({ITEM_PUSHBUTTON, ITEM_OPTIONBUTTON});
      break;
    case ITEM_DIALOGBOX:
      // The menu bar and PullDown are allowed here although a dialog does not hang directly under
      // them: dialogHolder() puts a button in between.
      ok = allowed(
          {ITEM_FIXEDMENU, ITEM_MENUBAR, ITEM_MENUBUTTON, ITEM_OPTIONBUTTON, ITEM_PULLDOWN, ITEM_PUSHBUTTON});
      break;
    case ITEM_FIXEDMENU:
    case ITEM_MENUBUTTON:
    case ITEM_PULLDOWN:
      ok = allowed({ITEM_MENUBAR, ITEM_FIXEDMENU, ITEM_PULLDOWN});
      break;
    case ITEM_MENUBAR:
    case ITEM_TOOLBAR:
      ok = allowed({ITEM_MAINWINDOW});
      break;
    case ITEM_OPTIONBUTTON:
      ok = allowed({ITEM_OPTIONMENU});
      break;
    case ITEM_PUSHBUTTON:
      ok = allowed({ITEM_ATTDIALOGBOX, ITEM_DIALOGBOX, ITEM_LABEL, ITEM_OPTIONBUTTON, ITEM_PULLDOWN,
                    ITEM_RADIOBUTTON, ITEM_SELECTION, ITEM_TOOLBAR});
      break;
    case ITEM_RADIOBUTTON:
      ok = allowed({ITEM_RADIOBOX});
      break;
    case ITEM_SEPARATOR:
      ok = allowed({ITEM_ATTDIALOGBOX, ITEM_DIALOGBOX, ITEM_LABEL, ITEM_OPTIONBUTTON, ITEM_RADIOBUTTON,
                    ITEM_SELECTION, ITEM_FIXEDMENU, ITEM_PULLDOWN});
      break;
    case ITEM_KORVADBS:
    case ITEM_KORVAJNL:
      ok = allowed({ITEM_ROOT});
      break;
    case ITEM_FINALBUTTONS:
    case ITEM_INPUTFIELD:
    case ITEM_LABEL:
    case ITEM_LISTBOX:
    case ITEM_MATRIX:
    case ITEM_MLISTBOX:
    case ITEM_OPTIONMENU:
    case ITEM_PFLISTBOX:
    case ITEM_RADIOBOX:
    case ITEM_SELECTION:
    case ITEM_SLIDER:
    case ITEM_TEXTEDIT:
    case ITEM_TOGGLEBUTTON:
      ok = allowed({ITEM_ATTDIALOGBOX, ITEM_DIALOGBOX, ITEM_LABEL, ITEM_OPTIONBUTTON, ITEM_RADIOBUTTON,
                    ITEM_SELECTION});
      break;
    default:
      showAttrError("Unknown menuitem: " + TsMenuItemTypeName(childType) +
                    "  Number: " + std::to_string(childType) + "\nidentified in routine: LegalMenuChild\n");
      return 0;
  }
  if (ok) return 1;
  showAttrError(TsMenuItemTypeName(childType) + " cannot be a child of: " + TsMenuItemTypeName(parentType) +
                "\n");
  return 0;
}

// The reference stays valid for the life of the program, but its contents are reset when the next
// reading starts.
const MenuDescriptionInfo& TsMenuDescriptionInfo() { return readerState().info; }

bool TsMenuFilePush(const std::string& path) {
  MenuReader* reader = readerState().active;
  // Without a reading in progress there is no file stack, and the answer is false.
  return reader != nullptr && reader->scanner().push(path);
}

bool TsMenuFilePop() {
  MenuReader* reader = readerState().active;
  return reader != nullptr && reader->scanner().pop();
}

std::string TsMenuFileName() {
  MenuReader* reader = readerState().active;
  // The name is that of the innermost open file. It is empty outside a reading and while the
  // built-in text is read.
  if (reader == nullptr || reader->scanner().files().empty()) return {};
  return reader->scanner().files().back().name;
}

int TsMenuFileLines() {
  MenuReader* reader = readerState().active;
  // The answer -1 keeps "no file open" apart from a file of which no line has been counted.
  if (reader == nullptr || reader->scanner().files().empty()) return -1;
  return reader->scanner().files().back().lines;
}

void TsMenuFileAddLines(int count) {
  MenuReader* reader = readerState().active;
  if (reader == nullptr || reader->scanner().files().empty()) return;
  reader->scanner().files().back().lines += count;
}

MenuItem* TsParseMenuDescription(MenuItem* mainWindow, const MenuInput& input, MenuReadFailure& failure) {
  failure = MenuReadFailure{};
  auto& state = readerState();
  state.info = MenuDescriptionInfo{};
  // The copies the item modules make while this or a nested reading runs are
  // followed by the reader in progress.
  MenuRefCopyHooks copies;
  // The hooks ask for the active reader at each call and do not hold on to this one. They stay
  // installed after the reading, and then find no reader and do nothing.
  copies.refCopied = [](const MenuItem* source, MenuItem* copy) {
    if (MenuReader* active = readerState().active) active->refCopied(source, copy);
  };
  copies.placeholderCopied = [](const MenuItem* placeholder, MenuItem* copyParent) {
    if (MenuReader* active = readerState().active) active->placeholderCopied(placeholder, copyParent);
  };
  TsSetMenuRefCopyHooks(std::move(copies));
  // The items the reading makes need their types' modules; those installed
  // before by the item libraries stay.
  TsInstallMenuModules();
  TsStructuralItemsReset();
  ListModuleReset();
  TsLayoutVarFree();
  // A file that opens replaces the built-in text; one that does not is passed
  // over silently.
  MenuReader reader(mainWindow, input.builtin);
  // The built-in text is given up just when the file has been opened, so one of the two remains to
  // be read.
  if (reader.scanner().push(input.file)) reader.scanner().dropBuiltin();
  // Kept for a reading started from inside another one; the outer reader is put back below on
  // every way out of the try block.
  MenuReader* previous = state.active;
  state.active = &reader;
  MenuItem* menuBar = nullptr;
  try {
    menuBar = reader.run();
  } catch (const MenuReadAbort& abort) {
    failure.failed = true;
    // The reader outlives the try block, so its file stack and line are still there to be named.
    // Even an abort with an empty message gives a text with the line.
    failure.text = reader.failureText(abort.message);
  } catch (const MenuScanError& error) {
    failure.failed = true;
    // The scanner's message goes to the error stream and failure.text stays empty, so
    // TsReadMenuDescription shows no box for it.
    TsMenuErrorStream(error.message);
  }
  state.active = previous;
  TsLayoutVarFree();
  // Null has two meanings: a failure, or a description read without fault that has no MenuBar. The
  // caller tells them apart by failure.failed.
  return failure.failed ? nullptr : menuBar;
}

MenuItem* TsReadMenuDescription(MenuItem* mainWindow, const MenuCharReader& builtin) {
  MenuInput input;
  int status = 0;
  // The file is taken from the MENUFILE argument when that was read with status 0 and has a value;
  // otherwise the file name stays empty.
  if (std::optional<std::string> file = CmdArgGetText("MENUFILE", status); status == 0 && file)
    input.file = *file;
  input.builtin = builtin;
  MenuReadFailure failure;
  MenuItem* menuBar = TsParseMenuDescription(mainWindow, input, failure);
  if (failure.failed) {
    // An empty text means the error was reported already.
    if (!failure.text.empty()) TsMenuErrorBox(failure.text);
    UTABORT(1);
  }
  // A description without a MenuBar counts as read by the parser, but here it ends the program
  // like a failure.
  if (menuBar == nullptr) {
    TsMenuErrorBox("The menu description has no MenuBar\n");
    UTABORT(1);
  }
  return menuBar;
}

}  // namespace kestra
