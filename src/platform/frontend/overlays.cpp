/*
 * Turns adverts, key help and the log console into UiItems in a 1280 by 720 layout, appended to
 * the caller's list. Adverts are read from the world's AdNetworks service on every call and
 * nothing is kept here, so a world without that service simply has none. The order of appending is
 * advert, help, console, and endAdvert relies on the last advert in the service's list being the
 * top one.
 */
#include "platform/frontend/overlays.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ads/ad_networks.h"
#include "platform/engine/core/world.h"
#include "platform/frontend/console.h"
#include "platform/frontend/input.h"

namespace frontend {

namespace {

// Also sets the console's height: 16 rows of 22 plus a margin of 20 give 372 units.
constexpr size_t kConsoleLines = 16;

UiItem box(glm::vec4 rect, glm::vec4 colour, std::string picture = {}) {
  UiItem item;
  item.rect = rect;
  item.colour = colour;
  item.picture = std::move(picture);
  return item;
}

UiItem line(glm::vec4 rect, std::string text, int size, glm::vec4 colour = glm::vec4(1.f)) {
  UiItem item;
  item.kind = UiItem::Kind::Text;
  item.rect = rect;
  item.text = std::move(text);
  item.fontSize = size;
  item.colour = colour;
  return item;
}

// Takes everything from line() and turns centring off, so that rows of differing length start at
// the same x.
UiItem leftLine(glm::vec4 rect, std::string text, int size, glm::vec4 colour = glm::vec4(1.f)) {
  UiItem item = line(rect, std::move(text), size, colour);
  item.centred = false;
  return item;
}

// Each advert brings its own nearly opaque backdrop, so one later in the list is laid over those
// before it.
void addAdverts(engine::World& world, std::vector<UiItem>& items) {
  auto* networks = world.findService<ads::AdNetworks>();
  if (!networks) return;
  for (const ads::ShownAdvert& advert : networks->advertsOnScreen()) {
    items.push_back(box({0.f, 0.f, 1280.f, 720.f}, glm::vec4(0.02f, 0.02f, 0.04f, 0.97f)));
    items.push_back(box({340.f, 160.f, 600.f, 340.f}, glm::vec4(1.f), "advert_" + advert.network));
    items.push_back(
        line({0.f, 80.f, 1280.f, 60.f},
             fmt::format("{} {}{}", advert.network, advert.kind, advert.testAd ? " (test advert)" : ""), 34));
    // Counts on the real clock, not game time, and stops at zero once the end has passed. Rounding
    // up below turns 4.2 seconds left into 5, so 0 appears only when the time is over.
    const double left =
        std::max<double>(0.0, engine::Time::toSeconds(advert.endsRealNs - world.time().realNs()));
    items.push_back(line({0.f, 540.f, 1280.f, 50.f}, fmt::format("Advert ends in {} s", std::ceil(left)), 28,
                         glm::vec4(0.9f, 0.9f, 0.6f, 1.f)));
    // Button and label share kAdvertControl, so changing that constant moves both together.
    items.push_back(box(kAdvertControl, glm::vec4(1.f), "button"));
    items.push_back(line(kAdvertControl, advert.rewarded ? "Skip (Esc)" : "Close (Esc)", 26,
                         glm::vec4(0.1f, 0.1f, 0.1f, 1.f)));
    if (advert.rewarded) {
      items.push_back(line({0.f, 590.f, 1280.f, 40.f}, "Watch to the end for the reward", 22,
                           glm::vec4(0.75f, 0.75f, 0.8f, 1.f)));
    }
  }
}

void addHelp(const Input& input, std::vector<UiItem>& items) {
  std::vector<std::string> lines = {
      "F1  this help",  "W A S D  walk",    "Mouse  look (in a level)",    "Left mouse  shoot",
      "`  log console", "F11  full screen", "Esc  skip or close an advert"};
  // Bindings without help text are left out, and the panel grows with those that have it.
  for (const Binding& b : input.bindings) {
    if (!b.help.empty()) lines.push_back(b.input + "  " + b.help);
  }
  const float height = 40.f + 28.f * static_cast<float>(lines.size());
  // The panel is centred on y 360: the seven fixed lines alone make it 236 high with its top at
  // 242. A long list stops the top at 10 instead of running off the screen's upper edge.
  const float top = std::max(10.f, 360.f - height / 2.f);
  items.push_back(box({390.f, top, 500.f, height}, glm::vec4(1.f), "panel"));
  for (size_t i = 0; i < lines.size(); ++i) {
    items.push_back(leftLine({410.f, top + 20.f + 28.f * static_cast<float>(i), 460.f, 28.f}, lines[i], 20));
  }
}

void addConsole(const ConsoleSink& console, std::vector<UiItem>& items) {
  items.push_back(box({0.f, 0.f, 1280.f, 20.f + 22.f * kConsoleLines}, glm::vec4(0.f, 0.f, 0.f, 0.75f)));
  const auto& lines = console.lines();
  // Shows the newest lines: with 40 logged, the first shown is index 24. The comparison comes
  // first because the subtraction is unsigned and would wrap on a short log.
  const size_t from = lines.size() > kConsoleLines ? lines.size() - kConsoleLines : 0;
  for (size_t i = from; i < lines.size(); ++i) {
    const bool bad = lines[i].starts_with("error") || lines[i].starts_with("warning");
    // One line each, shrunk to the width when long.
    items.push_back(leftLine({10.f, 10.f + 22.f * static_cast<float>(i - from), 1260.f, 22.f}, lines[i], 16,
                             bad ? glm::vec4(1.f, 0.6f, 0.5f, 1.f) : glm::vec4(0.85f, 0.95f, 0.85f, 1.f)));
  }
}

}  // namespace

void addOverlays(engine::World& world, const Input& input, const ConsoleSink* console,
                 std::vector<UiItem>& items) {
  addAdverts(world, items);
  if (input.helpShown()) addHelp(input, items);
  if (console && input.consoleShown()) addConsole(*console, items);
}

void endAdvert(engine::World& world) {
  auto* networks = world.findService<ads::AdNetworks>();
  if (!networks) return;
  // The local list keeps the advert alive while endEarly runs, even if the service changes its own
  // list.
  const std::vector<ads::ShownAdvert> shown = networks->advertsOnScreen();
  if (!shown.empty()) networks->endEarly(shown.back());
}

bool advertShown(engine::World& world) {
  auto* networks = world.findService<ads::AdNetworks>();
  return networks && !networks->advertsOnScreen().empty();
}

}  // namespace frontend
