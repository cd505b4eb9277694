/*
 * Checks how the text of a time service becomes a DateTime, without any network. readResult()
 * turns the JSON into named fields, readTime() applies the service's format to the time field, and
 * both report a failure through the same reason string. timeOf() chains the two, so a case can
 * fail at either stage and still be judged by its reason.
 */
#include <gtest/gtest.h>

#include "menus/cloud_clock.h"

namespace {

// An answer that readResult() refuses gives an empty optional, with `why` left as that step filled
// it.
std::optional<DateTime> timeOf(const std::string& answer, const std::string& format, std::string& why) {
  auto result = cloud_clock::readResult(answer, why);
  return result ? cloud_clock::readTime(*result, format, why) : std::nullopt;
}

TEST(CloudClockAnswer, ReadsTheFieldsByName) {
  std::string why;
  auto r = cloud_clock::readResult(
      R"({"$id":"1","currentDateTime":"2026-12-24T10:29Z","utcOffset":"00:00:00","isDayLightSavingsTime":false,
          "dayOfTheWeek":"Thursday","timeZoneName":"UTC","currentFileTime":134110157400000000,
          "ordinalDate":"2026-358","serviceResponse":null})",
      why);
  ASSERT_TRUE(r) << why;
  EXPECT_EQ(r->currentDateTime, "2026-12-24T10:29Z");
  EXPECT_EQ(r->utcOffset, "00:00:00");
  EXPECT_EQ(r->dayOfTheWeek, "Thursday");
  EXPECT_EQ(r->timeZoneName, "UTC");
  EXPECT_EQ(r->currentFileTime, 134110157400000000);
  EXPECT_EQ(r->ordinalDate, "2026-358");
  // A JSON null and a field missing from the answer, such as "datetime" here, both read as empty
  // text.
  EXPECT_EQ(r->serviceResponse, "");
  EXPECT_EQ(r->datetime, "");
}

TEST(CloudClockAnswer, TakesEitherTimeFieldWithTheServicesFormat) {
  struct Case {
    std::string answer;
    std::string format;
    std::string roundTrip;
  };
  // "currentDateTime" wins when it has text, and "datetime" serves when the other is missing or
  // empty. Parts the format lacks become zero, so 10:29Z gives 10:29:00.0000000Z, and an offset of
  // +00:00 is written back as Z.
  const std::vector<Case> cases{
      {R"({"currentDateTime":"2026-12-24T10:29Z","datetime":"ignored"})", "%Y-%m-%dT%H:%MZ",
       "2026-12-24T10:29:00.0000000Z"},
      {R"({"datetime":"2026-12-24T11:29:25.123456+01:00"})", "%Y-%m-%dT%H:%M:%S%Ez",
       "2026-12-24T11:29:25.1234560+01:00"},
      {R"({"currentDateTime":"","datetime":"2026-12-24T10:29:25+00:00"})", "%FT%T%Ez",
       "2026-12-24T10:29:25.0000000Z"},
      // No offset in the format: the answer's own offset places the time.
      {R"({"currentDateTime":"2026-12-24T05:29","utcOffset":"-05:00:00"})", "%Y-%m-%dT%H:%M",
       "2026-12-24T05:29:00.0000000-05:00"},
  };
  for (const auto& c : cases) {
    std::string why;
    auto t = timeOf(c.answer, c.format, why);
    ASSERT_TRUE(t) << c.answer << ": " << why;
    EXPECT_EQ(reward_time::toRoundTrip(*t), c.roundTrip) << c.answer;
  }
}

TEST(CloudClockAnswer, GarbageIsAnErrorWithItsReason) {
  struct Case {
    std::string answer;
    std::string reason;
  };
  // The last entry has the right shape but names 30 February, so the date itself is checked too.
  const std::vector<Case> cases{
      {"<html>busy</html>", "not JSON"},
      {"[1,2,3]", "not a JSON object"},
      {R"({"utcOffset":"00:00:00"})", "neither"},
      {R"({"datetime":42})", "\"datetime\" is not a text"},
      {R"({"currentFileTime":"soon","datetime":"2026-12-24T10:29Z"})", "whole number"},
      {R"({"currentDateTime":"24.12.2026 10:29"})", "does not follow the format"},
      {R"({"currentDateTime":"2026-12-24T10:29Z and more"})", "does not follow the format"},
      {R"({"currentDateTime":"2026-02-30T10:29Z"})", "does not follow the format"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(timeOf(c.answer, "%Y-%m-%dT%H:%MZ", why)) << c.answer;
    // Looks for a fragment, so the rest of the message may change freely.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.answer << ": " << why;
  }
}

}  // namespace
