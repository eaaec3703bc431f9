// Picture begin and end.
#include "graphics/core/pictures.hpp"

#include <array>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/package_hooks.hpp"
#include "graphics/core/picture_library.hpp"
#include "graphics/core/segment_store.hpp"

namespace kestra {
namespace {

constexpr int kUndefinedFacility = 53;  // error 5, severity 3: undefined device facility

GripSlot& pictureSlot() {
  GripDeviceState& d = gripState().devices;
  return d.slot(d.currentSlot);
}

// Width and centre of x, y and z, in this order.
std::array<float, 6> widthsAndCentres(const std::array<float, 3>& width, const std::array<float, 3>& centre) {
  return {width[0], centre[0], width[1], centre[1], width[2], centre[2]};
}

// What the entry check and the segment replay, below the pictures, call
// here. Every picture that is open or stored was begun by BGNPIC, so
// installing them there is in time for both.
void installPictureHooks() {
  GripPictureHooks hooks;
  hooks.endOpenPicture = &PICEND;
  hooks.beginReplayPicture = &BGNPIC;
  hooks.endReplayPicture = &ENDPIC;
  gripSetPictureHooks(hooks);
}

}  // namespace

void BGNPIC(int picture) {
  installPictureHooks();
  if (!ENTCHK(60, GRIP_STATE_DEVICE_NO_PICTURE)) return;
  GRIPSTATE& s = gripState();
  gripSetArgument(1);
  CHKIAR(picture, 1, GRIP_MAX_PICTURE);
  s.picture.pictureNumber = picture;

  if (s.viewport.dimension > 0) {
    PRMDAT(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_VIEWPORT_3D,
           std::span<const float>(widthsAndCentres(s.viewport.width, s.viewport.centre)));
  }
  if (s.window.dimension > 0) {
    PRMDAT(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_WINDOW_3D,
           std::span<const float>(widthsAndCentres(s.window.width, s.window.centre)));
  }

  s.control.clear(1, 6);
  const int segmentClass = pictureSlot().segmentClass;
  const bool retain = s.segments.retain == 1;
  if (segRecordingSlot()) {
    // The device keeps its pictures in the segment store: a record is opened
    // for the picture, or the picture cannot be drawn without a store.
    int number = picture;
    if (s.segments.storageKind == 1) {
      SEGOPS(1, number);
    } else if (s.segments.storageKind == 2 && segmentClass != 2) {
      LIBOPS(1, number);
    } else {
      ERRREP(kUndefinedFacility, picture);
    }
  } else if (segmentClass == 2) {
    s.control.datum(4) = retain ? 2 : 0;
  }
  DRVCAL(6, GRIP_CTL_PICTURE_FRAME);
  PRMNUM(GRIP_ITEM_PICTURE_BRACKET, picture);
  if (segmentClass == 2 && retain) {
    s.control.datum(1) = 0;
    DRVCAL(1, GRIP_CTL_STATUS);
    if (s.control.datum(1) != 0) ERRREP(s.control.datum(1), picture);
  }

  // Every attribute group goes to the device again before the first
  // primitive that uses it.
  s.picture.noPictureReported = 0;
  s.line.changed = 1;
  s.line.pendingMove = true;
  s.line.currentLineType = 1;
  s.transform.changed = 1;
  s.text.changed = 1;
  s.text.fontChanged = 1;
  s.text.proportionsChanged = 1;
  s.text.justificationChanged = 1;
  s.marker.changed = 1;
  s.marker.sizePending = true;
  s.picture.lineWidthWord = 10;

  const GripSlot& slot = pictureSlot();
  if ((slot.capabilityBits & 1) == 0 && slot.penTable[1] != 0) {
    PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_PEN, slot.penTable[1]);
  }
  s.colour.currentIndex = 1;
  s.line.currentPosition = {0, 0, 0};
  const GripMatrix& m = s.transform.current;
  s.line.lastTransformed = {m[12], m[13], m[14], m[15]};
}

void ENDPIC() {
  if (!ENTCHK(61, GRIP_STATE_PICTURE)) return;
  PICEND();
}

void PICEND() {
  GRIPSTATE& s = gripState();
  PRMNUM(GRIP_ITEM_PICTURE_BRACKET, 0);
  const int segmentClass = pictureSlot().segmentClass;
  if (segmentClass == 1 || (segmentClass >= 3 && s.segments.retain == 1) || segRecordingSlot()) {
    s.control.datum(1) = 0;
    DRVCAL(1, GRIP_CTL_PICTURE_END);
    int none = 0;
    if (s.segments.storageKind == 1) {
      SEGOPS(2, none);
    } else if (s.segments.storageKind == 2) {
      LIBOPS(2, none);
    }
  }
  s.picture.pictureNumber = 0;
  s.picture.noPictureReported = -1;
  s.picture.fixedIntegers = {0, 0, 0, 1};
  s.picture.fixedReal = 0.5F;
  s.segments.recordPosition = 0;
  s.control.clear(1, 6);
  DRVCAL(6, GRIP_CTL_PICTURE_FRAME);
}

}  // namespace kestra
