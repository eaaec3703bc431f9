// What drivers ask of the package while they open: the device options set
// for the device being opened (NITOPT, DEVOPT), and the texts of plot-file
// headers (creator, date, time).
#pragma once

#include <span>
#include <string>

namespace kestra {

// Copies integer options 1..min(n, 20) and real options 1..min(m, 20) into
// the first elements of the arrays, and for text options i = 1..min(k, 10)
// the length into lengths(i) and the text into the first characters of
// texts(i); the rest of each element stays as it was. A text longer than its
// element is copied whole (the element grows), never cut: callers blank
// their fields before the call and take a length of 0 as no text given.
// Nothing is written past the end of any array (counts are cut to the
// arrays' sizes); counts of 0 or less copy nothing.
void DRVOPT(std::span<int> integers, int n, std::span<float> reals, int m, std::span<int> lengths,
            std::span<std::string> texts, int k);

// The header texts of plot files: code 1 "KORVA(GRIP-F)" (13), 3 the local
// date (15), 4 the local time hh:mm:ss (8), 5 both (24), any other code "?"
// (1). TEXT's size is its field's capacity: at most that many characters
// are written into its first characters, the rest stays as it was. LENGTH:
// the number of characters written.
void SYSTXT(int code, std::string& text, int& length);

}  // namespace kestra
