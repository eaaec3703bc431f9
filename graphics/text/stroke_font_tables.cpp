// The generated stroke-font tables behind the accessors of
// stroke_font_tables.hpp.
#include "graphics/text/stroke_font_tables.hpp"

#include <array>

namespace kestra::strokefont {
namespace {

#include "graphics/text/fonts/font0_tables.inc"
#include "graphics/text/fonts/font17_tables.inc"

// Group, highest code, number of glyphs and glyph base of fonts 1..7; the
// stroke bases follow from the generated data.
constexpr std::array<std::array<int, 4>, 8> kFontTable = {{{0, 0, 0, 0},
                                                           {1, 255, 192, 1},
                                                           {2, 255, 192, 193},
                                                           {3, 255, 192, 385},
                                                           {4, 255, 192, 577},
                                                           {0, 127, 96, 769},
                                                           {0, 241, 162, 865},
                                                           {0, 127, 96, 1027}}};

}  // namespace

// Row columns are group, highest code, glyph count and glyph base, so the stroke base is slotted
// in fourth to match FontEntry. A font outside 0..7, a negative one included, makes at() throw
// std::out_of_range before kFontStrokeBase is indexed without a check. Glyph bases run on from
// font to font: font 6 starts at 865 with 162 glyphs, so font 7 starts at 1027.
FontEntry fontEntry(int font) {
  const auto& row = kFontTable.at(static_cast<std::size_t>(font));
  return {row[0], row[1], row[2], kFontStrokeBase[font], row[3]};
}

// The accessors hand out views of the tables, not copies.
std::span<const std::int32_t> font0Index() { return kFont0Index; }
std::span<const std::int32_t> font0Variants() { return kFont0Variants; }
std::span<const std::uint32_t> font0Words() { return kFont0Words; }
int font0ByteCount() { return kFont0ByteCount; }

// Fonts 1..7 share these tables; a caller reaches its own part through the glyph base and must
// subtract 1 from the 1-based entry.
std::span<const std::int16_t> glyphStart() { return kGlyphStart; }
std::span<const std::int16_t> glyphWidth() { return kGlyphWidth; }
std::span<const std::int16_t> variantStart() { return kVariantStart; }
std::span<const std::int16_t> variantWidth() { return kVariantWidth; }
std::span<const std::int16_t> strokeWords() { return kStrokeWords; }

}  // namespace kestra::strokefont
