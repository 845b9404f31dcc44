#include <gtest/gtest.h>

#include "platform/headless.h"
#include "services/ads_control.h"

namespace qv {
namespace {

std::vector<AdsControl*> Live(const Engine& e) {
  return e.FindObjectsOfType<AdsControl>();
}

TEST(AdsControl, ALaterSceneCopyGivesWayToTheKeptOneAtTheEndOfTheFrame) {
  Headless h;
  Engine& e = h.GetEngine();
  auto scene = [](Engine& en) { en.CreateObject("AdsControl").Add<AdsControl>(); };
  e.RegisterScene("A", scene);
  e.RegisterScene("B", scene);
  ASSERT_TRUE(e.LoadSceneNow("A"));
  AdsControl* first = AdsControl::Instance();
  ASSERT_NE(first, nullptr);

  ASSERT_TRUE(e.LoadSceneNow("B"));
  EXPECT_EQ(AdsControl::Instance(), first) << "kept across the load";
  EXPECT_EQ(Live(e).size(), 2u) << "the copy stays until the end of the frame";
  h.Step();
  EXPECT_EQ(Live(e), std::vector<AdsControl*>{first});
  EXPECT_EQ(AdsControl::Instance(), first);
}

TEST(AdsControl, TwoInOneSceneLeaveOne) {
  Headless h;
  h.Build([](Engine& en) {
    en.CreateObject("Ads 1").Add<AdsControl>();
    en.CreateObject("Ads 2").Add<AdsControl>();
  });
  h.Step();
  const std::vector<AdsControl*> live = Live(h.GetEngine());
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(AdsControl::Instance(), live.front());
}

}  // namespace
}  // namespace qv
