#include "platform/engine/store/profile_lock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

ProfileLock::ProfileLock(const std::string& profilePath) : lockPath_(profilePath + ".lock") {
  // The store makes the folder as well, but the lock comes first. A failure shows when the store opens.
  const std::filesystem::path folder = std::filesystem::path(profilePath).parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // Close-on-exec: a program the game starts (a browser for a link) must not hold the profile after it.
  fd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file left in a folder that has become read-only still locks when opened for reading.
  if (fd_ < 0) fd_ = ::open(lockPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
    return;
  }
  const int why = errno;
  if (why == EWOULDBLOCK) {
    state_ = State::InUse;
  } else {
    error_ = std::strerror(why);
  }
  ::close(fd_);
  fd_ = -1;
}

ProfileLock::~ProfileLock() {
  // The file stays: removing it while another program waits to open it would let two games in.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
