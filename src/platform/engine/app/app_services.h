#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

enum class Platform { LinuxDesktop, Android };
enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// What the game asks of the application: addresses to open, the package identifier, the platform, the
// device's internet reachability and the graphics quality levels.
class AppServices {
 public:
  explicit AppServices(Log& log);

  // Records the address; when an opener is installed (the window), hands it over as a single argument
  // to a program, never through a shell. Only http, https and market addresses are passed on.
  void openUrl(std::string_view url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  void setUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }

  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string id) { identifier_ = std::move(id); }
  Platform platform() const { return platform_; }
  void setPlatform(Platform p) { platform_ = p; }

  // From the machine's network interfaces unless an override is set (a setting, --offline, the driver).
  Reachability reachability() const;
  void setReachabilityOverride(std::optional<Reachability> r) { reachabilityOverride_ = r; }

  const std::vector<std::string>& qualityNames() const { return qualityNames_; }
  int qualityLevel() const { return quality_; }
  // Out-of-range levels are refused with an error line; the level stays as it was.
  void setQualityLevel(int level);

 private:
  Log& log_;
  std::vector<std::string> openedUrls_;
  std::function<void(const std::string&)> opener_;
  std::string identifier_ = "com.gravefire.zombieshooter";
  Platform platform_ = Platform::LinuxDesktop;
  std::optional<Reachability> reachabilityOverride_;
  std::vector<std::string> qualityNames_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  int quality_ = 3;
};

// Whether a machine interface other than loopback is up with an address.
bool hasNetworkInterface();

}  // namespace engine
