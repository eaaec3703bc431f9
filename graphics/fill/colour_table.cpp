// COTIND, COTRGB, COTHLS and their common body COTDEF; the real-argument
// check.
#include "graphics/fill/colour_table.hpp"

#include <algorithm>
#include <array>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/fill/colour_conversion.hpp"

namespace kestra {

namespace {

constexpr int kColourIllegalArgument = 113;  // error 11, severity 3: argument outside its range

constexpr int kColourTableBit = 1;
constexpr int kMaxColourIndex = 32767;
// Data words of one definition item: the first index and 39 triples.
constexpr int kColoursPerItem = 39;

// A component as the device receives it: the integer part of c * 255.
int colourByte(float c) { return static_cast<int>(c * 255.0F); }

// Sends the definition item in DATA, the display flag forced on so that it
// reaches the device while pictures are being recorded too.
void sendColourDefinitions(std::span<const int> data) {
  GripRouting& routing = gripState().routing;
  const bool display = routing.display;
  routing.display = true;
  PRMDAT(GRIP_ITEM_COLOUR, GRIP_COLOUR_DEFINE, data);
  routing.display = display;
}

}  // namespace

void COTIND(int INDEX) {
  if (!ENTCHK(200, GRIP_STATE_PICTURE)) return;
  gripSetArgument(1);
  int index = CHKIAR(INDEX, 0, kMaxColourIndex);
  GRIPSTATE& g = gripState();
  GripSlot& slot = g.devices.slot(g.devices.currentSlot);
  if ((slot.capabilityBits & kColourTableBit) != 0) {
    const std::array<int, 1> data{index};
    PRMDAT(GRIP_ITEM_COLOUR, GRIP_COLOUR_SELECT, data);
  } else {
    if (index >= GRIP_PEN_TABLE) index = 1;
    PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_PEN, slot.penTable[static_cast<std::size_t>(index)]);
  }
  g.colour.currentIndex = index;
}

void COTRGB(int FIRST, std::span<const float> RED, std::span<const float> GREEN, std::span<const float> BLUE,
            int N) {
  if (!ENTCHK(201, GRIP_STATE_DEVICE)) return;
  COTDEF(FIRST, RED, GREEN, BLUE, N, 1, nullptr);
}

void COTHLS(int FIRST, std::span<const float> HUE, std::span<const float> LIGHTNESS,
            std::span<const float> SATURATION, int N) {
  if (!ENTCHK(202, GRIP_STATE_DEVICE)) return;
  COTDEF(FIRST, HUE, LIGHTNESS, SATURATION, N, 2, HLSRGB);
}

void COTDEF(int FIRST, std::span<const float> C1, std::span<const float> C2, std::span<const float> C3, int N,
            int MODE, ColourConverter CONVERTER) {
  gripSetArgument(1);
  const int first = CHKIAR(FIRST, 0, kMaxColourIndex);
  // N may not reach past the arrays the caller passed.
  const auto room =
      static_cast<int>(std::min({C1.size(), C2.size(), C3.size(), std::size_t{kMaxColourIndex}}));
  gripSetArgument(5);
  const int n = CHKIAR(N, 1, std::min(kMaxColourIndex - first, room));
  GRIPSTATE& g = gripState();
  GripSlot& slot = g.devices.slot(g.devices.currentSlot);
  const bool colourTable = (slot.capabilityBits & kColourTableBit) != 0;
  std::array<int, 1 + 3 * kColoursPerItem> data{};
  int words = 0;
  for (int j = 0; j < n; ++j) {
    const auto k = static_cast<std::size_t>(j);
    gripSetArgument(3);
    float b = CHKRAR(C2[k], 0.0F, 1.0F);
    gripSetArgument(4);
    float c = CHKRAR(C3[k], 0.0F, 1.0F);
    gripSetArgument(2);
    float a = CHKRAR(C1[k], 0.0F, MODE == 2 ? 360.0F : 1.0F);
    if (CONVERTER != nullptr) CONVERTER(a, b, c);
    const int index = first + j;
    if (colourTable) {
      if (words == 0) data[static_cast<std::size_t>(words++)] = index;
      for (float component : {a, b, c}) data[static_cast<std::size_t>(words++)] = colourByte(component);
      if (words == static_cast<int>(data.size()) || j == n - 1) {
        sendColourDefinitions(std::span<const int>(data.data(), static_cast<std::size_t>(words)));
        words = 0;
      }
    } else if (index < GRIP_PEN_TABLE) {
      PENVAL(colourByte(a), colourByte(b), colourByte(c), slot.penTable[static_cast<std::size_t>(index)]);
    }
  }
}

float CHKRAR(float VALUE, float LOW, float HIGH) {
  if (!(VALUE >= LOW && VALUE <= HIGH)) ERRREP(kColourIllegalArgument, -9999);
  return VALUE;
}

}  // namespace kestra
