// The base of the plot-file drivers (PostScript, HP-GL pen plotters, HP-GL/2,
// CGM): it takes the driver call apart once (an item, a control request, the
// close) and calls the typed operation it asks for; each format implements
// the operations it draws and leaves the others doing nothing.
#pragma once

#include <array>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"

namespace kestra {

// A failure of a plot file's writing (a full disk, a closed descriptor):
// nothing more is written, and the package is told once, by the first of the
// item after it (whose status it answers), the next status request and the
// close, so that a cut file is never taken for written.
struct GripWriteFailure {
  int status = 0;  // the item status that tells it (-1: a write that did not reach the file); 0 none
  bool told = false;

  bool failed() const { return status != 0; }
  // The first failure is the one told.
  void fail(int itemStatus = -1) {
    if (status == 0) status = itemStatus;
  }
  // The item's status while the failure is untold; with EVERYITEM, of every
  // item from the failure on.
  void tellItem(GripItemArea& item, bool everyItem = false);
  // Data 1 of the status request := CODE while the failure is untold.
  void tellStatus(GripControlArea& c, int code);
  // Error CODE with the failure's status reported while it is untold.
  void tellClose(int code);
};

class GripVectorDriver {
 public:
  virtual ~GripVectorDriver() = default;

  // The driver call: GRIP_OUTPUT the item in GRIPITEM (the presence probe,
  // item word 0, is left as it is), GRIP_CONTROL the request in GRIPCTL,
  // GRIP_CLOSE the close; GRIP_OPEN needs no work.
  void call(int operation);

  // Takes back the page begun last, when it is not the file's first: the
  // file goes on as if that page had never been begun. For a display
  // refused after its page was begun. A format that cannot take a page back
  // leaves the file as it is and answers false.
  virtual bool discardPage() { return false; }

 protected:
  // The item being taken: its data words (0..119) for the formats that check
  // an item's length before reading it.
  const GripItemArea& item() const { return *item_; }
  int itemDataWords() const;

  // Whether the device reads an item's value with the sign the package gave
  // it (the value field is otherwise read as unsigned bits 8-31).
  virtual bool signedValues() const { return false; }

  // Attributes (reals of the item).
  virtual void justification(float /*horizontal*/) {}
  virtual void markerSize(float /*size*/) {}
  virtual void textFactors(float /*width*/, float /*height*/) {}
  // The viewport and the window: width and centre along x, then along y.
  virtual void viewport(const std::array<double, 4>& /*limits*/) {}
  virtual void window(const std::array<double, 4>& /*limits*/) {}

  // A point of class CLS: below GRIP_POINT_DRAW a move (also an arc's
  // centre), GRIP_POINT_DRAW a line to it, GRIP_POINT_BASE_END and
  // GRIP_POINT_UP_END the ends of a text's base and up vectors.
  virtual void point(int /*cls*/, float /*x*/, float /*y*/) {}
  // COUNT characters packed in the item's data words.
  virtual void text(int /*count*/) {}

  // Settings.
  virtual void marker(int /*number*/) {}
  virtual void lineType(int /*type*/) {}
  virtual void lineWidth(int /*width*/) {}
  // A clear (below 255) or the release (255): a new page.
  virtual void page(int /*value*/) {}
  // An arc from the last point (either way round).
  virtual void arc(int /*value*/) {}
  // A polygon's begin (its interior, above 0) or its end (0).
  virtual void polygon(int /*value*/) {}
  virtual void characterSet(int /*set*/) {}
  virtual void font(int /*font*/) {}
  // A picture's begin (its number) or end (0).
  virtual void picture(int /*number*/) {}

  // Colours, patterns and raster rows; the item's words say the rest.
  virtual void colour(int /*index*/) {}
  virtual void colourDefinitions() {}
  virtual void userPattern() {}
  virtual void rasterBegin() {}
  virtual void rasterEnd() {}
  virtual void pixelRow() {}

  // Fills and the widths and dashes of their lines.
  virtual void fillMethod(int /*value*/) {}
  virtual void fillLineWidth(int /*value*/) {}
  virtual void dashScale(int /*value*/) {}

  // After every item: the item status of a failure not yet told.
  virtual void afterItem(GripItemArea& /*item*/) {}

  // Control requests.
  virtual void open(GripControlArea& /*c*/) {}
  virtual void deviceData(GripControlArea& /*c*/) {}
  virtual void status(GripControlArea& /*c*/) {}
  virtual void locate(GripControlArea& /*c*/) {}
  virtual void update() {}
  virtual void located(GripControlArea& /*c*/) {}
  virtual void passThrough(GripControlArea& /*c*/) {}

  virtual void close() {}

 private:
  void takeItem(GripItemArea& item);
  void attribute(int cls);
  void setting(int cls, int value);
  void colourItem(int cls);
  void fill(int cls, int value);
  void control(GripControlArea& c);

  const GripItemArea* item_ = nullptr;
};

// The discardPage of the plot-file driver that serves device CODE (the
// type code mod 100); false for a device served by no such driver.
bool gripDiscardPage(int code);

}  // namespace kestra
