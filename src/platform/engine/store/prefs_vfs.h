#pragma once

namespace engine {

// The profile's file layer: SQLite's own files on the system's disk, except that each frame of the
// write-ahead log (its 24-byte header and the page after it) reaches the system in one write instead of
// two, so a set costs one system call. The bytes and their order on disk are those SQLite writes.
//
// Answers the layer's name for sqlite3_open_v2, registering it the first time (nullptr: SQLite's default,
// when the system's layer cannot be found). Also turns off SQLite's memory counters, which nothing reads
// and which take a lock around every allocation, if no connection was opened before.
const char* prefsFileLayer();

}  // namespace engine
