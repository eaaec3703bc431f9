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

}  // namespace kestra
