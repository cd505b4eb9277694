#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace content {

// What the menus take from content/data/menus.json: where the store links and the privacy policy lead,
// the avatar pictures, how long a level selection's loading bar takes to fill, and the experience each
// level announces. A level's name, objectives and coins come from the level data itself.
struct MenuData {
  std::string storeWebHost;
  std::string developerId;   // the maker's page on the store
  std::string otherTitleId;  // the package identifier of the maker's other title
  std::string privacyPolicyLink;
  std::vector<std::string> avatars;
  float loadingBarSeconds = 1.5f;
  std::vector<int> cityXp;
  std::vector<int> desertXp;
};

// Reads data/menus.json under `contentDir`; throws DataError for the first problem found. `levelsPerMap`
// is how many experience values each map needs.
MenuData loadMenuData(const std::filesystem::path& contentDir, int levelsPerMap);

}  // namespace content
