#include "content/level_templates.h"

#include "actors/zombie.h"
#include "level/circle.h"
#include "level/follow_path.h"
#include "level/key.h"

namespace qv::content {

namespace layer {
constexpr int kProps = 20;
constexpr int kActors = 30;
}  // namespace layer

Sprite& BoxSprite(GameObject& object, const char* picture, float w, float h, int layerIndex) {
  auto& s = object.Add<Sprite>();
  s.picture = picture;
  s.size = {w, h};
  s.offset = {w / 2, -h / 2};
  s.layer = layerIndex;
  return s;
}

namespace {

// A solid box whose top-left corner is the object's origin, with a "pivot" child at its centre.
void SolidBox(GameObject& root, float w, float h, float friction, float bounciness) {
  auto& c = root.Add<BoxCollider2D>(Vec2{w, h});
  c.offset = {w / 2, -h / 2};
  c.friction = friction;
  c.bounciness = bounciness;
  root.AddChild("pivot").SetLocalPosition({w / 2, -h / 2, 0});
}

Template Platform() {
  return {"platform", [](GameObject& root) {
            constexpr float kWidth = 3.0f, kHeight = 0.3f;
            root.SetTag("Platform");
            SolidBox(root, kWidth, kHeight, 0.4f, 0.0f);
            BoxSprite(root, "platform.svg", kWidth, kHeight, layer::kProps);
          }};
}

// Slides to and fro between two waypoints that stay where the copy was placed.
Template MovingPlatform() {
  return {"platform3", [](GameObject& root) {
            constexpr float kWidth = 2.4f, kHeight = 0.3f, kTravel = 3.0f, kSpeed = 1.0f;
            GameObject& from = root.AddChild("waypoint A");
            GameObject& to = root.AddChild("waypoint B");
            to.SetLocalPosition({kTravel, 0, 0});
            GameObject& body = root.AddChild("platform");
            body.SetTag("Platform");
            body.Add<Rigidbody2D>(BodyType::Kinematic);
            SolidBox(body, kWidth, kHeight, 0.4f, 0.0f);
            BoxSprite(body, "platform_moving.svg", kWidth, kHeight, layer::kProps);
            auto& follow = body.Add<FollowPath>();
            follow.path = {Ref<GameObject>(&from), Ref<GameObject>(&to)};
            follow.speed = kSpeed;
          }};
}

// A turning cross of two bars; its box is 2.2 units square.
Template Wheel() {
  return {"circle1", [](GameObject& root) {
            constexpr float kSpan = 2.2f, kBar = 0.3f;
            GameObject& wheel = root.AddChild("wheel");
            wheel.SetLocalPosition({kSpan / 2, -kSpan / 2, 0});
            wheel.SetTag("Wall");
            wheel.Add<Rigidbody2D>(BodyType::Kinematic);
            wheel.Add<BoxCollider2D>(Vec2{kSpan, kBar}).bounciness = 0.3f;
            wheel.Add<BoxCollider2D>(Vec2{kBar, kSpan}).bounciness = 0.3f;
            auto& s = wheel.Add<Sprite>();
            s.picture = "wheel.svg";
            s.size = {kSpan, kSpan};
            s.layer = layer::kProps;
            wheel.Add<Circle>();
          }};
}

Template Lock() {
  return {"lock", [](GameObject& root) {
            constexpr float kWidth = 0.3f, kHeight = 2.0f;
            root.SetTag("Lock");
            SolidBox(root, kWidth, kHeight, 0.4f, 0.2f);
            BoxSprite(root, "lock_gate.svg", kWidth, kHeight, layer::kProps);
          }};
}

Template KeyTemplate() {
  return {"key", [](GameObject& root) {
            constexpr float kWidth = 0.7f, kHeight = 0.35f;
            auto& c = root.Add<BoxCollider2D>(Vec2{kWidth, kHeight});
            c.offset = {kWidth / 2, -kHeight / 2};
            c.isTrigger = true;
            BoxSprite(root, "key.svg", kWidth, kHeight, layer::kProps);
            root.Add<Key>();
          }};
}

struct CrateRecipe {
  const char* name;
  const char* picture;
  float w, h;
  float density, friction, bounciness;
};

Template Crate(const CrateRecipe& r) {
  return {r.name, [r](GameObject& root) {
            root.SetTag("box");
            root.Add<Rigidbody2D>(BodyType::Dynamic);
            auto& c = root.Add<BoxCollider2D>(Vec2{r.w, r.h});
            c.offset = {r.w / 2, -r.h / 2};
            c.density = r.density;
            c.friction = r.friction;
            c.bounciness = r.bounciness;
            root.AddChild("pivot").SetLocalPosition({r.w / 2, -r.h / 2, 0});
            BoxSprite(root, r.picture, r.w, r.h, layer::kProps + 1);
          }};
}

// The zombie is drawn facing left; the builder and its walk mirror it. Unscaled it stands 2.4
// units tall, so at its usual scale of 0.6 it fills the 0.84 × 1.4 box the level file places.
Template ZombieTemplate() {
  return {"zombie", [](GameObject& root) {
            constexpr float kScale = 0.6f;
            root.SetLocalScale({kScale, kScale, 1});
            root.SetTag("Zombie");
            root.Add<Rigidbody2D>(BodyType::Kinematic);
            root.Add<BoxCollider2D>(Vec2{1.2f, 2.3f}).isTrigger = true;
            auto sprite = [&](GameObject& o, const char* picture, Vec2 size, Vec2 offset,
                              int order) {
              auto& s = o.Add<Sprite>();
              s.picture = picture;
              s.size = size;
              s.offset = offset;
              s.layer = layer::kActors;
              s.order = order;
            };
            GameObject& back = root.AddChild("leg back");
            back.SetLocalPosition({0.22f, -0.45f, 0});
            sprite(back, "zombie_leg.svg", {0.36f, 0.78f}, {0, -0.39f}, 0);
            GameObject& body = root.AddChild("body");
            sprite(body, "zombie_body.svg", {1.3f, 1.95f}, {0, 0.25f}, 1);
            GameObject& front = root.AddChild("leg front");
            front.SetLocalPosition({-0.2f, -0.45f, 0});
            sprite(front, "zombie_leg.svg", {0.36f, 0.78f}, {0, -0.39f}, 2);
            GameObject& hat = root.AddChild("hat");
            hat.SetLocalPosition({0.05f, 1.22f, 0});
            sprite(hat, "zombie_hat.svg", {1.0f, 0.56f}, {0, 0}, 3);
            hat.SetActive(false);
            auto& z = root.Add<Zombie>();
            z._hat = &hat;
          }};
}

Template Girl() {
  return {"goodguy", [](GameObject& root) {
            constexpr float kScale = 0.45f;
            root.SetLocalScale({kScale, kScale, kScale});
            root.SetTag("Girl");
            root.Add<Rigidbody2D>(BodyType::Kinematic);
            root.Add<BoxCollider2D>(Vec2{1.5f, 2.7f}).isTrigger = true;
            auto& s = root.Add<Sprite>();
            s.picture = "girl.svg";
            s.size = {2.0f, 3.0f};
            s.layer = layer::kActors;
          }};
}

}  // namespace

LevelTemplates RegisterLevelTemplates(Engine& engine) {
  LevelTemplates t;
  t.platform = &engine.AddTemplate(Platform());
  t.platform3 = &engine.AddTemplate(MovingPlatform());
  t.circle = &engine.AddTemplate(Wheel());
  t.goalLock = &engine.AddTemplate(Lock());
  t.key = &engine.AddTemplate(KeyTemplate());
  const CrateRecipe crates[] = {
      {"box1", "crate_wood.svg", 0.8f, 0.8f, 1.0f, 0.6f, 0.1f},
      {"box2", "crate_wood_long.svg", 1.6f, 0.8f, 1.0f, 0.6f, 0.1f},
      {"box3", "crate_gas.svg", 0.8f, 0.8f, 0.8f, 0.5f, 0.1f},
      {"box4", "crate_ice.svg", 0.8f, 0.8f, 1.2f, 0.05f, 0.1f},
      {"box5", "crate_ice_long.svg", 1.6f, 0.8f, 1.2f, 0.05f, 0.1f},
      {"box6", "crate_wood.svg", 0.5f, 0.5f, 1.0f, 0.6f, 0.1f},
      {"box7", "crate_gas.svg", 0.6f, 0.6f, 0.8f, 0.5f, 0.1f},
  };
  for (int i = 0; i < 7; ++i) t.boxes[i + 1] = &engine.AddTemplate(Crate(crates[i]));
  t.zombie = &engine.AddTemplate(ZombieTemplate());
  t.girl = &engine.AddTemplate(Girl());
  return t;
}

}  // namespace qv::content
