/*
 * Checks what kills the girl and what her death leaves behind. GirlScene points her two effect
 * templates at markers and runs one frame, so a test only has to put a tagged thing on her and run
 * physics. The results are read from the UI flags, the sound count, the markers and the Ref to her
 * object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actors/actor_scene.h"
#include "actors/girl.h"

namespace qv {
namespace {

using test::ActorScene;
using ::testing::IsEmpty;

struct GirlScene : ActorScene {
  // Raw pointer, dangling once she is removed; test `object` to learn whether she is still there.
  Girl* girl = nullptr;
  Ref<GameObject> object;

  GirlScene() {
    GameObject& copy = E().Instantiate(*templates.Of("goodguy"), {1, -1, 0}, 30);
    copy.SetLocalScale({-0.45f, 0.45f, 0.45f});
    girl = copy.Get<Girl>();
    // Copies of a marker note themselves in `made`, which lets the tests count them and read where
    // they stand.
    girl->dieEffect = Marker("tears");
    girl->meatSpawn = Marker("remains");
    object = &copy;
    h.Step(1);
  }
};

struct GirlCase {
  // Also the test's name, so it may hold only letters, digits and underscores.
  const char* tag;
  bool dies;
};
void PrintTo(const GirlCase& c, std::ostream* os) {
  *os << c.tag;
}

class GirlContacts : public ::testing::TestWithParam<GirlCase> {};

TEST_P(GirlContacts, BulletsCratesAndExplosionsKillHerAtOnce) {
  const GirlCase& c = GetParam();
  GirlScene s;
  s.Thing(c.tag, {1, -1, 0});
  s.PhysicsStep();
  EXPECT_EQ(s.ui->girlDie, c.dies);
  EXPECT_EQ(s.ui->isGameOver, c.dies) << "ShowGameOver was called";
  EXPECT_EQ(s.Plays("girl die"), c.dies ? 1 : 0);
  EXPECT_EQ(!s.object, c.dies) << "removed by the end of the frame";
  const auto tears = s.Made("tears");
  const auto remains = s.Made("remains");
  ASSERT_EQ(tears.size(), c.dies ? 1u : 0u);
  ASSERT_EQ(remains.size(), c.dies ? 1u : 0u);
  if (c.dies) {
    for (const GameObject* o : {tears[0], remains[0]}) {
      EXPECT_EQ(o->Position(), (Vec3{1, -1, 0})) << o->Name();
      EXPECT_FLOAT_EQ(o->Rotation(), 30) << o->Name();
    }
  }
  EXPECT_THAT(s.logs.errors, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Girl, GirlContacts,
                         ::testing::Values(GirlCase{"Bullet", true}, GirlCase{"box", true},
                                           GirlCase{"Explosion", true}, GirlCase{"Zombie", false},
                                           GirlCase{"Wall", false}, GirlCase{"Player", false}),
                         [](const auto& info) { return std::string(info.param.tag); });

// Nothing guards her: each deadly contact before her removal runs the whole death again.
TEST(Girl, TwoBulletsInOneStepKillHerTwice) {
  GirlScene s;
  s.Thing("Bullet", {1, -1, 0});
  // 0.1 to the side still overlaps her, so both contacts come before her removal at the end of the
  // frame.
  s.Thing("Bullet", {1.1f, -1, 0});
  s.PhysicsStep();
  EXPECT_FALSE(s.object);
  EXPECT_EQ(s.Plays("girl die"), 2);
  EXPECT_EQ(s.Made("tears").size(), 2u);
  EXPECT_EQ(s.Made("remains").size(), 2u);
}

}  // namespace
}  // namespace qv
