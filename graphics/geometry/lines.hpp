// Lines and markers, drawn pen-plotter fashion from a current position.
//
// A line call moves the pen to a new point, up (pen 0, a move) or down (pen
// 1..255, a draw in that line type). The point is transformed to window
// coordinates, the segment clipped at the window when clipping is on, and
// move, line-type and draw items go to the device. Moves are only
// remembered (the pending-move flag) and sent before the next visible draw
// or marker, so a polyline costs one move and a run of invisible segments
// costs nothing. The same line code draws polygon boundaries and the strokes
// of software text.
#pragma once

namespace kestra {

// Routine 106, picture open: to (x, y) at the current z; IPEN 0..255
// (argument 3). Routine 104: to (x, y, z), IPEN argument 4. Routine 107: by
// (dx, dy, 0) from the current position, IPEN argument 3. A call refused for
// want of a picture has still moved the current position.
void LINE(float x, float y, int ipen);
void LINE3(float x, float y, float z, int ipen);
void LINER(float dx, float dy, int ipen);
// Routine 22, any state: FLAG 1 switches clipping at the window on, 0 off
// (argument 1).
void CLICTL(int flag);
// Routine 146, picture open: marker N 0..255 (argument 1) at the current
// position.
void MARKER(int n);
// Routine 199, picture open: the pen width of the lines drawn next (text
// strokes too), as the drivers' width code W 0..255 (argument 1): 128 the
// device's nominal width, less thinner, more up to eight times as wide (on
// PostScript 1.5 to 12 device units of 1/300 inch). Each picture starts at
// the nominal width.
void LWIDTH(int w);
// Routine 198, any state: the marker size for the following markers; a
// negative size is error 11, severity 2, value -1, and changes nothing.
void MSIZE(float s);

// The common part of the line entries: the work point (x, y, z) and the pen
// flag are in the line group; RELATIVE 0 takes the point as absolute, 1 as a
// step from the current position.
void LINCOM(int routine, int relative);
// The line code proper: transforms the work point, clips, and sends the
// items, by the pen flag and relative code of the line group (relative code
// 0 absolute, 1 a step, 2 and 3 the two draw variants of the text code).
void LINDRW();
// Clips the segment of the line group from the last transformed point to the
// work point at the window and sets the clip result.
void CLPSEG();
// Updates the current position from the work point (absolute for relative
// code 0 or below, a step otherwise; in the plane the z is the current one,
// or 0 for a step) and draws with LINDRW. Used by the text code.
void MOVPOS();
// LINDRW for the step (dx, dy) in the work point, with z and w set to 0 and
// the current position left alone. Used for the strokes of software text.
void MOVREL();

}  // namespace kestra
