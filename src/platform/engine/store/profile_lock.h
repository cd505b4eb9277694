#pragma once

#include <string>

namespace engine {

// One game per profile: an exclusive lock on a file beside the profile (its path and ".lock"), held while
// this object lives. The system lets go of it when the process ends, however it ends, so a crash never
// leaves a profile locked. Take it before the store opens the profile, and keep it until the store closed.
class ProfileLock {
 public:
  enum class State {
    Held,      // this program holds the profile
    InUse,     // another program holds it: this one must not touch the profile
    Unlocked,  // the lock file cannot be made or locked (a read-only folder or disk, see error())
  };

  explicit ProfileLock(const std::string& profilePath);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  State state() const { return state_; }
  const std::string& lockPath() const { return lockPath_; }
  // Why the lock could not be taken, when Unlocked.
  const std::string& error() const { return error_; }

 private:
  std::string lockPath_;
  State state_ = State::Unlocked;
  std::string error_;
  int fd_ = -1;
};

}  // namespace engine
