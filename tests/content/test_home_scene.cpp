#include <gtest/gtest.h>

#include <set>

#include "content/content.h"
#include "platform/audio/silent_backend.h"
#include "platform/headless.h"
#include "platform/sdl/offscreen_screen.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace qv {
namespace {

struct HomeScene : ::testing::Test {
  static constexpr int kW = 640, kH = 360;
  std::unique_ptr<Headless> h;
  std::unique_ptr<OffscreenScreen> screen;

  void SetUp() override {
    Headless::Options o;
    o.screenWidth = kW;
    o.screenHeight = kH;
    h = std::make_unique<Headless>(o);
    content::RegisterAll(h->GetEngine());
    screen = OffscreenScreen::Create(kW, kH, h->GetEngine().GetLog());
    ASSERT_TRUE(screen);
    screen->Attach(h->GetEngine());
    ASSERT_TRUE(h->GetEngine().LoadSceneNow("Home"));
  }
  void TearDown() override { h->GetEngine().SetCapture(nullptr); }
};

TEST_F(HomeScene, DrawsARealPictureWithTheTitleOnIt) {
  h->Step(30);
  const auto frame = screen->ReadFrame();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, kW);
  std::set<std::uint32_t> colours;
  int titlePixels = 0;
  for (int y = 0; y < frame->height; ++y)
    for (int x = 0; x < frame->width; ++x) {
      const std::uint8_t* p = &frame->rgb[static_cast<std::size_t>((y * frame->width + x) * 3)];
      colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
      // The title's yellow, in the top third.
      if (y < frame->height / 3 && p[0] > 230 && p[1] > 190 && p[1] < 225 && p[2] < 130)
        ++titlePixels;
    }
  EXPECT_GT(colours.size(), 500u) << "a drawn scene, not a flat fill";
  EXPECT_GT(titlePixels, 1000) << "the title's letters are on the picture";
}

TEST_F(HomeScene, TheButtonClicksChangesTheLabelAndTheCrateComesToRestOnScreen) {
  h->Step(2);
  GameObject* play = h->Find("Play");
  ASSERT_NE(play, nullptr);
  const Vec2 centre = play->Get<UiRect>()->ScreenRect().Center();
  h->PressAt(centre);
  h->Step(1);
  h->Release();
  h->Step(1);
  EXPECT_EQ(h->Find("Title")->Get<UiText>()->text, "Tapped 1 time");
  const SilentBackend* audio = SilentBackend::Of(h->GetEngine());
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->PlaysOf("click").size(), 1u);

  h->RunSeconds(5);
  GameObject* crate = h->Find("Crate");
  EXPECT_GT(crate->Position().y, -3.6f) << "resting on the ledge or the hill, not fallen away";
  EXPECT_LT(std::abs(crate->Position().x), 8.889f) << "within the visible width";
  EXPECT_LT(crate->Get<Rigidbody2D>()->Velocity().Length(), 0.05f);
}

}  // namespace
}  // namespace qv
