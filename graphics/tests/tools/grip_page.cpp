// The test page of the command-file device, drawn as a program that uses the
// graphics package does it: the device opened with NITDEV (the file named as
// text option 1, or typed after the driver's prompt when no name is given),
// one picture of lines, markers, a filled polygon, colours and a text, the
// device closed with RLSDEV, and only then the file reported as written.
//
//   kestra-grip-page [--repeat N] [FILE]
//
// draws the page N times (default 1) into FILE. The page's items are sent
// through the item protocol; the command-file tests (check_command_file.py)
// know the same page from its description and compare what the file holds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/pictures.hpp"

namespace {

using namespace kestra;

constexpr int kPageCommandFile = 8;

void pagePoint(int itemClass, float x, float y, float z = 0.0F) {
  const std::vector<float> point = {x, y, z};
  PRMDAT(GRIP_ITEM_POINT, itemClass, point);
}

void pagePolyline(const std::vector<std::vector<float>>& points) {
  pagePoint(1, points[0][0], points[0][1]);
  for (std::size_t k = 1; k < points.size(); ++k) pagePoint(3, points[k][0], points[k][1]);
}

void pageColour(int index) {
  const std::vector<int> data = {index};
  PRMDAT(GRIP_ITEM_COLOUR, 0, data);
}

void pageText(std::string_view text, float x, float y, float height) {
  // Hardware text: the end of the up vector (the pen stays), the end of the
  // base line (the pen moves there), then the characters two to a word.
  pagePoint(1, x, y);
  pagePoint(9, x, y + height);
  pagePoint(5, x + height * 0.7F * static_cast<float>(text.size()), y);
  std::vector<int> codes;
  for (std::size_t k = 0; k < text.size(); k += 2) {
    const int first = static_cast<unsigned char>(text[k]);
    const int second = k + 1 < text.size() ? static_cast<unsigned char>(text[k + 1]) : 0;
    codes.push_back(first << 8 | second);
  }
  GripItemArea& item = gripState().item;
  item.word(1) = gripItemWord(GRIP_ITEM_TEXT, 1, static_cast<int>(text.size()));
  for (std::size_t k = 0; k < codes.size(); ++k) item.word(static_cast<int>(k) + 2) = codes[k];
  item.length = static_cast<int>(codes.size()) + 1;
  PRMOUT();
}

void drawTestPage(int picture) {
  BGNPIC(picture);
  // Colours 1..3: red, green, blue.
  const std::vector<int> colours = {1, 255, 0, 0, 0, 160, 0, 0, 0, 255};
  PRMDAT(GRIP_ITEM_COLOUR, 1, colours);
  // The frame, solid, in colour 1.
  pageColour(1);
  PRMWRD(GRIP_ITEM_SETTING, 1, 1);
  pagePolyline({{0.05F, 0.05F}, {0.95F, 0.05F}, {0.95F, 0.95F}, {0.05F, 0.95F}, {0.05F, 0.05F}});
  // A dashed diagonal; its end point lies off the page plane (z is dropped).
  PRMWRD(GRIP_ITEM_SETTING, 1, 2);
  pagePoint(1, 0.1F, 0.1F);
  pagePoint(3, 0.9F, 0.6F, 0.25F);
  // Markers 1 to 5 in a row, in colour 3.
  pageColour(3);
  for (int n = 1; n <= 5; ++n) {
    pagePoint(1, 0.15F * static_cast<float>(n), 0.8F);
    PRMWRD(GRIP_ITEM_SETTING, 0, n);
  }
  // A filled triangle in colour 2.
  pageColour(2);
  PRMWRD(GRIP_ITEM_SETTING, 11, 1);
  pagePolyline({{0.2F, 0.2F}, {0.45F, 0.2F}, {0.325F, 0.45F}, {0.2F, 0.2F}});
  PRMWRD(GRIP_ITEM_SETTING, 11, 0);
  // The title.
  pageColour(1);
  pageText("KESTRA", 0.55F, 0.15F, 0.05F);
  ENDPIC();
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 1;
  std::string file;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--repeat" && k + 1 < argc) {
      repeat = std::atoi(argv[++k]);
    } else {
      file = arg;
    }
  }
  if (!file.empty()) {
    const std::vector<std::string> texts = {file};
    DEVOPT({}, 0, {}, 0, texts, 1);
  }
  NITDEV(kPageCommandFile);
  for (int picture = 1; picture <= repeat; ++picture) drawTestPage(picture);
  RLSDEV(kPageCommandFile);
  std::puts("Command file closed");
  return 0;
}
