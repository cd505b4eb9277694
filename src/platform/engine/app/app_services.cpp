/*
 * Answers the game's requests to the system around it, checking them against fixed limits before
 * anything is changed or handed on. Refused requests end in an error line, not in a failure the
 * caller sees.
 */
#include "platform/engine/app/app_services.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/engine/core/log.h"

namespace engine {

AppServices::AppServices(Log& log) : log_(log) {}

void AppServices::openUrl(std::string_view url) {
  std::string address(url);
  // Recorded before the check, so refused addresses are in the list too.
  openedUrls_.push_back(address);
  const bool allowed =
      address.starts_with("https://") || address.starts_with("http://") || address.starts_with("market://");
  if (!allowed) {
    log_.errorf("refusing to open '{}': only http, https and market addresses are opened", address);
    return;
  }
  if (opener_) opener_(address);
}

Reachability AppServices::reachability() const {
  if (reachabilityOverride_) return *reachabilityOverride_;
  // The interfaces alone never give ViaCarrierDataNetwork; that answer needs the override.
  return hasNetworkInterface() ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}

void AppServices::setQualityLevel(int level) {
  if (level < 0 || level >= static_cast<int>(qualityNames_.size())) {
    log_.errorf("no graphics quality level {} (0..{})", level, qualityNames_.size() - 1);
    return;
  }
  quality_ = level;
}

bool hasNetworkInterface() {
  ifaddrs* list = nullptr;
  // A failed query counts as having no network.
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    // An entry may come without an address, so the pointer is tested before its family is read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    found = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return found;
}

}  // namespace engine
