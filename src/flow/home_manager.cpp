#include "flow/home_manager.h"

#include "audio/audio_manager.h"
#include "audio/setting.h"

namespace qv {
namespace {

// Shows or hides the panel, then clicks.
void ShowAndClick(const Ref<GameObject>& panel, bool shown) {
  if (GameObject* p = panel.get()) p->SetActive(shown);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClick();
}

}  // namespace

void HomeManager::Start() {
  // The settings panel is hidden until opened, and its switches reach the channels only when it
  // loads them; without this the stored "music off" would go unheard until the panel is opened.
  if (GameObject* panel = settingPanel.get())
    if (Setting* setting = panel->Get<Setting>()) setting->LoadInfo();
}

void HomeManager::OpenLevelPanel() {
  ShowAndClick(levelSelectorPanel, true);
}

void HomeManager::OpenTutorial() {
  ShowAndClick(tutorialPanel, true);
}

void HomeManager::OpenSetting() {
  ShowAndClick(settingPanel, true);
}

void HomeManager::BackLevelPanel() {
  ShowAndClick(levelSelectorPanel, false);
}

}  // namespace qv
