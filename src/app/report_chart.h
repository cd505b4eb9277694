#pragma once

#include <string>
#include <vector>

namespace app {

// A chart of the economy report: one value per column for each series (a NaN leaves a gap), drawn as
// lines or as grouped bars.
struct Chart {
  struct Series {
    std::string name;
    std::vector<double> values;
  };
  std::string title;
  std::string yLabel;
  std::vector<std::string> columns;  // the x axis, left to right
  std::vector<Series> series;
  bool bars = false;
};

// Draws the chart into `<basePath>.png` and `<basePath>.svg`; answers false with the reason.
bool drawChart(const Chart& chart, const std::string& basePath, std::string& why);

}  // namespace app
