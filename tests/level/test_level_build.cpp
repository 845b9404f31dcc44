#include <gtest/gtest.h>

#include <type_traits>

#include "level/level_file.h"
#include "level/level_load.h"
#include "support/level_fixture.h"

namespace qv {
namespace {

// The counters are read by anyone and changed only through the controller's operations.
static_assert(std::is_convertible_v<decltype(LevelLoad::_zombieTotal), int>);
static_assert(!std::is_assignable_v<decltype(LevelLoad::_zombieTotal)&, int>);
static_assert(!std::is_assignable_v<decltype(LevelLoad::_bulletTotal)&, int>);
static_assert(!std::is_assignable_v<decltype(LevelLoad::_zombieKilled)&, int>);
static_assert(!std::is_assignable_v<decltype(LevelLoad::_score)&, int>);

using test::ElementsMap;
using test::LevelFixture;
using test::Object;

void ExpectAt(const GameObject* o, Vec3 p, const char* what) {
  ASSERT_NE(o, nullptr) << what;
  EXPECT_NEAR(o->Position().x, p.x, 1e-3) << what;
  EXPECT_NEAR(o->Position().y, p.y, 1e-3) << what;
  EXPECT_NEAR(o->Position().z, p.z, 1e-3) << what;
}

// ---- numbers ----------------------------------------------------------------------

struct NumberCase {
  const char* text;
  std::optional<int> integer;
  std::optional<float> real;
};
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class LevelNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LevelNumbers, ParseAsTheLevelFileWritesThem) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(ParseLevelInteger(c.text), c.integer);
  const auto r = ParseLevelReal(c.text);
  ASSERT_EQ(r.has_value(), c.real.has_value());
  if (r) {
    EXPECT_FLOAT_EQ(*r, *c.real);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Level, LevelNumbers,
    ::testing::Values(
        NumberCase{"12", 12, 12.0f}, NumberCase{" +3 ", 3, 3.0f}, NumberCase{"-0", 0, -0.0f},
        NumberCase{"12.5", std::nullopt, 12.5f}, NumberCase{"-3e2", std::nullopt, -300.0f},
        NumberCase{"2.5E-1", std::nullopt, 0.25f},
        // Within a million either way, so no number reaches physics or drawing too large.
        NumberCase{"1000000", 1000000, 1e6f}, NumberCase{"-1000000", -1000000, -1e6f},
        NumberCase{"1000001", std::nullopt, std::nullopt},
        NumberCase{"-2147483648", std::nullopt, std::nullopt},
        NumberCase{"99999999999999999999", std::nullopt, std::nullopt},
        NumberCase{"1e6", std::nullopt, 1e6f}, NumberCase{"-1.5e6", std::nullopt, std::nullopt},
        NumberCase{"3e38", std::nullopt, std::nullopt},
        NumberCase{"1,5", std::nullopt, std::nullopt},
        NumberCase{"1 000", std::nullopt, std::nullopt}, NumberCase{"", std::nullopt, std::nullopt},
        NumberCase{"+", std::nullopt, std::nullopt}, NumberCase{"1e", std::nullopt, std::nullopt},
        NumberCase{"0x10", std::nullopt, std::nullopt},
        NumberCase{"nan", std::nullopt, std::nullopt},
        NumberCase{"1e50", std::nullopt, std::nullopt}));

// ---- the mapping ----------------------------------------------------------------

TEST(LevelBuild, MapsTheCanvasOntoTheVisibleWidthAndTenUnitsOfHeight) {
  LevelFixture f;
  f.Write(1, ElementsMap(Object(480, 270, {{"k", "zombie"}}) + Object(480, 270, {{"k", "player"}}) +
                         Object(0, 0, {{"k", "box1"}}) + Object(960, 540, {{"k", "box2"}})));
  f.Play(1);
  EXPECT_NEAR(f.loader->widthOffset, 0.37037f, 1e-4);
  EXPECT_NEAR(f.loader->heighOffset, 0.37037f, 1e-4);
  EXPECT_NEAR(f.loader->originalX, -8.8889f, 1e-3);
  EXPECT_FLOAT_EQ(f.loader->originalY, 5);
  EXPECT_EQ(f.loader->mapName, "sheet.png");
  ExpectAt(f.Placed("zombie").at(0), {0.42f, -0.7f, 0}, "zombie at the centre");
  ExpectAt(f.player, {0.3f, -0.34f, 0}, "shooter moved, not copied");
  ExpectAt(f.Placed("box1").at(0), {-8.8889f, 5, 0}, "top-left corner");
  ExpectAt(f.Placed("box2").at(0), {8.8889f, -5, 0}, "bottom-right corner");
  EXPECT_EQ(f.loader->_zombieTotal, 1);
  // The walls close the visible width; the left one a unit further out.
  ExpectAt(f.loader->verticalWall1.get(), {-9.8889f, -5, 0}, "left wall");
  ExpectAt(f.loader->verticalWall2.get(), {8.8889f, -5, 0}, "right wall");
}

// A level is laid out once, on its 16:9 canvas: a tablet, a monitor and a tall phone all get the
// same field, closed by the walls at its edges.
TEST(LevelBuild, EveryScreenGetsTheSameField) {
  for (const Vec2 screen : {Vec2{1024, 768}, Vec2{1280, 720}, Vec2{2340, 1080}, Vec2{600, 800}}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    LevelFixture f;
    f.Write(2, ElementsMap(Object(960, 540, {{"k", "box1"}}) + Object(0, 0, {{"k", "box2"}})));
    f.Play(2, screen.x, screen.y);
    EXPECT_NEAR(f.loader->widthOffset, 0.37037f, 1e-4);
    ExpectAt(f.Placed("box1").at(0), {8.8889f, -5, 0}, "bottom-right corner");
    ExpectAt(f.Placed("box2").at(0), {-8.8889f, 5, 0}, "top-left corner");
    ExpectAt(f.loader->verticalWall1.get(), {-9.8889f, -5, 0}, "left wall");
    ExpectAt(f.loader->verticalWall2.get(), {8.8889f, -5, 0}, "right wall");
  }
}

// ---- modifiers and kinds ------------------------------------------------------------

struct OrderCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> props;
  std::vector<int> zombieSpeeds;
  std::vector<int> zombieLives;
  std::vector<float> zombieScaleX;  // empty: not checked
  std::optional<float> turn;        // rotation of the first platform or lock (engine degrees)
  std::vector<UIManager::UIBullet::BulletType> queue;
};
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class LevelOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LevelOrder, ModifiersReachOnlyTheKindsAfterThem) {
  const OrderCase& c = GetParam();
  std::string props;
  for (const auto& [n, v] : c.props)
    props += std::string("<property name=\"") + n + "\" value=\"" + v + "\"/>";
  LevelFixture f;
  f.Write(1, ElementsMap("<object x=\"100\" y=\"100\"><properties>" + props +
                         "</properties></object>"));
  f.Play(1);
  ASSERT_FALSE(f.loader->lastError) << f.loader->lastError->message;
  std::vector<int> speeds, lives;
  std::vector<float> scales;
  for (GameObject* z : f.Placed("zombie")) {
    speeds.push_back(z->Get<Zombie>()->Speed());
    lives.push_back(z->Get<Zombie>()->Life());
    scales.push_back(z->LocalScale().x);
  }
  EXPECT_EQ(speeds, c.zombieSpeeds);
  EXPECT_EQ(lives, c.zombieLives);
  if (!c.zombieScaleX.empty()) {
    EXPECT_EQ(scales, c.zombieScaleX);
  }
  if (c.turn) {
    auto turned = f.Placed("platform");
    if (turned.empty()) turned = f.Placed("lock");
    ASSERT_FALSE(turned.empty());
    EXPECT_NEAR(turned[0]->Rotation(), *c.turn, 1e-4);
  }
  std::vector<UIManager::UIBullet::BulletType> queue;
  for (const auto& b : f.ui->_bulletList) queue.push_back(b._currentType);
  EXPECT_EQ(queue, c.queue);
  EXPECT_EQ(f.loader->_bulletTotal, static_cast<int>(c.queue.size()));
}

using BT = UIManager::UIBullet::BulletType;
INSTANTIATE_TEST_SUITE_P(
    Level, LevelOrder,
    ::testing::Values(OrderCase{"EachZombieTakesTheSpeedBeforeIt",
                                {{"speed", "3"}, {"k", "zombie"}, {"speed", "5"}, {"k", "zombie"}},
                                {3, 5},
                                {10, 10},
                                {},
                                std::nullopt,
                                {}},
                      OrderCase{"NoModifiersGiveSpeedZeroLifeTenTemplateScale",
                                {{"k", "zombie"}},
                                {0},
                                {10},
                                {1},
                                std::nullopt,
                                {}},
                      OrderCase{"LifeAboveTenGivesTwenty",
                                {{"life", "10"},
                                 {"k", "zombie"},
                                 {"life", "11"},
                                 {"k", "zombie"},
                                 {"life", "500"},
                                 {"k", "zombie"},
                                 {"life", "-3"},
                                 {"k", "zombie"}},
                                {0, 0, 0, 0},
                                {10, 20, 20, 10},
                                {},
                                std::nullopt,
                                {}},
                      OrderCase{"RotateBeforePlatformTurnsItClockwise",
                                {{"rotate", "45"}, {"k", "platform"}},
                                {},
                                {},
                                {},
                                -45.0f,
                                {}},
                      OrderCase{"RotateAfterPlatformLeavesItUnturned",
                                {{"k", "platform"}, {"rotate", "45"}},
                                {},
                                {},
                                {},
                                0.0f,
                                {}},
                      OrderCase{"ValueNinetyUnderAnyNameTurnsALock",
                                {{"speed", "90"}, {"k", "zombie"}, {"k", "lock"}},
                                {90},
                                {10},
                                {},
                                -90.0f,
                                {}},
                      OrderCase{"FaceToRightNamedPropertyAlsoPlacesAZombie",
                                {{"facetoright", "zombie"}},
                                {0},
                                {10},
                                {-0.6f},
                                std::nullopt,
                                {}},
                      OrderCase{"BothFacingsLeaveAZombieFacingLeft",
                                {{"facetoright", "x"}, {"facetoleft", "false"}, {"k", "zombie"}},
                                {0},
                                {10},
                                {0.6f},
                                std::nullopt,
                                {}},
                      OrderCase{
                          "BulletsQueueInFileOrder",
                          {{"k", "bullet3"}, {"k", "bullet1"}, {"k", "bullet1"}, {"k", "bullet4"}},
                          {},
                          {},
                          {},
                          std::nullopt,
                          {BT::BULLET3, BT::BULLET1, BT::BULLET1, BT::BULLET4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelBuild, ModifiersAreClearedAtEachPropertiesElementAndTheShooterFacing) {
  LevelFixture f;
  f.Write(1,
          ElementsMap(
              Object(100, 100,
                     {{"speed", "4"}, {"facetoright", ""}, {"facetoleft", ""}, {"k", "player"}}) +
              Object(100, 100, {{"k", "zombie"}})));
  f.Play(1);
  EXPECT_EQ(f.player->LocalScale(), (Vec3{-0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(f.Placed("zombie").at(0)->Get<Zombie>()->Speed(), 0);
}

TEST(LevelBuild, TurnSwingsTheCopyAboutItsPivot) {
  LevelFixture f;
  f.Write(1, ElementsMap(Object(480, 270, {{"rotate", "90"}, {"k", "platform"}})));
  f.Play(1);
  // The pivot stands one unit to the right; a quarter turn clockwise about it lifts the origin.
  ExpectAt(f.Placed("platform").at(0), {1, 1, 0}, "swung about the pivot");
}

TEST(LevelBuild, ALevelWithNoZombiesOrBulletsCountsNothing) {
  LevelFixture f;
  f.Write(1,
          "<map><tileset name=\"t\"><image source=\"a.png\"/></tileset><layer "
          "name=\"ground\"><data/></layer>"
          "<objectgroup name=\"Elements\"><object x=\"1\" y=\"2\"/></objectgroup></map>");
  f.Play(1);
  EXPECT_FALSE(f.loader->lastError);
  EXPECT_TRUE(f.loader->placed.empty());
  EXPECT_EQ(f.loader->_zombieTotal, 0);
  EXPECT_EQ(f.loader->_bulletTotal, 0);
  EXPECT_TRUE(f.loader->wallsPlaced);
}

// ---- failures -----------------------------------------------------------------------

struct FailureCase {
  const char* name;
  std::string text;
  int line;
  const char* message;  // part of the message
  std::size_t placed;   // copies that stay
  bool lockPivot = true;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class LevelFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LevelFailures, StopAtTheOffendingElementAndKeepWhatWasPlaced) {
  const FailureCase& c = GetParam();
  LevelFixture f;
  f.lockPivot = c.lockPivot;
  f.Write(3, c.text);
  f.Play(3);
  ASSERT_TRUE(f.loader->lastError);
  EXPECT_EQ(f.loader->lastError->line, c.line);
  EXPECT_NE(f.loader->lastError->message.find(c.message), std::string::npos)
      << f.loader->lastError->message;
  EXPECT_EQ(f.loader->placed.size(), c.placed);
  EXPECT_FALSE(f.loader->wallsPlaced) << "the start step stops with the build";
  ASSERT_EQ(f.logs.errors.size(), 1u);
  const std::string prefix =
      (f.levels.Path() / "Level3.tmx").string() + ":" + std::to_string(c.line) + ": ";
  EXPECT_EQ(f.logs.errors[0].rfind(prefix, 0), 0u) << f.logs.errors[0];
}

const std::string kBox =
    "<object x=\"0\" y=\"0\"><properties><property name=\"k\" "
    "value=\"box1\"/></properties></object>\n";

INSTANTIATE_TEST_SUITE_P(
    Level, LevelFailures,
    ::testing::Values(
        FailureCase{"RootChildWithoutName",
                    "<map>\n<objectgroup name=\"Elements\">\n" + kBox +
                        "</objectgroup>\n<properties/>\n</map>",
                    5, "has no \"name\"", 1},
        FailureCase{"ImageWithoutSource",
                    "<map>\n<tileset name=\"t\">\n<image width=\"4\"/>\n</tileset>\n</map>", 3,
                    "no \"source\"", 0},
        FailureCase{"WallWithAFraction",
                    "<map>\n<objectgroup name=\"Elements\">\n" + kBox +
                        "</objectgroup>\n<objectgroup name=\"Walls\">\n<object x=\"12.5\" "
                        "y=\"0\"/>\n</objectgroup>\n</map>",
                    6, "\"x\" is not a whole number", 1},
        FailureCase{"ObjectWithoutY",
                    "<map>\n<objectgroup name=\"Elements\">\n" + kBox +
                        "<object x=\"3\"/>\n</objectgroup>\n</map>",
                    4, "no \"y\"", 1},
        FailureCase{"PropertyWithoutValue",
                    "<map>\n<objectgroup name=\"Elements\">\n<object x=\"0\" y=\"0\"><properties>\n"
                    "<property name=\"k\" value=\"box1\"/>\n<property "
                    "name=\"k\">box2</property>\n</properties></object>\n</objectgroup>\n</map>",
                    5, "has no \"value\"", 1},
        FailureCase{"RotateNotANumber",
                    "<map>\n<objectgroup name=\"Elements\">\n<object x=\"0\" y=\"0\"><properties>\n"
                    "<property name=\"rotate\" "
                    "value=\"half\"/>\n</properties></object>\n</objectgroup>\n</map>",
                    4, "\"rotate\" is not a number", 0},
        FailureCase{"SpeedWithAFraction",
                    "<map>\n<objectgroup name=\"Elements\">\n" + kBox +
                        "<object x=\"0\" y=\"0\"><properties>\n"
                        "<property name=\"speed\" "
                        "value=\"1.5\"/>\n</properties></object>\n</objectgroup>\n</map>",
                    5, "\"speed\" is not a whole number", 1},
        FailureCase{
            "LockWithoutPivotIsPlacedUnturnedThenStops",
            "<map>\n<objectgroup name=\"Elements\">\n<object x=\"0\" y=\"0\"><properties>\n"
            "<property name=\"rotate\" value=\"30\"/>\n<property name=\"k\" value=\"lock\"/>\n"
            "<property name=\"k\" value=\"box1\"/>\n</properties></object>\n</objectgroup>\n</map>",
            5, "no \"pivot\"", 1, false},
        FailureCase{"NotWellFormed",
                    "<map>\n<objectgroup name=\"Elements\">\n<object x=\"0\" y=\"0\">\n</map>\n", 4,
                    "not well-formed", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelBuild, AMissingLevelFileBuildsNothingAndPlacesNoWalls) {
  LevelFixture f;
  f.Play(-1);  // no "Level" key: Level0 is asked for
  EXPECT_EQ(f.loader->resourceName, "Level0");
  ASSERT_TRUE(f.loader->lastError);
  EXPECT_FALSE(f.loader->wallsPlaced);
  EXPECT_EQ(f.loader->_zombieTotal, 0);
  EXPECT_EQ(f.logs.errors.size(), 1u);
}

TEST(LevelBuild, BackgroundAndGroundAlwaysComeInOppositePairs) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    Headless::Options o;
    o.seed = seed;
    Headless h(o);
    GameObject *g0 = nullptr, *g1 = nullptr;
    Sprite* bg = nullptr;
    h.Build([&](Engine& e) {
      bg = &e.CreateObject("bg").Add<Sprite>();
      g0 = &e.CreateObject("ground0");
      g1 = &e.CreateObject("ground1");
      auto& l = e.CreateObject("loader").Add<LevelLoad>();
      l._background = bg;
      l._bgSprite = {"bg0.svg", "bg1.svg"};
      l._ground = {Ref<GameObject>(g0), Ref<GameObject>(g1)};
      l.SetEnabled(false);  // creation step only
    });
    const int k = bg->picture == "bg1.svg" ? 1 : 0;
    EXPECT_TRUE(bg->picture == "bg0.svg" || bg->picture == "bg1.svg");
    EXPECT_EQ((k == 0 ? g1 : g0)->ActiveSelf(), true)
        << "picture " << k << " goes with ground " << 1 - k;
    EXPECT_EQ((k == 0 ? g0 : g1)->ActiveSelf(), false);
  }
}

TEST(LevelBuild, LoadMapAgainBuildsASecondCopyAndCountsAgain) {
  LevelFixture f;
  f.Write(1, ElementsMap(Object(100, 100, {{"k", "zombie"}, {"k", "bullet1"}})));
  f.Play(1);
  f.loader->LoadMap();
  EXPECT_EQ(f.Placed("zombie").size(), 2u);
  EXPECT_EQ(f.loader->_zombieTotal, 2);
  EXPECT_EQ(f.loader->_bulletTotal, 2);
}

}  // namespace
}  // namespace qv
