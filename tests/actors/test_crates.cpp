/*
 * Checks how crates break: which strikers break them, which sound and effect each box number
 * gives, and what a gas crate's blast reaches. Tests on CrateScene place a crate, run one frame so
 * that it has started, put a striker just inside its top edge and run physics before reading the
 * counts. A broken crate is destroyed, so anything needed from it is read beforehand. The falling
 * test uses plain ActorScene, because it needs gravity.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actors/actor_scene.h"
#include "actors/girl.h"

namespace qv {
namespace {

using test::ActorScene;
using ::testing::IsEmpty;

// Crates that stay put, so the effects land exactly at their pivots; bullets are dynamic, as
// they fly.
struct CrateScene : ActorScene {
  CrateScene() { E().GetPhysics().SetGravity({0, 0}); }

  // Kinematic keeps the crate where it was placed; a push from the striker would otherwise shift
  // the pivot that the effect is compared with.
  GameObject& Crate(int n, Vec3 at, float rotation = 0) {
    GameObject& crate = E().Instantiate(*templates.Of("box" + std::to_string(n)), at, rotation);
    crate.Get<Rigidbody2D>()->SetType(BodyType::Kinematic);
    return crate;
  }
  GameObject& Striker(const char* tag, Vec3 at, bool trigger = false) {
    GameObject& b = E().CreateObject(std::string(tag) + " striker");
    b.SetTag(tag);
    b.SetPosition(at);
    b.Add<Rigidbody2D>(BodyType::Dynamic);
    auto& c = b.Add<CircleCollider2D>(0.05f);
    c.isTrigger = trigger;
    c.Refresh();  // the body was built as the collider was added
    return b;
  }
  /// A point just inside the crate's top edge, where a bullet from above first touches.
  static Vec3 TopOf(const GameObject& crate) {
    // The crate's origin lies on its top edge, so a local y of -0.02 is just below it and the
    // pivot supplies only the x. TransformPoint keeps the result on a rotated crate too.
    const Vec3 pivot = crate.Child("pivot")->LocalPosition();
    return crate.TransformPoint({pivot.x, -0.02f, 0});
  }
};

struct MaterialCase {
  int box;
  const char* sound;
  const char* effect;
};
// GoogleTest finds this by argument lookup and uses it in failure messages; without it a struct is
// printed as raw bytes.
void PrintTo(const MaterialCase& c, std::ostream* os) {
  *os << "box" << c.box;
}

class CrateMaterials : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(CrateMaterials, ABulletBreaksTheCrateWithTheSoundAndEffectOfItsMaterial) {
  const MaterialCase& c = GetParam();
  CrateScene s;
  GameObject& crate = s.Crate(c.box, {0, 0, 0}, 30);
  const Ref<GameObject> ref(&crate);
  // Copied by value before the strike, since the crate and its pivot child no longer exist when
  // the effect is checked.
  const Vec3 pivot = crate.Child("pivot")->Position();
  s.h.Step(1);
  s.Striker("Bullet", CrateScene::TopOf(crate));
  s.PhysicsStep();
  EXPECT_FALSE(ref);
  EXPECT_EQ(s.Plays(c.sound), 1);
  EXPECT_EQ(s.Plays("crash box") + s.Plays("explosion"), 1) << "one sound";
  ASSERT_EQ(s.Count(c.effect), 1);
  const GameObject* effect = s.E().FindByName(c.effect);
  EXPECT_NEAR(effect->Position().x, pivot.x, 1e-4f);
  EXPECT_NEAR(effect->Position().y, pivot.y, 1e-4f);
  EXPECT_NEAR(effect->Rotation(), 30, 1e-3f);
  EXPECT_THAT(s.logs.errors, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Crates, CrateMaterials,
                         ::testing::Values(MaterialCase{1, "crash box", "wood crate splinters"},
                                           MaterialCase{2, "crash box", "wood crate splinters"},
                                           MaterialCase{3, "explosion", "gas crate explosion"},
                                           MaterialCase{4, "crash box", "ice crate shards"},
                                           MaterialCase{5, "crash box", "ice crate shards"},
                                           MaterialCase{6, "crash box", "wood crate splinters"},
                                           MaterialCase{7, "explosion", "gas crate explosion"}),
                         [](const auto& info) { return "box" + std::to_string(info.param.box); });

struct StrikeCase {
  // Becomes part of the test name, so it must be unique in the suite and hold only letters, digits
  // and underscores.
  const char* name;
  const char* tag;
  bool trigger;
  bool breaks;
};
void PrintTo(const StrikeCase& c, std::ostream* os) {
  *os << c.name;
}

class CrateStrikes : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(CrateStrikes, OnlyASolidBulletBreaksACrate) {
  const StrikeCase& c = GetParam();
  CrateScene s;
  GameObject& crate = s.Crate(1, {0, 0, 0});
  const Ref<GameObject> ref(&crate);
  s.h.Step(1);
  s.Striker(c.tag, CrateScene::TopOf(crate), c.trigger);
  s.PhysicsStep();
  s.PhysicsStep();
  EXPECT_EQ(!ref, c.breaks);
  EXPECT_EQ(s.Plays("crash box"), c.breaks ? 1 : 0);
  EXPECT_EQ(s.Count("wood crate splinters"), c.breaks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Crates, CrateStrikes,
                         ::testing::Values(StrikeCase{"SolidBullet", "Bullet", false, true},
                                           StrikeCase{"BulletPassingAsATrigger", "Bullet", true,
                                                      false},
                                           StrikeCase{"Wall", "Wall", false, false},
                                           StrikeCase{"AnotherCrate", "box", false, false},
                                           StrikeCase{"Explosion", "Explosion", true, false},
                                           StrikeCase{"LowerCaseBullet", "bullet", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Crates, AFallDoesNotBreakACrate) {
  ActorScene s;
  GameObject& ground = s.E().CreateObject("ground");
  ground.SetTag("Wall");
  ground.SetPosition({0, -3, 0});
  ground.Add<BoxCollider2D>(Vec2{10, 1});
  const Ref<GameObject> crate(&s.E().Instantiate(*s.templates.Of("box4"), {0, 0, 0}, 0));
  s.h.RunSeconds(2);
  ASSERT_TRUE(crate);
  // The ground is 1 high around y = -3, so its top is at -2.5. The crate's origin is on its top
  // edge, 0.8 above its base, which gives -1.7.
  EXPECT_NEAR(crate->Position().y, -2.5f + 0.8f, 0.05f) << "it came down and rests on the ground";
  EXPECT_EQ(s.Plays("crash box"), 0);
}

// Both contacts are handled before the crate is gone, so each gives its own sound and shards;
// letting only the first one through would turn both counts from 2 to 1.
TEST(Crates, TwoBulletsInOneStepEachSoundAndLeaveAnEffect) {
  CrateScene s;
  GameObject& crate = s.Crate(4, {0, 0, 0});
  s.h.Step(1);
  const Vec3 top = CrateScene::TopOf(crate);
  s.Striker("Bullet", top + Vec3{-0.2f, 0, 0});
  s.Striker("Bullet", top + Vec3{0.2f, 0, 0});
  s.PhysicsStep();
  EXPECT_EQ(s.Plays("crash box"), 2);
  EXPECT_EQ(s.Count("ice crate shards"), 2);
  EXPECT_EQ(s.Count("box4"), 0);
}

TEST(Crates, AGasCrateExplosionKillsWhatItReachesAndNothingFurther) {
  CrateScene s;
  GameObject& crate = s.Crate(3, {0, 0, 0});  // pivot at (0.4, -0.4)
  // From the pivot at x = 0.4, this zombie and the girl at x = -1.2 are each 1.6 away, while the
  // far zombie is 5.6 away. Life 10 is a single hit, so one contact with the blast brings it to 0.
  const Ref<Zombie> near(&s.AddZombie({2.0f, -0.4f, 0}, 10));
  const Ref<Zombie> far(&s.AddZombie({6.0f, -0.4f, 0}, 10));
  s.E().Instantiate(*s.templates.Of("goodguy"), {-1.2f, -0.4f, 0}, 0);
  s.h.Step(1);
  s.Striker("Bullet", CrateScene::TopOf(crate));
  s.PhysicsStep();
  ASSERT_EQ(s.Count("gas crate explosion"), 1);
  // The blast is only created during the strike's round, so its own contacts need further physics
  // steps.
  s.PhysicsStep();
  EXPECT_EQ(near->Life(), 0);
  EXPECT_EQ(far->Life(), 10);
  EXPECT_TRUE(s.ui->girlDie);
  EXPECT_EQ(s.level->_zombieKilled, 1);
  EXPECT_EQ(s.Plays("explosion"), 1);
}

}  // namespace
}  // namespace qv
