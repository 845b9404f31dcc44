#include "content/home_scene.h"

#include "audio/audio_manager.h"
#include "content/audio_object.h"
#include "content/level_templates.h"
#include "services/ads_control.h"
#include "content/sounds.h"
#include "content/widgets.h"
#include "platform/audio/audio_channel.h"

namespace qv::content {
namespace {

// A crate dropping onto a tilted platform behind the menu, so the home screen is alive; the hill
// at the bottom catches it if it tumbles off.
void PhysicsToy(Engine& e) {
  GameObject& hill = e.CreateObject("Hill");
  hill.SetPosition({0, -3.6f, 0});
  hill.Add<BoxCollider2D>(Vec2{40.0f, 1.0f}).offset = {0, -0.5f};
  const float halfWidth = 5.0f * e.ScreenWidth() / e.ScreenHeight();
  for (const float side : {-1.0f, 1.0f}) {
    GameObject& edge = e.CreateObject(side < 0 ? "Left Edge" : "Right Edge");
    edge.SetPosition({side * (halfWidth + 0.5f), 0, 0});
    edge.Add<BoxCollider2D>(Vec2{1.0f, 20.0f});
  }

  GameObject& ledge = e.CreateObject("Ledge");
  ledge.SetPosition({3.0f, -2.2f, 0});
  ledge.SetRotation(-5);
  ledge.SetTag("Wall");
  ledge.Add<BoxCollider2D>(Vec2{4.0f, 0.3f});
  auto& ls = ledge.Add<Sprite>();
  ls.picture = "platform.svg";
  ls.size = {4.0f, 0.3f};
  ls.layer = 10;

  GameObject& crate = e.CreateObject("Crate");
  crate.SetPosition({3.6f, 3.0f, 0});
  crate.SetRotation(20);
  crate.SetTag("box");
  crate.Add<Rigidbody2D>();
  auto& box = crate.Add<BoxCollider2D>(Vec2{0.9f, 0.9f});
  box.bounciness = 0.25f;
  box.friction = 0.7f;
  auto& cs = crate.Add<Sprite>();
  cs.picture = "crate_wood.svg";
  cs.size = {0.9f, 0.9f};
  cs.layer = 11;
}

}  // namespace

void RegisterHomeScene(Engine& engine) {
  engine.RegisterScene("Home", [](Engine& e) {
    e.CreateObject("Main Camera").Add<Camera>().halfHeight = 5;
    GameObject& bg = e.CreateObject("Background");
    auto& bs = bg.Add<Sprite>();
    bs.picture = "bg_home.svg";
    bs.size = {24.0f, 13.5f};
    bs.layer = -100;
    PhysicsToy(e);

    AddAudioManager(e);
    e.CreateObject("AdsControl").Add<AdsControl>();

    GameObject& canvas = e.CreateObject("Interface");
    canvas.Add<Canvas>();
    canvas.Add<UiRect>().FillParent();
    UiText& title = Label(canvas, "Title", "quorvin", {0.5f, 1}, {0, -140}, {900, 140}, 110, true,
                          {255, 209, 102, 255});
    Ref<UiText> titleRef(&title);
    auto clicks = std::make_shared<int>(0);
    Button(canvas, "Play", "ui_button.svg", "PLAY", {0.5f, 0.5f}, {0, -40}, {300, 100},
           [titleRef, clicks] {
             if (AudioManager* audio = AudioManager::Instance()) audio->PlayClick();
             ++*clicks;
             if (titleRef)
               titleRef->text =
                   "Tapped " + std::to_string(*clicks) + (*clicks == 1 ? " time" : " times");
           });
  });
}

}  // namespace qv::content
