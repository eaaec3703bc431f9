// The HP-GL pen-plotter driver (hpgl_pen.hpp).
#include "graphics/drivers/hpgl_pen.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <string_view>

#include "graphics/core/device_data.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/device_services.hpp"
#include "graphics/drivers/plotter_markers.hpp"
#include "graphics/drivers/vector_driver.hpp"

namespace kestra {
namespace {

constexpr char kEsc = 27;
constexpr char kBel = 7;
constexpr char kAck = 6;

constexpr int kBufferThreshold = 228;
constexpr int kReplyChars = 80;
// Error 23, severity 3: the driver's output or its plotter failed.
constexpr int kDriverError = 233;
// Waits for the paper and the operator end after this many status replies
// that say "not yet" (500 ms apart): five minutes.
constexpr int kStatusPolls = 600;
// Geometry of the small plotters: plotter units per normalised unit.
constexpr double kSmallPlotterUnits = 7649.0;
constexpr std::array<float, 6> kSmallPlotterAnswers = {1.424F, 1.0F, 10000.0F, 0.19125F, 0.0001307F, 0.6F};

// The plotter model and its pen count by device type.
struct PlotterKind {
  int type;
  int model;
  int pens;
};
constexpr std::array<PlotterKind, 5> kPlotterKinds = {
    {{4, 7475, 6}, {9, 7470, 2}, {18, 7580, 8}, {80, 7550, 8}, {83, 7440, 8}}};

// Character-set numbers by index 1..11: the newer models, the older ones.
constexpr std::array<int, 11> kSetsNew = {0, 32, 30, 33, 34, 35, 36, 37, 38, 39, 31};
constexpr std::array<int, 11> kSetsOld = {0, 3, 3, 2, 2, 0, 2, 4, 4, 3, 2};
// National characters of the older sets: the codes replaced, and by the row
// of the character-set index (index 1..11; 0 = not translated) the one or two
// codes written instead.
constexpr std::array<int, 11> kPenNationalCodes = {39, 64, 91, 92, 93, 94, 96, 123, 124, 125, 126};
constexpr std::array<int, 11> kNationalRowOfIndex = {0, 1, 2, 3, 4, 0, 5, 6, 7, 2, 8};
constexpr std::array<std::array<int, 11>, 8> kNationalRows = {{
    {39, 64, 92, 91, 65 << 8 | 124, 32, 96, 94, 93, 97 << 8 | 126, 32},
    {39, 64, 65 << 8 | 123, 79 << 8 | 123, 65 << 8 | 124, 32, 96, 97 << 8 | 125, 111 << 8 | 125,
     97 << 8 | 126, 32},
    {126, 64, 65 << 8 | 123, 79 << 8 | 123, 85 << 8 | 123, 32 << 8 | 94, 32 << 8 | 96, 97 << 8 | 125,
     111 << 8 | 125, 117 << 8 | 125, 32},
    {126, 97 << 8 | 96, 32 << 8 | 124, 92, 32, 32 << 8 | 94, 32 << 8 | 96, 101 << 8 | 39, 117 << 8 | 96,
     101 << 8 | 96, 32 << 8 | 125},
    {126, 64, 32 << 8 | 124, 92, 101 << 8 | 39, 32 << 8 | 94, 117 << 8 | 96, 97 << 8 | 96, 111 << 8 | 96,
     101 << 8 | 96, 105 << 8 | 96},
    {32 << 8 | 39, 64, 92, 78 << 8 | 124, 35, 32 << 8 | 94, 96, 32, 110 << 8 | 126, 99, 32 << 8 | 126},
    {32 << 8 | 39, 64, 65 << 8 | 124, 67, 79 << 8 | 124, 32 << 8 | 94, 96, 97 << 8 | 126, 99, 111 << 8 | 126,
     32},
    {126, 69, 65 << 8 | 123, 79 << 8 | 123, 65 << 8 | 124, 85 << 8 | 123, 101 << 8 | 39, 97 << 8 | 125,
     111 << 8 | 125, 97 << 8 | 124, 117 << 8 | 125},
}};
// Marker characters of the alternate set 5 by marker type 0..14.
constexpr std::string_view kMarkerCharacters = "OCHDEAFBLGIJKNM";

struct PointR {
  double x = 0.0;
  double y = 0.0;
};
struct PointI {
  int x = 0;
  int y = 0;
};

// The driver's state, one static record reset at every open.
struct HPGSTATE {
  int descriptor = 1;
  int model = 0;
  int pens = 0;
  bool fileMode = false;
  bool patternFlag = false;
  bool rollFlag = false;
  bool variant7440 = false;
  int paper = 0;
  bool plotterOn = false;
  int penState = 0;   // 0 up, 1 down, as last written
  int coordMode = 1;  // 1 absolute next, 2 relative instruction needed, 0 continuing a PR list
  PointI written;
  PointI current;
  PointR lastR;
  PointI lastI;
  PointR auxA;
  PointR auxB;
  int pendingMove = 0;  // 0 none, 1 after a label or page, 2 move pending
  int lineType = 1;
  int lineTypeWritten = -1;
  double dashScale = 1.0;
  double patternBase = 2.0;
  int penRequested = 1;
  int penWritten = -1;
  bool penChangePending = false;
  bool pagePending = false;
  int pageRequest = 0;
  bool manualPen = false;
  int setIndex = 0;
  int setWritten = -1;
  bool alternateSet = false;
  bool newSets = false;  // the first row of the character-set table
  double textWidth = 0.67;
  double textHeight = 0.5;
  PointR sizeWritten{0.0, 0.0};
  PointR directionWritten{-1.0, -1.0};
  PointR spacingWritten{0.0, 0.0};
  double slantWritten = 0.0;
  double markerSize = 0.0;
  std::array<double, 4> window{1.0, 0.5, 1.0, 0.5};    // x width, x centre, y width, y centre
  std::array<double, 4> viewport{1.0, 0.5, 1.0, 0.5};  // the same
  bool transformValid = false;
  double unitsX = kSmallPlotterUnits;
  double unitsY = kSmallPlotterUnits;
  PointR origin;
  double sx = 1.0;
  double sy = 1.0;
  double ox = 0.0;
  double oy = 0.0;
  PointI p1;
  PointI p2;
  std::array<float, 6> realAnswers = kSmallPlotterAnswers;
  PointI digitised;
  int digitisedPen = 0;
  int status = 0;  // the last status reply
  bool pictureOpen = false;
  std::string buffer;
  // The first failure (its status the item status that tells it), and
  // whether the plotter fell silent.
  GripWriteFailure failure;
  bool silent = false;
};

// One state for each of the five plotter device numbers: the package keeps
// several of them open at once, each with its own plot file, and one
// plotter's pages must never go on in another's state or into another's file.
constexpr std::array<int, 5> kPlotterDevices = {5, 10, 18, 44, 47};
std::array<HPGSTATE, kPlotterDevices.size()> g_hpgStates;
HPGSTATE* g_hpgActive = g_hpgStates.data();

HPGSTATE& hpg() { return *g_hpgActive; }

// Makes the state of the package's current device the driver's; a device
// number of no plotter keeps the state in use.
void selectPlotterState() {
  const int number = gripState().devices.currentDeviceNumber;
  for (std::size_t k = 0; k < kPlotterDevices.size(); ++k) {
    if (kPlotterDevices[k] == number) g_hpgActive = &g_hpgStates[k];
  }
}
int g_replyWaitMs = HPG_REPLY_WAIT_MS;

bool interactive() { return !hpg().fileMode; }

void hpgFail(int status) { hpg().failure.fail(status); }

// Writes the buffer out. A write that does not reach the descriptor is
// remembered as the failure; nothing after it is written.
void hpgFlush() {
  HPGSTATE& s = hpg();
  if (s.buffer.empty()) return;
  if (s.failure.status == HPG_STATUS_WRITE_FAILED) {
    s.buffer.clear();
    return;
  }
  std::array<int, kBufferThreshold + 16> chars{};
  std::size_t start = 0;
  while (start < s.buffer.size()) {
    const std::size_t n = std::min(chars.size(), s.buffer.size() - start);
    for (std::size_t k = 0; k < n; ++k) chars[k] = static_cast<unsigned char>(s.buffer[start + k]);
    const int done = GripWriteChars(s.descriptor, std::span<const int>(chars.data(), n));
    if (done != static_cast<int>(n)) {
      hpgFail(HPG_STATUS_WRITE_FAILED);
      s.failure.status = HPG_STATUS_WRITE_FAILED;
      break;
    }
    start += n;
  }
  s.buffer.clear();
}

void put(std::string_view text) {
  hpg().buffer.append(text);
  if (static_cast<int>(hpg().buffer.size()) >= kBufferThreshold) hpgFlush();
}
void putChar(char c) { put(std::string_view(&c, 1)); }

// An instruction other than a coordinate list: coordinates never follow it.
void foreign(std::string_view text) {
  HPGSTATE& s = hpg();
  if (s.coordMode == 0) s.coordMode = 2;
  put(text);
}

// HPGINT: "-" for negative values, the digits (at most the lowest 8).
void hpgInt(long long value) {
  std::string text;
  if (value < 0) text = "-";
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  magnitude %= 100000000ULL;
  text += std::to_string(magnitude);
  put(text);
}

// HPGDEC: the magnitude rounded to three decimals, no integer part when it is
// 0, the first decimal always, the second and third only when needed.
void hpgDec(double value) {
  std::string text;
  if (value < 0.0) text = "-";
  const double rounded = std::floor(std::min(std::fabs(value), 1e8) * 1000.0 + 0.5);
  const auto thousandths = static_cast<long long>(rounded);
  const long long whole = thousandths / 1000;
  const int d1 = static_cast<int>(thousandths / 100 % 10);
  const int d2 = static_cast<int>(thousandths / 10 % 10);
  const int d3 = static_cast<int>(thousandths % 10);
  if (whole >= 1) text += std::to_string(whole);
  text += '.';
  text += static_cast<char>('0' + d1);
  if (d2 != 0 || d3 != 0) text += static_cast<char>('0' + d2);
  if (d3 != 0) text += static_cast<char>('0' + d3);
  put(text);
}

int truncToInt(double v) { return static_cast<int>(std::clamp(std::trunc(v), -2.0e9, 2.0e9)); }

// ---- replies ------------------------------------------------------------------

// One line of at most 80 characters from the device, read in chunks of 80
// bytes; every chunk waits at most the reply wait. Answers the characters
// stored, or -1 when nothing came in time or the input ended before a line.
int hpgReadLine(std::array<int, kReplyChars>& chars) {
  const int fd = hpg().descriptor == 1 ? 0 : hpg().descriptor;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_replyWaitMs);
  std::array<char, GRIP_IO_CHUNK> chunk{};
  int stored = 0;
  bool gotAny = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return -1;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return -1;
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return gotAny ? stored : -1;
    gotAny = true;
    for (ssize_t k = 0; k < got; ++k) {
      if (chunk[static_cast<std::size_t>(k)] == '\n') return stored;
      if (stored < kReplyChars)
        chars[static_cast<std::size_t>(stored++)] = chunk[static_cast<std::size_t>(k)];
    }
  }
}

// HPGRPL: writes what is buffered, reads one reply and takes its numbers
// (one: a status; three: x, y, pen; four: the limits). Answers the count of
// numbers, 0 for an empty reply or an acknowledgement, -1 when the plotter
// gave nothing: then the driver fails and asks nothing more.
int hpgReply(std::array<int, kReplyChars>* line = nullptr) {
  HPGSTATE& s = hpg();
  hpgFlush();
  if (s.silent || s.failure.failed()) return -1;
  std::array<int, kReplyChars> chars{};
  const int n = hpgReadLine(chars);
  if (n < 0) {
    s.silent = true;
    hpgFail(HPG_STATUS_NO_REPLY);
    return -1;
  }
  if (line != nullptr) *line = chars;
  if (n == 0 || chars[0] == kAck) return 0;
  std::array<long long, 4> numbers{};
  int count = 0;
  bool inNumber = false;
  bool negative = false;
  for (int k = 0; k <= n; ++k) {
    const int c = k < n ? chars[static_cast<std::size_t>(k)] : 0;
    if (c >= '0' && c <= '9') {
      if (!inNumber && count < 4) numbers[static_cast<std::size_t>(count)] = 0;
      inNumber = true;
      if (count < 4) {
        long long& v = numbers[static_cast<std::size_t>(count)];
        v = std::min(v * 10 + (c - '0'), 100000000000LL);
      }
    } else if (c == '-') {
      negative = true;
    } else if (inNumber) {
      if (count < 4 && negative) numbers[static_cast<std::size_t>(count)] *= -1;
      ++count;
      inNumber = false;
      negative = false;
    }
  }
  auto number = [&](int i) {
    return static_cast<int>(std::clamp(numbers[static_cast<std::size_t>(i)], -2000000000LL, 2000000000LL));
  };
  if (count == 1) s.status = number(0);
  if (count == 3) {
    s.digitised = {number(0), number(1)};
    s.digitisedPen = number(2);
  }
  if (count == 4) {
    s.p1 = {number(0), number(1)};
    s.p2 = {number(2), number(3)};
  }
  return count;
}

// Repeats: a pause of 500 ms, REQUEST and the status reply, until the
// status satisfies DONE. Ends without it when the plotter falls silent or
// keeps saying "not yet" for five minutes.
template <typename Done>
void hpgWaitStatus(std::string_view request, Done done) {
  if (hpg().silent || hpg().failure.failed()) return;
  for (int k = 0; k < kStatusPolls; ++k) {
    GripSleep(500);
    put(request);
    if (hpgReply() < 0) return;
    if (done(hpg().status)) return;
  }
  hpgFail(HPG_STATUS_NO_REPLY);
  hpg().silent = true;
}

// ---- device control -------------------------------------------------------------

std::string escape(std::string_view text) { return std::string(1, kEsc) + std::string(text); }

// HPGONF: the plotter between terminal and computer switched on or off (not
// the 7440); both write the buffer out.
void plotterOn() {
  HPGSTATE& s = hpg();
  if (interactive()) GripSleep(500);
  if (s.model != 7440) put(escape(".("));
  hpgFlush();
  s.plotterOn = true;
}
void plotterOff() {
  HPGSTATE& s = hpg();
  if (s.model != 7440) put(escape(".)"));
  hpgFlush();
  s.plotterOn = false;
}
void ensureOn() {
  if (!hpg().plotterOn) plotterOn();
}

// ---- geometry -------------------------------------------------------------------

// Transformation from window coordinates to plotter units.
void hpgWindow() {
  HPGSTATE& s = hpg();
  const double wx = s.window[0] != 0.0 ? s.window[0] : 1.0;
  const double wy = s.window[2] != 0.0 ? s.window[2] : 1.0;
  s.sx = s.viewport[0] / wx * s.unitsX;
  s.sy = s.viewport[2] / wy * s.unitsY;
  s.ox = s.viewport[1] * s.unitsX - s.window[1] * s.sx + s.origin.x;
  s.oy = s.viewport[3] * s.unitsY - s.window[3] * s.sy + s.origin.y;
  s.transformValid = true;
}

PointR transform(double x, double y) { return {x * hpg().sx + hpg().ox, y * hpg().sy + hpg().oy}; }
PointI toInt(PointR p) { return {truncToInt(p.x), truncToInt(p.y)}; }

// HPGLIM: the plotting limits and what follows from them.
void hpgLimits() {
  HPGSTATE& s = hpg();
  if (s.fileMode) {
    s.p1 = {0, 0};
    if (s.model == 7475) {
      s.p2 = s.paper == 3 ? PointI{16158, 11040} : PointI{11040, 7721};
    } else if (s.model == 7550) {
      s.p2 = s.paper == 3 ? PointI{15970, 10870} : PointI{10870, 7600};
      // The pattern lengths of LT are parts of the diagonal of the plotting
      // area: a file read away from the plotter states the area it assumes,
      // so that its dots and dashes keep their length.
      foreign("IP");
      hpgInt(s.p1.x);
      put(",");
      hpgInt(s.p1.y);
      put(",");
      hpgInt(s.p2.x);
      put(",");
      hpgInt(s.p2.y);
      put(";");
      s.coordMode = 1;
    } else if (s.model >= 7580) {
      switch (s.paper) {
        case 0:
          s.p2 = {22790, 16340};
          break;
        case 1:
          s.p2 = {15720, 11360};
          break;
        case 2:
          s.p2 = s.model == 7580 ? PointI{10880, 7860} : PointI{7475, 11385};
          break;
        case 3:
          s.p2 = {7380, 5430};
          break;
        case 4:
          s.p2 = {3300, 5430};
          break;
        default:
          s.p2 = {200 * (s.paper / 100), 200 * (s.paper % 100)};
          break;
      }
      s.p1 = {-s.p2.x, -s.p2.y};
    }
  } else {
    if (s.model >= 7550) {
      put(escape(".L"));
      hpgReply();
      put(escape(".O"));
      if (hpgReply() >= 0 && !((s.status & 8) != 0 && (s.status & 48) == 0))
        hpgWaitStatus(escape(".O"), [](int status) { return (status & 8) != 0 && (status & 48) == 0; });
    }
    put("OH;");
    hpgReply();
  }
  const double dx = std::fabs(static_cast<double>(s.p2.x) - s.p1.x);
  const double dy = std::fabs(static_cast<double>(s.p2.y) - s.p1.y);
  const double m = std::max(1.0, std::min(dx, dy));
  s.unitsX = m;
  s.unitsY = m;
  if (s.model >= 7580)
    s.origin = {static_cast<double>(std::min(s.p1.x, s.p2.x)), static_cast<double>(std::min(s.p1.y, s.p2.y))};
  s.realAnswers = {static_cast<float>(dx / m),
                   static_cast<float>(dy / m),
                   10000.0F,
                   static_cast<float>(m * (s.model == 7475 ? 2.4875622e-5 : 2.5e-5)),
                   static_cast<float>(1.0 / m),
                   0.6F};
  s.coordMode = 1;
  if (s.patternFlag) {
    s.lineTypeWritten = -1;
    if (s.model > 7550) {
      const double xcm = dx * 0.0025;
      const double ycm = dy * 0.0025;
      const double diagonal = std::hypot(xcm - 3.0, ycm - 3.0);
      s.patternBase = diagonal > 0.0 ? 50.0 / diagonal : 2.0;
    } else {
      s.patternBase = std::max(s.p1.y, s.p2.y) <= 10000 ? 1.623 : 1.099;
    }
  } else {
    s.patternBase = 2.0;
  }
  if (s.model >= 7550) hpgWindow();
}

// ---- pen mover, line type, page and pen ---------------------------------------

// HPGMOV: to the integer point P with the pen down (1) or up (0).
void hpgMove(PointI p, int pen) {
  HPGSTATE& s = hpg();
  if (pen != s.penState) {
    foreign(pen == 1 ? "PD" : "PU");
    s.penState = pen;
  }
  if (s.coordMode == 1) {
    put("PA");
    hpgInt(p.x);
    put(",");
    hpgInt(p.y);
    s.coordMode = 2;
  } else {
    put(s.coordMode == 2 ? "PR" : ",");
    hpgInt(static_cast<long long>(p.x) - s.written.x);
    put(",");
    hpgInt(static_cast<long long>(p.y) - s.written.y);
    s.coordMode = 0;
  }
  s.written = p;
}

// A foreign instruction after which the next position is written absolute.
void absoluteNext(std::string_view text) {
  put(text);
  hpg().coordMode = 1;
}

// HPGLTY: the line type LT, written when it differs from the one written.
void hpgLineType(int lineType) {
  HPGSTATE& s = hpg();
  const int lt = lineType == 2 ? 1 : lineType;
  if (lt == s.lineTypeWritten) return;
  s.lineTypeWritten = lt;
  const int u = ((lt % 10) + 10) % 10;
  int t = lt / 10;
  foreign("LT");
  if (u == 9 || u < 3) return;
  if (t >= 10 && s.model > 7549) {
    put("-");
    t -= 10;
  }
  static constexpr std::array<char, 6> kPattern = {'1', '2', '5', '3', '4', '6'};
  const char pattern = kPattern[static_cast<std::size_t>(u - 3)];
  double length = t > 0 ? t : s.patternBase * s.dashScale;
  if (u == 3) length *= 0.5;
  if (s.patternFlag && (pattern == '4' || pattern == '5' || pattern == '6')) length *= 2.0;
  putChar(pattern);
  put(",");
  hpgDec(length);
}

void hpgDigitise();

// HPGPAG: the page change and the pen selection that are pending.
void hpgPage(bool selectPen = true) {
  HPGSTATE& s = hpg();
  if (s.model >= 7550 && s.penState == 1) {
    foreign("PU");
    s.penState = 0;
  }
  if (s.pagePending && !(s.model <= 7475 && s.fileMode)) {
    s.pagePending = false;
    if (s.model > 7475) {
      if (s.model == 7550) {
        absoluteNext("PG1;");
      } else if (s.rollFlag) {
        absoluteNext(s.model == 9001 ? "AH;" : "PG;");
        if (interactive()) hpgWaitStatus(escape(".O"), [](int status) { return (status & 4) != 0; });
      } else {
        absoluteNext("NR;");
      }
      s.coordMode = 1;
      hpgLimits();
    } else {
      s.penWritten = -1;
      hpgMove({0, 0}, 0);
      s.coordMode = 1;
      hpgDigitise();
    }
  }
  s.pagePending = false;
  if (selectPen && s.penChangePending) {
    s.penChangePending = false;
    if (s.penRequested != s.penWritten) {
      if (s.model == 7440 || s.model == 7475) hpgMove({0, 0}, 0);
      if (s.model == 7470) hpgMove({0, 3820}, 0);
      if (s.model == 7470) {
        if (s.manualPen) {
          hpgDigitise();
          s.manualPen = false;
        }
        if (s.penRequested <= s.pens) {
          foreign("SP");
          putChar(static_cast<char>('0' + std::clamp(s.penRequested, 0, 9)));
        } else {
          foreign("SP");
          hpgDigitise();
          s.manualPen = true;
        }
      } else {
        foreign("SP");
        putChar(static_cast<char>('0' + std::clamp(s.penRequested, 0, 9)));
      }
      s.penWritten = s.penRequested;
      if (s.model <= 7475) s.pendingMove = 2;
    }
  }
}

// Plotter on when off, then the pending page and pen.
void beforeOutput() {
  ensureOn();
  if (hpg().pagePending || hpg().penChangePending) hpgPage();
}

// HPGDIG: a point digitised by the operator (only with a plotter).
void hpgDigitise() {
  HPGSTATE& s = hpg();
  if (s.fileMode) return;
  if (s.penState == 1) {
    foreign("PU");
    s.penState = 0;
  }
  foreign("DP");
  hpgWaitStatus("OS", [](int status) { return (status & 4) != 0; });
  if (s.failure.failed()) return;
  put("OD");
  if (hpgReply() == 3) s.penState = s.digitisedPen != 0 ? 1 : 0;
  s.coordMode = 1;
}

// ---- items --------------------------------------------------------------------------

void hpgReset() {
  HPGSTATE& s = hpg();
  s.penState = 0;
  s.coordMode = 1;
  s.pendingMove = 0;
  s.lineType = 1;
  s.lineTypeWritten = -1;
  s.dashScale = 1.0;
  s.penRequested = 1;
  s.penWritten = -1;
  s.setWritten = -1;
  if (s.model <= 7470) {
    s.unitsX = kSmallPlotterUnits;
    s.unitsY = kSmallPlotterUnits;
    s.origin = {};
    s.realAnswers = kSmallPlotterAnswers;
    s.patternBase = s.patternFlag ? 1.623 : 2.0;
  }
  if (s.model <= 7475) s.pagePending = true;
}

void hpgOpen(GripControlArea& c) {
  HPGSTATE& s = hpg();
  const GripWriteFailure failure = s.failure;
  s = HPGSTATE{};
  // A failure of an earlier device stays until it is told.
  if (!failure.told) s.failure.status = failure.status;
  auto option = [&](int k) { return c.datum(6 + k); };
  c.datum(4) = 0;
  c.datum(5) = 1;
  c.datum(6) = 1;
  s.setIndex = c.datum(3) & 255;
  s.descriptor = std::max(c.datum(1) & 255, std::max(option(1), 1));
  const int type = c.datum(3) / 256;
  s.model = 0;
  s.pens = 0;
  for (const PlotterKind& kind : kPlotterKinds) {
    if (kind.type == type) {
      s.model = kind.model;
      s.pens = kind.pens;
    }
  }
  s.patternFlag = option(6) == 0;
  s.fileMode = option(3) != 0;
  hpgReset();
  if (s.fileMode) {
    if (type == 83) s.variant7440 = option(4) == 1;
    if (type == 4 || type == 80) s.paper = std::clamp(option(4), 3, 4);
    if (type == 18) {
      const int o5 = option(5);
      s.model = o5 == -7586 ? 7586 : (o5 == 7586 || o5 == 9001 || o5 == 7585) ? o5 : 7580;
      s.rollFlag = o5 == 7586 || o5 == 9001;
      s.paper = option(4) < 0 ? 1 : option(4);
      if (s.model == 7580 && option(4) == 0) s.paper = 1;
    }
  }
  plotterOn();
  put(escape(".I30;;17:"));
  hpgFlush();
  if (interactive()) GripSleep(500);
  put(escape(".N;19;:"));
  put(escape(".M;0;10:"));
  hpgFlush();
  if (interactive()) GripSleep(500);
  if (s.model == 7550 && interactive()) {
    put(escape(".T;;;;1000:"));
    put(escape(".L"));
    hpgReply();
  }
  put("DF");
  if (s.model >= 7550) put("AP7CA5");
  put("DT");
  putChar(kBel);
  put("VS;");
  if (s.model == 7440 && interactive()) {
    put("OO;");
    std::array<int, kReplyChars> line{};
    if (hpgReply(&line) >= 0 && line[8] == '1') s.variant7440 = true;
  } else if (s.model == 7475) {
    hpgLimits();
  } else if (s.model == 7550) {
    put("CV0;");
    hpgLimits();
  } else if (s.model >= 7580) {
    if (s.fileMode) {
      hpgLimits();
    } else {
      put(escape(".O"));
      if (hpgReply() >= 0) {
        s.rollFlag = (s.status & 1) != 0;
        if (s.rollFlag) {
          hpgLimits();
        } else {
          s.pagePending = true;
        }
      }
    }
  }
  if (s.descriptor == 1) {
    plotterOff();
  } else {
    hpgFlush();
  }
  s.newSets = s.model >= 7475 || s.variant7440;
}

void hpgInquiry(GripControlArea& c) {
  HPGSTATE& s = hpg();
  GripItemArea& item = gripState().item;
  if (s.model >= 7550 && s.pagePending) {
    ensureOn();
    hpgPage(false);
    if (s.descriptor == 1 && !s.pictureOpen) plotterOff();
  }
  gripAnswerDeviceIntegers({.answer5 = 1,
                            .answer10 = 1,
                            .answer13 = 33,
                            .answer14 = 1,
                            .answer15 = s.model == 7470 || (s.model == 7440 && !s.variant7440) ? 0 : 1,
                            .answer16 = 1,
                            .highestColour = s.pens},
                           c.datum(1), 24);
  const int k = std::clamp(c.datum(3), 0, 6);
  const std::array<float, 6>& reals = s.model > 7470 ? s.realAnswers : kSmallPlotterAnswers;
  for (int i = 1; i <= k; ++i) item.setReal(i, reals[static_cast<std::size_t>(i - 1)]);
}

// Lines and moves (type 5).
void hpgPoint(int cls, double x, double y) {
  HPGSTATE& s = hpg();
  beforeOutput();
  if (!s.transformValid) hpgWindow();
  const PointR p = transform(x, y);
  const int aux = (cls >> 2) & 3;
  if (aux == 1) {
    s.auxA = p;
    return;
  }
  if (aux == 2) {
    s.auxB = p;
    return;
  }
  const PointI pi = toInt(p);
  s.current = pi;
  if ((cls & 2) != 0) {
    if (s.lineType != 2 && s.pendingMove != 0) hpgMove(s.lastI, 0);
    hpgLineType(s.lineType);
    if (s.lineType == 2) hpgMove(pi, 0);
    hpgMove(pi, 1);
    s.pendingMove = 0;
  } else {
    s.pendingMove = 2;
  }
  s.lastR = p;
  s.lastI = pi;
}

// HPGMRK: a marker of type TYPE at the last point.
void hpgMarker(int type) {
  HPGSTATE& s = hpg();
  beforeOutput();
  if (s.model > 7475) {
    if (s.pendingMove != 0) hpgMove(s.lastI, 0);
    if (!s.alternateSet) {
      foreign("SA");
      s.alternateSet = true;
    }
    double size = s.markerSize * static_cast<double>(s.realAnswers[3]) * 100.0;
    if (size < 0.1) size = 0.3;
    const double height = size * 5.0 / 3.75;
    if (std::fabs(size - s.sizeWritten.x) > 0.01 || std::fabs(height - s.sizeWritten.y) > 0.01) {
      foreign("SI");
      hpgDec(size);
      put(",");
      hpgDec(height);
      s.sizeWritten = {size, height};
    }
    if (s.directionWritten.y != 0.0) {
      foreign("DI20.0,.0");
      s.directionWritten = {20.0, 0.0};
    }
    if (s.slantWritten != 0.0) {
      foreign("SL");
      s.slantWritten = 0.0;
    }
    foreign("LB");
    putChar(kMarkerCharacters[static_cast<std::size_t>(type >= 0 && type <= 14 ? type : 0)]);
    putChar(kBel);
    s.coordMode = 1;
  } else {
    const int marker = type >= 0 && type <= 8 ? type : 0;
    hpgLineType(1);
    double size = s.markerSize * s.unitsX;
    if (size < 5.0) size = 80.0;
    const int d = truncToInt(size);
    const int h = d / 2;
    const int q = h / 2;
    const PointI origin{s.lastI.x - h, s.lastI.y - h};
    plotterMarkerStrokes(marker, [&](int gridX, int gridY, int pen) {
      hpgMove({origin.x + gridX * q, origin.y + gridY * q}, pen);
    });
  }
  s.pendingMove = 2;
}

// The character set written for the index, and the national characters of
// the older sets 2, 3 and 4.
int setOfIndex(int index) {
  if (index < 1 || index > 11) return 0;
  return (hpg().newSets ? kSetsNew : kSetsOld)[static_cast<std::size_t>(index - 1)];
}

void putLabelChar(int code) {
  HPGSTATE& s = hpg();
  code &= 127;
  const bool national = s.setWritten >= 2 && s.setWritten <= 4 && s.setIndex >= 1 && s.setIndex <= 11;
  if (national) {
    const int row = kNationalRowOfIndex[static_cast<std::size_t>(s.setIndex - 1)];
    if (code == 35 && (s.setIndex == 8 || s.setIndex == 9)) code = 32;
    if (code == 95) {
      put(" ");
    } else if (row > 0) {
      const auto* at = std::find(kPenNationalCodes.begin(), kPenNationalCodes.end(), code);
      if (at != kPenNationalCodes.end()) {
        const int pair = kNationalRows[static_cast<std::size_t>(row - 1)]
                                      [static_cast<std::size_t>(at - kPenNationalCodes.begin())];
        if (pair > 255) putChar(static_cast<char>(pair >> 8));
        putChar(static_cast<char>(pair & 255));
        return;
      }
    }
  }
  putChar(static_cast<char>(code));
}

// HPGTXT: a label of N characters, two to a data word.
void hpgLabel(int n, const GripItemArea& item) {
  HPGSTATE& s = hpg();
  beforeOutput();
  const int set = setOfIndex(s.setIndex);
  if (set != s.setWritten) {
    foreign("CS");
    hpgInt(set);
    s.setWritten = set;
  }
  if (s.pendingMove == 2) hpgMove(s.lastI, 0);
  if (s.penState == 1) {
    foreign("PU");
    s.penState = 0;
  }
  const PointR b{s.auxA.x - s.lastR.x, s.auxA.y - s.lastR.y};
  const PointR v{s.auxB.x - s.lastR.x, s.auxB.y - s.lastR.y};
  const double length = std::hypot(b.x, b.y);
  if (length >= 1.0 && n > 0) {
    if (s.model > 7549 && s.alternateSet) {
      foreign("SS");
      s.alternateSet = false;
    }
    const double widthFraction = s.model > 7549 ? s.textWidth : 0.67;
    const double cross = b.x * v.y - b.y * v.x;
    const double width = widthFraction * length / n / 400.0;
    const double height = s.textHeight * std::fabs(cross) / length / 400.0;
    if (std::fabs(width - s.sizeWritten.x) > 0.01 || std::fabs(height - s.sizeWritten.y) > 0.01) {
      foreign("SI");
      hpgDec(width);
      put(",");
      hpgDec(height);
      s.sizeWritten = {width, height};
    }
    PointR run = b;
    const double larger = std::max(std::fabs(b.x), std::fabs(b.y));
    if (larger > 127.0) run = {b.x * 127.0 / larger, b.y * 127.0 / larger};
    if (std::fabs(run.x - s.directionWritten.x) > 1.0 || std::fabs(run.y - s.directionWritten.y) > 1.0) {
      foreign("DI");
      hpgDec(run.x);
      put(",");
      hpgDec(run.y);
      s.directionWritten = run;
    }
    if (s.model > 7549 && widthFraction > 0.0 && s.textHeight > 0.0) {
      const PointR spacing{2.0 / (3.0 * widthFraction) - 1.0, 1.0 / (2.0 * s.textHeight) - 1.0};
      if (spacing.x != s.spacingWritten.x || spacing.y != s.spacingWritten.y) {
        foreign("ES");
        hpgDec(spacing.x);
        put(",");
        hpgDec(spacing.y);
        s.spacingWritten = spacing;
      }
    }
    const double slant = cross != 0.0 ? (b.x * v.x + b.y * v.y) / cross : 0.0;
    if (slant != s.slantWritten) {
      foreign("SL");
      if (std::fabs(slant) >= 0.01) hpgDec(slant);
      s.slantWritten = slant;
    }
    if (!s.buffer.empty() && n + static_cast<int>(s.buffer.size()) + 6 >= kBufferThreshold) hpgFlush();
    foreign("LB");
    for (int k = 0; k < n; ++k) putLabelChar(gripPackedChar(item, k) & 127);
    putChar(kBel);
  }
  s.lastR = s.auxA;
  s.lastI = toInt(s.auxA);
  s.pendingMove = 1;
  s.coordMode = 1;
}

// HPGARC: an arc from the last point to A around B; VALUE 1 clockwise.
void hpgArc(int value) {
  HPGSTATE& s = hpg();
  beforeOutput();
  const PointR end = s.auxA;
  if (s.model == 7470 || (s.model == 7440 && !s.variant7440)) {
    s.lastR = end;
    s.lastI = toInt(end);
    s.pendingMove = 2;
    return;
  }
  if (s.pendingMove != 0) hpgMove(s.lastI, 0);
  s.pendingMove = 0;
  hpgLineType(s.lineType);
  if (s.penState == 0) {
    foreign("PD");
    s.penState = 1;
  }
  PointR h{end.x - s.lastR.x, end.y - s.lastR.y};
  PointR c{s.auxB.x - s.lastR.x, s.auxB.y - s.lastR.y};
  if (std::fabs(h.x) < 1.0 && std::fabs(h.y) < 1.0) h = {};
  if (std::fabs(c.x) < 1.0) c.x = 0.0;
  if (std::fabs(c.y) < 1.0) c.y = 0.0;
  if (c.x != 0.0 || c.y != 0.0) {
    if (s.model <= 7475 && (std::fabs(s.auxB.x) > 32767.0 || std::fabs(s.auxB.y) > 32767.0)) {
      hpgMove(toInt(end), 1);
    } else {
      const double dot = h.x * c.x + h.y * c.y;
      const double cross = h.x * c.y - h.y * c.x;
      const double angle = dot == 0.0 ? -90.0 : std::atan2(cross, dot) * 180.0 / std::numbers::pi;
      double sweep = 2.0 * (90.0 - angle);
      if (value == 1 && sweep != 360.0) sweep -= 360.0;
      foreign("AA");
      hpgInt(truncToInt(s.auxB.x));
      put(",");
      hpgInt(truncToInt(s.auxB.y));
      put(",");
      hpgDec(sweep);
      put(",");
      hpgDec(std::min(5.0, 8000.0 / std::hypot(c.x, c.y)));
    }
  }
  s.lastR = end;
  s.lastI = toInt(end);
  s.coordMode = 1;
}

// HPGPIC: picture begin (NUMBER > 0) and end.
void hpgPicture(int number) {
  HPGSTATE& s = hpg();
  if (number > 0) {
    if (!s.transformValid) hpgWindow();
    s.dashScale = 1.0;
    s.coordMode = 1;
    s.lineType = 1;
    s.penRequested = 1;
    s.penChangePending = true;
    s.pictureOpen = true;
    return;
  }
  ensureOn();
  absoluteNext("PU;");
  s.penState = 0;
  s.pictureOpen = false;
  if (s.descriptor == 1) {
    plotterOff();
  } else {
    hpgFlush();
  }
}

// Escape (control 73).
void hpgEscape(GripControlArea& c) {
  HPGSTATE& s = hpg();
  GripItemArea& item = gripState().item;
  if (c.datum(1) == 2316) {
    ensureOn();
    foreign("VS");
    if (c.datum(4) > 0) hpgInt(truncToInt(item.real(1)));
    if (s.model > 7549) {
      put("AS");
      if (c.datum(4) >= 2) hpgInt(truncToInt(item.real(2)));
    }
    put(";");
  } else if (c.datum(1) == 2324 && c.datum(2) > 0) {
    ensureOn();
    const int n = std::min(c.datum(2), GRIP_ITEM_WORDS);
    for (int i = 1; i <= n; ++i) putChar(static_cast<char>(item.word(i) & 255));
  }
  hpgFlush();
  if (interactive()) GripSleep(1000);
  if (s.descriptor == 1) plotterOff();
  s.coordMode = 1;
  s.pendingMove = 2;
}

// Input (control 70): the located point among the item words.
void hpgLocate(GripControlArea& c) {
  HPGSTATE& s = hpg();
  GripItemArea& item = gripState().item;
  int found = 0;
  if (!s.fileMode) {
    const int n = std::clamp(c.datum(2), 0, GRIP_ITEM_WORDS);
    for (int i = 1; i <= n && found == 0; ++i)
      if (item.word(i) == 513) found = i;
    if (found != 0) {
      beforeOutput();
      hpgDigitise();
      s.pendingMove = 2;
      s.coordMode = 1;
      if (s.descriptor == 1 && !s.pictureOpen) plotterOff();
    }
  }
  c.datum(3) = found;
}

// Read-back (control 72): the digitised point, or a line of the device.
void hpgLocated(GripControlArea& c) {
  HPGSTATE& s = hpg();
  GripItemArea& item = gripState().item;
  if (c.datum(1) == 513) {
    item.setReal(1, static_cast<float>((s.digitised.x - s.origin.x) / s.unitsX));
    item.setReal(2, static_cast<float>((s.digitised.y - s.origin.y) / s.unitsY));
    item.word(1) = s.digitisedPen;
  } else if (c.datum(1) == 2325 && c.datum(2) > 0) {
    // Read from the device however the driver runs: what does not come
    // in time copies nothing.
    hpgFlush();
    std::array<int, kReplyChars> chars{};
    const int got = hpgReadLine(chars);
    for (int i = 0; i < std::min({got, c.datum(2), GRIP_ITEM_WORDS}); ++i)
      item.word(i + 1) = chars[static_cast<std::size_t>(i)];
  }
}

void hpgClose() {
  HPGSTATE& s = hpg();
  if (!s.manualPen) {
    ensureOn();
    foreign("SP");
    if (s.model > 7499) {
      if (s.model >= 7580 && !s.rollFlag) {
        put("NR");
      } else {
        put(s.model == 9001 ? "AH" : "PG");
      }
    } else {
      s.coordMode = 1;
      hpgMove({0, 0}, 0);
    }
    put(";");
    plotterOff();
  }
  hpgFlush();
}

// The driver's operations on the items and requests that the base takes apart.
class HpgDriver final : public GripVectorDriver {
 protected:
  // The plotter reads the value with its sign, as the package gave it.
  bool signedValues() const override { return true; }
  void markerSize(float size) override { hpg().markerSize = size; }
  void textFactors(float width, float height) override {
    hpg().textWidth = width;
    hpg().textHeight = height;
  }
  void viewport(const std::array<double, 4>& limits) override {
    hpg().viewport = limits;
    hpg().transformValid = false;
  }
  void window(const std::array<double, 4>& limits) override {
    hpg().window = limits;
    hpgWindow();
  }
  void point(int cls, float x, float y) override { hpgPoint(cls, x, y); }
  void text(int count) override { hpgLabel(std::clamp(count, 0, 2 * (GRIP_ITEM_WORDS - 1)), item()); }
  void marker(int number) override { hpgMarker(number); }
  void lineType(int type) override { hpg().lineType = type; }
  void page(int value) override {
    if (value < 255) {
      hpg().pageRequest = value / 10 + 1;
      hpg().pagePending = true;
    }
  }
  void arc(int value) override { hpgArc(value); }
  void characterSet(int set) override { hpg().setIndex = set; }
  void picture(int number) override { hpgPicture(number); }
  void colour(int index) override {
    HPGSTATE& s = hpg();
    const bool keep = s.model == 7470 && interactive();
    s.penRequested = index < 0 || (index > s.pens && !keep) ? 1 : index;
    s.penChangePending = true;
  }
  void dashScale(int value) override {
    HPGSTATE& s = hpg();
    const double scale = value == 0 ? 1.0 : value / 10.0;
    if (scale != s.dashScale && s.lineTypeWritten > 2) s.lineTypeWritten = -1;
    s.dashScale = scale;
  }
  // The first failure not yet told answers the item status.
  void afterItem(GripItemArea& item) override {
    HPGSTATE& s = hpg();
    s.failure.tellItem(item);
  }
  void open(GripControlArea& c) override { hpgOpen(c); }
  void deviceData(GripControlArea& c) override { hpgInquiry(c); }
  void status(GripControlArea& c) override {
    // The driver's only own answer: a failure not yet told.
    HPGSTATE& s = hpg();
    s.failure.tellStatus(c, kDriverError);
  }
  void locate(GripControlArea& c) override { hpgLocate(c); }
  void update() override {
    if (hpg().descriptor == 1) {
      plotterOff();
    } else {
      hpgFlush();
    }
  }
  void located(GripControlArea& c) override { hpgLocated(c); }
  void passThrough(GripControlArea& c) override { hpgEscape(c); }
  void close() override {
    HPGSTATE& s = hpg();
    hpgClose();
    // Told here at the latest, before anybody takes the file for written.
    s.failure.tellClose(kDriverError);
  }
};

HpgDriver g_hpgDriver;

}  // namespace

int hpgSetReplyWait(int milliseconds) {
  const int before = g_replyWaitMs;
  g_replyWaitMs = milliseconds;
  return before;
}

void DRVHPG(int operation) {
  selectPlotterState();
  g_hpgDriver.call(operation);
}

}  // namespace kestra
