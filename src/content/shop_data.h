#pragma once

#include <filesystem>
#include <vector>

namespace content {

// One pack of the supply shop: its coin price, what it holds and the videos that earn it.
struct ShopPack {
  int price = 0;
  int size = 0;
  int videos = 1;
};

// The shop's three families of three packs each, pack 1 first.
struct ShopData {
  static constexpr size_t kPacks = 3;
  std::vector<ShopPack> bullets;
  std::vector<ShopPack> rockets;
  std::vector<ShopPack> healthPacks;
};

// Reads data/shop.json under `contentDir`. Throws DataError for the first problem found.
ShopData loadShopData(const std::filesystem::path& contentDir);

}  // namespace content
