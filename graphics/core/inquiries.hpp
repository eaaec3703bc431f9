// The inquiries: the package's current settings read back, and the device
// data asked of the current driver. Answers are written into the caller's
// arrays, at most as many as asked and as the arrays hold.
#pragma once

#include <array>
#include <span>

namespace kestra {

// Routine 300, state 1: device data from the current driver, n integers
// (0..80, argument 2) and m reals (0..40, argument 4); see DEVDAT
// (graphics/core/driver_call.hpp).
void DATDEV(std::span<int> integers, int n, std::span<float> reals, int m);

// Routine 320, any state: the current position in user coordinates while a
// picture is open, else (0, 0, 0).
void DATUSR(float& x, float& y, float& z);

// Routine 313, any state: up to 4 integers (software-character switch, the
// escape character as a 4-character text, text precision, font) and up to
// 10 reals (character width and height, the two proportions, the three
// direction words, text angle, horizontal and vertical justification). n
// and m 0..10000 (arguments 2 and 4); the rest of the arrays stays as it was.
void DATCHR(std::span<int> integers, int n, std::span<float> reals, int m);

// Routine 310, any state: up to 5 integers (the four fixed attribute words
// and the colour index) and up to 2 reals (the fixed real attribute and the
// line width / 10). n and m 0..10000 (arguments 2 and 4).
void DATATR(std::span<int> integers, int n, std::span<float> reals, int m);

// Routine 318, any state: the marker size.
void DATMAR(float& size);

// Routine 311, any state: the two circle-approximation words, 1 and 0.
void DATCIR(int& a, int& b);

// Routine 306, any state: x lower, x upper, y lower, y upper, z lower,
// z upper of the window.
void DATWIN(std::array<float, 6>& limits);

// The integer word of a 4-character text: the first character in the lowest
// byte, so that the word's bytes in memory read as the text.
int gripTextWord(char c0, char c1, char c2, char c3);

}  // namespace kestra
