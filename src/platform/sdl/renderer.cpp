#include "platform/sdl/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace qv {
namespace {

constexpr int kMaxRaster = 4096;  // larger pictures are rasterised at this and stretched
constexpr int kMinFontPixels = 1;
constexpr int kMaxFontPixels = 512;
constexpr std::size_t kFontsKept = 16;

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

/// Keeps the most recently used entries while their total cost fits the budget; the entry just
/// added always stays, however costly.
template <class Value>
class Lru {
 public:
  explicit Lru(std::size_t budget) : budget_(budget) {}

  Value* Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    items_.splice(items_.begin(), items_, it->second);
    return &it->second->value;
  }
  Value& Insert(std::string key, Value value, std::size_t cost) {
    Erase(key);
    items_.push_front({key, std::move(value), cost});
    index_.emplace(std::move(key), items_.begin());
    total_ += cost;
    while (total_ > budget_ && items_.size() > 1) Erase(items_.back().key);
    return items_.front().value;
  }
  void Clear() {
    index_.clear();
    items_.clear();
    total_ = 0;
  }
  std::size_t Size() const { return items_.size(); }

 private:
  struct Entry {
    std::string key;
    Value value;
    std::size_t cost;
  };
  void Erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    total_ -= it->second->cost;
    items_.erase(it->second);
    index_.erase(it);
  }
  std::list<Entry> items_;
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
  std::size_t total_ = 0;
  std::size_t budget_;
};

std::filesystem::path DefaultFontFolder() {
  return AssetsFolder() / "fonts";
}

SDL_FRect Box(Vec2 bottomLeft, Vec2 size, int height) {
  return {bottomLeft.x, static_cast<float>(height) - bottomLeft.y - size.y, size.x, size.y};
}

bool Drawable(Vec2 size) {
  return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0 && size.y > 0;
}

// A size in whole pixels, as drawn one to one.
int ExactSize(float pixels) {
  return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxRaster);
}

std::size_t TextureBytes(int w, int h) {
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

}  // namespace

struct Renderer::Impl {
  SDL_Renderer* sdl;
  Log& log;
  std::filesystem::path artFolder;
  std::filesystem::path fontFolder;
  bool ttfStarted = false;

  struct PictureTexture {
    TexturePtr texture;
    bool opaque = false;  // a backdrop without a see-through pixel: drawn without blending
  };
  Lru<PictureTexture> pictures;
  Lru<TexturePtr> lines;
  Lru<FontPtr> fonts{kFontsKept};
  TexturePtr placeholder;
  std::set<std::string, std::less<>> brokenPictures;
  std::set<std::string, std::less<>> brokenFonts;
  RendererStats stats;

  Impl(SDL_Renderer* target, Log& l, RendererOptions& o)
      : sdl(target),
        log(l),
        artFolder(o.artFolder.empty() ? AssetsFolder() / "art" : std::move(o.artFolder)),
        fontFolder(o.fontFolder.empty() ? DefaultFontFolder() : std::move(o.fontFolder)),
        pictures(o.pictureBytes),
        lines(o.textBytes) {
    ttfStarted = TTF_Init() == 0;
    if (!ttfStarted) log.Error(std::string("cannot start the font system: ") + TTF_GetError());
  }
  ~Impl() {
    Clear();
    fonts.Clear();
    if (ttfStarted) TTF_Quit();
  }

  void Clear() {
    pictures.Clear();
    lines.Clear();
    placeholder.reset();
  }

  TexturePtr MakeTexture(SDL_Surface* surface, SDL_ScaleMode scale) {
    TexturePtr texture(SDL_CreateTextureFromSurface(sdl, surface));
    if (texture) {
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture.get(), scale);
    }
    return texture;
  }

  // A picture as large as the screen is drawn every frame over most of it: it is kept in the
  // screen's own pixel format and, where it has no transparency, drawn without blending, so
  // that drawing it is a plain copy of rows.
  TexturePtr MakeBackdrop(SDL_Surface* surface, bool& opaque) {
    opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
      const auto* row = static_cast<const Uint32*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(y) * (surface->pitch / 4);
      for (int x = 0; x < surface->w; ++x) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
        if (a != 255) {
          opaque = false;
          break;
        }
      }
    }
    const Uint32 format = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    TexturePtr texture(
        SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h));
    if (!texture) return texture;
    void* pixels = nullptr;
    int pitch = 0;
    // Converted straight into the texture's memory: no second copy of a screen-sized picture.
    if (SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
    const int converted = SDL_ConvertPixels(surface->w, surface->h, surface->format->format,
                                            surface->pixels, surface->pitch, format, pixels, pitch);
    SDL_UnlockTexture(texture.get());
    if (converted != 0) return nullptr;
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    return texture;
  }

  void PictureFailed(const std::string& name, const std::string& why) {
    if (brokenPictures.insert(name).second)
      log.Error("cannot draw the picture '" + name + "': " + why);
  }

  // Magenta and black squares: nobody mistakes it for art.
  SDL_Texture* Placeholder() {
    if (!placeholder) {
      constexpr int kCells = 4;
      SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kCells, kCells, 32, SDL_PIXELFORMAT_RGBA32));
      if (!s) return nullptr;
      auto* px = static_cast<Uint32*>(s->pixels);
      const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
      const Uint32 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
      for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x)
          px[y * (s->pitch / 4) + x] = (x + y) % 2 == 0 ? magenta : black;
      placeholder = MakeTexture(s.get(), SDL_ScaleModeNearest);
    }
    return placeholder.get();
  }

  // `exact`: rasterised at exactly `size` pixels (rounded), to be drawn one to one.
  SDL_Texture* Picture(const std::string& name, Vec2 size, bool exact, bool* opaque = nullptr) {
    if (opaque) *opaque = false;
    if (brokenPictures.contains(name)) return nullptr;
    const int w = exact ? ExactSize(size.x) : RasterSize(size.x);
    const int h = exact ? ExactSize(size.y) : RasterSize(size.y);
    std::string key = name;
    key += (exact ? '=' : '\n') + std::to_string(w) + 'x' + std::to_string(h);
    if (PictureTexture* cached = pictures.Find(key)) {
      if (opaque) *opaque = cached->opaque;
      return cached->texture.get();
    }

    if (!resources::IsInside(name)) {
      PictureFailed(name, "the name is not a file in the art folder");
      return nullptr;
    }
    SDL_RWops* in = resources::Open(artFolder, name);
    if (!in) {
      PictureFailed(name, "no file " + resources::PathOf(artFolder, name).string());
      return nullptr;
    }
    // Only SVG text reaches the rasteriser: SDL_image 2.6 leaks what it parsed from anything
    // else.
    if (!IMG_isSVG(in)) {
      SDL_RWclose(in);
      PictureFailed(name, "not an SVG file");
      return nullptr;
    }
    // The rasteriser keeps the picture's proportions inside w by h; drawing stretches it to
    // the box the command asks for.
    SurfacePtr surface(IMG_LoadSizedSVG_RW(in, w, h));
    SDL_RWclose(in);
    if (!surface) {
      PictureFailed(name, std::string("not a readable SVG file: ") + IMG_GetError());
      return nullptr;
    }
    ++stats.rasterised;
    bool solid = false;
    TexturePtr texture = exact ? MakeBackdrop(surface.get(), solid)
                               : MakeTexture(surface.get(), SDL_ScaleModeLinear);
    if (!texture) {
      PictureFailed(name, std::string("cannot make its texture: ") + SDL_GetError());
      return nullptr;
    }
    const std::size_t bytes = TextureBytes(surface->w, surface->h);
    if (opaque) *opaque = solid;
    return pictures.Insert(std::move(key), PictureTexture{std::move(texture), solid}, bytes)
        .texture.get();
  }

  TTF_Font* Font(int pixels, bool bold) {
    const std::string file = (fontFolder / (bold ? "bold.ttf" : "regular.ttf")).string();
    if (!ttfStarted || brokenFonts.contains(file)) return nullptr;
    std::string key = file + '\n' + std::to_string(pixels);
    if (FontPtr* cached = fonts.Find(key)) return cached->get();
    std::string why;
    SDL_RWops* in = resources::Open(fontFolder, bold ? "bold.ttf" : "regular.ttf", &why);
    // The font keeps reading its file while it is open, and closes it with itself.
    FontPtr font(in ? TTF_OpenFontRW(in, 1, pixels) : nullptr);
    if (!font) {
      brokenFonts.insert(file);
      log.Error("cannot open the font " + file + ": " + (in ? TTF_GetError() : why));
      return nullptr;
    }
    return fonts.Insert(std::move(key), std::move(font), 1).get();
  }

  // One line in white; its colour comes from the texture's colour and alpha mods, so a text
  // that fades or changes colour reuses the same texture.
  SDL_Texture* Line(std::string_view text, int pixels, bool bold, TTF_Font* font) {
    std::string key(bold ? "b" : "r");
    key += std::to_string(pixels);
    key += '\n';
    key += text;
    if (TexturePtr* cached = lines.Find(key)) return cached->get();
    const std::string line(text);
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) return nullptr;
    ++stats.linesRendered;
    TexturePtr texture = MakeTexture(surface.get(), SDL_ScaleModeNearest);
    if (!texture) return nullptr;
    const std::size_t bytes = TextureBytes(surface->w, surface->h);
    return lines.Insert(std::move(key), std::move(texture), bytes).get();
  }

  // A backdrop: unturned, unmirrored and reaching across the screen one way or the other.
  // Scaling one that large every frame would cost more than the rest of the frame together, so
  // it is rasterised at its exact size and drawn one to one.
  static bool IsBackdrop(const DrawPicture& p, int width, int height) {
    return Drawable(p.size) && std::isfinite(p.center.x) && std::isfinite(p.center.y) &&
           p.rotation == 0 && !p.flipX && !p.flipY && p.size.x <= kMaxRaster &&
           p.size.y <= kMaxRaster &&
           (p.size.x >= static_cast<float>(width) || p.size.y >= static_cast<float>(height));
  }

  // Where a backdrop's texture lands: centred on the same pixel as a stretched picture would
  // be (the rasteriser keeps the picture's proportions inside its box).
  static SDL_Rect BackdropRect(const DrawPicture& p, SDL_Texture* texture, int height) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {static_cast<int>(std::lround(p.center.x - static_cast<float>(w) * 0.5f)),
            static_cast<int>(std::lround(static_cast<float>(height) - p.center.y -
                                         static_cast<float>(h) * 0.5f)),
            w, h};
  }

  // True when the list starts with an opaque backdrop over the whole screen: then clearing the
  // screen first would be wasted.
  bool CoveredByFirst(const DrawList& list, int width, int height) {
    const auto* p = list.commands.empty() ? nullptr : std::get_if<DrawPicture>(&list.commands[0]);
    if (!p || !IsBackdrop(*p, width, height) || p->tint != Color{}) return false;
    bool opaque = false;
    SDL_Texture* texture = Picture(p->picture, p->size, true, &opaque);
    if (!texture || !opaque) return false;
    const SDL_Rect at = BackdropRect(*p, texture, height);
    return at.x <= 0 && at.y <= 0 && at.x + at.w >= width && at.y + at.h >= height;
  }

  void Paint(const DrawPicture& p, int width, int height) {
    if (!Drawable(p.size) || !std::isfinite(p.center.x) || !std::isfinite(p.center.y)) return;
    const bool backdrop = IsBackdrop(p, width, height);
    bool opaque = false;
    SDL_Texture* texture = Picture(p.picture, p.size, backdrop, &opaque);
    if (backdrop && texture) {
      SDL_SetTextureBlendMode(texture,
                              opaque && p.tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(texture, p.tint.r, p.tint.g, p.tint.b);
      SDL_SetTextureAlphaMod(texture, p.tint.a);
      const SDL_Rect at = BackdropRect(p, texture, height);
      SDL_RenderCopy(sdl, texture, nullptr, &at);
      return;
    }
    const bool standIn = texture == nullptr;
    if (standIn) texture = Placeholder();
    if (!texture) return;
    if (standIn) {
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    } else {
      SDL_SetTextureColorMod(texture, p.tint.r, p.tint.g, p.tint.b);
      SDL_SetTextureAlphaMod(texture, p.tint.a);
    }
    const SDL_FRect box = Box(p.center - p.size * 0.5f, p.size, height);
    const int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
    // Our angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
    SDL_RenderCopyExF(sdl, texture, nullptr, &box, -static_cast<double>(p.rotation), nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }

  void Paint(const DrawFill& f, int /*width*/, int height) {
    if (!Drawable(f.size)) return;
    // Blending a solid colour gives the colour itself, only slower.
    SDL_SetRenderDrawBlendMode(sdl, f.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, f.color.r, f.color.g, f.color.b, f.color.a);
    const SDL_FRect box = Box(f.corner, f.size, height);
    SDL_RenderFillRectF(sdl, &box);
  }

  void Paint(const DrawText& t, int /*width*/, int height) {
    if (t.text.empty() || !std::isfinite(t.pixelSize)) return;
    const int pixels =
        std::clamp(static_cast<int>(std::lround(t.pixelSize)), kMinFontPixels, kMaxFontPixels);
    TTF_Font* font = Font(pixels, t.bold);
    if (!font) return;
    std::vector<std::string_view> split;
    for (std::string_view rest = t.text;;) {
      const auto end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      split.push_back(line);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    const float skip = static_cast<float>(TTF_FontLineSkip(font));
    const float block =
        skip * static_cast<float>(split.size() - 1) + static_cast<float>(TTF_FontHeight(font));
    const SDL_FRect box = Box(t.corner, t.size, height);
    float top = std::round(box.y + (box.h - block) * 0.5f);
    for (std::string_view line : split) {
      SDL_Texture* texture = line.empty() ? nullptr : Line(line, pixels, t.bold, font);
      if (texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        float left = box.x;
        if (t.align == TextAlign::Center) left += (box.w - static_cast<float>(w)) * 0.5f;
        if (t.align == TextAlign::Right) left += box.w - static_cast<float>(w);
        const SDL_FRect at{std::round(left), top, static_cast<float>(w), static_cast<float>(h)};
        SDL_SetTextureColorMod(texture, t.color.r, t.color.g, t.color.b);
        SDL_SetTextureAlphaMod(texture, t.color.a);
        SDL_RenderCopyF(sdl, texture, nullptr, &at);
      }
      top += skip;
    }
  }
};

Renderer::Renderer(SDL_Renderer* target, Log& log, RendererOptions options)
    : impl_(std::make_unique<Impl>(target, log, options)) {}

Renderer::~Renderer() = default;

void Renderer::Draw(const DrawList& list) {
  SDL_Renderer* sdl = impl_->sdl;
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(sdl, &width, &height) != 0 || width <= 0 || height <= 0) return;
  if (!impl_->CoveredByFirst(list, width, height)) {
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, list.clear.r, list.clear.g, list.clear.b, list.clear.a);
    SDL_RenderClear(sdl);
  }
  for (const DrawCommand& command : list.commands)
    std::visit([&](const auto& c) { impl_->Paint(c, width, height); }, command);
}

std::optional<RgbImage> Renderer::ReadFrame() {
  RgbImage image;
  if (SDL_GetRendererOutputSize(impl_->sdl, &image.width, &image.height) != 0 || image.width <= 0 ||
      image.height <= 0)
    return std::nullopt;
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                   3);
  if (SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(),
                           image.width * 3) != 0) {
    impl_->log.Error(std::string("cannot read the frame back: ") + SDL_GetError());
    return std::nullopt;
  }
  return image;
}

void Renderer::DropTextures() {
  impl_->Clear();
}

RendererStats Renderer::GetStats() const {
  RendererStats s = impl_->stats;
  s.pictures = impl_->pictures.Size();
  s.lines = impl_->lines.Size();
  s.fonts = impl_->fonts.Size();
  return s;
}

int Renderer::RasterSize(float pixels) {
  const float wanted = std::clamp(std::isfinite(pixels) ? std::ceil(pixels) : 1.0f, 1.0f,
                                  static_cast<float>(kMaxRaster));
  const int needed = static_cast<int>(wanted);
  int step = 8;
  while (step * 8 < needed) step *= 2;
  return std::min(kMaxRaster, (needed + step - 1) / step * step);
}

}  // namespace qv
