// The CGM element layer: element framing and parameter encodings of the
// binary, character and clear-text encodings, and the byte buffer.
#include "graphics/drivers/cgm_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "graphics/core/device_services.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// State shared by the functions below: the encoding picks their branch, and a recorded failure
// stops further output. It must be set by cgmWriterStart before any element is written.
CgmWriter g_cgmWriter;

// The clear-text names of the elements the driver writes.
struct CgmElementName {
  int cls;
  int id;
  std::string_view name;
};
constexpr CgmElementName kCgmElementNames[] = {
    {0, 1, "Beg_MF"},        {0, 2, "End_MF"},       {0, 3, "BegPic"},         {0, 4, "BegPicBody"},
    {0, 5, "EndPic"},        {1, 1, "MF_Version"},   {1, 2, "MF_Desc"},        {1, 3, "VDC_Type"},
    {1, 4, "INTEGER_Prec"},  {1, 5, "REAL_Prec"},    {1, 6, "INDEX_Prec"},     {1, 7, "ColrPrec"},
    {1, 8, "ColrIndexPrec"}, {1, 9, "MaxColrIndex"}, {1, 10, "ColrValueExt"},  {1, 11, "MF_ElemList"},
    {1, 14, "CharSetList"},  {2, 1, "ScaleMode"},    {2, 4, "MarkerSizeMode"}, {2, 6, "VDC_Ext"},
    {2, 7, "BackColr"},      {3, 2, "VDC_RealPrec"}, {4, 1, "Line"},           {4, 3, "Marker"},
    {4, 4, "Text"},          {4, 7, "Polygon"},      {4, 9, "CellArray"},      {4, 12, "Circle"},
    {4, 15, "ArcCtr"},       {5, 2, "LineType"},     {5, 3, "LineWidth"},      {5, 4, "LineColr"},
    {5, 6, "MarkerType"},    {5, 7, "MarkerSize"},   {5, 8, "MarkerColr"},     {5, 10, "TextFontIndex"},
    {5, 11, "TextPrec"},     {5, 12, "CharExpan"},   {5, 13, "CharSpace"},     {5, 14, "TextColr"},
    {5, 15, "CharHeight"},   {5, 16, "CharOri"},     {5, 19, "CharSetIndex"},  {5, 22, "IntStyle"},
    {5, 23, "FillColr"},     {5, 24, "HatchIndex"},  {5, 25, "PatIndex"},      {5, 32, "PatTable"},
    {5, 33, "PatSize"},      {5, 34, "ColrTable"},
};

// Scans the table for the pair of class and id. A pair that is not listed gives an empty view, and
// CGBELM then writes a line holding just one blank.
std::string_view cgmElementName(int cls, int id) {
  for (const CgmElementName& e : kCgmElementNames) {
    if (e.cls == cls && e.id == id) return e.name;
  }
  return {};
}

bool cgmBytes() { return g_cgmWriter.encoding != CGM_CLEAR_TEXT; }

void cgmAppend(int byte) { g_cgmWriter.buffer.push_back(byte & 255); }

// Takes the low 16 bits, high byte first, so a negative value comes out in two's complement: -2
// gives FF FE.
void cgmAppend16(int value) {
  cgmAppend(value >> 8);
  cgmAppend(value);
}

// The 5-bit groups of MAGNITUDE, written most significant first with the
// flags of the character encoding's basic format.
std::vector<int> cgmGroups(std::uint64_t magnitude, bool negative) {
  std::vector<int> groups;  // least significant first
  // The test stands at the end so that zero still yields one group, and groups.back() below has an
  // element to read.
  do {
    groups.push_back(static_cast<int>(magnitude & 31U));
    magnitude >>= 5U;
  } while (magnitude != 0);
  // The first byte carries only 4 bits besides the sign.
  if (groups.back() >= 16) groups.push_back(0);
  std::vector<int> bytes;
  for (std::size_t k = groups.size(); k-- > 0;) {
    int byte = 0x40 + groups[k];
    if (k + 1 == groups.size() && negative) byte += 0x10;
    if (k != 0) byte += 0x20;
    bytes.push_back(byte);
  }
  return bytes;
}

std::string cgmIndent(std::string_view text) { return "    " + std::string(text); }

// The width is a minimum: a longer number widens the field and is not cut. The 32 characters hold
// any 64-bit value at the widths used here.
std::string cgmRightAligned(long long value, int width) {
  char field[32];
  std::snprintf(field, sizeof field, "%*lld", width, value);
  return field;
}

void cgmHandOut(std::span<const int> bytes) {
  CgmWriter& w = g_cgmWriter;
  if (bytes.empty() || w.failure.failed()) return;
  const int written = GripWriteChars(w.channel, bytes);
  // A short count is treated like an outright error, because the bytes after a gap would no longer
  // line up with the element headers.
  if (written != static_cast<int>(bytes.size())) {
    w.failure.fail();
  }
}

}  // namespace

CgmWriter& cgmWriter() { return g_cgmWriter; }

void cgmWriterStart(int encoding, int channel) {
  CgmWriter& w = g_cgmWriter;
  // The assignment drops whatever the buffer still held, so a previous metafile must be flushed
  // first. It also sets handedOut to zero, from which CGEELM takes the parity of file positions.
  w = CgmWriter{};
  w.encoding = encoding;
  w.channel = channel;
  w.buffer.reserve(320);
}

void cgmFlush() {
  CgmWriter& w = g_cgmWriter;
  if (!cgmBytes() || w.buffer.empty()) return;
  cgmHandOut(w.buffer);
  // Counted and cleared even when the write failed: the parity in CGEELM stays consistent and the
  // buffer does not grow after a failure.
  w.handedOut += w.fill();
  w.buffer.clear();
}

void cgmFlushOverThreshold() {
  if (g_cgmWriter.fill() > g_cgmWriter.threshold) cgmFlush();
}

void cgmWriteLine(std::string_view line) {
  CgmWriter& w = g_cgmWriter;
  if (w.failure.failed()) return;
  if (platform::unitWriteLine(w.channel, line) != platform::IOS_OK) {
    w.failure.fail();
  }
}

void cgmWriteByte(int byte) { cgmAppend(byte); }

// Begins an element; CGEELM ends it. Class 1, id 12 is a bracket instead: the first call opens the
// defaults, the elements in between are written as usual, and the second call closes them, with
// defaultsOpen telling the two apart. CGEELM belongs after the second call.
void CGBELM(int cls, int id) {
  CgmWriter& w = g_cgmWriter;
  const bool defaults = cls == 1 && id == 12;
  switch (w.encoding) {
    case CGM_BINARY:
      if (defaults) {
        if (!w.defaultsOpen) {
          // Emptying the buffer puts this header at position 0, and its parameters at 4. Both are
          // saved because each element inside the bracket overwrites the current positions.
          cgmFlush();
          w.headerClosed = false;
          w.headerPosition = 0;
          cgmAppend16(cls * 4096 + id * 32);
          cgmAppend16(0);
          w.parameterStart = 4;
          w.savedHeaderPosition = 0;
          w.savedParameterStart = 4;
          w.defaultsOpen = true;
        } else {
          // Reopens the outer header, so that the next CGEELM counts all bytes since position 4 as
          // its length. This holds only while the buffer has not been flushed since the first
          // call.
          w.headerClosed = false;
          w.headerPosition = w.savedHeaderPosition;
          w.parameterStart = w.savedParameterStart;
          w.defaultsOpen = false;
        }
        return;
      }
      w.headerClosed = false;
      // Must come before the header position is taken, since a flush empties the buffer and would
      // leave the position pointing at nothing.
      cgmFlushOverThreshold();
      w.headerPosition = w.fill();
      // The class stands in the top 4 bits, the id in the next 7, and the low 5 stay zero for the
      // length: class 4, id 1 gives 40 20. The second word is reserved for a long length.
      cgmAppend16(cls * 4096 + id * 32);
      cgmAppend16(0);
      w.parameterStart = w.fill();
      return;
    case CGM_CHARACTER:
      cgmFlushOverThreshold();
      // The defaults take two codes, 2B to open and 2C to close, so later ids of class 1 are
      // shifted by one: id 11 gives 2A, id 13 gives 2D.
      if (cls == 1 && id == 12) {
        cgmAppend(0x31);
        cgmAppend(w.defaultsOpen ? 0x2C : 0x2B);
        w.defaultsOpen = !w.defaultsOpen;
      } else if (cls == 1 && id > 12) {
        cgmAppend(0x31);
        cgmAppend(id + 32);
      } else if (cls == 4) {
        // Ids 1 to 11 are a single byte, 20 to 2A. From 12 on a lead byte 34 is needed, and the
        // second byte starts again at 20.
        if (id <= 11) {
          cgmAppend(id + 31);
        } else {
          cgmAppend(0x34);
          cgmAppend(id + 20);
        }
      } else if (cls == 5) {
        // The second byte runs in four stretches: ids 1 to 8 give 20 to 27, 9 to 20 give 30 to 3B,
        // 21 to 33 give 20 to 2C after the lead byte 36, and 34 gives 30.
        if (id <= 8) {
          cgmAppend(0x35);
          cgmAppend(id + 31);
        } else if (id <= 20) {
          cgmAppend(0x35);
          cgmAppend(id + 39);
        } else if (id <= 33) {
          cgmAppend(0x36);
          cgmAppend(id + 11);
        } else {
          cgmAppend(0x36);
          cgmAppend(id + 14);
        }
      } else if (cls == 6) {
        cgmAppend(0x37);
        cgmAppend(id + 31);
      } else if (cls == 7) {
        cgmAppend(0x37);
        cgmAppend(id + 32);
      } else {
        cgmAppend(0x30 + cls);
        cgmAppend(id + 31);
      }
      return;
    default:
      if (defaults) {
        // The opening line carries its own semicolon, the closing one gets it from CGEELM.
        cgmWriteLine(w.defaultsOpen ? " EndMF_Defaults" : " BegMF_Defaults ;");
        w.defaultsOpen = !w.defaultsOpen;
        return;
      }
      cgmWriteLine(" " + std::string(cgmElementName(cls, id)));
      return;
  }
}

// Needs the header still in the buffer, so for a long list it must be called before the first
// flush. It then marks the header closed, and CGEELM leaves the length alone.
void cgmPutLength(int length) {
  CgmWriter& w = g_cgmWriter;
  if (w.encoding != CGM_BINARY || w.headerClosed) return;
  auto& b = w.buffer;
  const auto at = static_cast<std::size_t>(w.headerPosition);
  // The 5-bit field holds lengths up to 30; 31 announces that the real length follows in the
  // second word. The low bits were zero, so the addition cannot carry.
  if (length > 30) {
    b[at + 1] = (b[at + 1] + 31) & 255;
    b[at + 2] = (length >> 8) & 255;
    b[at + 3] = length & 255;
  } else {
    // Short form: the header moves into the last two bytes and the first two
    // become a NO-OP without parameters.
    b[at + 2] = b[at];
    b[at + 3] = (b[at + 1] + length) & 255;
    b[at] = 0;
    b[at + 1] = 0;
  }
  w.headerClosed = true;
}

void CGEELM() {
  CgmWriter& w = g_cgmWriter;
  switch (w.encoding) {
    case CGM_BINARY:
      // The length is set before the padding byte below, which therefore is not counted in it.
      if (!w.headerClosed) cgmPutLength(w.fill() - w.parameterStart);
      // Every element starts at an even position of the file; the parity is
      // that of the file, not of the buffer, which a long element may have
      // written out at an odd count.
      if ((w.handedOut + w.fill()) % 2 != 0) cgmAppend(0);
      cgmFlushOverThreshold();
      return;
    case CGM_CHARACTER:
      cgmAppend(0x0A);
      cgmFlushOverThreshold();
      return;
    default:
      cgmWriteLine(" ;");
      return;
  }
}

std::vector<int> cgmBasicInteger(int value) {
  // Widened before the absolute value is taken, so that the smallest int does not overflow. Only
  // the low 15 bits are kept.
  const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(value)) & 0x7FFFU;
  return cgmGroups(magnitude, value < 0);
}

// Builds a fixed-point magnitude with 16 fraction bits, the first taken separately as e and the
// other 15 as f, cut off and not rounded. For 1.5 the magnitude is 98304, written 63 60 60 40.
std::vector<int> cgmBasicReal(double value) {
  const double a = std::fabs(value);
  const double c = std::trunc(a);
  const double twice = 2.0 * (a - c);
  const double e = std::trunc(twice);
  const double f = std::trunc((twice - e) * 32768.0);
  // Integer parts of 2^19 and above lose their higher bits (7 groups).
  const auto whole = static_cast<std::uint64_t>(std::fmod(c, 524288.0));
  const std::uint64_t m =
      whole * 65536U + static_cast<std::uint64_t>(e) * 32768U + static_cast<std::uint64_t>(f);
  // A negative value too small for the fraction bits becomes plain zero, without a sign.
  return cgmGroups(m, value < 0.0 && m != 0);
}

// Each byte carries two bits of every component, from the highest pair down to the lowest, as red,
// green, blue, red, green, blue. Pure red (255, 0, 0) gives four times 64.
std::array<int, 4> cgmInterleavedColour(int red, int green, int blue) {
  std::array<int, 4> bytes{};
  for (int k = 0; k < 4; ++k) {
    const int hi = 7 - 2 * k;
    const int lo = 6 - 2 * k;
    int byte = 0x40;
    byte |= ((red >> hi) & 1) << 5;
    byte |= ((green >> hi) & 1) << 4;
    byte |= ((blue >> hi) & 1) << 3;
    byte |= ((red >> lo) & 1) << 2;
    byte |= ((green >> lo) & 1) << 1;
    byte |= (blue >> lo) & 1;
    bytes[static_cast<std::size_t>(k)] = byte;
  }
  return bytes;
}

std::string cgmGeneralEdit(double value) {
  if (!std::isfinite(value)) return std::string(11, '*');
  char text[64];
  std::snprintf(text, sizeof text, "%.4e", value);
  const double rounded = std::strtod(text, nullptr);
  if (rounded == 0.0) return " 0.0000    ";
  // The exponent is read from the rounded text, so 9.99996 counts as 10 and gets three decimals,
  // not four.
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  if (exponent >= -1 && exponent <= 4) {
    std::snprintf(text, sizeof text, "%.*f", 4 - exponent, value);
    std::string fixed = text;
    if (4 - exponent == 0) fixed += '.';
    // A sign leaves no room for the leading zero.
    if (fixed.size() > 7 && fixed.rfind("-0.", 0) == 0) fixed.erase(1, 1);
    return std::string(fixed.size() < 7 ? 7 - fixed.size() : 0, ' ') + fixed + "    ";
  }
  // 0.ddddd and the exponent of that form.
  std::string digits;
  for (const char ch : std::string_view(text, static_cast<std::size_t>(std::strchr(text, 'e') - text))) {
    if (ch >= '0' && ch <= '9') digits += ch;
  }
  const int e = exponent + 1;
  char tail[16];
  // A three-digit exponent drops the letter E to keep the tail at four characters.
  if (std::abs(e) <= 99) {
    std::snprintf(tail, sizeof tail, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
  } else {
    std::snprintf(tail, sizeof tail, "%c%03d", e < 0 ? '-' : '+', std::abs(e));
  }
  std::string out = (value < 0.0 ? std::string("-.") : std::string("0.")) + digits + tail;
  if (out.size() < 11) out.insert(0, 11 - out.size(), ' ');
  return out;
}

void CGWINT(int value) {
  switch (g_cgmWriter.encoding) {
    case CGM_BINARY:
      cgmAppend16(value);
      return;
    case CGM_CHARACTER:
      for (const int byte : cgmBasicInteger(value)) cgmAppend(byte);
      return;
    default:
      cgmWriteLine(cgmIndent(cgmRightAligned(value, 6)));
      return;
  }
}

void CGWREA(double value) {
  switch (g_cgmWriter.encoding) {
    case CGM_BINARY: {
      // 16.16 fixed point: the whole part two's complement, the fraction
      // unsigned.
      const double whole = std::floor(value);
      const auto fraction = static_cast<int>(std::trunc((value - whole) * 65536.0));
      const auto w = static_cast<long long>(std::fmod(whole, 65536.0));
      cgmAppend16(static_cast<int>(w & 0xFFFF));
      cgmAppend16(fraction);
      return;
    }
    case CGM_CHARACTER:
      for (const int byte : cgmBasicReal(value)) cgmAppend(byte);
      return;
    default:
      cgmWriteLine(cgmIndent(cgmGeneralEdit(value)));
      return;
  }
}

void CGWCOL(int red, int green, int blue) {
  switch (g_cgmWriter.encoding) {
    case CGM_BINARY:
      cgmAppend(red);
      cgmAppend(green);
      cgmAppend(blue);
      return;
    case CGM_CHARACTER:
      for (const int byte : cgmInterleavedColour(red, green, blue)) cgmAppend(byte);
      return;
    default:
      cgmWriteLine(cgmIndent(cgmRightAligned(red, 3) + "," + cgmRightAligned(green, 3) + "," +
                             cgmRightAligned(blue, 3)));
      return;
  }
}

void cgmWritePoint(double x, double y) {
  if (g_cgmWriter.encoding == CGM_CLEAR_TEXT) {
    cgmWriteLine(cgmIndent("(" + cgmGeneralEdit(x) + "," + cgmGeneralEdit(y) + ")"));
    return;
  }
  CGWREA(x);
  CGWREA(y);
}

void cgmWriteString(std::string_view text) {
  switch (g_cgmWriter.encoding) {
    case CGM_BINARY:
      // The count is one byte, so only texts of up to 255 characters have their length stored in
      // full.
      cgmAppend(static_cast<int>(text.size()));
      for (const char ch : text) cgmAppend(static_cast<unsigned char>(ch));
      return;
    case CGM_CHARACTER:
      // No count is written here; the pairs 1B 58 and 1B 5C mark the start and end of the string.
      cgmAppend(0x1B);
      cgmAppend(0x58);
      for (const char ch : text) cgmAppend(static_cast<unsigned char>(ch));
      cgmAppend(0x1B);
      cgmAppend(0x5C);
      return;
    default:
      cgmWriteLine(cgmIndent("\"" + std::string(text) + "\""));
      return;
  }
}

void cgmWriteEnum(int value, std::string_view keyword) {
  if (g_cgmWriter.encoding == CGM_CLEAR_TEXT) {
    cgmWriteLine(cgmIndent(keyword));
  } else {
    CGWINT(value);
  }
}

void cgmWriteIndexList(const std::vector<int>& values) {
  const std::size_t n = values.size();
  for (std::size_t k = 0; k < n; k += 8) {
    const std::size_t end = std::min(n, k + 8);
    if (g_cgmWriter.encoding == CGM_CLEAR_TEXT) {
      std::string line = "  ";
      for (std::size_t i = k; i < end; ++i) line += "  " + cgmRightAligned(values[i], 6);
      cgmWriteLine(line);
      continue;
    }
    // A run of 8 takes at most 32 bytes, 4 for each basic integer, so starting at 288 or less it
    // stays within the 320 reserved. In binary the flush may carry the element's header away,
    // hence the earlier call of cgmPutLength for long lists.
    cgmFlushOverThreshold();
    for (std::size_t i = k; i < end; ++i) CGWINT(values[i]);
  }
}

}  // namespace kestra
