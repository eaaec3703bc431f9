// The segment replay: recording, replaying and hit testing of stored
// pictures.
#include "graphics/core/segment_replay.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/error_report.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/package_hooks.hpp"
#include "graphics/core/segment_store.hpp"
#include "graphics/core/word_arena.hpp"

namespace kestra {
namespace {

// Records the output items of an open picture as packed 16-bit values in a segment store record,
// draws stored records again on the device, and finds the pictures a position or polygon touches.
// SEGDRV is the way in: output items go to outputItem, control requests to controlRequest, other
// codes to replay, highlight and hit search. The picture frame request must place the record
// before the picture-begin item, which fixes the scale factors, arrives. decodeRecord serves both
// replay and hit test. Shared state is g_replay and the package's item and control areas.
constexpr int kReplayDriverError = 233;  // error 23, severity 3: driver error

constexpr int kUnits = 8192;
constexpr int kLowHalf = 65535;
constexpr int kShortLimit = 32767;
// A long coordinate is split into a multiple of this and a remainder, one 16-bit value each: 40000
// is kept as 2 and 7232.
constexpr int kLongBase = 16384;
constexpr int kLongFlag = 1024;
// 65536 * 16384 - 1 = 1073741823, the largest coordinate whose multiple of kLongBase still fits in
// 16 bits.
constexpr int kLargestLong = (kLowHalf + 1) * kLongBase - 1;
constexpr int kWalkBlocks = 10;
constexpr int kHitWords = 10;
constexpr int kHitTolerance = 41;  // about 0.5 per cent of the frame around a hit position
constexpr int kDeviceFeatureErases = 32;

// Items of the replay to the device.
constexpr int kPictureBegins = 29;
// Each word that starts a state is the word that ends it plus 256: 301 and 45, 317 and 61, 333 and
// 77.
constexpr int kInterrupt = 301;
constexpr int kInterruptEnds = 45;
constexpr int kEraseOn = 317;
constexpr int kEraseOff = 61;
constexpr int kHighlightOn = 333;
constexpr int kHighlightOff = 77;

// Maps a user coordinate to record units as x * sx + tx; the 0.5 inside tx makes the truncation in
// storable round to the nearest unit.
struct Factors {
  float sx = kUnits;
  float tx = 0.5F;
  float sy = kUnits;
  float ty = 0.5F;
};

// Kept between calls of SEGDRV. The open record (being written) and the selected record (being
// shown, erased, moved or highlighted) are separate and may lie in different blocks.
struct ReplayState {
  bool initialised = false;
  // The open record.
  int block = 0;
  int position = 0;
  // Last word the record may use; CURRENT is the last word written so far, so the record is full
  // when the two are equal and no half word is free.
  int end = 0;
  int current = 0;
  int mode = 0;
  // True while the upper 16 bits of word CURRENT are still unused.
  bool halfFree = false;
  // The selected record.
  int selectedBlock = 0;
  int selectedPosition = 0;
  int picture = 0;
  int pictureMode = 0;
  int wordsUsed = 0;
  // Values that did not fit into the full record, held until the next picture frame request gives
  // a record to go on in.
  std::vector<int> pending;
  bool skipNext = false;
  Factors factors;
  // One entry for each slot; -1 means no deferral is set yet, and the slot's first picture-begin
  // item replaces it by the default.
  std::array<int, GRIP_SLOTS> deferral{-1, -1, -1, -1};
  int defaultDeferral = 0;
  // Hit testing.
  std::vector<int> polygonX;
  std::vector<int> polygonY;
  std::array<int, 4> box{};  // x low, y low, x high, y high
  int referenceX = 0;
  int referenceY = 0;
  bool hitCanContinue = false;
  int lastHitKey = 0;
  bool polygonArea = false;
  std::array<int, 4> area{};  // box of the hit area
};

ReplayState g_replay;

GRIPSTATE& st() { return gripState(); }

GripSlot& currentSlot() { return st().devices.slot(st().devices.currentSlot); }

// Slots count from 1, the array from 0; with no current slot (0) the index is out of range and
// at() throws.
int& slotDeferral() { return g_replay.deferral.at(static_cast<std::size_t>(st().devices.currentSlot - 1)); }

// The package's two picture set-ups: viewport (A) and window (B), their
// width and centre of x and y.
struct SetUps {
  float a1, a2, a3, a4, b1, b2, b3, b4;
};
SetUps setUps() {
  const GRIPSTATE& s = st();
  return {s.viewport.width[0], s.viewport.centre[0], s.viewport.width[1], s.viewport.centre[1],
          s.window.width[0],   s.window.centre[0],   s.window.width[1],   s.window.centre[1]};
}

// Window to viewport, in 1/8192 of the frame. With window width 10 and centre 5, viewport width 1
// and centre 0.5: sx = 819.2 and tx = 4096 + 0.5 - 4096 = 0.5, so user x 5 gives 4096.5, stored as
// 4096.
Factors recordFactors() {
  const SetUps u = setUps();
  Factors f;
  f.sx = (u.a1 / u.b1) * kUnits;
  f.tx = u.a2 * kUnits + 0.5F - u.b2 * f.sx;
  f.sy = (u.a3 / u.b3) * kUnits;
  f.ty = u.a4 * kUnits + 0.5F - u.b4 * f.sy;
  return f;
}

// A value in 1/8192 units as the record can hold it: below the frame's
// edge on the edge, beyond the long form's range at its end.
int storable(double v) {
  // Written as a negated comparison so that a NaN also gives 0.
  if (!(v > 0)) return 0;
  if (v >= kLargestLong) return kLargestLong;
  return static_cast<int>(v);
}

// ---- Sending to the device --------------------------------------------------------

// The item and control areas the package had before the replay sent its own.
struct SavedAreas {
  GripItemArea item = st().item;
  GripControlArea control = st().control;
  // Restores on every way out of the scope, so callers can send items freely and return early;
  // copying is deleted because a copy would restore a second time.
  ~SavedAreas() {
    st().item = item;
    st().control = control;
  }
  SavedAreas() = default;
  SavedAreas(const SavedAreas&) = delete;
  SavedAreas& operator=(const SavedAreas&) = delete;
};

// Overwrites the package's item area, so whatever the caller still needs from it must be read
// before, and a SavedAreas must be alive when the old content has to come back. WORDS must fit the
// item area.
void sendItem(std::span<const int> words) {
  GripItemArea& item = st().item;
  for (std::size_t i = 0; i < words.size(); ++i) item.word(static_cast<int>(i) + 1) = words[i];
  item.length = static_cast<int>(words.size());
  item.status = 0;
  DRVDSP(GRIP_OUTPUT);
}

void sendWord(int word) {
  const std::array<int, 1> one{word};
  sendItem(one);
}

void selectWindow(int window) { sendWord(gripItemWord(GRIP_ITEM_WINDOW, GRIP_WINDOW_SELECT, window)); }

// Overwrites the control word; showSelected, its only caller, runs under the SavedAreas of
// outputItem or highlight.
void bringUpToDate() {
  st().control.controlWord = GRIP_CTL_UPDATE;
  DRVDSP(GRIP_CONTROL);
}

// ---- Recording -------------------------------------------------------------------------

// Puts one value into the record; false when the record is full.
bool putValue(int value) {
  ReplayState& r = g_replay;
  const int v = value & kLowHalf;
  if (r.halfFree) {
    // The first value of a word takes the low half, the second the high half: 7 followed by 9
    // gives 7 + 9 * 65536 = 589831. The unsigned type keeps the shift defined for values with the
    // top bit set.
    const auto word =
        static_cast<std::uint32_t>(segWord(r.block, r.current)) | (static_cast<std::uint32_t>(v) << 16);
    segSetWord(r.block, r.current, static_cast<int>(word));
    r.halfFree = false;
    return true;
  }
  // Reached only when both halves of CURRENT are used, so a refusal changes nothing, and the value
  // can later start a fresh word of the continued record.
  if (r.current + 1 > r.end) return false;
  ++r.current;
  segSetWord(r.block, r.current, v);
  r.halfFree = true;
  return true;
}

// Puts VALUES into the record; a full record keeps the rest as pending and
// answers false.
bool putValues(std::span<const int> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!putValue(values[i])) {
      // Values before this one are already stored, so just the remainder is kept; controlRequest
      // writes it once a record with room is set.
      g_replay.pending.assign(values.begin() + static_cast<std::ptrdiff_t>(i), values.end());
      return false;
    }
  }
  return true;
}

// The recorded form of the item in GRIPITEM; empty when it is not recorded.
std::vector<int> recordedForm() {
  GripItemArea& item = st().item;
  const int word = item.word(1);
  // An empty result tells outputItem that the item is not to be recorded and should be acted on
  // instead.
  const auto [type, cls, value, number, signedValue] = gripDecodeItem(word);
  const int dataWords = std::clamp(item.length - 1, 0, GRIP_ITEM_DATA_WORDS);
  std::vector<int> values;
  auto withData = [&] {
    values.push_back(word);
    for (int i = 1; i <= dataWords; ++i) values.push_back(item.word(i + 1));
  };
  switch (type) {
    case GRIP_ITEM_GROUP_MARKER:
      // Not sent by this package; kept as its item word so that the stream
      // stays decodable.
      values.push_back(word);
      break;
    case GRIP_ITEM_ATTRIBUTES:
      if (cls == GRIP_ATTR_JUSTIFICATION || cls == GRIP_ATTR_TEXT_FACTORS) {
        values = {word, storable(item.dataReal(1) * kUnits), storable(item.dataReal(2) * kUnits)};
      } else if (cls == GRIP_ATTR_MARKER_SIZE) {
        values = {word, storable(item.dataReal(1) * kUnits)};
      }
      break;
    case GRIP_ITEM_POINT:
      if (cls <= GRIP_POINT_UP_END) {
        const Factors& f = g_replay.factors;
        const int x = storable(static_cast<double>(item.dataReal(1)) * f.sx + f.tx);
        const int y = storable(static_cast<double>(item.dataReal(2)) * f.sy + f.ty);
        // One coordinate over 32767 switches both to the long form, marked by 1024 added to the
        // item word. For x 40000 and y 100 the values are the marked word, 2, 7232, 0, 100.
        if (x > kShortLimit || y > kShortLimit) {
          values = {word + kLongFlag, x / kLongBase, x % kLongBase, y / kLongBase, y % kLongBase};
        } else {
          values = {word, x, y};
        }
      }
      break;
    case GRIP_ITEM_TEXT:
      if (cls == GRIP_TEXT_CHARACTERS) withData();
      break;
    case GRIP_ITEM_SETTING:
      // A deferral setting steers the replay itself, so it stays out of the record and reaches the
      // setting case of outputItem.
      if (cls != GRIP_SET_DEFERRAL) values.push_back(word);
      break;
    case GRIP_ITEM_COLOUR:
      if (cls != GRIP_COLOUR_DEFINE) withData();
      break;
    case GRIP_ITEM_FILL:
      if (cls <= GRIP_FILL_DASH_SCALE) withData();
      break;
    default:
      break;
  }
  return values;
}

// ---- Replaying -------------------------------------------------------------------------

int tagOf(int block, int position) { return segWord(block, position + 1); }

// The record of the open picture is valid just up to CURRENT, not to its stored length, and
// decodeRecord asks here which end to use.
bool isRecording(int block, int position) {
  return g_replay.picture != 0 && block == g_replay.block && position == g_replay.position;
}

// Reads the 16-bit values of a record's item stream.
struct ValueReader {
  int block;
  int word;
  int last;
  bool high = false;
  // Takes the low half before the high half, in the order putValue filled them. When the last word
  // holds a single value, its unused upper half is still handed out, as 0.
  bool next(int& value) {
    if (word > last) return false;
    const auto w = static_cast<std::uint32_t>(segWord(block, word));
    value = static_cast<int>(high ? (w >> 16) & kLowHalf : w & kLowHalf);
    if (high) ++word;
    high = !high;
    return true;
  }
};

// The picture offset in device units for the colour items that give a device
// position (raster images, pixel rows, spans).
struct DeviceOffset {
  // The device is asked at most once for each decoded record, and only when a moved picture holds
  // such an item.
  bool asked = false;
  int dx = 0;
  int dy = 0;
};

// The six reals, width and centre for x, y and z in turn, travel as bit patterns in integer words,
// not as converted numbers.
void sendSetUps() {
  const GRIPSTATE& s = st();
  if (s.viewport.dimension > 0) {
    std::array<int, 7> w{gripItemWord(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_VIEWPORT_3D, 6)};
    const std::array<float, 6> v{s.viewport.width[0],  s.viewport.centre[0], s.viewport.width[1],
                                 s.viewport.centre[1], s.viewport.width[2],  s.viewport.centre[2]};
    for (std::size_t i = 0; i < 6; ++i) w[i + 1] = std::bit_cast<int>(v[i]);
    sendItem(w);
  }
  if (s.window.dimension > 0) {
    std::array<int, 7> w{gripItemWord(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_WINDOW_3D, 6)};
    const std::array<float, 6> v{s.window.width[0],  s.window.centre[0], s.window.width[1],
                                 s.window.centre[1], s.window.width[2],  s.window.centre[2]};
    for (std::size_t i = 0; i < 6; ++i) w[i + 1] = std::bit_cast<int>(v[i]);
    sendItem(w);
  }
}

// What decoding a record gives: items to send, or points (in record units)
// for the hit test.
struct Decoded {
  std::function<void(std::span<const int>)> item;
  std::function<void(int cls, int x, int y)> point;
};

// Decodes the item stream of the record at (block, q); reports an item the
// replay does not know or a record ending inside an item (error 23).
void decodeRecord(int block, int q, const Decoded& out) {
  // Layout of a record at q: q length in words, q + 1 tag (picture number and shown flag), q + 2
  // window, q + 3 attribute, q + 4 and q + 5 the x and y offset in 1/8192 units, item values from
  // q + 6.
  const int length = segWord(block, q);
  const int last = isRecording(block, q) ? g_replay.current : q + length - 1;
  const int ox = segWord(block, q + 4);
  const int oy = segWord(block, q + 5);
  const SetUps u = setUps();
  // The inverse of recordFactors, taken from the set-ups in force now, so that the mapping to the
  // viewport brings a point back to its recorded place in the frame. With window width 10 and
  // centre 5, viewport width 1 and centre 0.5: rx = 10 / 8192 and tx = 0, so 4096 becomes 5.
  const float rx = (u.b1 / u.a1) / kUnits;
  const float ry = (u.b3 / u.a3) / kUnits;
  const float tx = u.b2 - u.a2 * kUnits * rx;
  const float ty = u.b4 - u.a4 * kUnits * ry;
  ValueReader in{block, q + 6, last};
  DeviceOffset offset;
  int v = 0;
  std::vector<int> words;
  auto take = [&](int count) {
    for (int i = 0; i < count; ++i) {
      int value = 0;
      // If the error report returns, a 0 stands in for the missing value, so WORDS still has the
      // length that the fixed indexes below rely on.
      if (!in.next(value)) ERRREP(kReplayDriverError, 1);
      words.push_back(value);
    }
  };
  while (in.next(v)) {
    const auto [type, cls, field, number, count] = gripDecodeItem(v);
    words.assign(1, v);
    switch (type) {
      case GRIP_ITEM_NONE:
      case GRIP_ITEM_GROUP_MARKER:
        continue;
      case GRIP_ITEM_SETTING:
      case GRIP_ITEM_FILL:
        break;
      case GRIP_ITEM_COLOUR:
        take(count);
        if (cls >= GRIP_COLOUR_RASTER_BEGIN && cls <= GRIP_COLOUR_SPAN && words.size() >= 3 &&
            (ox != 0 || oy != 0)) {
          if (!offset.asked) {
            std::array<int, GRIP_INQUIRY_INTEGERS> integers{};
            std::array<float, 7> reals{};
            DEVDAT(integers, 0, reals, 7);
            const float r5 = reals[4];
            // A seventh real above 0.99 is not used as the y step; the x step then serves for both
            // directions. An offset of 4096 units with a step of 0.005 moves the item by 0.5 /
            // 0.005 = 100 device units.
            const float r7 = reals[6] > 0.99F ? r5 : reals[6];
            offset = {true, static_cast<int>(ox / static_cast<float>(kUnits) / r5),
                      static_cast<int>(oy / static_cast<float>(kUnits) / r7)};
          }
          words[1] += offset.dx;
          words[2] += offset.dy;
        }
        break;
      case GRIP_ITEM_TEXT:
        if (cls != GRIP_TEXT_CHARACTERS) ERRREP(kReplayDriverError, 0);
        // Half of the count, rounded up: 5 takes (5 + 3) / 2 - 1 = 3 values and 4 takes 2.
        take((count + 3) / 2 - 1);
        break;
      case GRIP_ITEM_POINT: {
        // The long form carries four values instead of two. The flag is taken off the word again,
        // so that the class decoded below and the item sent on are those of the plain point.
        if (v > kLongFlag) {
          take(4);
          const int x = words[1] * kLongBase + words[2];
          const int y = words[3] * kLongBase + words[4];
          words.assign(1, v - kLongFlag);
          words.push_back(x);
          words.push_back(y);
        } else {
          if (cls > GRIP_POINT_UP_END) ERRREP(kReplayDriverError, 0);
          take(2);
        }
        const int x = words[1] + ox;
        const int y = words[2] + oy;
        // The hit test gets integer record units with the picture's offset added, before the same
        // point is turned into user coordinates for the item. Handlers may be empty, hence the
        // checks.
        if (out.point) out.point(gripDecodeItem(words[0]).cls, x, y);
        const std::array<float, 3> xyz{x * rx + tx, y * ry + ty, 0.0F};
        words.resize(4);
        for (std::size_t i = 0; i < 3; ++i) words[i + 1] = std::bit_cast<int>(xyz[i]);
        break;
      }
      case GRIP_ITEM_ATTRIBUTES: {
        if (cls != GRIP_ATTR_JUSTIFICATION && cls != GRIP_ATTR_MARKER_SIZE && cls != GRIP_ATTR_TEXT_FACTORS)
          ERRREP(kReplayDriverError, 0);
        take(cls == GRIP_ATTR_MARKER_SIZE ? 1 : 2);
        for (std::size_t i = 1; i < words.size(); ++i) {
          words[i] = std::bit_cast<int>(static_cast<float>(words[i]) / kUnits);
        }
        break;
      }
      default:
        ERRREP(kReplayDriverError, 0);
        return;
    }
    if (out.item) out.item(words);
  }
}

void replayRecord(int block, int q) {
  // With a picture open the set-ups were already sent by BGNPIC; outside one the device needs them
  // before the first point of the record.
  if (st().picture.pictureNumber == 0) sendSetUps();
  // Suppressed, the replay is no longer announced to the device: the picture
  // is drawn as a picture of its own, through the package (BGNPIC and
  // ENDPIC, which the picture hooks reach) onto the default pseudo device
  // when that is the background device, else bracketed by the picture items.
  const bool suppressed = st().segments.replaySuppression;
  const bool ontoBackground = suppressed && st().devices.backgroundDevice == 0;
  if (ontoBackground) {
    // The low bits of the tag hold the picture number; GRIP_MAX_PICTURE serves as the mask that
    // strips the flags.
    gripPictureHooks().beginReplayPicture(tagOf(block, q) & GRIP_MAX_PICTURE);
  } else if (suppressed) {
    sendWord(gripNumberWord(GRIP_ITEM_PICTURE_BRACKET, 1));
  } else {
    sendWord(kPictureBegins);
  }
  decodeRecord(block, q, Decoded{[](std::span<const int> words) { sendItem(words); }, {}});
  if (ontoBackground) {
    gripPictureHooks().endReplayPicture();
  } else if (suppressed) {
    sendWord(gripNumberWord(GRIP_ITEM_PICTURE_BRACKET, 0));
  }
}

// The device a walk draws on: with the replay suppressed and the default
// pseudo device (code 0) as the background device, the first slot holding
// it is current for the walk; the current slot comes back after.
class WalkDevice {
 public:
  WalkDevice() : saved_(st().devices) {
    GripDeviceState& d = st().devices;
    if (!st().segments.replaySuppression || d.backgroundDevice != 0) return;
    for (int k = 1; k <= GRIP_SLOTS; ++k) {
      const int number = d.slot(k).deviceNumber;
      if (number != 0 && d.types.at(static_cast<std::size_t>(number - 1)) == 0) {
        d.currentSlot = k;
        d.currentDeviceNumber = number;
        d.currentType = 0;
        switched_ = true;
        return;
      }
    }
  }
  ~WalkDevice() {
    if (!switched_) return;
    GripDeviceState& d = st().devices;
    // Just the three fields the constructor changed are put back, so other changes made to the
    // device state during the walk survive.
    d.currentSlot = saved_.currentSlot;
    d.currentDeviceNumber = saved_.currentDeviceNumber;
    d.currentType = saved_.currentType;
  }
  WalkDevice(const WalkDevice&) = delete;
  WalkDevice& operator=(const WalkDevice&) = delete;

 private:
  GripDeviceState saved_;
  bool switched_ = false;
};

// Visits the shown records of SLOT in increasing picture number over the
// first blocks of the buffer chain, from key FROM on; VISIT answers false to
// stop the walk. Answers the key of the record where it stopped, or -1.
int walkFrom(int slot, int from, const std::function<bool(int block, int position)>& visit) {
  std::array<int, kWalkBlocks> blocks{};
  int count = 0;
  // Word 1 of a buffer leads to the next buffer and word 7 of a block to the next block of the
  // same buffer; 0 ends either chain.
  for (int buffer = st().segments.bufferChain; buffer != 0 && count < kWalkBlocks;
       buffer = segWord(buffer, 1)) {
    for (int b = buffer; b != 0 && count < kWalkBlocks; b = segWord(b, 7))
      blocks[static_cast<std::size_t>(count++)] = b;
  }
  // A slot's keys run from (slot - 1) << shift up to, but not including, slot << shift. Starting
  // the search for the smallest key at the limit keeps out the keys of the next slot.
  const int limit = slot << GRIP_SEG_SLOT_SHIFT;
  int key = std::max(from, (slot - 1) << GRIP_SEG_SLOT_SHIFT);
  for (;;) {
    int bestKey = limit;
    int bestBlock = 0;
    int bestPosition = 0;
    for (int i = 0; i < count; ++i) {
      // Every step asks each block again for its first key from KEY on and takes the smallest,
      // which merges the blocks' separate orders into one. When two blocks hold the same key, the
      // earlier block wins and the other record is passed over.
      int k = key;
      int data = 0;
      const int b = blocks[static_cast<std::size_t>(i)];
      if (TRNEXT(b, k, data) && k < bestKey) {
        bestKey = k;
        bestBlock = b;
        bestPosition = data;
      }
    }
    if (bestBlock == 0) return -1;
    if ((tagOf(bestBlock, bestPosition) & GRIP_SEG_SHOWN) != 0 && !visit(bestBlock, bestPosition))
      return bestKey;
    // The next key would belong to the following slot.
    if (bestKey >= limit - 1) return -1;
    key = bestKey + 1;
  }
}

void replaySlot() {
  // Read before WalkDevice may switch slots: the pictures walked are those of this slot, even when
  // they are drawn on another one.
  const int slot = st().devices.currentSlot;
  const WalkDevice device;
  walkFrom(slot, 0, [](int block, int position) {
    replayRecord(block, position);
    return true;
  });
}

// Shows (MODE 1) or erases (0) the selected record.
void showSelected(int mode) {
  ReplayState& r = g_replay;
  const int block = r.selectedBlock;
  const int position = r.selectedPosition;
  if (block == 0 || position == 0) return;
  const int tag = tagOf(block, position);
  if (tag == 0) return;
  // The flag changes before any drawing or deferral. An erase by redraw then leaves this picture
  // out, and a deferred change is picked up by the later redraw.
  segSetWord(block, position + 1, mode == 1 ? (tag | GRIP_SEG_SHOWN) : (tag & ~GRIP_SEG_SHOWN));
  int& deferral = slotDeferral();
  // Deferral 1 holds back erasing (1 - 0 > 0) but not showing (1 - 1 = 0); 2 and above hold back
  // both; 0 and below neither. The 3 notes that a redraw is owed, which outputItem does when
  // deferral goes back to 0.
  if (deferral - mode > 0) {
    deferral = 3;
    return;
  }
  const int picture = tag & GRIP_MAX_PICTURE;
  const int open = st().picture.pictureNumber;
  // True when a different picture is open: its output is then bracketed as interrupted for as long
  // as the selected one is drawn.
  const bool interrupted = open != 0 && open != picture;
  const bool recording = r.picture != 0;
  if (interrupted) sendWord(kInterrupt);
  const int window = segWord(block, position + 2);
  const int own = currentSlot().deviceWindow;
  if (window != own) selectWindow(window);
  if (mode == 1) {
    replayRecord(block, position);
  } else if ((currentSlot().featureBits & kDeviceFeatureErases) != 0) {
    // A device with this feature bit erases by drawing the same record again between the erase
    // words; the others have the window cleared and every shown picture of the slot drawn anew.
    sendWord(kEraseOn);
    replayRecord(block, position);
    sendWord(kEraseOff);
  } else {
    sendWord(gripItemWord(GRIP_ITEM_REPLAY, GRIP_REPLAY_CLEAR, window));
    // Here the open picture is the selected one itself, so no interrupt was sent above, yet the
    // full redraw passes through other pictures and needs the bracket.
    if (recording && !interrupted) sendWord(kInterrupt);
    replaySlot();
    if (recording && !interrupted) sendWord(kInterruptEnds);
  }
  if (window != own) selectWindow(own);
  if (interrupted) sendWord(kInterruptEnds);
  bringUpToDate();
}

// A redraw of the slot's pictures (a window redraw or a lifted deferral).
void redrawSlot(int window, int firstItem) {
  // The window in use is remembered because the redraw may belong to another one, and it is
  // selected again at the end.
  const int own = currentSlot().deviceWindow;
  const bool recording = g_replay.picture != 0;
  sendWord(firstItem);
  if (window != own) selectWindow(window);
  if (recording) sendWord(kInterrupt);
  replaySlot();
  if (recording) sendWord(kInterruptEnds);
  if (window != own) selectWindow(own);
}

void outputItem() {
  ReplayState& r = g_replay;
  GRIPSTATE& s = st();
  // The item after a continued record has had its values stored from PENDING already; handling it
  // as well would record it twice.
  if (r.skipNext) {
    r.skipNext = false;
    return;
  }
  // An output item ends the chance to continue a hit search, since pictures may have changed under
  // the stored key.
  r.hitCanContinue = false;
  const auto [type, cls, value, number, signedValue] = gripDecodeItem(s.item.word(1));
  if (r.mode != 0 && (type == GRIP_ITEM_GROUP_MARKER || type == GRIP_ITEM_ATTRIBUTES ||
                      type == GRIP_ITEM_POINT || type == GRIP_ITEM_TEXT || type == GRIP_ITEM_SETTING ||
                      type == GRIP_ITEM_COLOUR || type == GRIP_ITEM_FILL)) {
    const std::vector<int> values = recordedForm();
    if (!values.empty()) {
      // Status 1 reports that the record is full; the rest of the item waits in PENDING.
      if (!putValues(values)) s.item.status = 1;
      return;
    }
  }
  // When the device displays while recording, it draws the pictures itself, and the replay changes
  // only flags and header words.
  const bool displays = s.routing.recordAndDisplay;
  // Comes after the recording branch on purpose: the status set there must stay in the item area,
  // whereas the cases below send items of their own.
  SavedAreas saved;
  switch (type) {
    case GRIP_ITEM_PICTURE_BRACKET:
      if (number > 0) {
        // Fixed for the whole picture at its begin item, so the viewport and window must be set
        // before it; BGNPIC sends them first.
        r.factors = recordFactors();
        if (slotDeferral() == -1) slotDeferral() = r.defaultDeferral;
        r.picture = number;
        r.pictureMode = r.mode;
        r.halfFree = false;
        // The frame request has left CURRENT on the tag. For a record at 101 that is 102, so the
        // window goes to 103, attribute and offsets to 104..106 as 0, and the first item value to
        // 107, where decodeRecord starts.
        if (r.mode != 0 && r.current + 4 <= r.end) {
          segSetWord(r.block, r.current + 1, currentSlot().deviceWindow);
          for (int i = 2; i <= 4; ++i) segSetWord(r.block, r.current + i, 0);
          r.current += 4;
        }
      } else {
        if (r.mode == 0) {
          r.wordsUsed = 0;
        } else {
          // Counts from the record's first word through CURRENT; a picture-end request hands the
          // number back, so it has to follow the closing bracket item, as it does in PICEND.
          r.wordsUsed = r.current - r.position + 1;
          // In mode 2 a picture becomes visible at its end: the finished record is selected and
          // shown.
          if (r.pictureMode == 2) {
            r.selectedBlock = r.block;
            r.selectedPosition = r.position;
            if (!displays) showSelected(1);
          }
        }
        // Cleared only after showSelected, because isRecording needs picture, block and position
        // to stop the replay at CURRENT rather than at the record's full length.
        r.picture = 0;
        r.mode = 0;
        r.position = 0;
      }
      break;
    case GRIP_ITEM_PICTURE_DELETION: {
      if (r.selectedBlock == 0) break;
      const int tag = tagOf(r.selectedBlock, r.selectedPosition);
      if ((tag & GRIP_SEG_SHOWN) != 0) {
        if (displays) {
          // The device removes the picture itself.
          segSetWord(r.selectedBlock, r.selectedPosition + 1, tag & ~GRIP_SEG_SHOWN);
        } else {
          showSelected(0);
        }
      }
      break;
    }
    case GRIP_ITEM_PICTURE_MOVE:
      if (cls <= GRIP_PICTURE_MOVE_LAST_CLASS && r.selectedBlock != 0) {
        const int tag = tagOf(r.selectedBlock, r.selectedPosition);
        const bool shown = (tag & GRIP_SEG_SHOWN) != 0 && !displays;
        if (shown) showSelected(0);
        segSetWord(r.selectedBlock, r.selectedPosition + 4,
                   static_cast<int>(std::trunc(s.item.dataReal(1) * kUnits + 0.5F)));
        segSetWord(r.selectedBlock, r.selectedPosition + 5,
                   static_cast<int>(std::trunc(s.item.dataReal(2) * kUnits + 0.5F)));
        if (shown) showSelected(1);
      }
      break;
    case GRIP_ITEM_PICTURE_VISIBILITY:
      if ((s.item.word(2) & 1) != 0 && !displays) showSelected((s.item.word(2) & 256) != 0 ? 1 : 0);
      break;
    case GRIP_ITEM_PICTURE_ATTRIBUTE:
      if (r.selectedBlock != 0) segSetWord(r.selectedBlock, r.selectedPosition + 3, s.item.word(2));
      break;
    case GRIP_ITEM_WINDOW:
      if (cls == GRIP_WINDOW_REDRAW)
        redrawSlot(value, gripItemWord(GRIP_ITEM_WINDOW, GRIP_WINDOW_REDRAW_BEGIN, value));
      break;
    case GRIP_ITEM_SETTING:
      if (cls == GRIP_SET_DEFERRAL) {
        // A deferral above 1 may have held back changes, so lifting it clears the window and draws
        // the slot again. The new value is stored after that.
        if (value == 0 && slotDeferral() > 1 && !displays)
          redrawSlot(currentSlot().deviceWindow, gripItemWord(GRIP_ITEM_REPLAY, GRIP_REPLAY_CLEAR, 0));
        slotDeferral() = value;
      }
      break;
    default:
      break;
  }
}

void controlRequest() {
  ReplayState& r = g_replay;
  GripControlArea& c = st().control;
  switch (gripControlCode(c.controlWord)) {
    case GRIP_CTL_PICTURE_FRAME:
      r.block = c.datum(5);
      r.position = c.datum(6);
      // Datum 2 is the record's length and datum 3 the words in use, both turned into block
      // positions: at position 101 with length 50 and 2 words used, END is 150 and CURRENT 102.
      r.end = c.datum(2) + c.datum(6) - 1;
      r.current = c.datum(3) + c.datum(6) - 1;
      r.mode = c.datum(4) & 7;
      r.hitCanContinue = false;
      if (!r.pending.empty() && r.mode != 0) {
        // Moved to a local first, since putValues assigns to r.pending when the record fills again
        // and must not read from the vector it writes.
        const std::vector<int> pending = std::move(r.pending);
        r.pending.clear();
        putValues(pending);
        r.skipNext = true;
      }
      break;
    case GRIP_CTL_SEGMENT:
      r.selectedBlock = c.datum(3);
      r.selectedPosition = c.datum(4);
      r.hitCanContinue = false;
      break;
    case GRIP_CTL_PICTURE_END:
      c.datum(1) = r.wordsUsed;
      break;
    default:
      break;
  }
}

// ---- Hit testing --------------------------------------------------------------------------

int regionCode(int x, int y, const std::array<int, 4>& b) {
  // One bit for each side: 1 left, 8 right, 2 below, 4 above; 0 is inside, edges included. Two
  // points sharing a bit lie beyond the same side, so the line between them cannot touch the box.
  return (x < b[0] ? 1 : 0) + (x > b[2] ? 8 : 0) + (y < b[1] ? 2 : 0) + (y > b[3] ? 4 : 0);
}

bool insidePolygon(int x, int y) {
  const ReplayState& r = g_replay;
  bool inside = false;
  for (std::size_t i = 0; i + 1 < r.polygonX.size(); ++i) {
    const double x1 = r.polygonX[i], y1 = r.polygonY[i], x2 = r.polygonX[i + 1], y2 = r.polygonY[i + 1];
    // Counts the edges crossed to the left of the point; an odd number means inside. Comparing one
    // end with > and the other with its opposite counts a shared corner once and skips level
    // edges. In the square 0..10 the point (5, 5) passes x = 0 but not x = 10, which makes one
    // crossing.
    if ((y1 > y) != (y2 > y)) {
      const double cross = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
      if (cross <= x) inside = !inside;
    }
  }
  return inside;
}

bool segmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
    const double v = (qx - px) * (ry - py) - (qy - py) * (rx - px);
    return (v > 0) - (v < 0);
  };
  const int s1 = side(ax, ay, bx, by, cx, cy);
  const int s2 = side(ax, ay, bx, by, dx, dy);
  const int s3 = side(cx, cy, dx, dy, ax, ay);
  const int s4 = side(cx, cy, dx, dy, bx, by);
  // Each segment must have the other's ends on different sides or on its line, so touching counts
  // as crossing. Four zeros mean all points on one line, which does not count; a segment shrunk to
  // a point therefore never crosses.
  return s1 * s2 <= 0 && s3 * s4 <= 0 && !(s1 == 0 && s2 == 0 && s3 == 0 && s4 == 0);
}

// The four edges of the hit area's box, each from (x, y) to (x, y).
std::array<std::array<int, 4>, 4> areaEdges() {
  const std::array<int, 4>& a = g_replay.area;
  return {{{a[0], a[1], a[2], a[1]},
           {a[2], a[1], a[2], a[3]},
           {a[2], a[3], a[0], a[3]},
           {a[0], a[3], a[0], a[1]}}};
}

// Whether a line from (x1, y1) to (x2, y2), or the point when both are the
// same, touches the hit area.
bool hits(int x1, int y1, int x2, int y2) {
  const ReplayState& r = g_replay;
  const int c1 = regionCode(x1, y1, r.area);
  const int c2 = regionCode(x2, y2, r.area);
  if ((c1 & c2) != 0) return false;
  if (!r.polygonArea) {
    if (c1 == 0 || c2 == 0) return true;
    const std::array<std::array<int, 4>, 4> edges = areaEdges();
    return std::any_of(edges.begin(), edges.end(), [&](const std::array<int, 4>& e) {
      return segmentsCross(x1, y1, x2, y2, e[0], e[1], e[2], e[3]);
    });
  }
  // The box has ruled out distant lines by now; a line with both ends outside the polygon can
  // still cut through it, hence the test against each edge.
  if (insidePolygon(x1, y1) || insidePolygon(x2, y2)) return true;
  for (std::size_t i = 0; i + 1 < r.polygonX.size(); ++i) {
    if (segmentsCross(x1, y1, x2, y2, r.polygonX[i], r.polygonY[i], r.polygonX[i + 1], r.polygonY[i + 1]))
      return true;
  }
  return false;
}

// Whether the point lies in the hit area.
bool inArea(double x, double y) {
  const ReplayState& r = g_replay;
  if (x < r.area[0] || x > r.area[2] || y < r.area[1] || y > r.area[3]) return false;
  return !r.polygonArea || insidePolygon(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// Whether the arc around (cx, cy) from (x1, y1) to (x2, y2), clockwise when
// CLOCKWISE, a full circle when its ends meet, touches the hit area: the box
// of its circle first, then an end inside the area, then the points where
// the circle meets the area's edges, taken when their angle lies on the arc.
bool arcHits(int cx, int cy, int x1, int y1, int x2, int y2, bool clockwise) {
  const ReplayState& r = g_replay;
  const double radius = std::hypot(x1 - cx, y1 - cy);
  // Rounded up so that the box never falls short of the circle.
  const int box = static_cast<int>(radius + 0.9999);
  if ((regionCode(cx - box, cy - box, r.area) & regionCode(cx + box, cy + box, r.area)) != 0) return false;
  // Ends within 2 units of each other count as meeting, which allows for the rounding of recorded
  // coordinates.
  const bool full = std::abs(x2 - x1) <= 2 && std::abs(y2 - y1) <= 2;
  if (inArea(x1, y1) || (!full && inArea(x2, y2))) return true;
  constexpr double kTurn = 2 * std::numbers::pi;
  // Brings an angle into 0 up to 2 pi; the inner fmod keeps the sign of its argument, so a turn is
  // added and the result reduced again.
  auto turn = [&](double a) { return std::fmod(std::fmod(a, kTurn) + kTurn, kTurn); };
  const double start = std::atan2(y1 - cy, x1 - cx);
  const double end = std::atan2(y2 - cy, x2 - cx);
  // The arc runs counter-clockwise from FROM over SPAN radians.
  const double from = clockwise ? end : start;
  const double span = full ? kTurn : turn(clockwise ? start - end : end - start);
  auto onArc = [&](double x, double y) { return turn(std::atan2(y - cy, x - cx) - from) <= span + 1e-9; };
  auto edgeMeets = [&](double ax, double ay, double bx, double by) {
    // |A + t (B - A) - C| = radius, t in 0..1.
    const double ex = bx - ax, ey = by - ay, fx = ax - cx, fy = ay - cy;
    const double a = ex * ex + ey * ey;
    const double b = 2 * (fx * ex + fy * ey);
    const double c = fx * fx + fy * fy - radius * radius;
    const double d = b * b - 4 * a * c;
    // An edge of zero length would divide by zero, and a negative discriminant means that the
    // edge's line misses the circle.
    if (a == 0 || d < 0) return false;
    for (const double t : {(-b - std::sqrt(d)) / (2 * a), (-b + std::sqrt(d)) / (2 * a)}) {
      if (t >= 0 && t <= 1 && onArc(ax + t * ex, ay + t * ey)) return true;
    }
    return false;
  };
  if (!r.polygonArea) {
    const std::array<std::array<int, 4>, 4> edges = areaEdges();
    return std::any_of(edges.begin(), edges.end(),
                       [&](const std::array<int, 4>& e) { return edgeMeets(e[0], e[1], e[2], e[3]); });
  }
  for (std::size_t i = 0; i + 1 < r.polygonX.size(); ++i) {
    if (edgeMeets(r.polygonX[i], r.polygonY[i], r.polygonX[i + 1], r.polygonY[i + 1])) return true;
  }
  return false;
}

bool recordHit(int block, int position) {
  bool hit = false;
  int lastX = 0, lastY = 0;
  int endX = 0, endY = 0;
  int centreX = 0, centreY = 0;
  bool havePoint = false;
  const auto onItem = [&](std::span<const int> words) {
    const auto [type, cls, field, number, value] = gripDecodeItem(words[0]);
    // The arc item comes after its points, so the last position is its start, and the end and
    // centre have been gathered by onPoint. A text is not tested itself; it merely moves the
    // position.
    if (type == GRIP_ITEM_SETTING && (cls == GRIP_SET_ARC || cls == GRIP_SET_ARC_OTHER_WAY)) {
      if (!hit && havePoint) hit = arcHits(centreX, centreY, lastX, lastY, endX, endY, value == 1);
    } else if (type != GRIP_ITEM_TEXT) {
      return;
    }
    // An arc and a text end at their end point.
    lastX = endX;
    lastY = endY;
  };
  const auto onPoint = [&](int cls, int x, int y) {
    if (cls == GRIP_POINT_BASE_END) {
      endX = x;
      endY = y;
      return;
    }
    if (cls == GRIP_POINT_UP_END) {
      centreX = x;
      centreY = y;
      return;
    }
    if (!hit) {
      // A draw tests the line from the last position and a move tests nothing; the remaining
      // classes are tested as single points. Once a hit is found the tests stop, but the record is
      // still decoded to its end.
      if (cls == GRIP_POINT_DRAW && havePoint) {
        hit = hits(lastX, lastY, x, y);
      } else if (cls != GRIP_POINT_DRAW && cls != GRIP_POINT_MOVE) {
        hit = hits(x, y, x, y);
      }
    }
    lastX = x;
    lastY = y;
    havePoint = true;
  };
  decodeRecord(block, position, Decoded{onItem, onPoint});
  return hit;
}

// Walks the slot's pictures from key FROM and answers the hits in GRIPITEM.
void hitWalk(int from) {
  ReplayState& r = g_replay;
  std::vector<int> found;
  const int stopped = walkFrom(st().devices.currentSlot, from, [&](int block, int position) {
    if (recordHit(block, position)) {
      found.push_back(tagOf(block, position) & GRIP_MAX_PICTURE);
      // Stopping here makes walkFrom answer this picture's key, from which SEGDRV can go on. With
      // 23 hits the answers hold 10, 10 and 3 numbers, padded with 0, and the next request gives
      // -1.
      if (static_cast<int>(found.size()) == kHitWords) return false;
    }
    return true;
  });
  r.hitCanContinue = stopped >= 0;
  r.lastHitKey = stopped;
  GripItemArea& item = st().item;
  for (int i = 1; i <= kHitWords; ++i) {
    item.word(i) = i <= static_cast<int>(found.size()) ? found[static_cast<std::size_t>(i - 1)] : 0;
  }
}

void hitSearch() {
  ReplayState& r = g_replay;
  GripItemArea& item = st().item;
  const int x = static_cast<int>(item.real(1) * kUnits);
  const int y = static_cast<int>(item.real(2) * kUnits);
  // A third real below -10 asks for the polygon, which is taken only if one has been given;
  // otherwise a small square is used.
  r.polygonArea = item.real(3) < -10.0F && r.polygonX.size() > 1;
  if (r.polygonArea) {
    const int dx = x - r.referenceX;
    const int dy = y - r.referenceY;
    // The stored polygon moves with the position, by the difference to the last reference. After a
    // search at x 4096, one at 5096 shifts it by 1000 more, so it need not be sent again.
    for (int& v : r.polygonX) v += dx;
    for (int& v : r.polygonY) v += dy;
    r.box = {r.box[0] + dx, r.box[1] + dy, r.box[2] + dx, r.box[3] + dy};
    r.referenceX = x;
    r.referenceY = y;
    r.area = r.box;
  } else {
    // Position 0.5 becomes 4096, and the square then reaches from 4055 to 4137.
    r.area = {x - kHitTolerance, y - kHitTolerance, x + kHitTolerance, y + kHitTolerance};
  }
  const int window = item.word(1);
  const int own = currentSlot().deviceWindow;
  {
    // A scope of its own brings the item area back before the walk. The second one below is opened
    // after hitWalk, so it preserves the hits while the window word is sent.
    SavedAreas saved;
    if (window > 0 && window != own) selectWindow(window);
  }
  hitWalk(0);
  if (window > 0 && window != own) {
    SavedAreas saved;
    selectWindow(own);
  }
}

void hitPolygon() {
  ReplayState& r = g_replay;
  GripItemArea& item = st().item;
  const int first = item.word(3);
  const int count = item.word(4);
  const int batch = std::abs(count);
  if (first == 1) {
    r.polygonX.clear();
    r.polygonY.clear();
    r.box = {10000, 10000, -10000, -10000};
  }
  // Batches must follow each other without a gap: FIRST counts from 1 and has to be one more than
  // the points held, or the batch is dropped.
  if (first < 1 || first - 1 != static_cast<int>(r.polygonX.size())) return;
  const int room = (GRIP_ITEM_WORDS - 4) / 2;
  for (int i = 0; i < std::min(batch, room); ++i) {
    const int px = static_cast<int>(item.dataReal(4 + 2 * i) * kUnits);
    const int py = static_cast<int>(item.dataReal(5 + 2 * i) * kUnits);
    r.polygonX.push_back(px);
    r.polygonY.push_back(py);
    r.box = {std::min(r.box[0], px), std::min(r.box[1], py), std::max(r.box[2], px), std::max(r.box[3], py)};
  }
  // A negative count announces more batches, a positive one closes the polygon by repeating its
  // first point, which the edge loops depend on. First 1 with count -3, then first 4 with count 2,
  // gives 5 points and 6 entries. The reference starts at 0, so the points are taken relative to
  // the position searched.
  if (count > 0 && !r.polygonX.empty()) {
    r.polygonX.push_back(r.polygonX.front());
    r.polygonY.push_back(r.polygonY.front());
    r.referenceX = 0;
    r.referenceY = 0;
  }
}

void highlight() {
  ReplayState& r = g_replay;
  GripItemArea& item = st().item;
  // Read before the first send overwrites the item area. The record stays selected afterwards, and
  // showSelected also sets its shown flag.
  r.selectedBlock = item.word(3);
  r.selectedPosition = item.word(4);
  SavedAreas saved;
  sendWord(kHighlightOn);
  showSelected(1);
  sendWord(kHighlightOff);
}

}  // namespace

// Also clears the initialised flag, the selection, deferrals and polygon, so the next call of
// SEGDRV starts afresh.
void segReplayReset() { g_replay = ReplayState{}; }

void SEGDRV(int operation) {
  ReplayState& r = g_replay;
  if (!r.initialised) {
    r = ReplayState{};
    r.initialised = true;
  }
  switch (operation) {
    case GRIP_OUTPUT:
      outputItem();
      break;
    case GRIP_CONTROL:
      controlRequest();
      break;
    case 5:
      hitSearch();
      break;
    case 6: {
      // The replay fills the item area with its own items; the caller gets its areas back
      // unchanged.
      SavedAreas saved;
      r.hitCanContinue = false;
      replaySlot();
      break;
    }
    case 7:
      // Goes on after the last picture reported, with the hit area of the search before; -1 in the
      // first word says that there is nothing to continue.
      if (r.hitCanContinue && r.lastHitKey >= 0) {
        hitWalk(r.lastHitKey + 1);
      } else {
        st().item.word(1) = -1;
      }
      break;
    case 8:
      highlight();
      break;
    case 9:
      hitPolygon();
      break;
    default:
      break;
  }
}

}  // namespace kestra
