/*
 * Turns text settings into a network's behaviour and makes the fill draw for its loads. A value is
 * checked in full before it is stored, so a refused one leaves the settings as they were.
 */
#include "platform/ads/network_settings.h"

#include <cmath>

#include "platform/engine/core/parse.h"
#include "platform/engine/core/random.h"

namespace ads {

std::optional<Viewer> parseViewer(std::string_view text) {
  if (text == "finish") return Viewer::Finish;
  if (text == "skip") return Viewer::Skip;
  if (text == "fail") return Viewer::Fail;
  if (text == "close") return Viewer::Close;
  return std::nullopt;
}

// The inverse of parseViewer; both lists of words must change together.
std::string_view viewerName(Viewer viewer) {
  switch (viewer) {
    case Viewer::Finish:
      return "finish";
    case Viewer::Skip:
      return "skip";
    case Viewer::Fail:
      return "fail";
    case Viewer::Close:
      return "close";
  }
  return "finish";
}

bool applySetting(NetworkSettings& settings, std::string_view name, std::string_view value,
                  std::string& why) {
  if (name == "viewer") {
    auto viewer = parseViewer(value);
    if (!viewer) {
      why = "viewer must be finish, skip, fail or close";
      return false;
    }
    settings.viewer = *viewer;
    return true;
  }
  // Unknown names are refused before the value is parsed, so the error is about the name even when
  // the value is bad too. Past the fill branch only latency and length remain.
  if (name != "fill" && name != "latency" && name != "length") {
    why = "unknown setting '" + std::string(name) + "' (fill, latency, length, viewer)";
    return false;
  }
  auto number = engine::parseNumber<double>(value);
  if (name == "fill") {
    if (!number || *number < 0 || *number > 1) {
      why = "fill must be a number from 0 to 1";
      return false;
    }
    settings.fill = static_cast<float>(*number);
    return true;
  }
  // Past a day no test or player waits; the bound also keeps the time in nanoseconds far from its limits.
  if (!number || !(*number >= 0 && *number <= kLongestSeconds)) {
    why = std::string(name) + " must be a number of seconds from 0 to 86400 (a day)";
    return false;
  }
  (name == "latency" ? settings.latency : settings.length) = *number;
  return true;
}

bool drawFill(engine::Random& random, float fill) {
  if (fill >= 1.f) return true;
  if (fill <= 0.f) return false;
  // With a fill of 0.25, a draw of 0.2 fills the load and a draw of 0.3 does not.
  return random.value() < fill;
}

}  // namespace ads
