#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Random;
}

namespace ads {

// What the viewer of a shown advert does: watches it to the end, skips it half-way, has it fail at once,
// or closes it half-way (a rewarded video then closes without its reward).
enum class Viewer { Finish, Skip, Fail, Close };

// How one simulated network behaves in a run. Times are real seconds.
struct NetworkSettings {
  float fill = 1.f;      // chance that a load (or a placement's readiness) succeeds
  double latency = 0.5;  // from a load or initialisation request to its answer
  double length = 5.0;   // of a video or interstitial watched to the end
  Viewer viewer = Viewer::Finish;
};

std::optional<Viewer> parseViewer(std::string_view text);
std::string_view viewerName(Viewer viewer);

// The longest latency or advert length a setting takes: a day.
inline constexpr double kLongestSeconds = 86'400;

// Sets one setting from text ("fill" 0..1, "latency" and "length" seconds 0..a day, "viewer"
// finish|skip|fail|close). On bad input answers false with the reason and changes nothing.
bool applySetting(NetworkSettings& settings, std::string_view name, std::string_view value, std::string& why);

// Whether one load is filled, drawn from the world's generator so that a seeded run repeats. The ends
// are exact: 0 never fills, 1 always does, and neither draws.
bool drawFill(engine::Random& random, float fill);

}  // namespace ads
