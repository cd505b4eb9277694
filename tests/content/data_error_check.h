#pragma once

#include <algorithm>
#include <filesystem>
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

}  // namespace content_testing
