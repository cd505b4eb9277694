#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "content/json_file.h"

namespace content_testing {

// `load` must refuse the file at `path`, whose text is `text`, with a DataError that names the file, the
// line on which `blamed` first appears and the `problem`.
template <typename Load>
void expectDataError(Load load, const std::filesystem::path& path, const std::string& text,
                     std::string_view blamed, std::string_view problem) {
  const size_t blamedAt = text.find(blamed);
  ASSERT_NE(blamedAt, std::string::npos) << blamed;
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + blamedAt, '\n'));
  try {
    load();
    ADD_FAILURE() << "accepted";
  } catch (const content::DataError& e) {
    EXPECT_EQ(e.file(), path.string());
    EXPECT_EQ(e.line(), line) << e.what();
    EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
  }
}

// Writes `original` with its first `from` replaced by `to` to `path`, in a fresh `dir`; answers the text
// written, or nothing (with a test failure) when `from` is not in `original`.
inline std::optional<std::string> writeReplaced(const std::filesystem::path& dir,
                                                const std::filesystem::path& path,
                                                const std::string& original, std::string_view from,
                                                std::string_view to) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(path.parent_path());
  const size_t at = original.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "not in the file: " << from;
    return std::nullopt;
  }
  std::string broken = original;
  broken.replace(at, from.size(), to);
  std::ofstream(path) << broken;
  return broken;
}

}  // namespace content_testing
