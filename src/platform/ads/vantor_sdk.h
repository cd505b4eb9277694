#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The Vantor ad network's SDK as the game uses it: support and initialisation queries, initialisation with
// a game id and test mode, listeners, readiness and show per placement, metadata records.
namespace ads::vantor {

enum class ShowResult { Failed, Skipped, Finished };

// Hears the network's notifications, always on the main thread and on a later frame than the call that
// caused them. A listener that is destroyed without being removed is simply no longer called.
class Listener {
 public:
  Listener() = default;
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  virtual ~Listener() = default;

  virtual void onAdReady(std::string_view placementId) = 0;
  virtual void onAdError(std::string_view message) = 0;
  virtual void onAdStart(std::string_view placementId) = 0;
  virtual void onAdFinish(std::string_view placementId, ShowResult result) = 0;

  std::weak_ptr<const char> listenerToken() const { return token_; }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
};

// A record of settings handed to the network (consent, for example): a category and its entries.
class MetaData {
 public:
  explicit MetaData(std::string category) : category_(std::move(category)) {}
  void set(std::string key, std::string value) { entries_.emplace_back(std::move(key), std::move(value)); }
  const std::string& category() const { return category_; }
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::string category_;
  std::vector<std::pair<std::string, std::string>> entries_;
};

class Sdk {
 public:
  virtual ~Sdk() = default;
  virtual bool isSupported() const = 0;
  virtual bool isInitialized() const = 0;
  virtual void initialize(std::string_view gameId, bool testMode) = 0;
  // Adding a listener that is already registered changes nothing.
  virtual void addListener(Listener& listener) = 0;
  virtual void removeListener(Listener& listener) = 0;
  // The default placement.
  virtual bool isReady() const = 0;
  virtual bool isReady(std::string_view placementId) const = 0;
  virtual void show() = 0;
  virtual void show(std::string_view placementId) = 0;
  virtual void setMetaData(const MetaData& metaData) = 0;
};

}  // namespace ads::vantor
