// Readers of the reference cases that fill_references.py writes into data/
// (Shapely's clipped areas and scan-line chords, colorsys's conversions).
#pragma once

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kestra::filltest {

// One boundary with its window and the expected result. Four planes mean a two-dimensional clip;
// otherwise the z limits count too. No pieces means that nothing lies inside, and a concave
// boundary can leave several.
struct ClipReference {
  std::string name;
  int planes = 4;
  float xlo = 0, xhi = 1, ylo = 0, yhi = 1, zlo = -1, zhi = 1;
  // The boundary lies in the plane z = a * x + b * y + c, and the clip test multiplies x, y and z
  // by the weight w before clipping.
  float a = 0, b = 0, c = 0, w = 1;
  std::vector<std::array<float, 2>> vertices;
  double area = 0;
  std::vector<std::vector<std::array<double, 2>>> pieces;
};

struct HatchLineReference {
  double t;
  double length;
};

struct HatchReference {
  std::string name;
  int index = 0;  // 0: pattern rows in device pixels
  float angle = 0, spacing = 0;
  double area = 0, perimeter = 0;
  std::vector<float> x, y;
  std::vector<HatchLineReference> lines;
};

struct HlsReference {
  float h, l, s;
  double r, g, b;
};

// Calls READ(key, rest of the line) for every line of the file.
template <typename Read>
void readKeyedLines(const std::string& path, Read read) {
  // A file that cannot be opened gives no lines and no error, so the readers return an empty list.
  // The tests therefore check a minimum number of cases.
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    read(key, words);
  }
}

// A "case" line must come before its "v", "area" and "piece" lines, and a "piece" before its "p"
// lines, since each adds to the last element. Unknown keys and blank lines are skipped.
inline std::vector<ClipReference> readClipReferences(const std::string& path) {
  std::vector<ClipReference> cases;
  readKeyedLines(path, [&](const std::string& key, std::istringstream& words) {
    if (key == "case") {
      ClipReference& r = cases.emplace_back();
      int n = 0;
      words >> r.name >> r.planes >> r.xlo >> r.xhi >> r.ylo >> r.yhi >> r.zlo >> r.zhi >> r.a >> r.b >>
          r.c >> r.w >> n;
    } else if (key == "v") {
      float x = 0, y = 0;
      words >> x >> y;
      cases.back().vertices.push_back({x, y});
    } else if (key == "area") {
      words >> cases.back().area;
    } else if (key == "piece") {
      cases.back().pieces.emplace_back();
    } else if (key == "p") {
      double x = 0, y = 0;
      words >> x >> y;
      cases.back().pieces.back().push_back({x, y});
    }
  });
  return cases;
}

inline std::vector<HatchReference> readHatchReferences(const std::string& path) {
  std::vector<HatchReference> cases;
  readKeyedLines(path, [&](const std::string& key, std::istringstream& words) {
    if (key == "case") {
      HatchReference& r = cases.emplace_back();
      int n = 0;
      // The vertex count is read only to step over it; the vertices come from the "v" lines.
      words >> r.name >> r.index >> r.angle >> r.spacing >> n >> r.area >> r.perimeter;
    } else if (key == "v") {
      float x = 0, y = 0;
      words >> x >> y;
      cases.back().x.push_back(x);
      cases.back().y.push_back(y);
    } else if (key == "line") {
      HatchLineReference l{};
      words >> l.t >> l.length;
      cases.back().lines.push_back(l);
    }
  });
  return cases;
}

inline std::vector<HlsReference> readHlsReferences(const std::string& path) {
  std::vector<HlsReference> rows;
  // Plain rows without keys; reading stops at the first row that does not parse.
  std::ifstream in(path);
  HlsReference r{};
  while (in >> r.h >> r.l >> r.s >> r.r >> r.g >> r.b) rows.push_back(r);
  return rows;
}

}  // namespace kestra::filltest
