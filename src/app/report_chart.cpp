/*
 * Draws one chart twice with the same routine, first onto a bitmap saved as PNG, then onto an SVG
 * surface, so both pictures have the same layout. The drawing goes in a fixed order: background
 * and title, then the value scale, then grid and column names, and last the series with their
 * legend. The scale has to be settled first because every height in the plot is computed from it.
 * Surfaces and contexts are created and released in `drawChart`; the helpers only borrow the
 * context and change its colour, font and path as they go.
 */
#include "app/report_chart.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace app {

namespace {

constexpr double kWidth = 900;
constexpr double kHeight = 440;
constexpr double kLeft = 70, kRight = 170, kTop = 40, kBottom = 80;

// Colour of the n-th series: distinct hues that read on white.
void seriesColour(cairo_t* cr, size_t n) {
  static constexpr double kColours[][3] = {{0.85, 0.25, 0.2}, {0.2, 0.45, 0.8}, {0.2, 0.65, 0.3},
                                           {0.8, 0.55, 0.1},  {0.5, 0.3, 0.7},  {0.3, 0.3, 0.3}};
  // The palette wraps around, so with six colours the seventh series (n = 6) gets the first one
  // again.
  const auto& c = kColours[n % std::size(kColours)];
  cairo_set_source_rgb(cr, c[0], c[1], c[2]);
}

// A round number of the right size for the axis' top.
double niceTop(double value) {
  // Zero has no logarithm, and a top of 0 would make `draw` divide by zero, so an empty or
  // all-zero chart gets an axis from 0 to 1.
  if (value <= 0) return 1;
  // The power of ten at or below the value. For 37 the step is 10, and the first multiple that
  // holds it is 5, so the axis ends at 50 and its five intervals are 10 each.
  const double step = std::pow(10.0, std::floor(std::log10(value)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (value <= m * step) return m * step;
  }
  // Reached only if rounding in the logarithm or the power leaves the value just above ten steps.
  return 10 * step;
}

void text(cairo_t* cr, double x, double y, const std::string& s, double alignX = 0) {
  // `alignX` is the share of the text's width that lies left of x: 0 starts at x, 0.5 centres on
  // it, 1 ends there. A text 40 wide centred on 450 starts at 430. y is the baseline, and the
  // width depends on the font size set at the time of the call.
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, x - e.width * alignX, y);
  cairo_show_text(cr, s.c_str());
}

void draw(cairo_t* cr, const Chart& chart) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 16);
  cairo_set_source_rgb(cr, 0, 0, 0);
  text(cr, kWidth / 2, 24, chart.title, 0.5);

  // One scale serves all series, so the highest value of any of them decides it. Gaps (NaN) and
  // infinities are passed over, since an infinite top would flatten everything else.
  double top = 0;
  for (const auto& s : chart.series) {
    for (double v : s.values) {
      if (std::isfinite(v)) top = std::max(top, v);
    }
  }
  top = niceTop(top);
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  // Counting at least one column keeps the width finite when the chart has no column names.
  const size_t columns = std::max<size_t>(chart.columns.size(), 1);
  const double columnW = plotW / static_cast<double>(columns);
  // Cairo's y grows downwards, so the scale is turned over: the plot is 320 high, 0 lands on y =
  // 360 and `top` on y = 40. With a top of 50, the value 25 lies at 200.
  auto yOf = [&](double v) { return kTop + plotH * (1 - v / top); };

  // Axes, grid and labels.
  cairo_set_font_size(cr, 11);
  cairo_set_line_width(cr, 1);
  for (int i = 0; i <= 5; ++i) {
    const double v = top * i / 5;
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_move_to(cr, kLeft, yOf(v));
    cairo_line_to(cr, kLeft + plotW, yOf(v));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, kLeft - 6, yOf(v) + 4, fmt::format("{:g}", v), 1);
  }
  // Column names side by side while they fit, else slanted so that many levels stay readable.
  double widest = 0;
  for (const std::string& column : chart.columns) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, column.c_str(), &e);
    widest = std::max(widest, e.x_advance);
  }
  // One name that is too wide slants them all, so the row stays uniform. Ten columns are 66 wide
  // each, so a name wider than 62 is enough.
  const bool slanted = widest > columnW - 4;
  for (size_t c = 0; c < chart.columns.size(); ++c) {
    const double x = kLeft + columnW * (static_cast<double>(c) + 0.5);
    if (!slanted) {
      text(cr, x, kTop + plotH + 16, chart.columns[c], 0.5);
      continue;
    }
    // The origin moves to the column and the page turns around it, so the name ends under its
    // column and runs down to the left. Without the restore, each turn would add to the next
    // column's.
    cairo_save(cr);
    cairo_translate(cr, x + 4, kTop + plotH + 8);
    cairo_rotate(cr, -M_PI / 4);
    text(cr, 0, 0, chart.columns[c], 1);
    cairo_restore(cr);
  }
  cairo_save(cr);
  cairo_move_to(cr, 16, kTop + plotH / 2);
  cairo_rotate(cr, -M_PI / 2);
  text(cr, 0, 0, chart.yLabel, 0.5);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, kLeft, kTop, plotW, plotH);
  cairo_stroke(cr);

  const size_t n = std::max<size_t>(chart.series.size(), 1);
  for (size_t s = 0; s < chart.series.size(); ++s) {
    const auto& values = chart.series[s].values;
    seriesColour(cr, s);
    if (chart.bars) {
      // The series share 80% of the column, which leaves a tenth free on either side. With three
      // series and columns 66 wide a bar is 17.6 wide, and the second series' first bar starts at
      // 70 + 6.6 + 17.6 = 94.2.
      const double barW = columnW * 0.8 / static_cast<double>(n);
      for (size_t c = 0; c < values.size() && c < columns; ++c) {
        if (!std::isfinite(values[c])) continue;
        const double x =
            kLeft + columnW * static_cast<double>(c) + columnW * 0.1 + barW * static_cast<double>(s);
        cairo_rectangle(cr, x, yOf(values[c]), barW, yOf(0) - yOf(values[c]));
        cairo_fill(cr);
      }
    } else {
      cairo_set_line_width(cr, 2.5);
      // Tells whether the previous point can be joined to this one. A gap clears it, so the next
      // finite value starts a new piece: for 1, 2, NaN, 4, 5 the line runs from 1 to 2 and from 4
      // to 5, with nothing across the gap.
      bool drawing = false;
      for (size_t c = 0; c < values.size() && c < columns; ++c) {
        const double x = kLeft + columnW * (static_cast<double>(c) + 0.5);
        if (!std::isfinite(values[c])) {
          drawing = false;
          continue;
        }
        if (drawing) {
          cairo_line_to(cr, x, yOf(values[c]));
        } else {
          cairo_move_to(cr, x, yOf(values[c]));
        }
        drawing = true;
      }
      cairo_stroke(cr);
    }
    // The legend, right of the plot.
    const double ly = kTop + 10 + 22 * static_cast<double>(s);
    // The swatch is filled while the series' colour is still set; the dark grey for the name must
    // come after it.
    cairo_rectangle(cr, kLeft + plotW + 16, ly - 9, 14, 10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, kLeft + plotW + 36, ly, chart.series[s].name);
  }
}

}  // namespace

bool drawChart(const Chart& chart, const std::string& basePath, std::string& why) {
  cairo_surface_t* png =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth), static_cast<int>(kHeight));
  cairo_t* cr = cairo_create(png);
  draw(cr, chart);
  cairo_destroy(cr);
  const cairo_status_t pngStatus = cairo_surface_write_to_png(png, (basePath + ".png").c_str());
  cairo_surface_destroy(png);
  // The surface is already released here, so this early return leaks nothing. No SVG is begun once
  // the PNG has failed.
  if (pngStatus != CAIRO_STATUS_SUCCESS) {
    why = fmt::format("{}.png: {}", basePath, cairo_status_to_string(pngStatus));
    return false;
  }
  cairo_surface_t* svg = cairo_svg_surface_create((basePath + ".svg").c_str(), kWidth, kHeight);
  cr = cairo_create(svg);
  draw(cr, chart);
  cairo_destroy(cr);
  // Finishing writes out the rest of the SVG file. The status has to be read after this, to catch
  // a failed write, and before the surface is destroyed.
  cairo_surface_finish(svg);
  const cairo_status_t svgStatus = cairo_surface_status(svg);
  cairo_surface_destroy(svg);
  if (svgStatus != CAIRO_STATUS_SUCCESS) {
    why = fmt::format("{}.svg: {}", basePath, cairo_status_to_string(svgStatus));
    return false;
  }
  return true;
}

}  // namespace app
