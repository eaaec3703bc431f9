// Small drawings on the PostScript device, drawn as a program that uses the
// graphics package does it: the plot file opened by the program and handed
// to the device as integer option 1, the device opened with NITDEV (code
// 90), pictures drawn through the item protocol, the device closed with
// RLSDEV, the file closed, and only then the file reported as written.
//
//   kestra-ps-draw [--colour] [--portrait] [--repeat N] [--drawing shapes|empty|long] FILE
//
// shapes: page 1 a frame, a thick line, a dashed line, markers, a solid red
//   square, a blue triangle, a full circle, a pattern-filled square, a
//   user-pattern square and texts (Latin-1 letters, parentheses); page 2 a
//   green square. Their places are listed in check_postscript.py.
// The drawing is drawn N times (default 1).
// empty: nothing drawn.
// long:  a polyline of 250 points and a filled area of 150 vertices.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/drivers/device_services.hpp"

namespace {

using namespace kestra;

constexpr int kPostScriptCode = 90;

void point(int cls, float x, float y) {
  const std::vector<float> p = {x, y, 0.0F};
  PRMDAT(GRIP_ITEM_POINT, cls, p);
}

void polyline(const std::vector<std::array<float, 2>>& points) {
  point(1, points[0][0], points[0][1]);
  for (std::size_t k = 1; k < points.size(); ++k) point(3, points[k][0], points[k][1]);
}

void colour(int index) {
  const std::vector<int> data = {index};
  PRMDAT(GRIP_ITEM_COLOUR, 0, data);
}

void filled(int style, const std::vector<std::array<float, 2>>& points) {
  PRMWRD(GRIP_ITEM_SETTING, 11, style);
  std::vector<std::array<float, 2>> closed = points;
  closed.push_back(points[0]);
  polyline(closed);
  PRMWRD(GRIP_ITEM_SETTING, 11, 0);
}

std::vector<std::array<float, 2>> square(float x0, float y0, float side) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// A text item: the up point, the end of the base line, the characters two
// to a word (Latin-1 codes).
void text(std::string_view latin1, float x, float y, float height, float length) {
  point(1, x, y);
  point(9, x, y + height);
  point(5, x + length, y);
  GripItemArea& item = gripState().item;
  item.word(1) = gripItemWord(GRIP_ITEM_TEXT, 1, static_cast<int>(latin1.size()));
  int words = 0;
  for (std::size_t k = 0; k < latin1.size(); k += 2) {
    const int first = static_cast<unsigned char>(latin1[k]);
    const int second = k + 1 < latin1.size() ? static_cast<unsigned char>(latin1[k + 1]) : 0;
    item.word(2 + words++) = first << 8 | second;
  }
  item.length = words + 1;
  PRMOUT();
}

void drawShapes() {
  BGNPIC(1);
  // Colour 20: a mid grey, defined by the program.
  const std::vector<int> grey = {20, 128, 128, 128};
  PRMDAT(GRIP_ITEM_COLOUR, 1, grey);
  colour(1);
  polyline({{0.02F, 0.02F}, {0.98F, 0.02F}, {0.98F, 0.98F}, {0.02F, 0.98F}, {0.02F, 0.02F}});
  // A thick line across the top.
  PRMWRD(GRIP_ITEM_SETTING, 2, 255);
  polyline({{0.1F, 0.9F}, {0.9F, 0.9F}});
  PRMWRD(GRIP_ITEM_SETTING, 2, 128);
  // A dashed line below it.
  PRMWRD(GRIP_ITEM_SETTING, 1, 4);
  polyline({{0.1F, 0.85F}, {0.9F, 0.85F}});
  PRMWRD(GRIP_ITEM_SETTING, 1, 1);
  // Markers 1 to 8 in a row.
  for (int n = 1; n <= 8; ++n) {
    point(1, 0.1F * static_cast<float>(n), 0.78F);
    PRMWRD(GRIP_ITEM_SETTING, 0, n);
  }
  // A solid red square and a blue triangle.
  colour(2);
  filled(1, square(0.1F, 0.1F, 0.2F));
  colour(4);
  filled(1, {{0.4F, 0.1F}, {0.6F, 0.1F}, {0.5F, 0.3F}});
  // A full circle around (0.8, 0.2), radius 0.1.
  colour(1);
  point(1, 0.9F, 0.2F);
  point(9, 0.8F, 0.2F);
  point(5, 0.9F, 0.2F);
  PRMWRD(GRIP_ITEM_SETTING, 8, 0);
  // A square filled with built-in pattern 0, and one with user pattern 3
  // (a 2 x 2 checkerboard of black and the grey of colour 20).
  filled(128, square(0.1F, 0.4F, 0.15F));
  const std::vector<int> pattern = {3, 2, 2, 1, 20, 20, 1};
  PRMDAT(GRIP_ITEM_COLOUR, 2, pattern);
  filled(3, square(0.35F, 0.4F, 0.15F));
  // Texts: Latin-1 letters in Helvetica, parentheses in Times.
  PRMWRD(GRIP_ITEM_SETTING, 13, 1);
  text("KESTRA \xC4\xD6\xDC \xE9", 0.6F, 0.55F, 0.06F, 0.35F);
  PRMWRD(GRIP_ITEM_SETTING, 13, 2);
  text("a(b)", 0.6F, 0.42F, 0.06F, 0.2F);
  ENDPIC();
  CLRDEV(kPostScriptCode, 0);
  BGNPIC(2);
  colour(3);
  filled(1, square(0.3F, 0.3F, 0.4F));
  ENDPIC();
}

void drawLong() {
  BGNPIC(1);
  colour(1);
  std::vector<std::array<float, 2>> wave;
  for (int k = 0; k < 250; ++k) {
    const float x = 0.05F + 0.9F * static_cast<float>(k) / 249.0F;
    wave.push_back({x, 0.75F + 0.1F * std::sin(20.0F * x)});
  }
  polyline(wave);
  std::vector<std::array<float, 2>> disc;
  for (int k = 0; k < 150; ++k) {
    const float a = 6.2831853F * static_cast<float>(k) / 150.0F;
    disc.push_back({0.5F + 0.2F * std::cos(a), 0.35F + 0.2F * std::sin(a)});
  }
  colour(2);
  filled(1, disc);
  ENDPIC();
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  std::string drawing = "shapes";
  int colourOption = 0;
  int orientation = 0;
  int repeat = 1;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--colour") {
      colourOption = 1;
    } else if (arg == "--portrait") {
      orientation = 1;
    } else if (arg == "--repeat" && k + 1 < argc) {
      repeat = std::atoi(argv[++k]);
    } else if (arg == "--drawing" && k + 1 < argc) {
      drawing = argv[++k];
    } else {
      file = arg;
    }
  }
  const int descriptor = GripFileOpen(file);
  if (descriptor < 0) {
    std::printf("Cannot open the plot file %s\n", file.c_str());
    return 1;
  }
  const std::vector<int> options = {descriptor, 0, colourOption, orientation};
  DEVOPT(options, static_cast<int>(options.size()), {}, 0, {}, 0);
  NITDEV(kPostScriptCode);
  for (int k = 0; k < repeat; ++k) {
    if (k > 0) CLRDEV(kPostScriptCode, 0);
    if (drawing == "shapes") {
      drawShapes();
    } else if (drawing == "long") {
      drawLong();
    }
  }
  RLSDEV(kPostScriptCode);
  if (GripFileClose(descriptor) != 0) {
    std::printf("The plot file %s could not be closed\n", file.c_str());
    return 1;
  }
  std::printf("PostScript file written: %s\n", file.c_str());
  return 0;
}
