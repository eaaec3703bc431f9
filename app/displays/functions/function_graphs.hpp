// Graphs of one coordinate of a model function: a curve over one argument,
// a surface or contour graph over two; the others keep their "from" values.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The Display Function dialog's callback: updates, fills, the accept
// ("Dis+Fun+Acc") and the replay from the kept state ("Plo+Fun+Acc").
// STATUS 0 done, 1 refused or failed.
void CBPLFU(std::string_view ACTION, int& STATUS);

// Coordinate COORD (number ICOORD) of the function FUNCTION of dimension
// DIM over argument ARG (number IARG) from its "from" value to TO, the other
// NARGS - 1 arguments at their FROM values. STATUS 0 drawn, -1 not drawn.
void DISPLFU1(std::string_view FUNCTION, int DIM, std::string_view COORD, int ICOORD, int NARGS,
              std::span<const double> FROM, std::string_view ARG, int IARG, double TO, int& STATUS);

// The same over the abscissa ARGX and the ordinate ARGY as a surface or a
// contour graph (TYPE2D "Surface" or "Contour"; contour levels CLOW to
// CHIGH by CSTEP). STATUS 0 drawn, -1 not drawn.
void DISPLFU2(std::string_view FUNCTION, int DIM, std::string_view COORD, int ICOORD, int NARGS,
              std::span<const double> FROM, std::string_view ARGX, int IARGX, double TOX,
              std::string_view ARGY, int IARGY, double TOY, std::string_view TYPE2D, double CLOW,
              double CHIGH, double CSTEP, int& STATUS);

}  // namespace kestra
