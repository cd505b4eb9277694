#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One stored value; the alternative is the key's kind (0 integer, 1 float, 2 text), which is also the
// number kept in the file's kind column.
using PrefsValue = std::variant<int, float, std::string>;

// Equal as stored: floats compare by their bits, so 0.0 and -0.0 differ and a NaN equals itself.
inline bool sameStored(const PrefsValue& a, const PrefsValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

// Lets the maps keyed by std::string be searched with a std::string_view without a copy. Worked out here
// (FNV-1a) rather than by a call into the standard library, whose code a set paced between frames would
// find cold.
struct PrefsKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

}  // namespace engine
