#pragma once

#include <string>

#include "platform/engine.h"

// The privacy notice of the first scene. Until the player accepts it every start stops here; once
// accepted, the notice is skipped at once and the way into the menu (scene 1) loads.
class PrivacyPolicy : public engine::Component {
 public:
  static constexpr std::string_view kType = "PrivacyPolicy";
  static constexpr int kMenuLoadingScene = 1;

  // Opens the privacy policy's page; the link is the button's argument.
  void PrivacyPolicySite(std::string link);
  void Accept();
  // Tells Vantor that the player consents to the privacy policy, records the acceptance and goes on.
  void AcceptVantorPrivacy();

  static void describe(engine::Describe<PrivacyPolicy>& d);

 protected:
  void onCreate() override;
};
