// The frame of every graph of the application: the one graph display (type
// "GRAPH", named by the setting "DISPLAY GRAPHNAM") opened for a new drawing
// and closed after it. A graph routine reads its data first, then opens,
// sets its titles and curves, draws the graph and closes; a routine that
// finds nothing to draw does not open the display at all.
#pragma once

namespace kestra {

// Opens the graph display for a new drawing: forgets every curve and the
// value store, puts the display back to its initial state, reads the
// drawing settings, begins the drawing and the display and sets the graph
// layout to "Adjust". STATUS 0 open; 1 when the display, the settings or
// the drawing could not be begun (the drawing library said why); a drawing
// begun before the display was refused is ended again, so that a later
// opening can succeed.
void DISPOPEN(int& STATUS);

// Ends the display and the drawing; their failures are the drawing
// library's to report.
void DISPCLOS();

// The graph display open for one graph: opened (DISPOPEN) when the scope
// begins; the graph routine closes it (DISPCLOS) by drawAndClose or close on
// each of its ways out once it was opened, so that the close's own failure,
// the drawing library's fatal stop (a plot file that cannot be written),
// passes on from that call to the display command, which catches it. A
// display that could not be opened needs no close. The scope's end closes
// nothing on an exception's way out: the fatal stop has shut the package
// down, and the command's handler gives the drawing up as a whole (a close
// then would stop again while the first stop is on its way out). A display
// still open at the scope's end on any other way out is closed there
// quietly, a failure of that close dropped, as no destructor throws.
class DisplayScope {
 public:
  // Opens the display; STATUS as DISPOPEN gives it.
  explicit DisplayScope(int& STATUS);
  ~DisplayScope();
  DisplayScope(const DisplayScope&) = delete;
  DisplayScope& operator=(const DisplayScope&) = delete;

  // Draws the defined graph and closes the display: 0 drawn, -1 when the
  // graph could not be drawn (the drawing library said why). A plot file
  // opened for this display then holds only its frame: it is removed; in a
  // file of earlier pictures, the display's page is taken back.
  int drawAndClose();
  // Closes the display now (nothing when it is not open); the drawing
  // library's fatal stop passes on.
  void close();

 private:
  bool open_ = false;
  int exceptionsAtOpen_ = 0;
  bool fileOpened_ = false;  // the display opened the plot file
};

}  // namespace kestra
