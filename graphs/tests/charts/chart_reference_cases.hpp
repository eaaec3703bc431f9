// Readers of the reference cases that chart_references.py writes into data/
// (Shapely's clipped hatch lines, exactly rounded pie percentages), in the
// keyed-line layout of the package's fill references.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "graphics/tests/fill/fill_reference_cases.hpp"

namespace kestra::charttest {

struct HatchCase {
  std::string name;
  float x0 = 0, y0 = 0, spacing = 0, angle = 0;
  int lines = 1;
  float width = 0;
  int cross = 0;
  float crossWidth = 0;
  std::vector<float> x, y;
  std::vector<int> starts;  // 1-based first points of the rings after the first
  std::vector<int> ringSizes;
  double area = 0;
  double length = 0;
  int pieces = 0;
};

struct PieCase {
  std::string name;
  int decimals = 0;
  bool sum = false;
  std::vector<float> values;
  std::vector<long> units;  // percentages in units of the last decimal place
};

inline std::vector<HatchCase> readHatchCases(const std::string& path) {
  std::vector<HatchCase> cases;
  filltest::readKeyedLines(path, [&](const std::string& key, std::istringstream& words) {
    if (key == "case") {
      HatchCase& c = cases.emplace_back();
      words >> c.name >> c.x0 >> c.y0 >> c.spacing >> c.angle >> c.lines >> c.width >> c.cross >>
          c.crossWidth;
    } else if (key == "ring") {
      HatchCase& c = cases.back();
      int m = 0;
      words >> m;
      if (!c.x.empty()) c.starts.push_back(static_cast<int>(c.x.size()) + 1);
      c.ringSizes.push_back(m);
    } else if (key == "v") {
      float x = 0, y = 0;
      words >> x >> y;
      cases.back().x.push_back(x);
      cases.back().y.push_back(y);
    } else if (key == "area") {
      words >> cases.back().area;
    } else if (key == "length") {
      words >> cases.back().length >> cases.back().pieces;
    }
  });
  return cases;
}

inline std::vector<PieCase> readPieCases(const std::string& path) {
  std::vector<PieCase> cases;
  filltest::readKeyedLines(path, [&](const std::string& key, std::istringstream& words) {
    if (key == "pie") {
      PieCase& c = cases.emplace_back();
      int sum = 0, n = 0;
      words >> c.name >> c.decimals >> sum >> n;
      c.sum = sum != 0;
      c.values.resize(static_cast<std::size_t>(n));
      for (float& v : c.values) words >> v;
    } else if (key == "percent") {
      for (long u = 0; words >> u;) cases.back().units.push_back(u);
    }
  });
  return cases;
}

}  // namespace kestra::charttest
