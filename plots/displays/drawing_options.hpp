// What a drawing needs before it opens: the device-initialisation options
// (DWWNOP) and the scale-adjustment mode of a GRAPH display (DWOGAD).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The device-initialisation options of device CODE, by its type (code mod
// 100), with FD the open plot file's unit or descriptor, LONG and SHORT the
// page sides in millimetres of the page-size code capped at 4, ENC the code
// div 100 (at least 2) and L, R, B, T the screen window:
//   9, 87:  FD, 0, 1
//   13:     FD
//   35:     FD, 1, ENC, 0, 0, LONG div 10, SHORT div 10, 1
//   72:     0, 0, L, R, B, T, 0, 1, 0, 15
//   80:     FD, 0, 1, page-size code
//   90:     FD, 0, plot colour, 0, 0, LONG, SHORT
//   93:     FD, 0, 0, 0, plot colour, LONG, SHORT, 0
// any other type none (the rows of the device table hold these lists,
// graphics/drivers/device_table.cpp). At most MAXOPT options (and the span's
// room) are written; N is the number written.
void DWWNOP(int CODE, int MAXOPT, std::span<int> OPTIONS, int& N);

// The device viewport VP (xlo, xup, ylo, yup in normalised device
// coordinates) of device CODE, which must be the current device and open in
// the graphics package: (0, 1, 0, 1) for the screen window (type 72); from
// the device's real data items d1..d4 otherwise: a := d1 (type 13: at most
// 1.3 d2), b := d2; on a paper device the page's short side h (metres, of
// the page-size code) with margins (c, d) = (1, 0) for type 13, (0.86, 0)
// for type 93, (0.94, 0.03) for the others (the device table's page
// layouts) gives ((a/2 - w) h/d4, (a/2 + w)
// h/d4, d h/d4, c h/d4), w = (c - d)/2; any other device (a - 1, a, b - 1, b).
void DWWDVP(int CODE, std::span<float, 4> VP);

// Get (G or g): CADJ := "Adjust" for mode 1 of the selected GRAPH display,
// else "Fixed". Put (P or p): CADJ beginning with A or a gives mode 1, F or f
// mode 0; another CADJ is reported ("DWOGAD called with illegal CADJ:",
// severity 5). Another option: "DWOGAD called with unimplemented option:",
// severity 5. Refused (reported) when no GRAPH display is selected.
void DWOGAD(std::string_view OPTION, std::string& CADJ);

}  // namespace kestra
