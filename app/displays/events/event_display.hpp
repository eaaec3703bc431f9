// The event display: an event drawn as a diagram of its subevents.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Draws the event EVENT (12 characters). STATUS 0 drawn; -1 the name is not
// an event, a subevent is not an event or the subevents cannot be had;
// otherwise the status of DISPOPEN (1).
void DISPLEVE(std::string_view EVENT, int& STATUS);

// Draws the diagram of EVENT centred at (X, Y) with scale S. STATUS 0
// drawn; -1 when the event does not exist or its parts cannot be read.
void EVDIAG(std::string_view EVENT, float X, float Y, float S, int& STATUS);

// Draws one box of scale S centred at (X, Y) holding NLINES (2 or 3) of
// LINES.
void EVDBOX(float S, float X, float Y, int NLINES, std::span<const std::string> LINES);

}  // namespace kestra
