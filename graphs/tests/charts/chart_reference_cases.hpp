// Readers of the reference cases that chart_references.py writes into data/
// (Shapely's clipped hatch lines, exactly rounded pie percentages). Every
// record starts with its key word; the numbers of a record follow it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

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
  std::ifstream in(path);
  for (std::string key; in >> key;) {
    if (key == "case") {
      HatchCase& c = cases.emplace_back();
      in >> c.name >> c.x0 >> c.y0 >> c.spacing >> c.angle >> c.lines >> c.width >> c.cross >> c.crossWidth;
    } else if (key == "ring") {
      HatchCase& c = cases.back();
      int m = 0;
      in >> m;
      if (!c.x.empty()) c.starts.push_back(static_cast<int>(c.x.size()) + 1);
      c.ringSizes.push_back(m);
    } else if (key == "v") {
      float x = 0, y = 0;
      in >> x >> y;
      cases.back().x.push_back(x);
      cases.back().y.push_back(y);
    } else if (key == "area") {
      in >> cases.back().area;
    } else if (key == "length") {
      in >> cases.back().length >> cases.back().pieces;
    }
  }
  return cases;
}

inline std::vector<PieCase> readPieCases(const std::string& path) {
  std::vector<PieCase> cases;
  std::ifstream in(path);
  for (std::string key; in >> key;) {
    if (key != "pie") continue;
    PieCase& c = cases.emplace_back();
    int sum = 0, n = 0;
    in >> c.name >> c.decimals >> sum >> n;
    c.sum = sum != 0;
    c.values.resize(static_cast<std::size_t>(n));
    for (float& v : c.values) in >> v;
    // The next record holds the n percentages.
    in >> key;
    c.units.resize(static_cast<std::size_t>(n));
    for (long& u : c.units) in >> u;
  }
  return cases;
}

}  // namespace kestra::charttest
