#include "level/level_load.h"

#include <cstring>
#include <pugixml.hpp>

#include "level/zombie_settings.h"

namespace qv {

Ref<LevelLoad> LevelLoad::_instance;

namespace {

const char* Attr(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute a = node.attribute(name);
  return a ? a.value() : nullptr;
}

bool Is(const char* s, const char* word) {
  return s && std::strcmp(s, word) == 0;
}

}  // namespace

void LevelLoad::Awake() {
  const int r = GetEngine().GetRandom().Range(0, 2);
  if (_background) _background->picture = _bgSprite[static_cast<std::size_t>(r)];
  // Background picture k always goes with ground object 1 - k.
  if (_ground[0]) _ground[0]->SetActive(r == 1);
  if (_ground[1]) _ground[1]->SetActive(r == 0);
  _instance = this;
  _zombieTotal = 0;
  _bulletTotal = 0;
  _zombieKilled = 0;
}

void LevelLoad::EntryLoaded() {
  ++_bulletTotal;
}

void LevelLoad::ShotFired(int bullets) {
  _bulletTotal += bullets - 1;
}

void LevelLoad::BulletGone() {
  --_bulletTotal;
}

void LevelLoad::ZombiePlaced() {
  ++_zombieTotal;
}

void LevelLoad::ZombieKilled() {
  --_zombieTotal;
  ++_zombieKilled;
  ++_score;
}

void LevelLoad::Start() {
  Engine& engine = GetEngine();
  const int n = engine.Store().GetInt("Level");
  resourceName = "Level" + std::to_string(n);
  mapProblem.clear();
  _Map = engine.Resources().Load(resourceName, &mapProblem);
  UnloadCurrentMap();
  if (!OnMapLoaded()) return;
  const Camera* cam = engine.MainCamera();
  const float h = cam ? cam->halfHeight : 5.0f;
  const float a = cam ? cam->Aspect() : engine.ScreenWidth() / engine.ScreenHeight();
  originalY = 5;
  originalX = -(h * a);
  if (verticalWall1) verticalWall1->SetPosition({originalX - 1, -5, 0});
  if (verticalWall2) verticalWall2->SetPosition({h * a, -5, 0});
  wallsPlaced = verticalWall1 && verticalWall2;
}

void LevelLoad::LoadMap() {
  UnloadCurrentMap();
  OnMapLoaded();
}

void LevelLoad::UnloadCurrentMap() {
  const std::vector<GameObject*> children = Object().Children();
  for (GameObject* c : children) GetEngine().Destroy(*c);
}

bool LevelLoad::Fail(int line, const std::string& message) {
  lastError = LevelError{line, message};
  const std::string file = resourceName.empty()
                               ? std::string("level")
                               : GetEngine().Resources().PathOf(resourceName).string();
  GetEngine().GetLog().Error(file + ":" + std::to_string(line) + ": " + message);
  return false;
}

GameObject* LevelLoad::Copy(const Template* recipe, const char* kind, Vec3 at) {
  if (!recipe) return nullptr;
  GameObject& copy = GetEngine().Instantiate(*recipe, at, Object().Rotation());
  placed.push_back({kind, Ref<GameObject>(&copy)});
  return &copy;
}

void LevelLoad::Turn(GameObject& copy, float angle) {
  const GameObject* pivot = copy.Child("pivot");
  const Vec3 p = pivot->Position();
  // A positive angle in the level file turns clockwise as seen on screen.
  copy.RotateAround(p.xy(), -angle);
}

bool LevelLoad::OnMapLoaded() {
  lastError.reset();
  Engine& engine = GetEngine();
  const Camera* cam = engine.MainCamera();
  const float h = cam ? cam->halfHeight : 5.0f;
  const float a = cam ? cam->Aspect() : engine.ScreenWidth() / engine.ScreenHeight();
  widthOffset = (h * a + h * a) / static_cast<float>(widthSize);
  heighOffset = 10.0f / static_cast<float>(heighSize);
  originalY = 5;
  originalX = -(h * a);

  if (!_Map && mapProblem.empty()) return Fail(0, "the level file " + resourceName + " is missing");
  if (!_Map) return Fail(0, mapProblem);
  const std::string& text = *_Map;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    return Fail(LineOfOffset(text, parsed.offset),
                std::string("not well-formed XML: ") + parsed.description());
  }
  auto lineOf = [&](const pugi::xml_node& n) { return LineOfOffset(text, n.offset_debug()); };
  const pugi::xml_node root = doc.document_element();
  if (!root) return Fail(1, "the file has no root element");

  for (const pugi::xml_node& c : root.children()) {
    if (c.type() != pugi::node_element) continue;
    const char* groupName = Attr(c, "name");
    if (!groupName)
      return Fail(lineOf(c), std::string("<") + c.name() + "> has no \"name\" attribute");

    if (Is(c.name(), "tileset")) {
      for (const pugi::xml_node& img : c.children("image")) {
        const char* source = Attr(img, "source");
        if (!source) return Fail(lineOf(img), "<image> of the tile set has no \"source\"");
        mapName = source;
      }
    }

    if (Is(groupName, "Walls")) {
      for (const pugi::xml_node& o : c.children("object")) {
        for (const char* axis : {"x", "y"}) {
          const char* v = Attr(o, axis);
          if (!v) return Fail(lineOf(o), std::string("wall <object> has no \"") + axis + "\"");
          if (!ParseLevelInteger(v))
            return Fail(lineOf(o), std::string("wall <object> \"") + axis +
                                       "\" is not a whole number: \"" + v + "\"");
        }
      }
    }

    if (Is(groupName, "Elements")) {
      for (const pugi::xml_node& o : c.children("object")) {
        std::optional<float> coords[2];
        for (int k = 0; k < 2; ++k) {
          const char* axis = k == 0 ? "x" : "y";
          const char* v = Attr(o, axis);
          if (!v) return Fail(lineOf(o), std::string("<object> has no \"") + axis + "\"");
          coords[k] = ParseLevelReal(v);
          if (!coords[k])
            return Fail(lineOf(o),
                        std::string("<object> \"") + axis + "\" is not a number: \"" + v + "\"");
        }
        posX = *coords[0] / 20.0f;
        posY = *coords[1] / 20.0f;
        const float X = posX * widthOffset + originalX;
        const float Y = originalY - posY * heighOffset;

        for (const pugi::xml_node& props : o.children("properties")) {
          float angle = 0;
          int speed = 0, life = 0, range = 0;
          bool faceRight = false, faceLeft = false;
          for (const pugi::xml_node& q : props.children("property")) {
            const char* n = Attr(q, "name");
            const char* v = Attr(q, "value");
            if (!n) return Fail(lineOf(q), "<property> has no \"name\"");
            if (!v) return Fail(lineOf(q), std::string("property \"") + n + "\" has no \"value\"");
            const std::string_view name = n;
            const std::string_view value = v;
            if (name == "rotate") {
              const auto r = ParseLevelReal(value);
              if (!r)
                return Fail(lineOf(q),
                            "\"rotate\" is not a number: \"" + std::string(value) + "\"");
              angle = *r;
            }
            for (const char* intName : {"speed", "life", "range"}) {
              if (name != intName) continue;
              const auto r = ParseLevelInteger(value);
              if (!r)
                return Fail(lineOf(q), "\"" + std::string(name) + "\" is not a whole number: \"" +
                                           std::string(value) + "\"");
              (name == "speed" ? speed : name == "life" ? life : range) = *r;
            }
            const bool namedRight = name == "facetoright";
            const bool namedLeft = name == "facetoleft";
            if (value == "90") angle = 90;
            if (value == "platform") {
              if (!platform) return Fail(lineOf(q), "no template for \"platform\"");
              GameObject* copy = Copy(platform, "platform", {X, Y, 0});
              if (!copy->Child("pivot"))
                return Fail(lineOf(q), "the \"platform\" template has no \"pivot\" child");
              Turn(*copy, angle);
            }
            if (namedRight) faceRight = true;
            if (namedLeft) faceLeft = true;
            if (value == "player") {
              if (!_player) return Fail(lineOf(q), "the scene has no shooter");
              _player->SetPosition({X + 0.3f, Y - 0.34f, 0});
              if (faceRight) _player->SetLocalScale({0.5f, 0.5f, 0.5f});
              if (faceLeft) _player->SetLocalScale({-0.5f, 0.5f, 0.5f});
            }
            if (value == "goodguy") {
              if (!_girl) return Fail(lineOf(q), "no template for \"goodguy\"");
              GameObject* girl = Copy(_girl, "goodguy", {X + 0.3f, Y - 0.34f, 0});
              if (faceRight) girl->SetLocalScale({0.45f, 0.45f, 0.45f});
              if (faceLeft) girl->SetLocalScale({-0.45f, 0.45f, 0.45f});
            }
            static constexpr std::array<const char*, 4> kBullets{"bullet1", "bullet2", "bullet3",
                                                                 "bullet4"};
            for (std::size_t k = 0; k < kBullets.size(); ++k) {
              if (value != kBullets[k]) continue;
              if (!_uiManager) return Fail(lineOf(q), "the scene has no ammunition row");
              _uiManager->LoadBullet(static_cast<InLevelInterface::UIBullet::BulletType>(k));
              EntryLoaded();
            }
            if (value == "zombie") {
              if (!_zombie) return Fail(lineOf(q), "no template for \"zombie\"");
              ZombiePlaced();  // counted before its copy is made
              GameObject* copy = Copy(_zombie, "zombie", {X + 0.42f, Y - 0.7f, 0});
              ZombieSettings* z = copy->Get<ZombieSettings>();
              if (!z) return Fail(lineOf(q), "the \"zombie\" template has no zombie behaviour");
              z->Speed(speed);
              z->Range(range);
              if (faceRight) copy->SetLocalScale({-0.6f, 0.6f, 0.6f});
              if (faceLeft) copy->SetLocalScale({0.6f, 0.6f, 0.6f});
              z->Life(life > 10 ? 20 : 10);
            }
            const std::array<std::pair<const char*, const Template*>, 10> copies{
                {{"box1", _box1},
                 {"box3", _box3},
                 {"box5", _box5},
                 {"box6", _box6},
                 {"box7", _box7},
                 {"box4", _box4},
                 {"box2", _box2},
                 {"circle1", _circle},
                 {"platform3", _platform3},
                 {"key", _key}}};
            for (const auto& [word, recipe] : copies) {
              if (value != word) continue;
              if (!recipe) return Fail(lineOf(q), "no template for \"" + std::string(word) + "\"");
              Copy(recipe, word, {X, Y, 0});
            }
            if (value == "lock") {
              if (!_goalLock) return Fail(lineOf(q), "no template for \"lock\"");
              GameObject* copy = Copy(_goalLock, "lock", {X, Y, 0});
              if (!copy->Child("pivot"))
                return Fail(lineOf(q), "the \"lock\" template has no \"pivot\" child");
              Turn(*copy, angle);
            }
          }
        }
      }
    }
  }
  return true;
}

int ShippedLevelCount(const Engine& engine) {
  return engine.Resources().ShippedLevels();
}

}  // namespace qv
