// The settings reader of the drawing library (DWRSET): the program settings
// that concern drawing, read from the settings store before every picture
// into PICTORSTATE and the graph data of every GRAPH display.
#pragma once

namespace kestra {

// Reads the settings: the device ("DISP DEVICE " when "DISP DESTINA" is 1,
// else "PLOT DEVICE "), the screen window, the eye point (when not at the
// origin), the character and font settings, the page size, the colour
// switches, the plot-file prefix and name (whole), the company name, the
// font of every display, and the grid, curve line and marker types, marker
// switch and size, fill modes, axes, pie options and the four user titles of
// every GRAPH display. A refused device ("WARNING: Display device setting is
// in error") or window placement ("WARNING: Workstation-Window setting is in
// error"), each of severity 1, sets STATUS to 1; otherwise STATUS stays as it
// was. No state check.
void DWRSET(int& STATUS);

}  // namespace kestra
