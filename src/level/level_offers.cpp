/*
 * Fills an offer's numbers into its caption; the caption is data, so its placeholders are checked
 * at run time.
 */
#include "level/level_offers.h"

#include <fmt/format.h>

std::string Offer::captionText() const {
  return fmt::format(fmt::runtime(caption), fmt::arg("price", price), fmt::arg("gives", gives));
}
