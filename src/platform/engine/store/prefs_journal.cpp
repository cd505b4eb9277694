#include "platform/engine/store/prefs_journal.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Header: the magic, then the file state's mark.
constexpr char kMagic[4] = {'G', 'F', 'S', '1'};
constexpr std::size_t kHeader = sizeof kMagic + 4;
// A record: its whole length, the kind, the key's length, the key, the value, the checksum.
constexpr std::size_t kLengthAt = 0;
constexpr std::size_t kKindAt = 4;
constexpr std::size_t kKeyLengthAt = 5;
constexpr std::size_t kKeyAt = 9;
constexpr std::size_t kChecksum = 4;
constexpr std::size_t kFixed = kKeyAt + kChecksum;
// The kinds are PrefsValue's alternatives, and one more for a delete.
constexpr unsigned char kDelete = 3;

void put32(char* at, std::uint32_t v) {
  std::memcpy(at, &v, sizeof v);
}

std::uint32_t get32(const char* at) {
  std::uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// FNV-1a over the record, part of the log's format (so it is written here, not borrowed from a hash that
// may change); the mark ties each record to its log, so that bytes of an older log never pass as this one's.
std::uint32_t checksum(std::string_view bytes, std::uint32_t mark) {
  std::uint32_t h = 2166136261u;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h ^ mark;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Appends what `fd` holds next to `bytes` until it holds `limit` bytes or the file ends (`ended`); false
// when the read fails.
bool readUpTo(int fd, std::size_t limit, std::string& bytes, bool& ended) {
  char chunk[8192];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      ended = true;
      break;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

PrefsJournal::~PrefsJournal() {
  close();
}

bool PrefsJournal::restart(const std::string& path, std::uint32_t mark) {
  close();
  path_ = path;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  char header[kHeader];
  std::memcpy(header, kMagic, sizeof kMagic);
  put32(header + sizeof kMagic, mark);
  if (!writeAll(fd, header, kHeader)) {
    error_ = std::strerror(errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  mark_ = mark;
  end_ = static_cast<off_t>(kHeader);
  records_ = 0;
  return true;
}

bool PrefsJournal::append(std::string_view key, const PrefsValue* value) {
  if (fd_ < 0) return false;
  const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
  const std::size_t valueBytes = !value ? 0 : text ? text->size() : 4;
  const std::size_t size = kFixed + key.size() + valueBytes;
  if (size > std::numeric_limits<std::uint32_t>::max()) {
    error_ = "the value is too long for the log";
    close();
    return false;
  }
  record_.resize(size);
  char* out = record_.data();
  put32(out + kLengthAt, static_cast<std::uint32_t>(size));
  out[kKindAt] = static_cast<char>(value ? value->index() : kDelete);
  put32(out + kKeyLengthAt, static_cast<std::uint32_t>(key.size()));
  std::memcpy(out + kKeyAt, key.data(), key.size());
  char* valueAt = out + kKeyAt + key.size();
  if (text) {
    std::memcpy(valueAt, text->data(), text->size());
  } else if (const int* i = value ? std::get_if<int>(value) : nullptr) {
    put32(valueAt, std::bit_cast<std::uint32_t>(*i));
  } else if (const float* f = value ? std::get_if<float>(value) : nullptr) {
    put32(valueAt, std::bit_cast<std::uint32_t>(*f));
  }
  put32(out + size - kChecksum, checksum({out, size - kChecksum}, mark_));
  if (!writeAll(fd_, out, size)) {
    error_ = std::strerror(errno);
    // Part of the record may have reached the file; it fails its check if it stays.
    if (ftruncate(fd_, end_) != 0) error_ += "; the partial record stays";
    close();
    return false;
  }
  end_ += static_cast<off_t>(size);
  ++records_;
  return true;
}

bool PrefsJournal::gone() const {
  struct stat st {};
  return fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_nlink == 0;
}

void PrefsJournal::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  records_ = 0;
}

void PrefsJournal::remove() {
  close();
  if (!path_.empty()) ::unlink(path_.c_str());
}

PrefsJournalReplay PrefsJournal::replay(const std::string& path, std::uint32_t mark,
                                        const RecordFn& onRecord) {
  PrefsJournalReplay result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return result;
  // The header first: a log of another file state, or any other file in the log's place however large,
  // is judged by it alone and read no further. One byte past it tells whether anything follows.
  std::string bytes;
  bool ended = false;
  bool readOk = readUpTo(fd, kHeader + 1, bytes, ended);
  const bool ours = bytes.size() >= kHeader && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
  const bool applies = ours && get32(bytes.data() + sizeof kMagic) == mark;
  if (readOk && applies) readOk = readUpTo(fd, std::numeric_limits<std::size_t>::max(), bytes, ended);
  ::close(fd);
  result.read = readOk && (ended || !applies);
  // A log cut off before its header was whole was being started over: it holds nothing yet.
  if (bytes.size() < kHeader) return result;
  if (!applies) {
    result.foreign = !ours;
    result.stale = ours && bytes.size() > kHeader;
    return result;
  }
  std::size_t at = kHeader;
  while (at < bytes.size()) {
    const std::size_t left = bytes.size() - at;
    const char* rec = bytes.data() + at;
    if (left < kFixed) {
      result.cutShort = true;
      break;
    }
    const std::size_t size = get32(rec + kLengthAt);
    if (size > left) {
      result.cutShort = true;
      break;
    }
    const auto kind = static_cast<unsigned char>(rec[kKindAt]);
    const std::size_t keyLength = get32(rec + kKeyLengthAt);
    const bool shaped = size >= kFixed && keyLength <= size - kFixed && kind <= kDelete &&
                        (kind == 2 || size - kFixed - keyLength == (kind == kDelete ? 0u : 4u));
    if (!shaped || get32(rec + size - kChecksum) != checksum({rec, size - kChecksum}, mark)) {
      result.damaged = true;
      break;
    }
    std::string key(rec + kKeyAt, keyLength);
    const char* valueAt = rec + kKeyAt + keyLength;
    std::optional<PrefsValue> value;
    if (kind == 0) {
      value = PrefsValue(std::bit_cast<int>(get32(valueAt)));
    } else if (kind == 1) {
      value = PrefsValue(std::bit_cast<float>(get32(valueAt)));
    } else if (kind == 2) {
      value = PrefsValue(std::string(valueAt, size - kFixed - keyLength));
    }
    onRecord(std::move(key), std::move(value));
    ++result.records;
    at += size;
  }
  return result;
}

}  // namespace engine
