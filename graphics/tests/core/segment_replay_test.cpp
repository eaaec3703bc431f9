// The segment replay: a picture recorded on a record-only device and
// replayed reaches the device as the same items as when drawn directly; the
// packed record; erasing, highlighting and hit testing.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/core/segment_entries.hpp"
#include "graphics/core/segment_replay.hpp"
#include "graphics/core/segment_store.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "graphics/drivers/pseudo_device.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra::griptest {
namespace {

class GripSegmentReplay : public GripTest {
 protected:
  void SetUp() override {
    GripTest::SetUp();
    segReplayReset();
    DrvDefReset();
  }
  void TearDown() override {
    segReleaseAll();
    GripTest::TearDown();
  }

  // A device that records only (class 4) with retaining on and a store.
  void openRecordOnly(int features = 0) {
    driver().segmentClass = 4;
    driver().features = features;
    NITDEV(kScreenCode);
    RETAIN(1);
    segBufferCreate(20000, 0, 0);
  }

  void setFrame() {
    state().viewport.dimension = 2;
    state().viewport.width = {0.5F, 0.25F, 1.0F};
    state().viewport.centre = {0.25F, 0.75F, 0.5F};
    state().window.dimension = 2;
    state().window.width = {10, 20, 1};
    state().window.centre = {5, -10, 0.5F};
  }

  void drawing(int picture, float at) {
    BGNPIC(picture);
    LINE(at, at, 0);
    LINE(at + 0.1F, at + 0.1F, 1);
    LINE(at + 0.1F, at, 2);
    PRMDAT(GRIP_ITEM_ATTRIBUTES, 6, std::span<const float>(std::array<float, 1>{0.0125F}));
    PRMWRD(GRIP_ITEM_FILL, 1, 2);
    ENDPIC();
  }

  // The output items a device draws with.
  static bool drawingItem(const DriverCall& c) {
    const int type = c.itemType();
    const int cls = c.itemClass();
    switch (type) {
      case GRIP_ITEM_POINT:
      case GRIP_ITEM_FILL:
        return true;
      case GRIP_ITEM_SETTING:
        return cls != 10;
      case GRIP_ITEM_ATTRIBUTES:
        return cls == 4 || cls == 6 || cls == 7;
      default:
        return false;
    }
  }
  std::vector<DriverCall> drawn() {
    std::vector<DriverCall> out;
    for (const DriverCall& c : driver().of(GRIP_OUTPUT)) {
      if (drawingItem(c)) out.push_back(c);
    }
    return out;
  }
  std::vector<int> itemWords() {
    std::vector<int> out;
    for (const DriverCall& c : driver().calls) {
      if (c.operation == GRIP_OUTPUT && c.item.size() == 1) out.push_back(c.item[0]);
      if (c.operation == GRIP_CONTROL && c.code() == GRIP_CTL_UPDATE) out.push_back(-71);
    }
    return out;
  }
  // The 16-bit values of a picture's item stream.
  std::vector<int> values(int picture) {
    int block = state().segments.bufferChain;
    const int q = SEGFND(state().devices.currentSlot, picture, block, 0);
    std::vector<int> v;
    for (int i = q + 6; i < q + segWord(block, q); ++i) {
      const auto w = static_cast<std::uint32_t>(segWord(block, i));
      v.push_back(static_cast<int>(w & 65535));
      v.push_back(static_cast<int>(w >> 16));
    }
    return v;
  }
  // Points FIRST .. FIRST + |COUNT| - 1 of POINTS as one batch of the hit
  // polygon (COUNT above 0 for the last batch).
  void polygonBatch(const std::vector<std::pair<float, float>>& points, int first, int count) {
    state().item.word(3) = first;
    state().item.word(4) = count;
    for (int i = 0; i < std::abs(count); ++i) {
      state().item.setDataReal(4 + 2 * i, points[static_cast<std::size_t>(first - 1 + i)].first);
      state().item.setDataReal(5 + 2 * i, points[static_cast<std::size_t>(first - 1 + i)].second);
    }
    SEGDRV(9);
  }
  // The pictures a hit search at (x, y) finds; FLAG below -10 searches with
  // the hit polygon moved there.
  std::vector<int> hitsAt(float x, float y, float flag = 0) {
    state().item.word(1) = 0;
    state().item.setReal(1, x);
    state().item.setReal(2, y);
    state().item.setReal(3, flag);
    SEGDRV(5);
    std::vector<int> found;
    for (int i = 1; i <= 10 && state().item.word(i) != 0; ++i) found.push_back(state().item.word(i));
    return found;
  }
  std::pair<int, int> record(int picture) {
    int block = state().segments.bufferChain;
    const int q = SEGFND(state().devices.currentSlot, picture, block, 0);
    return {block, q};
  }
};

TEST_F(GripSegmentReplay, ReplayedPictureGivesTheDirectItems) {
  driver().segmentClass = 0;
  NITDEV(kScreenCode);
  setFrame();
  drawing(3, 2.0F);
  const std::vector<DriverCall> direct = drawn();
  ASSERT_GE(direct.size(), 5U);

  GRIPRST();
  driver().reset();
  openRecordOnly();
  setFrame();
  drawing(3, 2.0F);
  const std::vector<DriverCall> replayed = drawn();
  ASSERT_EQ(replayed.size(), direct.size());
  // A point comes back within one unit of the record (1/8192 of the frame).
  const std::array<float, 3> tolerance{10.0F / 0.5F / 8192, 20.0F / 0.25F / 8192, 0};
  for (std::size_t i = 0; i < direct.size(); ++i) {
    ASSERT_EQ(replayed[i].item[0], direct[i].item[0]) << "item " << i;
    ASSERT_EQ(replayed[i].item.size(), direct[i].item.size()) << "item " << i;
    for (std::size_t j = 1; j < direct[i].item.size(); ++j) {
      const float want = std::bit_cast<float>(direct[i].item[j]);
      const float got = std::bit_cast<float>(replayed[i].item[j]);
      const float tol = direct[i].itemType() == GRIP_ITEM_POINT ? tolerance[j - 1] + 1e-6F : 1.0F / 8192;
      EXPECT_NEAR(got, want, tol) << "item " << i << " word " << j;
    }
  }
  // The replay is announced and the device brought up to date after it.
  const std::vector<int> words = itemWords();
  EXPECT_NE(std::find(words.begin(), words.end(), 29), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), -71), words.end());
}

TEST_F(GripSegmentReplay, PointsArePackedIntoHalfWords) {
  openRecordOnly();
  BGNPIC(1);
  PRMWRD(GRIP_ITEM_SETTING, 1, 3);
  // X = 100, Y = 40000: the long form.
  PRMDAT(GRIP_ITEM_POINT, 3, std::span<const float>(std::array<float, 3>{100.0F / 8192, 40000.0F / 8192, 0}));
  PRMDAT(GRIP_ITEM_POINT, 1, std::span<const float>(std::array<float, 3>{0.25F, 0.5F, 0}));
  // Left of and below the frame: recorded on its edge.
  PRMDAT(GRIP_ITEM_POINT, 3, std::span<const float>(std::array<float, 3>{-0.25F, -0.5F, 0}));
  ENDPIC();
  const std::vector<int> v = values(1);
  const std::vector<int> want{
      8 + 16 + 3 * 256, 5 + 3 * 16 + 1024, 0, 100, 2, 7232, 5 + 16, 2048, 4096, 5 + 3 * 16, 0, 0};
  ASSERT_GE(v.size(), want.size());
  EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + static_cast<long>(want.size())), want);
  // The first value of a word is in its low half.
  const auto [block, q] = record(1);
  EXPECT_EQ(segWord(block, q + 6), (8 + 16 + 3 * 256) + ((5 + 3 * 16 + 1024) << 16));
  // The picture header: the slot's device window, attribute word and offsets 0.
  EXPECT_EQ(segWord(block, q + 2), 1);
  EXPECT_EQ(segWord(block, q + 3), 0);
}

TEST_F(GripSegmentReplay, EmptyPictureStoresHeaderOnlyRecordWhenNothingIsRecorded) {
  // A device of class 1 records itself: the replay answers 0 words and the
  // pseudo-device its own count.
  NITDEV(0);
  segBufferCreate(2000, 0, 0);
  BGNPIC(4);
  ENDPIC();
  const auto [block, q] = record(4);
  ASSERT_NE(q, 0);
  EXPECT_EQ(segWord(block, q), 2);
}

TEST_F(GripSegmentReplay, ErasingRedrawsTheOtherPictures) {
  openRecordOnly();
  drawing(1, 1.0F);
  drawing(2, 5.0F);
  driver().calls.clear();
  int number = 1;
  SEGOPS(3, number);
  const std::vector<int> words = itemWords();
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front(), 1 * 256 + 13);                    // window 1 drawn anew
  EXPECT_EQ(std::count(words.begin(), words.end(), 29), 1);  // only picture 2 replayed
  EXPECT_EQ(words.back(), -71);
}

TEST_F(GripSegmentReplay, ErasingDeviceRedrawsThePictureInEraseMode) {
  openRecordOnly(32);
  drawing(1, 1.0F);
  drawing(2, 5.0F);
  driver().calls.clear();
  int number = 2;
  SEGOPS(3, number);
  const std::vector<int> words = itemWords();
  ASSERT_GE(words.size(), 4U);
  EXPECT_EQ(words[0], 317);
  EXPECT_EQ(words[1], 29);
  EXPECT_EQ(std::count(words.begin(), words.end(), 29), 1);
  EXPECT_EQ(words[words.size() - 2], 61);
  EXPECT_EQ(words.back(), -71);
}

TEST_F(GripSegmentReplay, HighlightBracketsTheReplay) {
  openRecordOnly();
  drawing(1, 1.0F);
  const auto [block, q] = record(1);
  driver().calls.clear();
  state().item.word(3) = block;
  state().item.word(4) = q;
  int operation = 8;
  SEGOPS(5, operation);
  const std::vector<int> words = itemWords();
  ASSERT_GE(words.size(), 4U);
  EXPECT_EQ(words[0], 333);
  EXPECT_EQ(words[1], 29);
  EXPECT_EQ(words[words.size() - 2], -71);
  EXPECT_EQ(words.back(), 77);
}

TEST_F(GripSegmentReplay, HitSearchFindsThePictureUnderThePosition) {
  openRecordOnly();
  // No frame: window coordinates are the frame's 0..1.
  drawing(1, 0.1F);
  drawing(2, 0.7F);
  struct Case {
    float x, y;
    int hit;
  };
  for (const Case c :
       {Case{0.15F, 0.15F, 1}, Case{0.75F, 0.75F, 2}, Case{0.8F, 0.72F, 2}, Case{0.5F, 0.1F, 0}}) {
    state().item.word(1) = 0;
    state().item.setReal(1, c.x);
    state().item.setReal(2, c.y);
    state().item.setReal(3, 0);
    SEGDRV(5);
    EXPECT_EQ(state().item.word(1), c.hit) << c.x << " " << c.y;
    EXPECT_EQ(state().item.word(2), 0);
    SEGDRV(7);
    EXPECT_EQ(state().item.word(1), -1);
  }
}

TEST_F(GripSegmentReplay, HitPolygonInTwoBatches) {
  openRecordOnly();
  drawing(1, 0.1F);
  drawing(2, 0.7F);
  // Eight points around (0.6..0.9), sent as 5 and 3.
  const std::vector<std::pair<float, float>> points{{0.6F, 0.6F},   {0.75F, 0.55F}, {0.9F, 0.6F},
                                                    {0.95F, 0.75F}, {0.9F, 0.9F},   {0.75F, 0.95F},
                                                    {0.6F, 0.9F},   {0.55F, 0.75F}};
  polygonBatch(points, 1, -5);
  polygonBatch(points, 6, 3);
  EXPECT_EQ(hitsAt(0, 0, -11.0F), std::vector<int>{2});
  // Moved by (-0.5, -0.5) the polygon lies around picture 1.
  EXPECT_EQ(hitsAt(-0.5F, -0.5F, -11.0F), std::vector<int>{1});
}

TEST_F(GripSegmentReplay, DeferredShowIsDrawnWhenTheDeferralEnds) {
  openRecordOnly();
  BGNPIC(9);
  PRMWRD(GRIP_ITEM_SETTING, 10, 2);  // defer
  LINE(0.2F, 0.2F, 0);
  LINE(0.3F, 0.3F, 1);
  driver().calls.clear();
  ENDPIC();
  std::vector<int> words = itemWords();
  EXPECT_EQ(std::count(words.begin(), words.end(), 29), 0);
  driver().calls.clear();
  BGNPIC(10);
  PRMWRD(GRIP_ITEM_SETTING, 10, 0);  // deferral ends: the slot is drawn anew
  words = itemWords();
  ASSERT_GE(words.size(), 3U);
  EXPECT_EQ(words[0], 13);
  EXPECT_EQ(words[1], 301);  // the picture being recorded is interrupted
  EXPECT_GE(std::count(words.begin(), words.end(), 29), 1);
  EXPECT_EQ(words.back(), 45);
  ENDPIC();
}

// Hit areas against circles and arcs (radius 0.2 and 0.3 around the frame's
// centre): a hit lies on the curve, not inside the disc, and on the part of
// the circle the arc runs over, in its own direction.
TEST_F(GripSegmentReplay, HitSearchFollowsCirclesAndArcs) {
  openRecordOnly();
  const auto point = [](int cls, float x, float y) {
    PRMDAT(GRIP_ITEM_POINT, cls, std::span<const float>(std::array<float, 3>{x, y, 0}));
  };
  const auto arc = [&](int picture, float startX, float startY, float endX, float endY, int direction) {
    BGNPIC(picture);
    point(1, startX, startY);
    point(9, 0.5F, 0.5F);
    point(5, endX, endY);
    PRMWRD(GRIP_ITEM_SETTING, 8, direction);
    ENDPIC();
  };
  arc(1, 0.7F, 0.5F, 0.7F, 0.5F, 0);  // full circle, radius 0.2
  arc(2, 0.8F, 0.5F, 0.5F, 0.8F, 0);  // 0 to 90 degrees counter-clockwise, radius 0.3
  arc(3, 0.8F, 0.5F, 0.5F, 0.8F, 1);  // the same ends clockwise: 90 to 360 degrees
  const float c45 = 0.5F * std::sqrt(2.0F);
  struct Case {
    float x, y;
    std::vector<int> hits;
  };
  const std::vector<Case> cases = {
      {0.5F, 0.5F, {}},                             // the centre
      {0.5F, 0.31F, {}},                            // inside the circle, off its curve
      {0.7F, 0.5F, {1}},                            // the circle's start
      {0.5F + 0.2F * c45, 0.5F + 0.2F * c45, {1}},  // the circle at 45 degrees
      {0.5F + 0.3F * c45, 0.5F + 0.3F * c45, {2}},  // 45 degrees: the counter-clockwise arc only
      {0.2F, 0.5F, {3}},                            // 180 degrees: the clockwise arc only
      {0.5F, 0.2F, {3}},                            // 270 degrees
      {0.8F, 0.5F, {2, 3}},                         // the arcs' common start
      {0.95F, 0.95F, {}},                           // inside the box of the circles only
  };
  for (const Case& c : cases) EXPECT_EQ(hitsAt(c.x, c.y), c.hits) << c.x << " " << c.y;
  // A small triangle around 45 degrees on the outer radius, as hit polygon.
  polygonBatch({{0.68F, 0.68F}, {0.76F, 0.68F}, {0.72F, 0.76F}}, 1, 3);
  EXPECT_EQ(hitsAt(0, 0, -11.0F), std::vector<int>{2});
}

// The redraw request of device window 1, as the replay receives it.
void redrawWindowOne() {
  gripState().item.word(1) = gripItemWord(GRIP_ITEM_WINDOW, 5, 1);
  gripState().item.length = 1;
  SEGDRV(2);
}

TEST_F(GripSegmentReplay, SuppressedReplayIsAPictureOfItsOwn) {
  openRecordOnly();
  drawing(1, 1.0F);
  drawing(2, 5.0F);
  state().segments.replaySuppression = true;
  driver().calls.clear();
  redrawWindowOne();
  const std::vector<int> words = itemWords();
  // No replay announcement: each picture comes between a picture begin and
  // a picture end item, with its drawing in between.
  EXPECT_EQ(std::count(words.begin(), words.end(), 29), 0);
  EXPECT_EQ(std::count(words.begin(), words.end(), gripNumberWord(GRIP_ITEM_PICTURE_BRACKET, 1)), 2);
  EXPECT_EQ(std::count(words.begin(), words.end(), gripNumberWord(GRIP_ITEM_PICTURE_BRACKET, 0)), 2);
  EXPECT_GE(drawn().size(), 10U);
  state().segments.replaySuppression = false;
}

// What the default pseudo device receives, with the slot current then.
struct PseudoCall {
  int slot;
  int itemWord;
};
std::vector<PseudoCall>& pseudoCalls() {
  static std::vector<PseudoCall> calls;
  return calls;
}
void watchedPseudoDevice(int operation) {
  if (operation == GRIP_OUTPUT)
    pseudoCalls().push_back({gripState().devices.currentSlot, gripState().item.word(1)});
  DRVDEF(operation);
}

TEST_F(GripSegmentReplay, SuppressedReplayOntoThePseudoBackgroundDevice) {
  openRecordOnly();
  const int screenSlot = state().devices.currentSlot;
  drawing(1, 1.0F);
  drawing(2, 5.0F);
  NITDEV(0);
  const int pseudoSlot = state().devices.currentSlot;
  ASSERT_NE(pseudoSlot, screenSlot);
  SELDEV(kScreenCode);
  gripSetDriver(gripDeviceNumber(0), &watchedPseudoDevice);
  pseudoCalls().clear();
  state().devices.backgroundDevice = 0;
  state().segments.replaySuppression = true;
  driver().calls.clear();
  redrawWindowOne();
  state().segments.replaySuppression = false;
  state().devices.backgroundDevice = -1;
  gripSetDriver(gripDeviceNumber(0), nullptr);

  // The screen draws nothing; the pseudo device gets both pictures, begun
  // and ended by the package, while its slot is current; the screen's slot
  // is current again after.
  EXPECT_TRUE(drawn().empty());
  EXPECT_EQ(state().devices.currentSlot, screenSlot);
  std::vector<int> pictures;
  int drawing = 0;
  for (const PseudoCall& c : pseudoCalls()) {
    EXPECT_EQ(c.slot, pseudoSlot);
    if ((c.itemWord & 15) == GRIP_ITEM_PICTURE_BRACKET) pictures.push_back(c.itemWord >> 4);
    if ((c.itemWord & 15) == GRIP_ITEM_POINT) ++drawing;
  }
  EXPECT_EQ(pictures, (std::vector<int>{1, 0, 2, 0}));
  EXPECT_EQ(drawing, 6);
  // The pseudo device recorded them as pictures of its own slot.
  int block = state().segments.bufferChain;
  EXPECT_NE(SEGFND(pseudoSlot, 1, block, 0), 0);
  block = state().segments.bufferChain;
  EXPECT_NE(SEGFND(pseudoSlot, 2, block, 0), 0);
}

}  // namespace
}  // namespace kestra::griptest
