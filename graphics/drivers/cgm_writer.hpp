// The element layer of the CGM driver (cgm_driver.hpp): how an element is
// begun and ended and how its parameters are encoded in the three encodings
// of ISO 8632 (2 character, 3 binary, 4 clear text), and the byte buffer
// through which the binary and character encodings reach the plot file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/drivers/vector_driver.hpp"

namespace kestra {

inline constexpr int CGM_CHARACTER = 2;
inline constexpr int CGM_BINARY = 3;
inline constexpr int CGM_CLEAR_TEXT = 4;

// The buffer is written out when it holds more than this many bytes, so that
// an element begun just below it still fits in the buffer's 320 bytes.
inline constexpr int CGM_THRESHOLD = 288;

// The writer's state: the encoding, the channel (a byte-file descriptor for
// the binary and character encodings, a text unit for clear text), the byte
// buffer and the bookkeeping of the element being written.
struct CgmWriter {
  int encoding = CGM_BINARY;
  int channel = 0;
  std::vector<int> buffer;  // one byte per word
  int threshold = CGM_THRESHOLD;
  long long handedOut = 0;  // bytes given to the channel since the metafile began
  int headerPosition = 0;
  int parameterStart = 0;
  bool headerClosed = true;
  bool defaultsOpen = false;
  int savedHeaderPosition = 0;
  int savedParameterStart = 0;
  // A write that did not reach the file: nothing more is written, and the
  // driver reports it once.
  GripWriteFailure failure;

  int fill() const { return static_cast<int>(buffer.size()); }
};

// The one writer of the program's CGM driver.
CgmWriter& cgmWriter();

// Starts a metafile on CHANNEL in ENCODING: empty buffer, nothing failed.
void cgmWriterStart(int encoding, int channel);

// Writes out the byte buffer when it holds bytes (binary and character).
void cgmFlush();
// Writes out the byte buffer when it holds more than the threshold.
void cgmFlushOverThreshold();

void CGBELM(int cls, int id);
void CGEELM();

// Binary: puts the parameter length of the element just begun into its
// header at once (long parameter lists that may be flushed in between).
void cgmPutLength(int length);

void CGWINT(int value);
void CGWREA(double value);
void CGWCOL(int red, int green, int blue);
void cgmWritePoint(double x, double y);
void cgmWriteString(std::string_view text);
// An enumerated value: the integer, or in clear text its keyword.
void cgmWriteEnum(int value, std::string_view keyword);
// Colour indices of a pattern or cell list: 16 bits each (binary), basic
// integers (character), or rows of up to 8 (clear text); in runs of 8, the
// buffer written out before each run when over the threshold.
void cgmWriteIndexList(const std::vector<int>& values);
// One byte as it is (binary and character).
void cgmWriteByte(int byte);
// Clear text: one line as it is.
void cgmWriteLine(std::string_view line);

// The encodings themselves, for the tests.
std::vector<int> cgmBasicInteger(int value);
std::vector<int> cgmBasicReal(double value);
std::array<int, 4> cgmInterleavedColour(int red, int green, int blue);
std::string cgmGeneralEdit(double value);

}  // namespace kestra
