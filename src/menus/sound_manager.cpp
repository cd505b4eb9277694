/*
 * Plays a fixed set of clips through two audio sources, one for music and one for effects. Each
 * public method picks a clip and hands it to playMusic or playEffect, and both do nothing if their
 * source is gone.
 */
#include "menus/sound_manager.h"

void SoundManager::onCreate() {
  world().claimShared(*this);
}

// Both tracks share one source, so starting the gameplay music replaces the menu music. Asking for
// the current track calls play again as well.
void SoundManager::playMusic(const engine::AudioClip& clip) {
  engine::AudioSource* source = audioSourceMusic.get();
  if (!source) return;
  // Set before play, which takes no clip of its own.
  source->clip = clip;
  source->play();
}

// The clip is passed with the call, so the source's own clip is not reassigned.
void SoundManager::playEffect(const engine::AudioClip& clip) {
  if (engine::AudioSource* source = audioSourceBtnClicks.get()) source->playOneShot(clip);
}

void SoundManager::PlayMainMenuSound() {
  playMusic(mainMenu);
}
void SoundManager::PlayGamePlaySound() {
  playMusic(gamePlay);
}
void SoundManager::ButtonClick() {
  playEffect(btnClick);
}
void SoundManager::UiSlides() {
  playEffect(uislide);
}
void SoundManager::GamePlayStart() {
  playEffect(gameplayStart);
}
// Win, fail and death sounds go through the effects source and leave the music source untouched.
void SoundManager::PlayGameComplete() {
  playEffect(gameComplete);
}
void SoundManager::PlayGameFail() {
  playEffect(gameFail);
}
void SoundManager::PlayerDie() {
  playEffect(die);
}

void SoundManager::describe(engine::Describe<SoundManager>& d) {
  d.op("PlayMainMenuSound", &SoundManager::PlayMainMenuSound);
  d.op("PlayGamePlaySound", &SoundManager::PlayGamePlaySound);
  d.op("ButtonClick", &SoundManager::ButtonClick);
  d.op("UiSlides", &SoundManager::UiSlides);
  d.op("GamePlayStart", &SoundManager::GamePlayStart);
  d.op("PlayGameComplete", &SoundManager::PlayGameComplete);
  d.op("PlayGameFail", &SoundManager::PlayGameFail);
  d.op("PlayerDie", &SoundManager::PlayerDie);
  d.field("audioSourceMusic", &SoundManager::audioSourceMusic);
  d.field("audioSourceBtnClicks", &SoundManager::audioSourceBtnClicks);
  d.field("btnClick", &SoundManager::btnClick);
  d.field("mainMenu", &SoundManager::mainMenu);
  d.field("gamePlay", &SoundManager::gamePlay);
  d.field("uislide", &SoundManager::uislide);
  d.field("gameplayStart", &SoundManager::gameplayStart);
  d.field("gameFail", &SoundManager::gameFail);
  d.field("gameComplete", &SoundManager::gameComplete);
  d.field("die", &SoundManager::die);
}
