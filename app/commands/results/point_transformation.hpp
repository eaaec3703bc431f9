// Transformation of named coordinates of an event's variables between the
// physical space (X) and the standard normal space (U), for the Get menu.
//
// The working model of the event is built in the analysis work areas for the
// transformation alone; everything it takes there is given back before the
// routine returns.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// DIRECTION "XTOU" (X given, U computed) or "UTOX" (the reverse) for the
// coordinates NAMES (each a coordinate name such as "X-2", or the name of a
// one-dimensional variable) of the variables of event EVENT; n =
// NAMES.size(), X and U hold at least n values. STATUS 0; 1 with a message
// (severity 2) for an unknown event or variable, an event that is no single,
// union, intersection or conditioned event, a variable that is not part of
// the event or a coordinate out of range; otherwise the failing status of the
// set-up or the transformation (11: interrupted, "Terminated"). After a
// failure the line "<U or X> space calculation aborted." follows.
void RSXTOU(std::string_view DIRECTION, std::string_view EVENT, std::span<const std::string> NAMES,
            std::span<double> X, std::span<double> U, int& STATUS);

}  // namespace kestra
