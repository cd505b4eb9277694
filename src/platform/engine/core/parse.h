#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

namespace engine {

// The whole of `text` read as a number of type N; nothing when any of it is not part of the number, when
// it is out of N's range, or (for floating point) when it is not finite.
template <typename N>
std::optional<N> parseNumber(std::string_view text) {
  N value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<N>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace engine
