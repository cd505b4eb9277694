/*
 * Builds the weapon screen, and the notice that the shop uses as well. addWeaponScreen adds the
 * WeaponSlection component, then in one loop creates a list button, a highlight frame and a
 * picture for each gun while filling the component's parallel lists. After the loop come the parts
 * the guns share, such as the property bars, the lock and the buttons, which are handed to the
 * component as they are made. Button presses return to the component by method name.
 */
#include "content/menu_weapons.h"

#include <fmt/format.h>

#include "content/menu_scenes.h"
#include "content/scenes.h"
#include "menus/weapon_slection.h"

namespace content {

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};

// Caption and bar share y so that they read as one row. With addFillBar's track, "Range" yields
// the objects RangeCaption, RangeBarTrack and RangeBar.
engine::ui::Image& addBar(engine::SceneObject& panel, const std::string& name, float y) {
  addLabel(panel, name + "Caption", name, kCentre, {-360.f, y}, {160.f, 32.f});
  return addFillBar(panel, name + "Bar", "bar_fill", kCentre, {-160.f, y}, {240.f, 20.f});
}

}  // namespace

engine::SceneObject& addNotice(engine::SceneObject& panel, std::string name, std::string text,
                               glm::vec2 size) {
  engine::SceneObject& notice = addMenuPanel(panel, std::move(name), size);
  // The text is 40 narrower than the notice, 440 at the default width of 480.
  addLabel(notice, "Text", std::move(text), kCentre, {0.f, -40.f}, {size.x - 40.f, 48.f});
  // The handler holds a Ref and tests it at each press, so a press does nothing when the Ref
  // yields null.
  addButton(notice, "CloseButton", "OK", kCentre, {0.f, 60.f})
      .onClick.add([target = engine::Ref<engine::SceneObject>(notice)] {
        if (engine::SceneObject* n = target.get()) n->setActive(false);
      });
  return notice;
}

WeaponSlection& addWeaponScreen(engine::SceneObject& panel, const std::vector<GunInfo>& guns) {
  auto& screen = panel.add<WeaponSlection>();

  // The gun list along the bottom; each button shows its gun and its price, in a smaller type so that the
  // longest name and its price fit the button in two lines.
  constexpr glm::vec2 kGunButton{180.f, 72.f};
  // Index i is the gun's number throughout. Each of the component's five lists must gain exactly
  // one entry per pass, or they would no longer agree on which gun i is.
  for (size_t i = 0; i < guns.size(); ++i) {
    const GunInfo& gun = guns[i];
    // Gun 0 sits at -500 and gun 5 at 500; the step of 200 leaves 20 between buttons 180 wide.
    const float x = -500.f + 200.f * static_cast<float>(i);
    engine::ui::Button& button =
        addButton(panel, "Gun_" + gun.name, fmt::format("{} {}", gun.title, gun.price), {0.5f, 1.f},
                  {x, -170.f}, kGunButton);
    buttonCaption(button).fontSize = kSmallCaption;
    button.onClick.add(screen, "ShowGun", static_cast<int>(i));
    // Adding 10 applies to both width and height, so the frame is 190 by 82 around a button of 180
    // by 72.
    engine::SceneObject& frame = addUi(button.object(), "Highlight", kCentre, {0.f, 0.f}, kGunButton + 10.f);
    frame.add<engine::ui::Image>().picture = "highlight";
    screen.highlight.emplace_back(frame);

    // The pictures share one spot, so they overlap unless the other guns' are hidden.
    engine::SceneObject& model = addUi(panel, "Model_" + gun.name, kCentre, {200.f, -60.f}, {420.f, 220.f});
    model.add<engine::ui::Image>().picture = "gun_" + gun.name;
    screen.allWeapons.emplace_back(model);

    screen.gunProperties.push_back({gun.title, gun.rangeBar, gun.damageBar, gun.magBar, gun.recoilBar});
    screen.weaponPrice.push_back(gun.price);
    screen.videoPrice.push_back(gun.videos);
  }

  screen.rangeFiller = addBar(panel, "Range", -160.f);
  screen.damageFiller = addBar(panel, "Damage", -120.f);
  screen.magFiller = addBar(panel, "Mag", -80.f);
  screen.recoilFiller = addBar(panel, "Recoil", -40.f);

  // Has the same centre as the gun pictures and is created after them, so that it is drawn on top.
  engine::SceneObject& lock = addUi(panel, "Lock", kCentre, {200.f, -60.f}, {80.f, 80.f});
  lock.add<engine::ui::Image>().picture = "lock";
  screen.lockImage = lock;

  engine::ui::Button& buy = addButton(panel, "BuyButton", "Buy", kCentre, {-200.f, 120.f});
  buy.onClick.add(screen, "PurchasedGun");
  screen.buyBtn = buy.object();
  engine::ui::Button& watch = addButton(panel, "WatchVideoButton", "Watch a video", kCentre, {100.f, 120.f});
  watch.onClick.add(screen, "Purchased_onVideo");
  guardVideoButton(watch);
  screen.watchVideoBtn = watch.object();
  // Select at -50 lies between Buy at -200 and Watch at 100. With addButton's default width of 240
  // it would overlap both if shown with them, while those two, 300 apart, fit side by side.
  engine::ui::Button& select = addButton(panel, "SelectButton", "Select", kCentre, {-50.f, 120.f});
  select.onClick.add(screen, "SelectGun");
  screen.SelectBtn = select.object();

  addLabel(panel, "VideosCaption", "Videos watched", kCentre, {300.f, 60.f}, {240.f, 32.f});
  screen.videoCountwatched = addLabel(panel, "VideosWatched", "0", kCentre, {290.f, 100.f}, {80.f, 32.f});
  addCaption(panel, "VideosOf", "of", kCentre, {350.f, 100.f}, {40.f, 32.f});
  screen.videoCountTotal = addLabel(panel, "VideosNeeded", "0", kCentre, {410.f, 100.f}, {80.f, 32.f});

  addStockLabels(panel, screen.totalCashtext, screen.totalBulletsText, screen.totalhealthPacktext);

  screen.notEnoughCash = addNotice(panel, "NotEnoughCash", "Not enough coins");
  return screen;
}

}  // namespace content
