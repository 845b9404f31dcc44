#include "content/social_object.h"

#include "services/face_book_manager.h"

namespace qv::content {
namespace {

// The game's store page: what a share links to and where the player rates the game.
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.quorvin.game";

}  // namespace

void AddFaceBookManager(Engine& e) {
  auto& manager = e.CreateObject("FaceBookManager").Add<FaceBookManager>();
  manager.androidLinkShare = kStorePage;
  manager.rateLink = kStorePage;
  // iosLinkShare stays empty: there is no iOS build, so no store page to link to.
}

}  // namespace qv::content
