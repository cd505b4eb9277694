#pragma once

#include <string>
#include <vector>

namespace frontend {

// Writes RGBA rows (from the top) as a PNG file; false with the reason when it cannot.
bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height,
              std::string& why);

}  // namespace frontend
