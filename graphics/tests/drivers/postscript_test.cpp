// The PostScript driver's file text: the header and page set-up for the
// device options, the path batching, the line attributes, the fill patterns
// and their coding, texts with their escapes, a page taken back, and the
// trailer. The package
// drives it as a program does (NITDEV on code 90, items, RLSDEV) onto a file
// opened by the test; the pictures themselves are checked by Ghostscript in
// tests/tools/check_postscript.py.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/inquiries.hpp"
#include "graphics/drivers/vector_driver.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/core/device_services.hpp"
#include "graphics/drivers/postscript.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra {
namespace {

constexpr int kPsCode = 90;
constexpr float kPsScale = 2312.0F;  // S of the default A4 landscape page

class PostScriptTest : public griptest::GripTest {
 protected:
  // The file written by drawing DRAW with the integer device options after
  // the descriptor.
  std::string draw(const std::vector<int>& options, const std::function<void()>& drawing) {
    const std::string name = (folder / "plot.eps").string();
    const int descriptor = GripFileOpen(name);
    EXPECT_GE(descriptor, 0);
    std::vector<int> all = {descriptor};
    all.insert(all.end(), options.begin(), options.end());
    DEVOPT(all, static_cast<int>(all.size()), {}, 0, {}, 0);
    NITDEV(kPsCode);
    drawing();
    RLSDEV(kPsCode);
    EXPECT_EQ(GripFileClose(descriptor), 0);
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string draw(const std::function<void()>& drawing) { return draw({}, drawing); }
};

// A picture whose window makes window coordinates device units.
void deviceUnits() {
  BGNPIC(1);
  const std::vector<float> window = {kPsScale, kPsScale / 2, kPsScale, kPsScale / 2, 1.0F, 0.5F};
  PRMDAT(GRIP_ITEM_ATTRIBUTES, 11, window);
}

void point(int cls, float x, float y) {
  const std::vector<float> p = {x, y, 0.0F};
  PRMDAT(GRIP_ITEM_POINT, cls, p);
}

void text(std::string_view characters) {
  GripItemArea& item = gripState().item;
  item.word(1) = gripItemWord(GRIP_ITEM_TEXT, 1, static_cast<int>(characters.size()));
  int words = 0;
  for (std::size_t k = 0; k < characters.size(); k += 2) {
    const int first = static_cast<unsigned char>(characters[k]);
    const int second = k + 1 < characters.size() ? static_cast<unsigned char>(characters[k + 1]) : 0;
    item.word(2 + words++) = first << 8 | second;
  }
  item.length = words + 1;
  PRMOUT();
}

// A text of height 50 and length 100 at (100, 100).
void textAt(std::string_view characters) {
  point(1, 100, 100);
  point(9, 100, 150);
  point(5, 200, 100);
  text(characters);
}

bool hasLine(const std::string& file, const std::string& line) {
  return file.find("\n" + line + "\n") != std::string::npos;
}

TEST_F(PostScriptTest, DefaultHeaderPageSetUpAndEmptyTrailer) {
  const std::string file = draw([] {});
  EXPECT_EQ(
      file.rfind("%!PS-Adobe-2.0 EPSF-1.2\n%%Title: GRIP-F PostScript file\n%%Creator: KORVA(GRIP-F)\n", 0),
      0U);
  EXPECT_TRUE(hasLine(file, "%%For: ?"));
  // The landscape picture stands upright on a landscape sheet, which a page
  // asks for when the sheet it is given is portrait.
  EXPECT_TRUE(hasLine(file, "%%Orientation: Portrait"));
  EXPECT_TRUE(hasLine(file, "/PgSta{/currentpagedevice where{pop currentpagedevice/PageSize get"));
  EXPECT_TRUE(hasLine(file, "aload pop lt{<</PageSize[841 595 ]>>setpagedevice}if}if"));
  EXPECT_TRUE(hasLine(file, "/gpag save def 25 20 translate"));
  EXPECT_EQ(file.find("-90 rotate"), std::string::npos);
  EXPECT_TRUE(hasLine(file, "0.24 dup scale}def/PgEnd{gpag restore showpage}def"));
  EXPECT_TRUE(hasLine(file, "/PxR 300 150 div def"));
  EXPECT_TRUE(hasLine(file, "/Gv{setgray}def"));
  EXPECT_TRUE(hasLine(file, "%%Page: ? 1 "));
  EXPECT_TRUE(hasLine(file, "0 SlC 0 SlJ 2.613 SmL"));
  // Nothing drawn: an empty box, not the inverted one of the initial extents.
  EXPECT_TRUE(hasLine(file, "%%BoundingBox: 0 0 0 0 "));
  EXPECT_TRUE(hasLine(file, "%%Pages: 1 "));
  EXPECT_EQ(file.find("\n\n"), std::string::npos);
  EXPECT_EQ(file.back(), '\n');
}

// A page taken back (a display refused after its page was begun): the file
// goes on from the page before, as if it had never been begun, so the next
// page is numbered after the one before and the trailer counts the pages
// kept. The first page cannot be taken back, nor one twice.
TEST_F(PostScriptTest, APageTakenBackLeavesNoTrace) {
  std::vector<bool> taken;
  const std::string file = draw([&] {
    taken.push_back(gripDiscardPage(90));  // the first page: no
    deviceUnits();
    textAt("one");
    ENDPIC();
    CLRCUR(0);
    deviceUnits();
    textAt("refused");
    ENDPIC();
    taken.push_back(gripDiscardPage(90));
    taken.push_back(gripDiscardPage(90));  // already taken back
    CLRCUR(0);
    deviceUnits();
    textAt("two");
    ENDPIC();
  });
  EXPECT_EQ(taken, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(file.find("refused"), std::string::npos) << file;
  EXPECT_NE(file.find("(one)"), std::string::npos) << file;
  EXPECT_NE(file.find("(two)"), std::string::npos) << file;
  EXPECT_TRUE(hasLine(file, "%%Page: ? 1 "));
  EXPECT_TRUE(hasLine(file, "%%Page: ? 2 "));
  EXPECT_EQ(file.find("%%Page: ? 3 "), std::string::npos);
  EXPECT_TRUE(hasLine(file, "%%Pages: 2 "));
  // Each page ends once: two PgEnd lines.
  std::size_t ends = 0;
  for (std::size_t at = file.find("\nPgEnd\n"); at != std::string::npos; at = file.find("\nPgEnd\n", at + 1))
    ++ends;
  EXPECT_EQ(ends, 2U);
}

TEST_F(PostScriptTest, DeviceDataDescribeTheDrawableArea) {
  std::vector<int> integers(24);
  std::vector<float> reals(6);
  draw({0, 1}, [&] { DATDEV(integers, 24, reals, 6); });
  EXPECT_EQ(integers,
            (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 33, 20, 1, 3, 0, 255, 1, 2, 5, 0, 1, 0}));
  // A4 landscape: 791 x 555 points drawable, S = 2312 device units of 1/300 inch.
  EXPECT_FLOAT_EQ(reals[0], 791.0F / 555.0F);
  EXPECT_FLOAT_EQ(reals[1], 1.0F);
  EXPECT_FLOAT_EQ(reals[2], 10000.0F);
  EXPECT_FLOAT_EQ(reals[3], 2312.0F / 300.0F * 0.0254F);
  EXPECT_FLOAT_EQ(reals[4], 2.0F / 2312.1F);
  EXPECT_FLOAT_EQ(reals[5], 5.0F);
}

TEST_F(PostScriptTest, DeviceOptionsChooseTheFormOfTheFile) {
  struct Case {
    std::vector<int> options;  // options 2..9
    std::vector<std::string> lines;
    std::vector<std::string> absent;
  };
  const std::vector<Case> cases = {
      {{1}, {"0.24 dup scale}def/PgEnd{gpag restore}def"}, {"showpage"}},
      {{0, 1}, {"/RGB{setrgbcolor}def", "/GiM{true 3 colorimage}def"}, {"/Gv{setgray}def"}},
      {{0, 0, 1}, {"/PgSta{/gpag save def 20 25 translate"}, {"-90 rotate", "PageSize"}},
      // Orientation 4 counts as 0, A4 landscape.
      {{0, 0, 4},
       {"aload pop lt{<</PageSize[841 595 ]>>setpagedevice}if}if", "/gpag save def 25 20 translate"},
       {}},
      // A3 landscape: 1190 x 841 points.
      {{0, 0, 2},
       {"aload pop lt{<</PageSize[1190 841 ]>>setpagedevice}if}if", "/gpag save def 25 20 translate"},
       {}},
      {{0, 0, 0, 300}, {"/PxR 300 300 div def"}, {}},
      // A paper of 200 x 100 mm (566 x 283 points), margins of 10 mm (28 points).
      {{0, 0, 0, 0, 200, 100, 10, 10},
       {"aload pop lt{<</PageSize[566 283 ]>>setpagedevice}if}if", "/gpag save def 28 28 translate"},
       {}},
      // One side alone is not a paper size.
      {{0, 0, 0, 0, 200, 0}, {"aload pop lt{<</PageSize[841 595 ]>>setpagedevice}if}if"}, {}},
  };
  for (const Case& c : cases) {
    const std::string file = draw(c.options, [] {});
    for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(file, line)) << line;
    for (const std::string& text : c.absent) EXPECT_EQ(file.find(text), std::string::npos) << text;
  }
}

TEST_F(PostScriptTest, PathsAreWrittenAsRelativeChunks) {
  const std::string file = draw([] {
    deviceUnits();
    point(1, 10, 10);
    point(3, 110, 10);
    point(3, 60, 90);
    ENDPIC();
  });
  EXPECT_TRUE(hasLine(file, "10 10 GpS"));
  EXPECT_TRUE(hasLine(file, "1 -50 80 100 0 2 GpV"));
  // The box of what was drawn, in points of the upright page: x from the
  // margin of 25 points, y from that of 20.
  EXPECT_TRUE(hasLine(file, "%%BoundingBox: 27 22 52 42 "));
}

TEST_F(PostScriptTest, APolylineOf250PointsIsThreeChunksOfOnePath) {
  const std::string file = draw([] {
    deviceUnits();
    point(1, 0, 100);
    for (int k = 1; k < 250; ++k) point(3, static_cast<float>(k), 100 + static_cast<float>(k % 2));
    ENDPIC();
  });
  const std::size_t start = file.find("0 100 GpS\n");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(file.find("GpS", start + 9), std::string::npos);
  std::vector<std::string> chunkEnds;
  for (std::size_t at = file.find("GpV", start); at != std::string::npos; at = file.find("GpV", at + 1)) {
    const std::size_t from = file.rfind(' ', at - 2) + 1;
    chunkEnds.push_back(file.substr(from, at - from));
  }
  EXPECT_EQ(chunkEnds, (std::vector<std::string>{"99 ", "99 ", "51 "}));
}

TEST_F(PostScriptTest, AZeroLengthSegmentBecomesADotAsLongAsTheLineWidth) {
  const std::string file = draw([] {
    deviceUnits();
    point(1, 100, 100);
    point(3, 100, 100);
    ENDPIC();
  });
  EXPECT_TRUE(hasLine(file, "99.3 100 GpS"));
  EXPECT_TRUE(hasLine(file, "1 1.5 0 1 GpV"));
}

TEST_F(PostScriptTest, LargeCoordinatesAreWrittenWhole) {
  const std::string file = draw([] {
    deviceUnits();
    point(1, 1234567.0F, 2000000.0F);
    PRMWRD(GRIP_ITEM_SETTING, 0, 3);
    ENDPIC();
  });
  EXPECT_TRUE(hasLine(file, "3 14.7 1234567 2000000 Mark"));
}

TEST_F(PostScriptTest, LineTypesWidthsAndColours) {
  const std::string file = draw({0, 1}, [] {
    deviceUnits();
    PRMWRD(GRIP_ITEM_SETTING, 1, 6);
    PRMWRD(GRIP_ITEM_SETTING, 2, 255);
    const std::vector<int> colour = {10};
    PRMDAT(GRIP_ITEM_COLOUR, 0, colour);
    PRMWRD(GRIP_ITEM_SETTING, 1, 2);
    ENDPIC();
  });
  // Short dashes are pattern 4 at half length; dots get round caps.
  EXPECT_TRUE(hasLine(file, "4 15 Ldef"));
  EXPECT_TRUE(hasLine(file, "12 SlW"));
  EXPECT_TRUE(hasLine(file, "1 0.5 0 RGB"));
  EXPECT_TRUE(hasLine(file, "1 SlC"));
}

// A filled square of side 100 at (100, 100) with fill STYLE.
void square(int style) {
  PRMWRD(GRIP_ITEM_SETTING, 11, style);
  point(1, 100, 100);
  point(3, 200, 100);
  point(3, 200, 200);
  point(3, 100, 200);
  point(3, 100, 100);
  PRMWRD(GRIP_ITEM_SETTING, 11, 0);
}

TEST_F(PostScriptTest, BuiltInPatternsInGreyAndColour) {
  struct Case {
    std::vector<int> options;
    int style;
    std::string operands;  // the pattern indices and rows before "Fpdf"
  };
  // Grey: the shape number. Colour pair 2 (black under red): red shows the
  // complement, green and blue none; pair 27 (magenta under yellow): red all,
  // green the complement, blue the shape.
  const std::vector<Case> cases = {
      {{}, 128, "0 53 Fpdf"},
      {{0, 1}, 128 + 24 * 2, "12 24 24 53 Fpdf"},
      {{0, 1}, 128 + 24 * 27 + 3, "25 15 3 53 Fpdf"},
  };
  for (const Case& c : cases) {
    const std::string file = draw(c.options, [&] {
      deviceUnits();
      square(c.style);
      ENDPIC();
    });
    EXPECT_NE(file.find("ClP 7 96 96 " + c.operands), std::string::npos)
        << c.style << "\n"
        << file.substr(file.find("%%EndProlog"));
  }
  // Pattern 25 is beyond the grey patterns: the outline is drawn instead.
  const std::string file = draw([] {
    deviceUnits();
    square(152);
    ENDPIC();
  });
  EXPECT_EQ(file.find("GpP", file.find("%%EndProlog")), std::string::npos);
  EXPECT_TRUE(hasLine(file, "1 0 -100 -100 0 0 100 100 0 4 GpV"));
}

TEST_F(PostScriptTest, ALongRunOfEqualGreyPixelsIsCodedInCounts) {
  const std::string file = draw([] {
    deviceUnits();
    // User pattern 3: 300 x 1 cells of colour 1, sent in three items.
    for (int part = 0; part < 3; ++part) {
      std::vector<int> data = {part < 2 ? 3 + 256 : 3, 300, 1};
      data.insert(data.end(), 100, 1);
      PRMDAT(GRIP_ITEM_COLOUR, 2, data);
    }
    square(3);
    ENDPIC();
  });
  EXPECT_TRUE(hasLine(file, "0 <00ffffad> 300 UdP"));
  EXPECT_NE(file.find("Fudf"), std::string::npos);
}

TEST_F(PostScriptTest, TextsWithFontsEscapesAndContinuation) {
  const std::string file = draw([] {
    deviceUnits();
    PRMWRD(GRIP_ITEM_SETTING, 13, 7);
    textAt("a(b)");
    point(9, 200, 150);
    point(5, 225, 100);
    text("\xE9");
    PRMWRD(GRIP_ITEM_SETTING, 13, 4);
    textAt("x");
    PRMWRD(GRIP_ITEM_SETTING, 13, 2);
    PRMWRD(GRIP_ITEM_SETTING, 12, 4);
    textAt("[x]");
    ENDPIC();
  });
  EXPECT_NE(file.find("\n/Helvetica-Bold /GfE 4 Cfont /GfH 7 4 MfO\n"), std::string::npos)
      << file.substr(file.find("%%EndProlog"));
  EXPECT_NE(file.find("(a\\(b\\)) 0 100 100 GtX\n"), std::string::npos);
  // The second text continues where the first ended.
  EXPECT_NE(file.find("(\\351) 0 0 Gtx2\n"), std::string::npos);
  // Slot 4 was defined by the outline: no second Cfont.
  EXPECT_EQ(file.find("4 Cfont", file.find("7 4 MfO")), std::string::npos);
  EXPECT_NE(file.find("\n[137.17 0 0 68.58 0 0] 4 Sfont\n(x) "), std::string::npos);
  EXPECT_NE(file.find("(\\304x\\334) "), std::string::npos);
}

}  // namespace
}  // namespace kestra
