/*
 * Checks the zombie's life and its walk: what counts as a hit, when the hat goes, how a death is
 * counted, heard and finished, and where it stands after a given number of frames. Death has two
 * stages. The hit that brings life to 0 updates the level's counters and may play a cry at once;
 * the object then stays for a dying clip of about 0.6 s, and its end brings the effects and the
 * removal. Tests therefore read life and counters straight after physics, and the Ref and markers
 * after running longer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actors/actor_scene.h"

namespace qv {
namespace {

using test::ActorScene;
using ::testing::Contains;
using ::testing::IsEmpty;

// ---- hits ---------------------------------------------------------------------------

struct HitCase {
  const char* name;
  int life;
  std::vector<std::vector<const char*>> waves;  // tags that arrive together; a step apart
  int lifeAfter;
  int hatsKnockedOff;  // each with the shield sound
  bool dies;
};
void PrintTo(const HitCase& c, std::ostream* os) {
  *os << c.name;
}

class ZombieHits : public ::testing::TestWithParam<HitCase> {};

// With life 20 and two bullets in one step, the first hit leaves 10, knocks the hat off and sounds
// the shield, and the second leaves 0 and kills. A third takes life to -10, but the counters stay
// at one death.
TEST_P(ZombieHits, CostTenLifeAndKillAtExactlyZero) {
  const HitCase& c = GetParam();
  ActorScene s;
  Zombie& z = s.AddZombie({0, 0, 0}, c.life);
  const Ref<Zombie> zombie(&z);
  const Ref<GameObject> hat = z._hat;
  z._hatBroken = s.Marker("broken hat");
  z.dieEffect = s.Marker("die effect");
  z.meatSpawn = s.Marker("remains");
  s.h.Step(1);
  EXPECT_EQ(hat->ActiveSelf(), c.life > 10) << "the hat is worn above 10 life only";
  EXPECT_EQ(s.logs.debug.size(), c.life > 10 ? 1u : 0u);
  if (c.life > 10) {
    EXPECT_THAT(s.logs.debug, Contains("SET HAT " + std::to_string(c.life)));
  }
  const int totalBefore = s.level->_zombieTotal;

  for (const auto& wave : c.waves) {
    for (const char* tag : wave) s.Thing(tag, {0, 0, 0});
    s.PhysicsStep();
  }
  ASSERT_TRUE(zombie) << "no zombie goes before its dying clip has played";
  EXPECT_EQ(z.Life(), c.lifeAfter);
  EXPECT_EQ(hat->ActiveSelf(), c.lifeAfter > 10) << "any hit knocks the hat off";
  EXPECT_EQ(s.Plays("crash shield"), c.hatsKnockedOff);
  const auto hats = s.Made("broken hat");
  ASSERT_EQ(static_cast<int>(hats.size()), c.hatsKnockedOff);
  for (const GameObject* b : hats) {
    EXPECT_EQ(b->Position(), hat->Position()) << "at the hat's place";
    EXPECT_EQ(b->Rotation(), hat->Rotation());
  }
  const int dead = c.dies ? 1 : 0;
  EXPECT_EQ(s.level->_zombieKilled, dead);
  EXPECT_EQ(s.level->_score, dead);
  EXPECT_EQ(s.level->_zombieTotal, totalBefore - dead);
  // Not an equality, because about one death in six is silent.
  EXPECT_LE(s.Cries(), dead) << "one cry at most, and only from a death";

  // Longer than the dying clip, so a killed zombie is gone and has left its effects, while a
  // survivor must still be there.
  s.h.RunSeconds(1.5f);
  EXPECT_EQ(!zombie, c.dies);
  EXPECT_EQ(static_cast<int>(s.Made("die effect").size()), dead);
  EXPECT_EQ(static_cast<int>(s.Made("remains").size()), dead);
  EXPECT_EQ(s.level->_zombieKilled, dead) << "never counted twice";
  EXPECT_THAT(s.logs.errors, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Zombie, ZombieHits,
    ::testing::Values(
        HitCase{"LifeTenDiesAtTheFirstBullet", 10, {{"Bullet"}}, 0, 0, true},
        HitCase{"LifeTwentyLosesItsHatFirst", 20, {{"Bullet"}}, 10, 1, false},
        HitCase{"LifeTwentyDiesAtTheSecondBullet", 20, {{"Bullet"}, {"Bullet"}}, 0, 1, true},
        HitCase{
            "TwoFanBulletsInOneStepKillAnArmouredZombie", 20, {{"Bullet", "Bullet"}}, 0, 1, true},
        HitCase{"AThirdBulletOnlyDrivesLifeBelowZero",
                20,
                {{"Bullet", "Bullet"}, {"Bullet"}},
                -10,
                1,
                true},
        HitCase{"AFallingCrateIsAHit", 10, {{"box"}}, 0, 0, true},
        HitCase{"AnExplosionIsAHit", 20, {{"Explosion"}}, 10, 1, false},
        HitCase{"OtherTagsAreNot",
                10,
                {{"Wall", "Player", "Zombie", "Girl", "Untagged", "bullet", "Box"}},
                10,
                0,
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// Turning round mirrors the zombie's scale, which remakes its collider; what is still inside
// it has not entered again.
TEST(Zombie, ACrateRestingOnAWalkingZombieIsOneHitHoweverOftenItTurns) {
  ActorScene s;
  Zombie& z = s.AddZombie({0, 0, 0}, 20, 2, 20);  // ends 0.3 either side
  s.h.Step(1);
  s.Thing("box", {0, 0, 0});
  // A crossing of 0.6 at 1.5 units a second takes 0.4 s, so 2 s holds about five turns. One extra
  // hit would take life from 10 to 0.
  s.h.RunSeconds(2);
  EXPECT_EQ(z.Life(), 10);
  EXPECT_EQ(s.Plays("crash shield"), 1);
}

TEST(Zombie, CriesAreSpreadEvenlyAndOneDeathInSixIsSilent) {
  constexpr int kDeaths = 600;
  ActorScene s;
  for (int i = 0; i < kDeaths; ++i) {
    // A grid with 30 to a row, 2 apart across and 3 apart up, keeps each bullet on its own zombie;
    // i = 31 stands at (2, 3).
    const Vec3 at{static_cast<float>(i % 30) * 2, static_cast<float>(i / 30) * 3, 0};
    s.AddZombie(at, 10);
    s.Thing("Bullet", at);
  }
  s.PhysicsStep();
  ASSERT_EQ(s.level->_zombieKilled, kDeaths);
  int cries = 0;
  for (const char* clip :
       {"zombie die 1", "zombie die 2", "zombie die 3", "zombie die 4", "zombie die 5"}) {
    // Six equally likely outcomes over 600 deaths give about 100 each with a standard deviation
    // near 9, so the bounds lie more than four deviations either way.
    EXPECT_GT(s.Plays(clip), 60) << clip;
    EXPECT_LT(s.Plays(clip), 140) << clip;
    cries += s.Plays(clip);
  }
  EXPECT_GT(kDeaths - cries, 60) << "silent deaths";
  EXPECT_LT(kDeaths - cries, 140) << "silent deaths";
}

TEST(Zombie, KeepsWalkingWhileItFallsAndBurstsWhereItEndsUp) {
  ActorScene s;
  // The right end is 200 * 0.015 = 3 units off, too far to reach before the clip ends, so x must
  // not fall in the loop below.
  Zombie& z = s.AddZombie({0, 0, 0}, 10, 2, 200);
  const Ref<GameObject> zombie(&z.Object());
  z.dieEffect = s.Marker("die effect");
  z.meatSpawn = s.Marker("remains");
  s.h.Step(1);
  s.Thing("Bullet", {0.05f, 0, 0});
  s.PhysicsStep();
  ASSERT_EQ(z.Life(), 0);
  // The hit changes life at once; the animator's state is read after another frame.
  s.h.Step(1);
  EXPECT_EQ(z._animator->CurrentState(), "Die");
  EXPECT_TRUE(z._animator->GetBool("Walk")) << "the walk flag is never cleared";

  Vec3 last = zombie->Position();
  int frames = 0;
  while (zombie && frames < 120) {
    EXPECT_THAT(s.Made("die effect"), IsEmpty()) << "only the clip's end leaves the effect";
    EXPECT_GT(zombie->Position().x, last.x - 1e-6f) << "walking on to the right end";
    last = zombie->Position();
    s.h.Step(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 36, 2) << "a dying clip of about 0.6 s";
  EXPECT_GT(last.x, 0.8f) << "it walked while it fell";
  const auto effects = s.Made("die effect");
  const auto remains = s.Made("remains");
  ASSERT_EQ(effects.size(), 1u);
  ASSERT_EQ(remains.size(), 1u);
  // It covers 1.5 / 60 = 0.025 a frame, so 0.03 allows for one move between the last reading and
  // the burst.
  EXPECT_NEAR(effects[0]->Position().x, last.x, 0.03f) << "where it stood in its last frame";
  EXPECT_NEAR(remains[0]->Position().x, last.x, 0.03f);
  EXPECT_EQ(remains[0]->Position().y, 0.0f);
  s.h.RunSeconds(1);
  EXPECT_EQ(s.Made("die effect").size(), 1u) << "exactly once";
  EXPECT_EQ(s.level->_zombieKilled, 1);
}

TEST(Zombie, WithoutItsTemplatesItStillDiesAndSaysWhatIsMissing) {
  ActorScene s;
  Zombie& z = s.AddZombie({0, 0, 0}, 20);
  const Ref<GameObject> zombie(&z.Object());
  z._hatBroken = nullptr;
  z.dieEffect = nullptr;
  z.meatSpawn = nullptr;
  s.h.Step(1);
  s.Thing("Bullet", {0, 0, 0});
  // From life 20 the first hit misses the hat template and the second kills; the dying zombie then
  // misses the other two, which makes three errors.
  s.Thing("Bullet", {0, 0, 0});
  s.PhysicsStep();
  s.h.RunSeconds(1);
  EXPECT_FALSE(zombie);
  EXPECT_EQ(s.level->_zombieKilled, 1);
  EXPECT_EQ(s.logs.errors.size(), 3u);
  EXPECT_THAT(s.logs.errors, Contains("'zombie' has no _hatBroken template to copy"));
}

// ---- the beat -----------------------------------------------------------------------

struct WalkCase {
  const char* name;
  int speed;
  int range;
  float builderScaleX;
  int frames;
  float dx;  // from the start
  // Walking right mirrors x to -0.6, walking left gives 0.6, and a walker's z becomes 1; one that
  // stands keeps the builder's scale.
  Vec3 scale;
  // Index into `path`: 0 is the right end, 1 the left.
  int currentPoint;
};
void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

class ZombieWalks : public ::testing::TestWithParam<WalkCase> {};

// At 0.025 a frame, the right end at 1.5 takes 60 frames and frame 61 is spent on it. The 3 units
// to the left end take 120 more plus one there, so after 61 + 121 + 20 frames it stands at -1.5 +
// 20 * 0.025 = -1. With range 0 both ends coincide and the target flips each frame: 1 after three
// frames, 0 after four.
TEST_P(ZombieWalks, ToTheRightEndThenTheLeftAndBack) {
  const WalkCase& c = GetParam();
  ActorScene s;
  Zombie& z = s.AddZombie({1, -2, 0}, 10, c.speed, c.range, c.builderScaleX);
  s.h.Step(c.frames);
  EXPECT_EQ(z.startPos, (Vec3{1, -2, 0}));
  const float half = static_cast<float>(c.range) * 0.015f;
  EXPECT_EQ(z.path, (std::vector<Vec3>{{1 + half, -2, 0}, {1 - half, -2, 0}}));
  EXPECT_NEAR(z.Object().Position().x - 1, c.dx, 1e-4f);
  EXPECT_EQ(z.Object().Position().y, -2);
  EXPECT_EQ(z.Object().LocalScale(), c.scale);
  EXPECT_EQ(z.currentPoint, c.currentPoint);
  EXPECT_EQ(z._animator->GetBool("Walk"), c.speed > 0);
  EXPECT_EQ(z._animator->CurrentState(), c.speed > 0 ? "Walk" : "Idle");
}

// Speed 2 walks 1.5 units a second; range 100 puts the ends 1.5 units either side.
INSTANTIATE_TEST_SUITE_P(
    Zombie, ZombieWalks,
    ::testing::Values(
        WalkCase{"SpeedZeroStandsAndKeepsTheBuildersScale",
                 0,
                 100,
                 -0.6f,
                 60,
                 0,
                 {-0.6f, 0.6f, 0.6f},
                 0},
        WalkCase{"NegativeSpeedStandsToo", -3, 100, 0.6f, 60, 0, {0.6f, 0.6f, 0.6f}, 0},
        WalkCase{
            "SpeedTwoCoversOneAndAHalfUnitsASecond", 2, 400, 0.6f, 60, 1.5f, {-0.6f, 0.6f, 1}, 0},
        WalkCase{"RangeZeroStaysAndTurnsEveryFrame", 1, 0, -0.6f, 3, 0, {0.6f, 0.6f, 1}, 1},
        WalkCase{"RangeZeroBackToTheFirstEnd", 1, 0, -0.6f, 4, 0, {0.6f, 0.6f, 1}, 0},
        // 60 frames to the right end, the 61st on it, then walking left.
        WalkCase{"RestsOneFrameAtTheEndThenWalksLeft",
                 2,
                 100,
                 0.6f,
                 61 + 20,
                 1.5f - 0.5f,
                 {0.6f, 0.6f, 1},
                 1},
        WalkCase{"OnTheEndItAlreadyFacesLeft", 2, 100, 0.6f, 61, 1.5f, {0.6f, 0.6f, 1}, 1},
        WalkCase{"WalksRightAgainAfterTheLeftEnd",
                 2,
                 100,
                 0.6f,
                 61 + 121 + 20,
                 -1.5f + 0.5f,
                 {-0.6f, 0.6f, 1},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
