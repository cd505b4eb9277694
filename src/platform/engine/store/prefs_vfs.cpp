#include "platform/engine/store/prefs_vfs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include <sqlite3.h>

namespace engine {

namespace {

// SQLite writes a new log frame as its header and then, at once, the page right after it.
constexpr int kFrameHeader = 24;

// One open file: ours in front, the system layer's file right behind it in the same block.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
  bool isLog;
  // Where the log's next new frame goes: the end of what this connection wrote since the log last
  // started over (-1: not known yet, nothing is held). Headers written elsewhere (SQLite rewriting the
  // checksums of frames of the running transaction) go out at once.
  sqlite3_int64 end;
  // A new frame's header waiting for its page; heldAt < 0: none.
  sqlite3_int64 heldAt;
  unsigned char held[kFrameHeader];
  // Header and page joined for the one write, grown to the largest page seen.
  unsigned char* joined;
  int joinedSize;
};

File* asFile(sqlite3_file* f) {
  return reinterpret_cast<File*>(f);
}

sqlite3_file* real(sqlite3_file* f) {
  return asFile(f)->real;
}

const sqlite3_io_methods& realMethods(sqlite3_file* f) {
  return *real(f)->pMethods;
}

int writeLog(File* file, const void* data, int amount, sqlite3_int64 offset) {
  const int rc = file->real->pMethods->xWrite(file->real, data, amount, offset);
  if (rc == SQLITE_OK) file->end = offset == 0 ? amount : std::max(file->end, offset + amount);
  return rc;
}

// Writes a held header on its own: something other than its page came next.
int release(sqlite3_file* f) {
  File* file = asFile(f);
  if (file->heldAt < 0) return SQLITE_OK;
  const sqlite3_int64 at = file->heldAt;
  file->heldAt = -1;
  return writeLog(file, file->held, kFrameHeader, at);
}

int fileClose(sqlite3_file* f) {
  File* file = asFile(f);
  const int released = release(f);
  const int rc = realMethods(f).xClose(file->real);
  sqlite3_free(file->joined);
  file->joined = nullptr;
  return released != SQLITE_OK ? released : rc;
}

int fileRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  if (const int rc = release(f); rc != SQLITE_OK) return rc;
  return realMethods(f).xRead(real(f), out, amount, offset);
}

// The page after a held header: both in one write.
int writeFrame(File* file, const void* page, int amount) {
  const int size = kFrameHeader + amount;
  if (size > file->joinedSize) {
    auto* grown = static_cast<unsigned char*>(sqlite3_realloc(file->joined, size));
    if (!grown) return SQLITE_NOMEM;
    file->joined = grown;
    file->joinedSize = size;
  }
  std::memcpy(file->joined, file->held, kFrameHeader);
  std::memcpy(file->joined + kFrameHeader, page, static_cast<std::size_t>(amount));
  const sqlite3_int64 at = file->heldAt;
  file->heldAt = -1;
  return writeLog(file, file->joined, size, at);
}

int fileWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  File* file = asFile(f);
  if (!file->isLog) return realMethods(f).xWrite(file->real, data, amount, offset);
  if (file->heldAt >= 0 && offset == file->heldAt + kFrameHeader) {
    if (const int rc = writeFrame(file, data, amount); rc != SQLITE_NOMEM) return rc;
  }
  if (const int rc = release(f); rc != SQLITE_OK) return rc;
  if (amount == kFrameHeader && offset == file->end) {
    std::memcpy(file->held, data, kFrameHeader);
    file->heldAt = offset;
    return SQLITE_OK;
  }
  return writeLog(file, data, amount, offset);
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (const int rc = release(f); rc != SQLITE_OK) return rc;
  File* file = asFile(f);
  file->end = std::min(file->end, size);
  return realMethods(f).xTruncate(file->real, size);
}

int fileSync(sqlite3_file* f, int flags) {
  if (const int rc = release(f); rc != SQLITE_OK) return rc;
  return realMethods(f).xSync(real(f), flags);
}

int fileSize(sqlite3_file* f, sqlite3_int64* size) {
  if (const int rc = release(f); rc != SQLITE_OK) return rc;
  return realMethods(f).xFileSize(real(f), size);
}

int fileLock(sqlite3_file* f, int level) {
  return realMethods(f).xLock(real(f), level);
}

int fileUnlock(sqlite3_file* f, int level) {
  return realMethods(f).xUnlock(real(f), level);
}

int fileCheckReservedLock(sqlite3_file* f, int* out) {
  return realMethods(f).xCheckReservedLock(real(f), out);
}

int fileControl(sqlite3_file* f, int op, void* arg) {
  if (const int rc = release(f); rc != SQLITE_OK) return rc;
  return realMethods(f).xFileControl(real(f), op, arg);
}

int fileSectorSize(sqlite3_file* f) {
  return realMethods(f).xSectorSize(real(f));
}

int fileDeviceCharacteristics(sqlite3_file* f) {
  return realMethods(f).xDeviceCharacteristics(real(f));
}

int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return realMethods(f).xShmMap(real(f), region, size, extend, out);
}

int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return realMethods(f).xShmLock(real(f), offset, n, flags);
}

void fileShmBarrier(sqlite3_file* f) {
  realMethods(f).xShmBarrier(real(f));
}

int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
  return realMethods(f).xShmUnmap(real(f), deleteFlag);
}

int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  *out = nullptr;
  if (const int rc = release(f); rc != SQLITE_OK) return rc;
  return realMethods(f).xFetch(real(f), offset, amount, out);
}

int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return realMethods(f).xUnfetch(real(f), offset, page);
}

constexpr sqlite3_io_methods kMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

sqlite3_vfs* systemLayer(sqlite3_vfs* ours) {
  return static_cast<sqlite3_vfs*>(ours->pAppData);
}

// The system layer's file sits right behind ours, at the alignment SQLite gives the whole block.
constexpr int kRealOffset = static_cast<int>((sizeof(File) + alignof(std::max_align_t) - 1) /
                                             alignof(std::max_align_t) * alignof(std::max_align_t));

int layerOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = new (f) File{};
  file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<unsigned char*>(f) + kRealOffset);
  file->isLog = (flags & SQLITE_OPEN_WAL) != 0;
  file->end = -1;
  file->heldAt = -1;
  sqlite3_vfs* system = systemLayer(vfs);
  const int rc = system->xOpen(system, name, file->real, flags, outFlags);
  // SQLite closes a file whose methods are set, even after a failed open: then ours close the system's.
  file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
  return rc;
}

sqlite3_vfs makeLayer(sqlite3_vfs* system) {
  sqlite3_vfs layer = *system;
  layer.szOsFile = kRealOffset + system->szOsFile;
  layer.pNext = nullptr;
  layer.zName = "gravefire-profile";
  layer.pAppData = system;
  layer.xOpen = layerOpen;
  return layer;
}

const char* registerLayer() {
  // Must come before SQLite starts up; afterwards it is refused and changes nothing. The store is its
  // only user, on the main thread: SQLite's own locks would be taken for nothing.
  sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
  if (!system) return nullptr;
  // SQLite keeps the layer for the whole run, so it lives as long as the program.
  static sqlite3_vfs layer = makeLayer(system);
  return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? layer.zName : nullptr;
}

}  // namespace

const char* prefsFileLayer() {
  static const char* const name = registerLayer();
  return name;
}

}  // namespace engine
