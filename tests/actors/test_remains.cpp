/*
 * Checks the short-lived objects left by deaths and broken crates: how a zombie's pieces are
 * placed and thrown, that effects clear up after themselves, and the timing of AutoDestroy and
 * FadeAway. Frames last 1/60 s and physics steps 0.02 s, so the first frame starts things without
 * a physics step and the second brings one. Objects are counted over the active scene, so thrown
 * pieces count along with the effect that threw them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actors/actor_scene.h"
#include "actors/auto_destroy.h"
#include "actors/fade_away.h"

namespace qv {
namespace {

using test::ActorScene;

TEST(Remains, FourPiecesNearTheSpawnerAtDepthZeroThrownUpToBothSides) {
  ActorScene s;
  // The depth of 0.7 shows that pieces are put at z = 0 instead of inheriting it, while the turn
  // of 30 degrees is inherited.
  s.E().Instantiate(*s.templates.effects.zombieRemains, {2, 1, 0.7f}, 30);
  s.h.Step(1);  // started; no physics step yet
  std::vector<GameObject*> pieces;
  for (const auto& o : s.E().ActiveScene().Objects())
    if (o->Name().starts_with("zombie meat")) pieces.push_back(o.get());
  ASSERT_EQ(pieces.size(), 4u);
  const char* order[] = {"zombie meat 1", "zombie meat 2", "zombie meat 1", "zombie meat 2"};
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec3 p = pieces[i]->Position();
    EXPECT_EQ(pieces[i]->Name(), order[i]);
    EXPECT_GE(p.x, 1.5f);
    EXPECT_LE(p.x, 2.5f);
    EXPECT_GE(p.y, 0.5f);
    EXPECT_LE(p.y, 1.5f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_FLOAT_EQ(pieces[i]->Rotation(), 30);
  }

  s.h.Step(1);  // one physics step of 0.02 s
  const Vec2 forces[] = {{-50, 350}, {50, 350}, {-50, 450}, {50, 450}};
  const Vec2 g = s.E().GetPhysics().Gravity();
  for (std::size_t i = 0; i < 4; ++i) {
    const Rigidbody2D& body = *pieces[i]->Get<Rigidbody2D>();
    // The change from rest in one step: force over mass plus gravity, times 0.02 s. With a mass of
    // 1, the x speed would be -50 * 0.02 = -1 or 50 * 0.02 = 1.
    const Vec2 expected = (forces[i] / body.Mass() + g) * 0.02f;
    EXPECT_NEAR(body.Velocity().x, expected.x, 1e-3f) << i;
    EXPECT_NEAR(body.Velocity().y, expected.y, 1e-3f) << i;
  }
}

using EffectField = const Template* content::ActorEffects::*;
struct EffectCase {
  const char* name;
  // A pointer to member, because the templates exist only once a scene is built and the cases are
  // made without one.
  EffectField field;
};
void PrintTo(const EffectCase& c, std::ostream* os) {
  *os << c.name;
}

class Effects : public ::testing::TestWithParam<EffectCase> {};

TEST_P(Effects, RemoveThemselvesAndAllTheyThrow) {
  ActorScene s;
  const Template* effect = s.templates.effects.*GetParam().field;
  ASSERT_NE(effect, nullptr);
  const std::size_t before = s.ObjectCount();
  s.E().Instantiate(*effect, {0, 0, 0}, 0);
  s.h.Step(2);
  // Without this, an effect that creates nothing would pass the final count.
  EXPECT_GT(s.ObjectCount(), before);
  s.h.RunSeconds(2.5f);
  EXPECT_EQ(s.ObjectCount(), before);
}

using content::ActorEffects;
INSTANTIATE_TEST_SUITE_P(Remains, Effects,
                         ::testing::Values(EffectCase{"ZombieDie", &ActorEffects::zombieDie},
                                           EffectCase{"ZombieRemains",
                                                      &ActorEffects::zombieRemains},
                                           EffectCase{"HatBroken", &ActorEffects::hatBroken},
                                           EffectCase{"WoodBroken", &ActorEffects::woodBroken},
                                           EffectCase{"IceBroken", &ActorEffects::iceBroken},
                                           EffectCase{"GasExplosion", &ActorEffects::gasExplosion},
                                           EffectCase{"GirlDie", &ActorEffects::girlDie},
                                           EffectCase{"GirlRemains", &ActorEffects::girlRemains}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoDestroy, LifeTimeZeroRemovesAtTheFirstFrame) {
  ActorScene s;
  GameObject& now = s.E().CreateObject("now");
  now.Add<AutoDestroy>().lifeTime = 0;
  GameObject& later = s.E().CreateObject("later");
  later.Add<AutoDestroy>().lifeTime = 0.5f;
  const Ref<GameObject> a(&now), b(&later);
  s.h.Step(1);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
}

TEST(FadeAway, HoldsThenClearsTheTintAndSwells) {
  ActorScene s;
  GameObject& o = s.E().CreateObject("puff");
  o.Add<Sprite>().tint.a = 200;
  GameObject& child = o.AddChild("part");
  child.Add<Sprite>();
  auto& fade = o.Add<FadeAway>();
  fade.delay = 0.5f;
  fade.duration = 0.5f;
  fade.growTo = 2;
  s.h.RunSeconds(0.45f);
  EXPECT_EQ(o.Get<Sprite>()->tint.a, 200);
  EXPECT_EQ(o.LocalScale(), (Vec3{1, 1, 1}));
  // Now 0.75 s in, halfway through the fade: 200 falls to 100 and the child's 255 to about 127. A
  // frame is worth about 7 of the 200, so a tolerance of 15 allows two frames of drift.
  s.h.RunSeconds(0.3f);
  EXPECT_NEAR(o.Get<Sprite>()->tint.a, 100, 15);
  EXPECT_NEAR(child.Get<Sprite>()->tint.a, 127, 20) << "and the pictures below it";
  // At 1.05 s, past delay plus duration. The object itself remains, as the fade does not remove
  // it.
  s.h.RunSeconds(0.3f);
  EXPECT_EQ(o.Get<Sprite>()->tint.a, 0);
  EXPECT_EQ(child.Get<Sprite>()->tint.a, 0);
  EXPECT_EQ(o.LocalScale(), (Vec3{2, 2, 2}));
}

}  // namespace
}  // namespace qv
