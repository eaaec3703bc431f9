// The built-in stroke fonts' tables (generated from the Hershey fonts by
// fonts/gen_fonts.py; see that script for which Hershey set each font is).
//
// Font 0: glyph index for the codes 32..223 (byte position, or -j for
// national variant position j), the variant table (11 variants x 12
// positions), and the stroke bytes two to a word (byte 2k in bits 8-15, byte
// 2k+1 in bits 0-7 of word k).
// Fonts 1..7: per font the alphabet group, highest code, stroke base and
// glyph base; glyph start and width tables (index glyph base + glyph - 1,
// 1-based, -j for a variant position); variant start and width tables
// (entry 132 group + 12 variant + j, 1-based); the shared stroke words.
#pragma once

#include <cstdint>
#include <span>

namespace kestra::strokefont {

struct FontEntry {
  int group;
  int highestCode;
  int glyphs;
  int strokeBase;
  int glyphBase;
};

// Index 0 belongs to font 0, which does not use this table.
FontEntry fontEntry(int font);

std::span<const std::int32_t> font0Index();
std::span<const std::int32_t> font0Variants();
std::span<const std::uint32_t> font0Words();
int font0ByteCount();

std::span<const std::int16_t> glyphStart();
std::span<const std::int16_t> glyphWidth();
std::span<const std::int16_t> variantStart();
std::span<const std::int16_t> variantWidth();
std::span<const std::int16_t> strokeWords();

inline constexpr int kNationalVariantPositions = 12;
inline constexpr int kFont0VariantCount = 11;

}  // namespace kestra::strokefont
