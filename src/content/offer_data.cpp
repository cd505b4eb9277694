/*
 * Reads the level's offers from a JSON list and insists that each name in kOffers appears exactly
 * once. A row is first read through the offerKeys table, which checks fields and ranges, into a
 * temporary OfferRow. Its name then picks, through kOffers, the LevelOffers member it is moved
 * into. Mistakes are reported through JsonFile::fail with the path of the offending value.
 */
#include <algorithm>

#include <fmt/format.h>

#include "content/level_data.h"
#include "level/level_controller.h"

namespace content {

namespace {

// A row of the offer table: which of the level's offers it is, and the offer.
struct OfferRow {
  std::string offer;
  Offer value;
};

// The offers by the names the table's rows give them.
struct OfferName {
  std::string_view name;
  Offer LevelOffers::*row;
};
// Adding a name here makes it both accepted and required, since readOffers checks rows against
// this table and then looks for each of its names.
constexpr OfferName kOffers[] = {
    {"bullet pack", &LevelOffers::bulletPack},
    {"rocket pack", &LevelOffers::rocketPack},
    {"health pack", &LevelOffers::healthPack},
    {"paid heal", &LevelOffers::paidHeal},
};

// "closes" names a panel of the level controller by its field.
void readPanel(const JsonFile& file, const Json& v, const std::string& at, OfferRow& row) {
  // The name is looked up in the type information of GamePlayController, so a misspelt field, or
  // one that is not an object, is caught while the data loads.
  row.value.closes = file.text(v, at, "\"closes\"");
  const engine::FieldInfo* field = engine::typeInfo<GamePlayController>().field(row.value.closes);
  if (!field || field->kind != engine::FieldKind::Object)
    file.fail(at, fmt::format("\"closes\" names no panel of the level: {}", v.dump()));
}

const Keys<OfferRow>& offerKeys() {
  using O = Offer;
  // Built once, on the first call. Most keys fill the Offer nested in the row, which is why they
  // go through member(). A price of 0 is accepted, but "gives" must be at least 1.
  static const Keys<OfferRow> keys{
      key("offer", &OfferRow::offer),
      key("price", member(&OfferRow::value, &O::price), engine::Range{0, 1'000'000'000}),
      key("gives", member(&OfferRow::value, &O::gives), engine::Range{1, 1'000'000}),
      key("after", member(&OfferRow::value, &O::after), engine::Range{0.0, 3600.0}, Optional),
      key<OfferRow>("closes", Optional, readPanel),
      key("notice", member(&OfferRow::value, &O::notice), Optional),
      key("caption", member(&OfferRow::value, &O::caption)),
  };
  return keys;
}

}  // namespace

LevelOffers readOffers(const std::filesystem::path& path) {
  JsonFile file(path);
  if (!file.root().is_array()) file.fail("", "expected a list of offers");
  LevelOffers offers;
  // Holds views of the names in kOffers, not of row.offer, whose text is gone at the end of each
  // pass.
  std::vector<std::string_view> seen;
  for (size_t i = 0; i < file.root().size(); ++i) {
    // The path to the row as a JSON pointer: the first row is "/0", and its name "/0/offer".
    const std::string at = "/" + std::to_string(i);
    OfferRow row;
    offerKeys().read(file, file.root()[i], at, row, fmt::format("offer {}", i));
    const auto* name = std::find_if(std::begin(kOffers), std::end(kOffers),
                                    [&](const OfferName& o) { return o.name == row.offer; });
    // The code below dereferences name, so it depends on fail not returning.
    if (name == std::end(kOffers)) {
      std::string names;
      for (const OfferName& o : kOffers) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", o.name);
      file.fail(at + "/offer", fmt::format("\"offer\" must be one of {}, not \"{}\"", names, row.offer));
    }
    if (std::find(seen.begin(), seen.end(), name->name) != seen.end())
      file.fail(at + "/offer", fmt::format("a second \"{}\"", row.offer));
    seen.push_back(name->name);
    // Called just to see whether it throws; the text is dropped. A caption with an unknown field
    // such as {coins} is so reported at load and not when the offer is shown.
    try {
      row.value.captionText();
    } catch (const fmt::format_error&) {
      file.fail(at + "/caption", "\"caption\" may hold only {price} and {gives} in braces");
    }
    offers.*(name->row) = std::move(row.value);
  }
  // An empty list gets as far as this loop and fails on "bullet pack", the first name in the
  // table.
  for (const OfferName& o : kOffers) {
    if (std::find(seen.begin(), seen.end(), o.name) == seen.end())
      file.fail("", fmt::format("the \"{}\" offer is missing", o.name));
  }
  return offers;
}

}  // namespace content
