// What the line mode adds when a typed word matches none of the words it may
// take: the nearest words by edit distance ("Did you mean NORMAL?") and, when
// the words are few, all of them; for a name looked up in named lists, which
// lists it was looked for in. A misspelt word then shows the user the word
// meant without a second "?".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The most alternatives the hint lists whole.
inline constexpr std::size_t HINT_WHOLE_LIST = 20;

// How far the text is from the alternative, ignoring case: the least number
// of single-letter insertions, deletions, changes and swaps of neighbours
// that turn the text into the alternative, or into an abbreviation of it (each
// hyphen-separated part of the text against the start of the alternative's
// part, as an abbreviation lets each part be shortened).
int TsHintDistance(std::string_view text, std::string_view alternative);

// The alternatives nearest to the text, at most three, in the alternatives'
// order: those at the least distance when it is within what a slip of the
// keys explains (none for a text of one character; for two characters one,
// and only against alternatives of one or two; one for up to five, two for
// up to nine, three beyond).
std::vector<std::string> TsNearestAlternatives(const std::vector<std::string>& alternatives,
                                               std::string_view text);

// Adds to the pending output, after the refusal's own text: "Did you mean
// A?" (or "A or B", "A, B or C") when some alternatives are near, and
// "Alternatives:" with every alternative when there are HINT_WHOLE_LIST or
// fewer (two blanks before each, lines broken at 79 characters), each line
// ended by a line break.
void TsAddNearestHint(const std::vector<std::string>& alternatives, std::string_view text);

// After "Ambiguous input: <text>": "It abbreviates A, B or C: give more of
// the word." with the alternatives the text abbreviates (nothing when fewer
// than two), so that the user sees which words it could be.
void TsAddAmbiguousHint(const std::vector<std::string>& alternatives, std::string_view text);

// The same for a name looked up in the values of defined lists (the Idents
// of a list item's List): first "<text> is not in the list: <label>" (or
// "lists:" with the labels joined by ", "; no line when none is found), so
// that the user sees which kind of object was looked for, then the nearest
// values and, when few, all of them. Lines longer than 79 characters are
// broken between entries.
void TsAddListNameHint(const TextList& lists, const std::vector<std::string>& values, std::string_view text);

}  // namespace kestra
