// The CGM driver's encoders and open: the byte forms of the character
// encoding (basic integers and reals, bit-interleaved colours), the
// clear-text general edit, the binary element framing (short form behind a
// NO-OP, long form, padding), and what the open, the device data, the
// pictures and long point lists write, read back by a small splitter of the
// binary encoding's elements.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/cgm_driver.hpp"
#include "graphics/drivers/cgm_writer.hpp"
#include "graphics/core/device_services.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

using CgmBytes = std::vector<int>;

CgmBytes cgmFileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CgmBytes bytes;
  for (const char c : raw) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

// One element of a binary metafile: class, id and its parameter bytes.
struct CgmTestElement {
  int cls;
  int id;
  CgmBytes params;
};

// Splits a binary metafile into its elements (NO-OPs left out), checking
// the padding of odd parameter lists.
std::vector<CgmTestElement> cgmSplit(const CgmBytes& b) {
  std::vector<CgmTestElement> out;
  std::size_t at = 0;
  while (at + 2 <= b.size()) {
    const int head = b[at] << 8 | b[at + 1];
    at += 2;
    int length = head & 31;
    if (length == 31) {
      length = (b[at] << 8 | b[at + 1]) & 0x7FFF;
      at += 2;
    }
    EXPECT_LE(at + static_cast<std::size_t>(length), b.size());
    CgmTestElement e{head >> 12, (head >> 5) & 127,
                     CgmBytes(b.begin() + static_cast<std::ptrdiff_t>(at),
                              b.begin() + static_cast<std::ptrdiff_t>(at + length))};
    at += static_cast<std::size_t>(length);
    if (length % 2 != 0) {
      EXPECT_EQ(b[at], 0);
      ++at;
    }
    if (e.cls != 0 || e.id != 0) out.push_back(e);
  }
  EXPECT_EQ(at, b.size());
  return out;
}

int cgmCount(const std::vector<CgmTestElement>& elements, int cls, int id) {
  int n = 0;
  for (const CgmTestElement& e : elements) n += e.cls == cls && e.id == id ? 1 : 0;
  return n;
}

const CgmTestElement* cgmFind(const std::vector<CgmTestElement>& elements, int cls, int id) {
  for (const CgmTestElement& e : elements) {
    if (e.cls == cls && e.id == id) return &e;
  }
  return nullptr;
}

int cgmInt16(const CgmBytes& p, std::size_t at) { return static_cast<std::int16_t>(p[at] << 8 | p[at + 1]); }

class CgmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GRIPRST();
    cgmDriverReset();
  }
  void TearDown() override {
    if (descriptor_ >= 0) GripFileClose(descriptor_);
    cgmDriverReset();
  }

  // Opens the driver on a fresh file with device options 1..8.
  void open(std::array<int, 8> options, int characterSet = 2, const std::string& name = "t.cgm") {
    file_ = (folder_ / name).string();
    descriptor_ = GripFileOpen(file_);
    ASSERT_GE(descriptor_, 0);
    options[0] = descriptor_;
    GripControlArea& c = gripState().control;
    c.clear(1, 16);
    c.controlWord = 16 * 256 + GRIP_CTL_OPEN_PARAMETERS;
    c.datum(1) = options[2];
    c.datum(3) = 35 * 256 + characterSet;
    for (int i = 0; i < 8; ++i) c.datum(7 + i) = options[static_cast<std::size_t>(i)];
    DRVCGM(GRIP_CONTROL);
  }
  void openBinary() { open({0, 1, 3, 0, 0, 27, 19, 1}); }

  void item(int type, int cls, int value, const std::vector<int>& data = {}) {
    GripItemArea& a = gripState().item;
    a.status = 0;
    a.word(1) = gripItemWord(type, cls, value);
    for (std::size_t k = 0; k < data.size(); ++k) a.word(static_cast<int>(k) + 2) = data[k];
    a.length = static_cast<int>(data.size()) + 1;
    DRVCGM(GRIP_OUTPUT);
  }
  // The picture bracket: number 1 sets the picture up, 0 writes out.
  void bracket(int number) {
    GripItemArea& a = gripState().item;
    a.status = 0;
    a.word(1) = gripNumberWord(GRIP_ITEM_PICTURE_BRACKET, number);
    a.length = 1;
    DRVCGM(GRIP_OUTPUT);
  }
  void point(int cls, float x, float y) {
    GripItemArea& a = gripState().item;
    a.status = 0;
    a.word(1) = GRIP_ITEM_POINT + 16 * cls;
    a.setDataReal(1, x);
    a.setDataReal(2, y);
    a.setDataReal(3, 0.0F);
    a.length = 4;
    DRVCGM(GRIP_OUTPUT);
  }
  std::vector<CgmTestElement> finish() {
    item(GRIP_ITEM_SETTING, 4, 255);
    return cgmSplit(cgmFileBytes(file_));
  }

  testsupport::TempFolder folder_{"grip-cgm"};
  std::string file_;
  int descriptor_ = -1;
};

TEST(CgmEncodingTest, CharacterIntegersRealsAndColours) {
  struct IntCase {
    int value;
    CgmBytes bytes;
  };
  for (const IntCase& c :
       {IntCase{0, {0x40}}, IntCase{1, {0x41}}, IntCase{-1, {0x51}}, IntCase{16, {0x60, 0x50}},
        IntCase{255, {0x67, 0x5F}}, IntCase{-32767, {0x70, 0x7F, 0x7F, 0x5F}}}) {
    EXPECT_EQ(cgmBasicInteger(c.value), c.bytes) << c.value;
  }
  struct RealCase {
    double value;
    CgmBytes bytes;
  };
  for (const RealCase& c :
       {RealCase{0.0, {0x40}}, RealCase{1.0, {0x62, 0x60, 0x60, 0x40}},
        RealCase{-0.5, {0x71, 0x60, 0x60, 0x40}}, RealCase{0.25, {0x60, 0x70, 0x60, 0x40}}}) {
    EXPECT_EQ(cgmBasicReal(c.value), c.bytes) << c.value;
  }
  EXPECT_EQ(cgmInterleavedColour(255, 255, 255), (std::array<int, 4>{0x7F, 0x7F, 0x7F, 0x7F}));
  EXPECT_EQ(cgmInterleavedColour(0, 0, 0), (std::array<int, 4>{0x40, 0x40, 0x40, 0x40}));
  EXPECT_EQ(cgmInterleavedColour(255, 0, 0), (std::array<int, 4>{0x64, 0x64, 0x64, 0x64}));
}

TEST(CgmEncodingTest, GeneralEditOfClearTextReals) {
  struct Case {
    double value;
    std::string text;
  };
  for (const Case& c : {Case{12.345, " 12.345    "}, Case{0.5, "0.50000    "}, Case{-32767.0, "-32767.    "},
                        Case{0.0, " 0.0000    "}, Case{0.01, "0.10000E-01"}, Case{-0.01, "-.10000E-01"},
                        Case{10.0, " 10.000    "}, Case{123456.0, "0.12346E+06"}}) {
    EXPECT_EQ(cgmGeneralEdit(c.value), c.text) << c.value;
  }
}

class CgmFramingTest : public CgmTest {
 protected:
  CgmBytes written(int encoding, void (*elementsOf)()) {
    file_ = (folder_ / "frame.cgm").string();
    descriptor_ = GripFileOpen(file_);
    cgmWriterStart(encoding, descriptor_);
    elementsOf();
    cgmFlush();
    return cgmFileBytes(file_);
  }
};

TEST_F(CgmFramingTest, ShortFormBehindANoOpUpTo30BytesLongFormAbove) {
  const CgmBytes version = written(CGM_BINARY, [] {
    CGBELM(1, 1);
    CGWINT(1);
    CGEELM();
    CGBELM(0, 4);
    CGEELM();
  });
  EXPECT_EQ(version, (CgmBytes{0x00, 0x00, 0x10, 0x22, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80}));

  GripFileClose(descriptor_);
  const CgmBytes thirty = written(CGM_BINARY, [] {
    CGBELM(0, 3);
    cgmWriteString(std::string(29, 'a'));
    CGEELM();
  });
  ASSERT_EQ(thirty.size(), 34U);
  EXPECT_EQ((CgmBytes{thirty[0], thirty[1], thirty[2], thirty[3], thirty[4]}),
            (CgmBytes{0x00, 0x00, 0x00, 0x60 + 30, 29}));

  GripFileClose(descriptor_);
  const CgmBytes odd = written(CGM_BINARY, [] {
    CGBELM(0, 3);
    cgmWriteString(std::string(30, 'b'));
    CGEELM();
    CGBELM(0, 4);
    CGEELM();
  });
  // 31 bytes: long form, no NO-OP, one byte 0 of padding.
  ASSERT_EQ(odd.size(), 4U + 31U + 1U + 4U);
  EXPECT_EQ((CgmBytes{odd[0], odd[1], odd[2], odd[3]}), (CgmBytes{0x00, 0x7F, 0x00, 31}));
  EXPECT_EQ(odd[35], 0);
  EXPECT_EQ((CgmBytes{odd[36], odd[37], odd[38], odd[39]}), (CgmBytes{0x00, 0x00, 0x00, 0x80}));
}

TEST_F(CgmFramingTest, CharacterOpcodesAndClearTextLines) {
  const CgmBytes character = written(CGM_CHARACTER, [] {
    CGBELM(1, 1);
    CGWINT(1);
    CGEELM();
    CGBELM(0, 4);
    CGEELM();
    CGBELM(5, 34);
    CGEELM();
    CGBELM(4, 12);
    CGEELM();
  });
  EXPECT_EQ(character,
            (CgmBytes{0x31, 0x20, 0x41, 0x0A, 0x30, 0x23, 0x0A, 0x36, 0x30, 0x0A, 0x34, 0x20, 0x0A}));
}

TEST_F(CgmTest, ThePresenceProbeFindsTheDriver) {
  int answer = 0;
  INQDRV(35, answer);
  EXPECT_EQ(answer, 1);
}

TEST_F(CgmTest, OpenWritesTheDescriptorAndTheFirstPicture) {
  openBinary();
  const GripControlArea& c = gripState().control;
  EXPECT_EQ(c.data[3], 0);
  EXPECT_EQ(c.data[4], 0);
  EXPECT_EQ(c.data[5], 1067);
  const std::vector<CgmTestElement> e = finish();
  ASSERT_GE(e.size(), 3U);
  EXPECT_EQ(e.front().cls * 100 + e.front().id, 1);
  EXPECT_EQ(e.back().cls * 100 + e.back().id, 2);
  const CgmTestElement* maximum = cgmFind(e, 1, 9);
  ASSERT_NE(maximum, nullptr);
  EXPECT_EQ(cgmInt16(maximum->params, 0), 255);
  const CgmTestElement* picture = cgmFind(e, 0, 3);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(std::string(picture->params.begin() + 1, picture->params.end()), "PICTURE 001");
  const CgmTestElement* scaling = cgmFind(e, 2, 1);
  ASSERT_NE(scaling, nullptr);
  EXPECT_EQ(scaling->params, (CgmBytes{0x00, 0x01, 0x41, 0x20, 0x00, 0x00}));
  const CgmTestElement* background = cgmFind(e, 2, 7);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->params, (CgmBytes{255, 255, 255}));
  // The defaults replacement holds VDC EXTENT and CHARACTER SET INDEX 2.
  const CgmTestElement* defaults = cgmFind(e, 1, 12);
  ASSERT_NE(defaults, nullptr);
  const std::vector<CgmTestElement> inner = cgmSplit(defaults->params);
  EXPECT_EQ(cgmCount(inner, 2, 6), 1);
  const CgmTestElement* set = cgmFind(inner, 5, 19);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(cgmInt16(set->params, 0), 2);
}

TEST_F(CgmTest, OptionsChangeTheDescriptor) {
  // A negative width leaves VDC EXTENT out; set 1 writes no CHARACTER SET
  // INDEX; background switch 0: black background.
  open({0, 1, 3, 0, 0, -27, 19, 0}, 1);
  std::vector<CgmTestElement> e = finish();
  const std::vector<CgmTestElement> inner = cgmSplit(cgmFind(e, 1, 12)->params);
  EXPECT_EQ(cgmCount(inner, 2, 6), 0);
  EXPECT_EQ(cgmCount(inner, 5, 19), 0);
  EXPECT_EQ(cgmFind(e, 2, 7)->params, (CgmBytes{0, 0, 0}));
  EXPECT_EQ(cgmFind(inner, 5, 34)->params[2], 0);  // colour 0 black

  // Abstract mode: no SCALING MODE; an encoding outside 2..4 is the
  // character encoding.
  GripFileClose(descriptor_);
  open({0, 0, 3, 0, 0, 0, 0, 1}, 2, "abstract.cgm");
  e = finish();
  EXPECT_EQ(cgmCount(e, 2, 1), 0);
  GripFileClose(descriptor_);
  open({0, 1, 7, 0, 0, 27, 19, 1}, 2, "character.cgm");
  item(GRIP_ITEM_SETTING, 4, 255);
  const CgmBytes character = cgmFileBytes(file_);
  ASSERT_GE(character.size(), 4U);
  EXPECT_EQ((CgmBytes{character[0], character[1], character[2], character[3]}),
            (CgmBytes{0x30, 0x20, 0x1B, 0x5C}));
}

TEST_F(CgmTest, DeviceDataAnswersTheConstantsAndTheDrawingArea) {
  openBinary();
  GRIPSTATE& s = gripState();
  s.control.controlWord = 4 * 256 + GRIP_CTL_DEVICE_DATA;
  s.control.datum(1) = 30;
  s.control.datum(3) = 3;
  for (int i = 1; i <= 40; ++i) s.item.setReal(i, -5.0F);
  for (int i = 1; i <= 30; ++i) s.item.word(i) = -9;
  DRVCGM(GRIP_CONTROL);
  EXPECT_EQ(s.item.word(13), 33);
  EXPECT_EQ(s.item.word(18), 255);
  EXPECT_EQ(s.item.word(21), 8);
  EXPECT_EQ(s.item.word(25), -9);  // only 24 integers
  EXPECT_FLOAT_EQ(s.item.real(1), 27.0F / 19.0F);
  EXPECT_FLOAT_EQ(s.item.real(2), 1.0F);
  EXPECT_FLOAT_EQ(s.item.real(3), 10000.0F);
  EXPECT_FLOAT_EQ(s.item.real(4), -5.0F);  // m = 3
}

TEST_F(CgmTest, LongLinesSplitAt128PointsWithoutAGap) {
  openBinary();
  bracket(1);
  point(1, 0.0F, 0.0F);
  for (int k = 1; k <= 300; ++k) point(3, static_cast<float>(k) / 400.0F, 0.5F);
  GripControlArea& c = gripState().control;
  c.controlWord = GRIP_CTL_UPDATE;  // code 7: the pending points
  DRVCGM(GRIP_CONTROL);
  const std::vector<CgmTestElement> e = finish();
  std::vector<std::size_t> sizes;
  for (const CgmTestElement& x : e) {
    if (x.cls == 4 && x.id == 1) sizes.push_back(x.params.size() / 8);
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{128, 128, 47}));
}

TEST_F(CgmTest, ColourIndicesStayWithin255) {
  openBinary();
  // A colour table starting at 250 stops at 255; one starting above 255
  // writes nothing; colour index 256 draws in colour 1.
  std::vector<int> table = {250};
  for (int k = 0; k < 10; ++k) table.insert(table.end(), {k, k, k});
  item(GRIP_ITEM_COLOUR, 1, 31, table);
  item(GRIP_ITEM_COLOUR, 1, 4, {256, 1, 2, 3});
  item(GRIP_ITEM_COLOUR, 0, 1, {7});
  point(1, 0.1F, 0.1F);
  point(3, 0.2F, 0.2F);
  item(GRIP_ITEM_COLOUR, 0, 1, {256});
  point(3, 0.3F, 0.3F);
  const std::vector<CgmTestElement> e = finish();
  std::vector<int> tables;
  for (const CgmTestElement& x : e) {
    if (x.cls == 5 && x.id == 34) tables.push_back(static_cast<int>(x.params.size()));
  }
  EXPECT_EQ(tables, (std::vector<int>{2 + 3 * 6}));  // 250..255 (the defaults hold their own)
  std::vector<int> lineColours;
  for (const CgmTestElement& x : e) {
    if (x.cls == 5 && x.id == 4) lineColours.push_back(cgmInt16(x.params, 0));
  }
  EXPECT_EQ(lineColours, (std::vector<int>{7, 1}));
}

TEST_F(CgmTest, EveryPictureBodyHoldsTheColoursAndPatternsDefinedBefore) {
  openBinary();
  item(GRIP_ITEM_COLOUR, 1, 0, {8, 200, 100, 50, 10, 20, 30});
  item(GRIP_ITEM_COLOUR, 1, 0, {1, 0, 0, 128});
  item(GRIP_ITEM_COLOUR, 2, 0, {3, 2, 2, 8, 9, 9, 8});  // user pattern slot 3, 2 x 2 cells
  const auto square = [this](int fill) {
    item(GRIP_ITEM_SETTING, 11, fill);
    point(1, 0.1F, 0.1F);
    point(3, 0.2F, 0.1F);
    point(3, 0.2F, 0.2F);
    point(3, 0.1F, 0.2F);
    item(GRIP_ITEM_SETTING, 11, 0);
  };
  square(180);  // generated pattern 5 in colours 1 and 2: pattern index 13
  square(3);
  item(GRIP_ITEM_SETTING, 4, 0);
  square(3);
  const std::vector<CgmTestElement> e = finish();
  // The second picture's body up to its polygon, in order.
  std::size_t at = 0;
  for (int bodies = 0; at < e.size() && bodies < 2; ++at) bodies += e[at].cls == 0 && e[at].id == 4 ? 1 : 0;
  std::vector<CgmTestElement> body;
  for (; at < e.size() && !(e[at].cls == 4 && e[at].id == 7); ++at) body.push_back(e[at]);
  std::vector<int> kinds;
  for (const CgmTestElement& x : body) kinds.push_back(x.cls * 100 + x.id);
  ASSERT_EQ(kinds, (std::vector<int>{534, 534, 532, 532, 533, 522}));
  EXPECT_EQ(body[0].params, (CgmBytes{0, 1, 0, 0, 128}));
  EXPECT_EQ(body[1].params, (CgmBytes{0, 8, 200, 100, 50, 10, 20, 30}));
  EXPECT_EQ(body[2].params, (CgmBytes{0, 1, 0, 2, 0, 2, 0, 0, 0, 8, 0, 9, 0, 9, 0, 8}));
  EXPECT_EQ(cgmInt16(body[3].params, 0), 13);
  EXPECT_EQ(body[3].params.size(), 136U);
  EXPECT_EQ(cgmInt16(body[5].params, 0), 2);  // interior style pattern
}

TEST_F(CgmTest, TextKeepsLatin1CharactersWhole) {
  openBinary();
  bracket(1);
  point(1, 0.1F, 0.1F);
  point(9, 0.1F, 0.2F);
  point(5, 0.5F, 0.1F);
  // "é?" and "ü": two to a word, the first in the high byte.
  item(GRIP_ITEM_TEXT, 1, 3, {0xE9 << 8 | 0x3F, 0xFC << 8});
  const std::vector<CgmTestElement> e = finish();
  const CgmTestElement* text = cgmFind(e, 4, 4);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->params.size(), 8U + 2U + 1U + 3U);
  EXPECT_EQ((CgmBytes(text->params.begin() + 10, text->params.end())), (CgmBytes{3, 0xE9, 0x3F, 0xFC}));
}

TEST_F(CgmTest, PictureNumbersAboveNineHundredNinetyNineAreStars) {
  openBinary();
  for (int k = 2; k <= 1000; ++k) item(GRIP_ITEM_SETTING, 4, 0);
  const std::vector<CgmTestElement> e = finish();
  EXPECT_EQ(cgmCount(e, 0, 3), 1000);
  EXPECT_EQ(cgmCount(e, 0, 5), 1000);
  const CgmTestElement& last = *std::prev(e.end(), 1);
  EXPECT_EQ(last.cls * 100 + last.id, 2);
  std::string name;
  for (const CgmTestElement& x : e) {
    if (x.cls == 0 && x.id == 3) name.assign(x.params.begin() + 1, x.params.end());
  }
  EXPECT_EQ(name, "PICTURE ***");
}

TEST_F(CgmTest, AFailedWriteIsReportedOnceAndNothingMoreIsWritten) {
  file_ = "/dev/full";
  descriptor_ = GripFileOpen(file_);
  ASSERT_GE(descriptor_, 0);
  GripControlArea& c = gripState().control;
  c.clear(1, 16);
  c.controlWord = 16 * 256 + GRIP_CTL_OPEN_PARAMETERS;
  c.datum(1) = 3;
  c.datum(3) = 35 * 256 + 2;
  const std::array<int, 8> options = {descriptor_, 1, 3, 0, 0, 27, 19, 1};
  for (int i = 0; i < 8; ++i) c.datum(7 + i) = options[static_cast<std::size_t>(i)];
  DRVCGM(GRIP_CONTROL);
  c.controlWord = 256 + GRIP_CTL_STATUS;
  c.datum(1) = 0;
  DRVCGM(GRIP_CONTROL);
  EXPECT_EQ(c.datum(1), 233);
  c.datum(1) = 0;
  DRVCGM(GRIP_CONTROL);
  EXPECT_EQ(c.datum(1), 0);
  item(GRIP_ITEM_SETTING, 4, 255);
  EXPECT_EQ(gripState().item.status, 0);
  EXPECT_TRUE(cgmWriter().failure.failed());
}

TEST_F(CgmTest, AWriteThatFailsLaterAnswersTheItemStatus) {
  openBinary();
  GripFileClose(descriptor_);  // the descriptor no longer writes
  descriptor_ = -1;
  item(GRIP_ITEM_SETTING, 4, 0);  // a picture change writes and flushes
  EXPECT_EQ(gripState().item.status, -1);
  item(GRIP_ITEM_SETTING, 4, 255);
  EXPECT_EQ(gripState().item.status, 0);  // reported once
}

}  // namespace
}  // namespace kestra
