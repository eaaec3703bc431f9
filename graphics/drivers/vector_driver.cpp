// The plot-file drivers' common decoding of the driver call into typed
// operations (vector_driver.hpp).
#include "graphics/drivers/vector_driver.hpp"

#include <algorithm>

#include "graphics/core/device_table.hpp"
#include "graphics/core/devices.hpp"
#include "graphics/core/grip_errors.hpp"

namespace kestra {

// Turns one driver call into one typed virtual operation for the plot-file formats, and reports a
// failed write. call() separates output, control and close; takeItem decodes the item's head word
// and passes it by type to the attribute, setting, colour and fill switches, and afterItem then
// lets a format put a failure's status into the item. Types and classes without a case are
// ignored. The three tell methods share the flag told: the first to report silences the others,
// except that tellItem with everyItem goes on answering.
void GripWriteFailure::tellItem(GripItemArea& item, bool everyItem) {
  if (!failed() || (told && !everyItem)) return;
  item.status = status;
  told = true;
}

// Without an untold failure datum 1 is left alone, so an answer already stored there stands.
void GripWriteFailure::tellStatus(GripControlArea& c, int code) {
  if (!failed() || told) return;
  c.datum(1) = code;
  told = true;
}

// The last chance to report: a failure that no item or status request has told still raises an
// error here.
void GripWriteFailure::tellClose(int code) {
  if (!failed() || told) return;
  told = true;
  ERRREP(code, status);
}

bool gripDiscardPage(int code) {
  const GripDeviceRow* row = gripDeviceRow(gripDeviceNumber(code % 100));
  // The device is found by the last two digits of its code, so 312 means 12. A missing row or one
  // without a plot-file driver ends in false before anything is called through it.
  return row != nullptr && row->vectorDriver != nullptr && row->vectorDriver().discardPage();
}

void GripVectorDriver::call(int operation) {
  GRIPSTATE& g = gripState();
  switch (operation) {
    case GRIP_OUTPUT:
      // Returning before takeItem and afterItem keeps the probe from setting item_ or receiving a
      // status.
      if (g.item.words[0] == 0) return;
      takeItem(g.item);
      afterItem(g.item);
      return;
    case GRIP_CONTROL:
      control(g.control);
      return;
    case GRIP_CLOSE:
      close();
      return;
    default:
      return;
  }
}

// length counts the head word too: a length of 5 gives 4 data words, and a length of 0 gives 0,
// not -1.
int GripVectorDriver::itemDataWords() const { return std::clamp(item_->length - 1, 0, GRIP_ITEM_DATA_WORDS); }

void GripVectorDriver::takeItem(GripItemArea& item) {
  // Set before the dispatch, because the handlers below and the formats read the item's words
  // through it.
  item_ = &item;
  const GripItemFields f = gripDecodeItem(item.words[0]);
  // The value field has 24 bits, so all ones read as 16777215 unsigned and as -1 signed.
  const int value = signedValues() ? f.signedValue : f.value;
  switch (f.type) {
    case GRIP_ITEM_ATTRIBUTES:
      attribute(f.cls);
      return;
    case GRIP_ITEM_POINT:
      point(f.cls, item.dataReal(1), item.dataReal(2));
      return;
    case GRIP_ITEM_TEXT:
      if (f.cls == GRIP_TEXT_CHARACTERS) text(value);
      return;
    case GRIP_ITEM_SETTING:
      setting(f.cls, value);
      return;
    case GRIP_ITEM_PICTURE_BRACKET:
      // A number item: the picture number (0 at the picture's end) fills
      // bits 4-31, so a picture number of 16 has a class field of 0.
      picture(f.number);
      return;
    case GRIP_ITEM_COLOUR:
      colourItem(f.cls);
      return;
    case GRIP_ITEM_FILL:
      fill(f.cls, value);
      return;
    default:
      return;
  }
}

void GripVectorDriver::attribute(int cls) {
  const GripItemArea& item = *item_;
  // Read for every class but passed on only as a viewport or window. The length is not compared
  // here; a format that needs that calls itemDataWords.
  const std::array<double, 4> limits = {item.dataReal(1), item.dataReal(2), item.dataReal(3),
                                        item.dataReal(4)};
  switch (cls) {
    case GRIP_ATTR_JUSTIFICATION:
      return justification(item.dataReal(1));
    case GRIP_ATTR_MARKER_SIZE:
      return markerSize(item.dataReal(1));
    case GRIP_ATTR_TEXT_FACTORS:
      return textFactors(item.dataReal(1), item.dataReal(2));
    // The 3D classes share the flat operation and pass on their first four reals alone.
    case GRIP_ATTR_VIEWPORT:
    case GRIP_ATTR_VIEWPORT_3D:
      return viewport(limits);
    case GRIP_ATTR_WINDOW:
    case GRIP_ATTR_WINDOW_3D:
      return window(limits);
    default:
      return;
  }
}

void GripVectorDriver::setting(int cls, int value) {
  switch (cls) {
    case GRIP_SET_MARKER:
      return marker(value);
    case GRIP_SET_LINE_TYPE:
      return lineType(value);
    case GRIP_SET_LINE_WIDTH:
      return lineWidth(value);
    case GRIP_SET_CLEAR:
      return page(value);
    case GRIP_SET_ARC:
    case GRIP_SET_ARC_OTHER_WAY:
      return arc(value);
    case GRIP_SET_POLYGON:
      return polygon(value);
    case GRIP_SET_CHARACTER_SET:
      return characterSet(value);
    case GRIP_SET_FONT:
      return font(value);
    default:
      return;
  }
}

void GripVectorDriver::colourItem(int cls) {
  switch (cls) {
    case GRIP_COLOUR_SELECT:
      // words counts from 0, so words[1] is the first data word after the head.
      return colour(item_->words[1]);
    case GRIP_COLOUR_DEFINE:
      return colourDefinitions();
    case GRIP_COLOUR_PATTERN:
      return userPattern();
    case GRIP_COLOUR_RASTER_BEGIN:
      return rasterBegin();
    case GRIP_COLOUR_RASTER_END:
      return rasterEnd();
    case GRIP_COLOUR_PIXEL_ROW:
      return pixelRow();
    default:
      return;
  }
}

void GripVectorDriver::fill(int cls, int value) {
  switch (cls) {
    case GRIP_FILL_METHOD:
      return fillMethod(value);
    case GRIP_FILL_LINE_WIDTH:
      return fillLineWidth(value);
    case GRIP_FILL_DASH_SCALE:
      return dashScale(value);
    default:
      return;
  }
}

void GripVectorDriver::control(GripControlArea& c) {
  // A request without a case leaves the control area as it came.
  switch (gripControlCode(c.controlWord)) {
    case GRIP_CTL_OPEN_PARAMETERS:
      return open(c);
    case GRIP_CTL_DEVICE_DATA:
      return deviceData(c);
    case GRIP_CTL_STATUS:
      return status(c);
    case GRIP_CTL_LOCATE:
      return locate(c);
    case GRIP_CTL_UPDATE:
      return update();
    case GRIP_CTL_LOCATED:
      return located(c);
    case GRIP_CTL_PASS_THROUGH:
      return passThrough(c);
    default:
      return;
  }
}

}  // namespace kestra
