/*
 * Fills a MenuData from data/menus.json through a table of keys, each saying how a value is read
 * and which member takes it. The list keys share one helper that settles the length before it
 * reads an entry and hands each entry its own place for error messages. Once the table has been
 * read, the store host and the privacy link get checks of their own on the stored text. The data
 * is returned only after these, so a caller gets a complete structure or an exception.
 */
#include "content/menu_data.h"

#include <algorithm>
#include <cctype>

#include "content/json_file.h"

namespace content {

namespace {

// A list of `count` entries (any length when 0), each read by `item` from its value and place.
template <typename T, typename Item>
std::vector<T> readList(const JsonFile& file, const Json& v, const std::string& at, std::string_view key,
                        size_t count, Item item) {
  file.list(v, at, fmt::format("\"{}\"", key));
  // An empty list fails even where the length is free. With a `count` of 10, nine entries fail
  // with a message naming both numbers.
  if (v.empty() || (count > 0 && v.size() != count)) {
    file.fail(at, count > 0
                      ? fmt::format("\"{}\" has {} entries, it needs one per level: {}", key, v.size(), count)
                      : fmt::format("\"{}\" is empty", key));
  }
  std::vector<T> out;
  // The index is added to the place, so with `at` as "/cityXp" a bad third entry is reported at
  // "/cityXp/2".
  for (size_t i = 0; i < v.size(); ++i) out.push_back(item(v[i], at + "/" + std::to_string(i)));
  return out;
}

// The experience of each level of a map: a whole number of 0..1,000,000.
Key<MenuData> xpKey(std::string name, std::vector<int> MenuData::*member, int levelsPerMap) {
  // The reader is kept in the key table and runs after this function has returned, so it holds
  // copies of the name and the member pointer. The inner reader can capture by reference because
  // readList uses it up within the call.
  return key<MenuData>(
      name, Required,
      [name, member, levelsPerMap](const JsonFile& file, const Json& v, const std::string& at,
                                   MenuData& data) {
        data.*member = readList<int>(
            file, v, at, name, static_cast<size_t>(levelsPerMap),
            [&](const Json& n, const std::string& place) {
              // The type is tested first, so text is refused with this message and no conversion
              // is tried. The range is tested on the wide type before narrowing: 3,000,000,000 is
              // refused here instead of being squeezed into an int.
              if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > 1'000'000)
                file.fail(place, fmt::format("an experience of \"{}\" must be a whole number of "
                                             "0..1000000, not {}",
                                             name, n.dump()));
              return n.get<int>();
            });
      });
}

// A host name of the store's web pages: letters, digits, dots and dashes only, so that it can only name
// a host.
void checkHost(const JsonFile& file, const std::string& at, const std::string& host) {
  const bool plain = std::all_of(host.begin(), host.end(), [](char c) {
    // The cast matters for bytes above 127, such as those of accented UTF-8 letters: isalnum is
    // undefined for a negative char.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
  });
  if (!plain)
    file.fail(at,
              fmt::format("\"storeWebHost\" is \"{}\", a host name has only letters, digits, . and -", host));
}

}  // namespace

MenuData loadMenuData(const std::filesystem::path& contentDir, int levelsPerMap) {
  const Keys<MenuData> keys{
      key("storeWebHost", &MenuData::storeWebHost),
      key("developerId", &MenuData::developerId),
      key("otherTitleId", &MenuData::otherTitleId),
      key("privacyPolicyLink", &MenuData::privacyPolicyLink),
      key<MenuData>("avatars", Required,
                    [](const JsonFile& file, const Json& v, const std::string& at, MenuData& data) {
                      // A count of 0 leaves the number of avatars free, but at least one is
                      // needed.
                      data.avatars = readList<std::string>(file, v, at, "avatars", 0,
                                                           [&](const Json& t, const std::string& place) {
                                                             return file.text(t, place, "an avatar picture");
                                                           });
                    }),
      key("loadingBarSeconds", &MenuData::loadingBarSeconds, engine::Range{0.1f, 60.f}),
      xpKey("cityXp", &MenuData::cityXp, levelsPerMap),
      xpKey("desertXp", &MenuData::desertXp, levelsPerMap),
  };
  JsonFile file(contentDir / "data" / "menus.json");
  MenuData data;
  keys.read(file, file.root(), "", data, "the menus' data");
  checkHost(file, "/storeWebHost", data.storeWebHost);
  if (!data.privacyPolicyLink.starts_with("https://") && !data.privacyPolicyLink.starts_with("http://"))
    file.fail("/privacyPolicyLink", "\"privacyPolicyLink\" must be an http or https address");
  return data;
}

}  // namespace content
