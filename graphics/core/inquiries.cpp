// The inquiries.
#include "graphics/core/inquiries.hpp"

#include <algorithm>
#include <cstdint>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"

namespace kestra {
namespace {

// A count argument: low..high and no more than the array holds.
int checkedCount(int argument, int n, int high, std::size_t room) {
  // The argument position is set before CHKIAR runs, so it has to be the position of n in the
  // inquiry's own parameter list.
  gripSetArgument(argument);
  // The smaller bound is chosen in size_t and cast afterwards, so an array longer than an int can
  // count does not wrap the limit.
  return CHKIAR(n, 0, static_cast<int>(std::min<std::size_t>(room, static_cast<std::size_t>(high))));
}

// The largest count the attribute inquiries take.
constexpr int kMaxAttributeCount = 10000;

// A count of attribute answers: 0..10000, and only as many as the array
// holds when it holds fewer than the inquiry answers.
int checkedAnswerCount(int argument, int n, std::size_t answers, std::size_t room) {
  // Four answers and an array of 4 or more give the limit 10000; an array of 3 gives 3. A count
  // above the number of answers does no harm, because answer() stops at the last value.
  return checkedCount(argument, n, kMaxAttributeCount, room >= answers ? kMaxAttributeCount : room);
}

// n must not be negative: the cast would turn -1 into a huge count, and all N values would be
// copied.
template <typename T, std::size_t N>
void answer(std::span<T> out, int n, const std::array<T, N>& values) {
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), N);
  std::copy_n(values.begin(), count, out.begin());
}

}  // namespace

int gripTextWord(char c0, char c1, char c2, char c3) {
  // Going through unsigned char keeps a character above 127 from being sign-extended over the
  // other bytes. 'A' and three blanks give 0x20202041.
  auto byte = [](char c) { return static_cast<std::uint32_t>(static_cast<unsigned char>(c)); };
  return static_cast<int>(byte(c0) | byte(c1) << 8 | byte(c2) << 16 | byte(c3) << 24);
}

void DATDEV(std::span<int> integers, int n, std::span<float> reals, int m) {
  // When the entry check refuses, the inquiries return at once and the caller's variables keep
  // their old values.
  if (!ENTCHK(300, GRIP_STATE_DEVICE)) return;
  DEVDAT(integers, n, reals, m);
}

void DATUSR(float& x, float& y, float& z) {
  if (!ENTCHK(320, GRIP_STATE_ANY)) return;
  const GRIPSTATE& s = gripState();
  // The stored position counts only while a picture is open; otherwise the outputs are still
  // written, as zeros.
  if (s.picture.pictureNumber > 0) {
    x = s.line.currentPosition[0];
    y = s.line.currentPosition[1];
    z = s.line.currentPosition[2];
  } else {
    x = y = z = 0;
  }
}

void DATCHR(std::span<int> integers, int n, std::span<float> reals, int m) {
  if (!ENTCHK(313, GRIP_STATE_ANY)) return;
  const GripTextState& t = gripState().text;
  // 2 and 4 are the positions of n and m in the parameter list.
  n = checkedAnswerCount(2, n, 4, integers.size());
  m = checkedAnswerCount(4, m, 10, reals.size());
  answer(integers, n,
         std::array<int, 4>{t.softwareCharacters, gripTextWord(static_cast<char>(t.escape), ' ', ' ', ' '),
                            t.textMode, t.requestedFont});
  answer(reals, m,
         std::array<float, 10>{t.width, t.height, t.widthRatio, t.heightRatio, t.angleSin, t.angleCos,
                               t.slant, t.angle, t.justifyH, t.justifyV});
}

void DATATR(std::span<int> integers, int n, std::span<float> reals, int m) {
  if (!ENTCHK(310, GRIP_STATE_ANY)) return;
  const GRIPSTATE& s = gripState();
  n = checkedAnswerCount(2, n, 5, integers.size());
  m = checkedAnswerCount(4, m, 2, reals.size());
  const auto& fixed = s.picture.fixedIntegers;
  answer(integers, n, std::array<int, 5>{fixed[0], fixed[1], fixed[2], fixed[3], s.colour.currentIndex});
  // The width word counts tenths, so a word of 15 is answered as 1.5.
  answer(reals, m,
         std::array<float, 2>{s.picture.fixedReal, static_cast<float>(s.picture.lineWidthWord) / 10.0F});
}

void DATMAR(float& size) {
  if (!ENTCHK(318, GRIP_STATE_ANY)) return;
  size = gripState().marker.size;
}

void DATCIR(int& a, int& b) {
  if (!ENTCHK(311, GRIP_STATE_ANY)) return;
  a = 1;
  b = 0;
}

void DATWIN(std::array<float, 6>& limits) {
  if (!ENTCHK(306, GRIP_STATE_ANY)) return;
  const GripWindowState& w = gripState().window;
  limits = {w.lower[0], w.upper[0], w.lower[1], w.upper[1], w.lower[2], w.upper[2]};
}

}  // namespace kestra
