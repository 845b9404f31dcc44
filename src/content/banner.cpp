#include "content/banner.h"

#include "content/widgets.h"
#include "flow/hide_while_paused.h"
#include "flow/open_game.h"
#include "shooting/cross_hair.h"

namespace qv::content {
namespace {

constexpr Color kBand{20, 15, 38, 255};
constexpr Color kEdge{255, 138, 61, 255};
constexpr Color kText{255, 209, 102, 255};
constexpr float kHalfHeight = 96;
constexpr float kEdgeHeight = 8;
constexpr float kSeamOverlap = 2;
constexpr float kSlideSeconds = 0.25f;

// A strip of colour as wide as its parent, whatever the shape of the screen, pinned at height
// `at` of the parent (0 its bottom, 1 its top) by its own edge `pivot`. Never hit: aiming is
// off under the banner anyway, and the pause button beneath stays in reach.
UiRect& Strip(GameObject& parent, const char* name, float at, float pivot, float height,
              Color color) {
  GameObject& strip = Widget(parent, name, {0.5f, at}, {0, 0}, {0, height});
  auto& rect = *strip.Get<UiRect>();
  rect.anchorMin = {0, at};
  rect.anchorMax = {1, at};
  rect.pivot = {0.5f, pivot};
  auto& fill = strip.Add<UiFill>();
  fill.color = color;
  fill.raycastTarget = false;
  return rect;
}

// One half of the band, its long side on the seam at the middle of the screen and a coloured
// edge along the other. `up` is +1 for the upper half and -1 for the lower.
UiRect& Half(GameObject& banner, const char* name, float up) {
  UiRect& half = Strip(banner, name, 0.5f, up > 0 ? 0.0f : 1.0f, kHalfHeight, kBand);
  const float outer = up > 0 ? 1.0f : 0.0f;
  Strip(half.Object(), "Edge", outer, outer, kEdgeHeight, kEdge);
  return half;
}

}  // namespace

void AddIntroBanner(Engine& engine) {
  GameObject& banner = engine.CreateObject("OpenGame");
  banner.Add<Canvas>().sortOrder = kBannerSortOrder;
  banner.Add<UiRect>().FillParent();
  banner.Add<HideWhilePaused>();
  // The lower half first: the label rides on the upper half and must paint over both. The
  // lower half reaches a little under the upper one, so no row of the play field shows through
  // the seam when the screen's pixels do not fall on it.
  UiRect& bottom = Half(banner, "Bottom", -1);
  bottom.position.y = kSeamOverlap;
  UiRect& top = Half(banner, "Top", +1);
  UiText& text = Label(top.Object(), "LevelText", "", {0.5f, 0}, {0, 0}, {1200, kHalfHeight * 1.2f},
                       84, true, kText);

  auto& open = banner.Add<OpenGame>();
  open._top = &top;
  open._bottom = &bottom;
  open.levelText = &text;
  open._time = kSlideSeconds;
  open.crossHair = engine.FindObjectOfType<CrossHair>();
}

}  // namespace qv::content
