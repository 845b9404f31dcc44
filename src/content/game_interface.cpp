#include "content/game_interface.h"

#include <functional>

#include "content/widgets.h"

namespace qv::content {
namespace {

constexpr Color kFigure{255, 209, 102, 255};

// Aiming takes every press that is not on a button. A dimmer that carries a button of its own,
// one that does nothing and never looks pressed, keeps taps around a panel from firing.
void BlockPresses(GameObject& dimmer) {
  auto& b = dimmer.Add<UiButton>();
  b.pressedTint = {255, 255, 255, 255};
  b.pressedScale = 1;
}

// A screen-wide dimmer holding a centred panel picture; returns the picture's object.
GameObject& Panel(GameObject& canvas, const char* name, Vec2 size, GameObject*& dimmerOut) {
  auto [dimmer, panel] = AddDimmedPanel(canvas, name, size);
  BlockPresses(dimmer);
  dimmerOut = &dimmer;
  return panel;
}

UiText& Title(GameObject& panel, std::string name, std::string text, Vec2 panelSize,
              float pixelSize) {
  return Label(panel, std::move(name), std::move(text), {0.5f, 1}, {0, -kBandCentre * panelSize.y},
               {panelSize.x - 80, pixelSize * 1.4f}, pixelSize, true);
}

// A round icon button with its caption underneath; the caption is part of the button.
GameObject& IconButton(GameObject& panel, std::string name, const char* picture,
                       const char* caption, Vec2 position, float size,
                       std::function<void()> onClick) {
  GameObject& b = Button(panel, std::move(name), picture, "", {0.5f, 0.5f}, position, {size, size},
                         std::move(onClick))
                      .Object();
  Label(b, "Caption", caption, {0.5f, 0}, {0, -26}, {180, 36}, 28, true, kCaption);
  return b;
}

void PauseButton(GameObject& canvas, UIManager& ui) {
  // In the top-right corner on every screen; the ammunition row runs along the top-left.
  // Back pauses the level when nothing above answers it.
  Button(canvas, "PauseButton", "icon_pause.svg", "", {1, 1}, {-72, -72}, {96, 96},
         Call(ui, &UIManager::PauseGame))
      .answersBack = true;
}

void PausePanel(GameObject& canvas, UIManager& ui) {
  constexpr Vec2 kSize{640, 480};
  GameObject* dimmer = nullptr;
  GameObject& panel = Panel(canvas, "PausePanel", kSize, dimmer);
  Title(panel, "Title", "Paused", kSize, 52);
  constexpr float kRow = -22;
  IconButton(panel, "ResumeButton", "icon_play.svg", "Resume", {-180, kRow}, 120,
             Call(ui, &UIManager::ResumeGame));
  IconButton(panel, "RestartButton", "icon_restart.svg", "Restart", {0, kRow}, 120,
             Call(ui, &UIManager::RestartGame));
  // Back on the pause panel goes home.
  IconButton(panel, "QuitButton", "icon_home.svg", "Home", {180, kRow}, 120,
             Call(ui, &UIManager::QuitGame))
      .Get<UiButton>()
      ->answersBack = true;
  ui._pausePanel = dimmer;
  dimmer->SetActive(false);
}

void ResultPanel(GameObject& canvas, UIManager& ui) {
  constexpr Vec2 kSize{720, 540};
  GameObject* dimmer = nullptr;
  GameObject& panel = Panel(canvas, "GameOverPanel", kSize, dimmer);
  ui._resultText = &Title(panel, "ResultText", "", kSize, 60);

  // Two figures side by side, each under its caption.
  struct Figure {
    const char* name;
    const char* caption;
    float x;
    Ref<UiText>& label;
  };
  for (const Figure& f : {Figure{"ZombieKilledText", "Zombies", -150, ui._zombieKilledText},
                          Figure{"ScoreText", "Score", 150, ui._scoreText}}) {
    Label(panel, std::string(f.name) + "Caption", f.caption, {0.5f, 0.5f}, {f.x, 84}, {260, 40}, 30,
          false, kCaption);
    f.label = &Label(panel, f.name, "0", {0.5f, 0.5f}, {f.x, 34}, {260, 70}, 56, true, kFigure);
  }

  // Next and replay share the middle place: a result shows exactly one of them.
  constexpr float kRow = -98;
  // Back on a result goes home, as its home button does.
  IconButton(panel, "QuitButton", "icon_home.svg", "Home", {-210, kRow}, 112,
             Call(ui, &UIManager::QuitGame))
      .Get<UiButton>()
      ->answersBack = true;
  ui._nextBtn = &IconButton(panel, "NextButton", "icon_next.svg", "Next", {0, kRow}, 112,
                            Call(ui, &UIManager::NextGame));
  ui._replayBtn = &IconButton(panel, "ReplayButton", "icon_restart.svg", "Replay", {0, kRow}, 112,
                              Call(ui, &UIManager::RestartInOverGame));
  IconButton(panel, "ShareButton", "icon_share.svg", "Share", {210, kRow}, 112,
             Call(ui, &UIManager::ShareScreenShoot));

  ui._gameOverPanel = dimmer;
  dimmer->SetActive(false);
}

// Over everything when the level did not build: what is wrong, where, and the way home.
void BuildErrorPanel(GameObject& canvas, UIManager& ui) {
  constexpr Vec2 kSize{860, 540};
  GameObject* dimmer = nullptr;
  GameObject& panel = Panel(canvas, "BuildErrorPanel", kSize, dimmer);
  Title(panel, "Title", "This level did not build", kSize, 48);
  ui._errorText = &Label(panel, "ErrorText", "", {0.5f, 0.5f}, {0, 40}, {kSize.x - 80, 220}, 30,
                         false, kCaption);
  IconButton(panel, "QuitButton", "icon_home.svg", "Home", {0, -150}, 112,
             Call(ui, &UIManager::QuitGame))
      .Get<UiButton>()
      ->answersBack = true;
  ui._errorPanel = dimmer;
  dimmer->SetActive(false);
}

}  // namespace

void BuildGameInterface(GameObject& canvas, UIManager& ui) {
  PauseButton(canvas, ui);
  PausePanel(canvas, ui);
  ResultPanel(canvas, ui);
  BuildErrorPanel(canvas, ui);
}

}  // namespace qv::content
