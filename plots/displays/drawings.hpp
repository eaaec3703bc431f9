// A drawing on the current device: opened (DWBDRW), one display drawn at a
// time between DWBDIS and DWEDIS, and closed with the label band at the top
// of the page (DWEDRW): frame, logo, program name and version, date and
// time, company name and a separator line.
#pragma once

#include <string_view>

namespace kestra {

// Opens a drawing on the current device: its plot file opened, the device
// initialised on first use (with the options of DWWNOP) or selected and
// cleared, the colour switch, the device viewport, and the height left to
// the displays below the label band (FRACH). STATUS 0; -2 when refused (the
// library not initialised, a drawing already open), when the plot file
// cannot be opened, when the device has no driver in this program or when
// the label's characters leave no room below the band; the drawing is then
// not open.
void DWBDRW(int& STATUS);

// Begins drawing a display: it is selected, gets its part of the device
// viewport, a picture begun, the tracker reset, the foreground colour and its
// character size. STATUS 0; 3 when no drawing is open or a display is being
// drawn; 2 no display of that name; 4 bad type word (each reported).
void DWBDIS(std::string_view TYPE, std::string_view NAME, int& STATUS);

// Ends drawing the display (2D and 3D get their axis cross): the centre and
// frame of what was drawn are kept for the next picture, the view saved, the
// picture ended. The display stays selected. STATUS 0; 1 when no display is
// being drawn (reported).
void DWEDIS(int& STATUS);

// Draws the label band on the reserved display and closes the drawing; the
// selection is kept. STATUS 0; -2 while a display is being drawn, -1 when no
// drawing is open (both reported, nothing done). The drawing is closed even
// when the label cannot be drawn.
void DWEDRW(int& STATUS);

}  // namespace kestra
