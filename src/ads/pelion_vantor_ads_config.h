#pragma once

#include <string>

#include "ads/init_moments.h"

// What a scene configures on PelionVantorAds: the init moments, whether it lives through scene loads, the
// consent at creation, the networks' ids and the test modes. The game's data file fills the same fields.
struct PelionVantorAdsConfig {
  InitVantorOn vantorInitOn = InitVantorOn::Creation;
  InitPelionOn pelionInitOn = InitPelionOn::FirstFrame;
  bool dontDestroyOnload = false;
  bool AcceptGDPRPVCOnAwake = false;
  std::string PelionApp_Id_And;
  std::string PelionInterStitial_Id_And;
  std::string PelionRewardedVideo_Id_And;
  std::string Pelion_App_Id_Ios;
  std::string Pelion_InterStitial_Id_Ios;
  std::string Pelion_RewardedVideo_Id_Ios;
  std::string VantorAdsId_And;
  std::string VantorAdsId_Ios;
  bool useVantorAdsTestMode = false;
  bool useToastTestMode = false;
};
