/*
 * Reads the shop's packs from data/shop.json into a ShopData. familyKeys handles the three
 * families at the top level and passes each entry of a family's list to packKeys, which checks the
 * pack's numbers against their ranges.
 */
#include "content/shop_data.h"

#include "content/json_file.h"

namespace content {

namespace {

const Keys<ShopPack>& packKeys() {
  static const Keys<ShopPack> keys{
      key("price", &ShopPack::price, engine::Range{0, 1'000'000'000}),
      key("size", &ShopPack::size, engine::Range{1, 1'000'000}),
      key("videos", &ShopPack::videos, engine::Range{1, 1000}),
  };
  return keys;
}

const Keys<ShopData>& familyKeys() {
  // Makes a reader for one family. The member pointer is captured by value because the reader
  // lives on in the static table after this call has ended.
  auto family = [](std::vector<ShopPack> ShopData::*packs) {
    return [packs](const JsonFile& file, const Json& v, const std::string& at, ShopData& data) {
      const Json& list = file.list(v, at, "a family");
      // The count must match exactly, since the shop screen has label fields for kPacks packs per
      // family.
      if (list.size() != ShopData::kPacks) {
        file.fail(at, fmt::format("a family has {} packs, it needs {}", list.size(), ShopData::kPacks));
      }
      for (size_t i = 0; i < list.size(); ++i) {
        ShopPack pack;
        // The path counts from 0 and the readable name from 1, so the first entry under "/bullets"
        // is "/bullets/0" and "pack 1".
        packKeys().read(file, list[i], fmt::format("{}/{}", at, i), pack, fmt::format("pack {}", i + 1));
        (data.*packs).push_back(pack);
      }
    };
  };
  static const Keys<ShopData> keys{
      key<ShopData>("bullets", Required, family(&ShopData::bullets)),
      key<ShopData>("rockets", Required, family(&ShopData::rockets)),
      key<ShopData>("healthPacks", Required, family(&ShopData::healthPacks)),
  };
  return keys;
}

}  // namespace

ShopData loadShopData(const std::filesystem::path& contentDir) {
  JsonFile file(contentDir / "data" / "shop.json");
  ShopData data;
  familyKeys().read(file, file.root(), "", data);
  return data;
}

}  // namespace content
