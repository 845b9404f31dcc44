#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/menu_support.h"
#include "flow/tutorial.h"

namespace qv {
namespace {

struct PagesCase {
  const char* name;
  int pages;
  std::string presses;     // 'n' next, 'p' previous
  std::vector<int> shown;  // the page on screen after each press
};
void PrintTo(const PagesCase& c, std::ostream* os) {
  *os << c.name;
}

class TutorialPages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(TutorialPages, StepThroughThePagesAndStopAtBothEnds) {
  const PagesCase& c = GetParam();
  Headless h;
  Tutorial* tutorial = nullptr;
  UiText* text = nullptr;
  UiImage* image = nullptr;
  test::BuildMenuScene(h, [&](Engine& e) {
    GameObject& panel = e.CreateObject("TutorialPanel");
    tutorial = &panel.Add<Tutorial>();
    text = &panel.AddChild("Text").Add<UiText>();
    image = &panel.AddChild("Image").Add<UiImage>();
    tutorial->tutorialText = text;
    tutorial->tutorialImage = image;
    tutorial->maxPageNumber = c.pages;
    tutorial->tutorialString.clear();
    // At least one page of text and picture, so that even "no pages" has something to show.
    for (int i = 0; i < std::max(c.pages, 1); ++i) {
      tutorial->tutorialString.push_back("text " + std::to_string(i));
      tutorial->tutorialSprite.push_back("picture_" + std::to_string(i) + ".svg");
    }
  });
  h.Step(1);
  ASSERT_EQ(text->text, "text 0");

  std::vector<int> shown;
  for (const char p : c.presses) {
    p == 'n' ? tutorial->NextPage() : tutorial->PreviosPage();
    h.Step(1);
    const int page = tutorial->currentPage;
    shown.push_back(page);
    EXPECT_EQ(text->text, "text " + std::to_string(page));
    EXPECT_EQ(image->picture, "picture_" + std::to_string(page) + ".svg");
  }
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(test::Clicks(h), c.presses.size());
}

INSTANTIATE_TEST_SUITE_P(
    Menus, TutorialPages,
    ::testing::Values(PagesCase{"PreviousOnTheFirstPage", 3, "p", {0}},
                      PagesCase{"NextOnTheLastPage", 2, "nn", {1, 1}},
                      PagesCase{"OnePage", 1, "nn", {0, 0}}, PagesCase{"NoPages", 0, "n", {0}},
                      PagesCase{"ThreePagesThereAndBack", 3, "nnnppp", {1, 2, 2, 1, 0, 0}}));

// A scene that gave fewer pictures than pages must not read past them.
TEST(TutorialPages, APageWithoutItsPictureKeepsWhatIsShownAndSaysSoOnce) {
  Headless h;
  LogCapture logs;
  h.GetEngine().GetLog().SetSink(logs.Sink());
  Tutorial* tutorial = nullptr;
  UiText* text = nullptr;
  test::BuildMenuScene(h, [&](Engine& e) {
    tutorial = &e.CreateObject("TutorialPanel").Add<Tutorial>();
    text = &tutorial->Object().AddChild("Text").Add<UiText>();
    tutorial->tutorialText = text;
    tutorial->maxPageNumber = 2;
    tutorial->tutorialString = {"first", "second"};
    tutorial->tutorialSprite = {"first.svg"};
  });
  h.Step(1);
  tutorial->NextPage();
  h.Step(3);
  EXPECT_EQ(tutorial->currentPage, 1);
  EXPECT_EQ(text->text, "first");
  EXPECT_EQ(logs.errors.size(), 1u);
}

}  // namespace
}  // namespace qv
