#pragma once

#include <vector>

#include "platform/engine.h"

class Shop;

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

// The supply shop on the main menu's shop panel: a tab per family with its three packs (buy with coins
// or watch a video), the totals and the coin balance, the purchase and not-enough-coins notices.
Shop& addShopScreen(engine::SceneObject& panel, const ShopData& data);

}  // namespace content
