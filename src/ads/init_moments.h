#pragma once

#include <string>
#include <type_traits>

// When the start-up steps of an ad component initialise a network.
enum class InitPelionOn { None = 0, Creation = 1, FirstFrame = 2, Activation = 3 };
enum class InitVantorOn { None = 0, Creation = 1, FirstFrame = 2, Activation = 3 };
enum class InitializeVantorOn { None = 0, Creation = 1, FirstFrame = 2, Activation = 3 };

// The member's name as the test-mode notices print it; a value outside the members prints as its number.
template <typename Moment>
requires std::is_enum_v<Moment> std::string InitMomentName(Moment moment) {
  switch (static_cast<int>(moment)) {
    case 0:
      return "None";
    case 1:
      return "Creation";
    case 2:
      return "FirstFrame";
    case 3:
      return "Activation";
    default:
      return std::to_string(static_cast<int>(moment));
  }
}
