// The description reader fed random and mutated descriptions (fixed seed): it
// must end every reading with a tree or with its own error message, never
// crash, hang or touch memory it does not own.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "testsupport/ui/menu_test_support.hpp"

namespace kestra {
namespace {

using testsupport::ScopedEnvironment;
using testsupport::TempFolder;

// This text has to be readable as it stands, since the test asserts that before it starts
// mutating. It includes part.men, which must exist by then, and the block Dlg is needed by two
// RefCopy items and one RefJump. Dropping both RefCopy items would make the block itself an error.
const char* const kFuzzSeedDescription =
    "Kestra:\nKorvaDbs ActTxt \"Initiate\" CbkUpd CBMPRB CbkAcc CBMPRB\n"
    "DefineList \"Variables\" Ident \"VarAll\" Type \"Name\" ActTxt \"VarAll\" CbkFil CBLIST\n"
    "y2 = 3\nx = Y2 + 1.2 % comment\n"
    "MenuBar Prompt \"# \" {\n"
    "  PullDownMenu \"File\" ActTxt \"Fil\" { PushButton \"Exit\" ActTxt \"Exit\" CbkAcc CBMPRB Exit Nolog "
    "Line\n"
    "    RefCopy DialogBox Dlg Ident \"c2\" }\n"
    "  PullDownMenu \"Create\" IfFlag \"VarAll\" { RefCopy DialogBox Dlg PushButton \"J\" { RefJump "
    "DialogBox Dlg }\n"
    "    #include \"part.men\"\n"
    "    DialogBox \"Direct\" { Integer \"n\" Bounds [1:* Real \"r\" Bounds (*:*,<0:1>) } }\n"
    "}\n"
    "ToolBar \"Tools\" { PushButton \"T\" Tip \"tip\" }\n"
    "Dlg: { DialogBox \"Variable\" ActTxt \"Var\" CbkUpd CBCRRV {\n"
    "  Name \"Name\" Ident \"name\" NotFromList \"VarAll\" PosLab (x, hlb - 1)\n"
    "  RadioBox \"R\" { RadioButton \"A\" Transparent { Double \"d\" } RadioButton \"B\" }\n"
    "  OptionMenu \"O\" { OptionButton \"X\" }\n"
    "  FinalButtons CbkAcc CBCRRV Action (\"OK\", \"Cancel\", \"Help\") } }\n";

// The declared size must match the number of entries: a missing entry would be a null pointer, and
// building a string from that is undefined. Next to whole keywords there are lone halves, such as
// a single quote or bracket, and an include of a file that the test does not create.
const std::array<const char*, 48> kFuzzPieces = {"{",          "}",          "(",
                                                 ")",          ",",          ":",
                                                 "=",          "+",          "-",
                                                 "<",          ">",          "[",
                                                 "]",          "*",          "\"",
                                                 "\"\"",       "\"t\"",      "%",
                                                 "\n",         "#include",   "\"part.men\"",
                                                 "\"nofile\"", "12",         "3.5e2",
                                                 ".",          "name",       "hlb",
                                                 "MenuBar",    "PopUp",      "PullDownMenu",
                                                 "DialogBox",  "PushButton", "Integer",
                                                 "RefCopy",    "RefJump",    "Dlg",
                                                 "Dlg:",       "DefineList", "ToolBar",
                                                 "Ident",      "Bounds",     "PosLab",
                                                 "Type",       "Action",     "FinalButtons",
                                                 "Nolog",      "\xFF",       "RadioButton"};

// The text opens with a valid application name, so that the random part is reached by the parser
// and not refused at the first word. Pieces are drawn with repetition and parted by blanks:
// drawing the opening brace and then 12 gives the name line followed by "{ 12 ".
std::string randomPieces(std::mt19937& random, int count) {
  std::uniform_int_distribution<std::size_t> pick(0, kFuzzPieces.size() - 1);
  std::string text = "A:\n";
  for (int k = 0; k < count; ++k) {
    text += kFuzzPieces[pick(random)];
    text += ' ';
  }
  return text;
}

// The text is taken by value, so the edits pile up on a private copy and the next call starts
// again from the unchanged seed.
std::string mutate(std::mt19937& random, std::string text) {
  std::uniform_int_distribution<int> edits(1, 8);
  const int count = edits(random);
  // An erase can remove the last characters. The loop stops then, because size() - 1 of an empty
  // text would wrap round to a huge upper bound.
  for (int k = 0; k < count && !text.empty(); ++k) {
    // The position range is built anew in every round because the edit before may have changed the
    // length.
    std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
    // The distribution draws an int and the result is cast, since the standard does not define
    // uniform_int_distribution for character types. The range takes in the zero byte and bytes
    // above 127.
    std::uniform_int_distribution<int> byte(0, 255);
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
      case 0:
        // A count reaching past the end is cut by erase itself, so only the position has to be in
        // range.
        text.erase(at(random), std::uniform_int_distribution<std::size_t>(1, 12)(random));
        break;
      case 1:
        text.insert(at(random), 1, static_cast<char>(byte(random)));
        break;
      case 2:
        text[at(random)] = static_cast<char>(byte(random));
        break;
      default: {
        std::uniform_int_distribution<std::size_t> pick(0, kFuzzPieces.size() - 1);
        // Blanks on both sides keep the piece from melting into its neighbours, so it can arrive
        // as a word of its own.
        text.insert(at(random), std::string(" ") + kFuzzPieces[pick(random)] + " ");
      }
    }
  }
  return text;
}

class MenuReaderFuzz : public menutest::MenuFixture {
 protected:
  // A reading ends with a tree or with the reader's own message.
  void readAndCheck(const std::string& text) {
    // The captured output is emptied first, or a message from an earlier reading could vouch for
    // this one.
    boxes.clear();
    errorStream.clear();
    outputStream.clear();
    MenuItem* menuBar = read(text);
    // A refused reading may report in two ways: most errors leave a line number in the failure
    // text, while the empty character constant is written to the error stream. Either will do, but
    // one must be there, and no menu bar may be returned with it.
    if (failure.failed) {
      const bool reported =
          failure.text.find("Error near line ") != std::string::npos ||
          errorStream.find("SCAN:Character constant cannot be empty.Line ") != std::string::npos;
      // ASSERT leaves only this helper, so the caller's loop carries on with the next text. The
      // description is printed because it cannot be seen from the round number alone.
      ASSERT_TRUE(reported) << text;
      EXPECT_EQ(menuBar, nullptr);
    }
  }
};

TEST_F(MenuReaderFuzz, RandomAndMutatedDescriptions) {
  TempFolder folder("menu_fuzz");
  // The include file and the three folder variables come before the first reading, since the seed
  // text already includes part.men.
  testsupport::writeText(folder / "part.men", "PushButton \"From include\" ActTxt \"Inc\"\n");
  ScopedEnvironment work("KORVA_WRK", folder.string());
  ScopedEnvironment mainFolder("KORVA_MAIN", folder.string());
  ScopedEnvironment off("KORVA_OFF", folder.string());
  ASSERT_NE(read(kFuzzSeedDescription), nullptr) << allErrors();
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> length(1, 120);
  // Each round makes two readings, so 5000 descriptions are read: one near to valid text, which
  // gets deep into the parser, and one of loose pieces, which tries odd sequences.
  for (int k = 0; k < 2500; ++k) {
    SCOPED_TRACE(k);
    readAndCheck(mutate(random, kFuzzSeedDescription));
    readAndCheck(randomPieces(random, length(random)));
  }
  // Long runs of one character: nothing nests or recurses beyond its limit.
  for (const char* run : {".", "{", "(", "-", "%", "#", "\"", "<", "*", "\n", "a", "1"}) {
    SCOPED_TRACE(run);
    std::string text = "A:\nx = ";
    // Every run is one character long, so the text grows to 200000 of them after the assignment.
    for (int k = 0; k < 200000; ++k) text += run;
    readAndCheck(text);
    // The first seven characters, the name line and "x = ", are cut off, and the same run is read
    // again as the argument of Bounds, where intervals are scanned by other rules than layout
    // expressions.
    readAndCheck("A:\nMenuBar { PullDownMenu \"P\" { DialogBox \"D\" { Integer \"i\" Bounds " +
                 text.substr(7) + " } } }\n");
  }
  // A file that includes itself is refused, not read for ever.
  testsupport::writeText(folder / "self.men", "#include \"self.men\"\n");
  // The file names itself, so reading can only end if the reader refuses the include at some
  // point. It does so with the message for a file that cannot be opened.
  readAndCheck("A:\n#include \"self.men\"\nMenuBar { PullDownMenu \"P\" }\n");
  EXPECT_NE(failure.text.find("Cannot open menu file: self.men"), std::string::npos);
}

}  // namespace
}  // namespace kestra
