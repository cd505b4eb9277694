#pragma once

#include "platform/engine.h"

// The game's one shared sound player: a music source and an effects source with a fixed set of clips.
// The first copy to be created becomes the world's shared instance (`world.shared<SoundManager>(...)`) and
// lives through every scene load, so the music carries on from one scene into the next; copies in scenes
// loaded later remove themselves.
class SoundManager : public engine::Component {
 public:
  static constexpr std::string_view kType = "SoundManager";

  engine::Ref<engine::AudioSource> audioSourceMusic;
  engine::Ref<engine::AudioSource> audioSourceBtnClicks;
  engine::AudioClip btnClick;
  engine::AudioClip mainMenu;
  engine::AudioClip gamePlay;
  engine::AudioClip uislide;
  engine::AudioClip gameplayStart;
  engine::AudioClip gameFail;
  engine::AudioClip gameComplete;
  engine::AudioClip die;

  void PlayMainMenuSound();
  void PlayGamePlaySound();
  void ButtonClick();
  void UiSlides();
  void GamePlayStart();
  void PlayGameComplete();
  void PlayGameFail();
  void PlayerDie();

  static void describe(engine::Describe<SoundManager>& d);

 protected:
  void onCreate() override;

 private:
  void playMusic(const engine::AudioClip& clip);
  void playEffect(const engine::AudioClip& clip);
};
