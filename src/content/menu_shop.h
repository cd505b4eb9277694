#pragma once

#include "content/shop_data.h"
#include "platform/engine.h"

class Shop;

namespace content {

// The supply shop on the main menu's shop panel: a tab per family with its three packs (buy with coins
// or watch a video), the totals and the coin balance, the purchase and not-enough-coins notices.
Shop& addShopScreen(engine::SceneObject& panel, const ShopData& data);

}  // namespace content
