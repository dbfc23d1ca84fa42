#include "platform/sdl/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/resources.h"
#include "platform/linebreak.h"

namespace eng::sdl {

namespace {

// A texture not drawn for this long is released.
constexpr uint64_t kKeepMs = 30000;

Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

SDL_FRect toOutput(const Rect& r, const Letterbox& box) {
  return {box.x + r.x * box.scale, box.y + r.y * box.scale, r.w * box.scale, r.h * box.scale};
}

void tint(SDL_Texture* t, const Color& c) {
  SDL_SetTextureColorMod(t, byte(c.r), byte(c.g), byte(c.b));
  SDL_SetTextureAlphaMod(t, byte(c.a));
}

SDL_Texture* makeTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

Color quantised(const Color& c) {
  return {byte(c.r) / 255.0f, byte(c.g) / 255.0f, byte(c.b) / 255.0f, byte(c.a) / 255.0f};
}

// The list as the screen sees it: nothing that is fully transparent, colours in bytes.
std::vector<DrawCmd> visible(const std::vector<DrawCmd>& cmds) {
  std::vector<DrawCmd> out;
  for (const DrawCmd& c : cmds) {
    if (byte(c.color.a) == 0) continue;
    out.push_back(c);
    out.back().color = quantised(c.color);
    for (Color& p : out.back().pixels) p = quantised(p);
  }
  return out;
}

bool same(const DrawCmd& a, const DrawCmd& b) {
  return a.kind == b.kind && a.rect == b.rect && a.color == b.color && a.sprite == b.sprite && a.text == b.text &&
         a.size == b.size && a.align == b.align && a.valign == b.valign && a.lineSpacing == b.lineSpacing &&
         a.pixelsW == b.pixelsW && a.pixelsH == b.pixelsH && a.pixels == b.pixels;
}

float alignOffset(const std::string& how, const char* start, const char* end, float room) {
  if (how == start) return 0;
  if (how == end) return room;
  return room / 2;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::string assetRoot, LogFn logError)
    : r_(renderer), root_(std::move(assetRoot)), logError_(std::move(logError)) {
  if (TTF_Init() != 0) reportOnce("ttf", std::string("text output unavailable: ") + TTF_GetError());
}

Renderer::~Renderer() {
  dropTextures();
  for (auto* fonts : {&fonts_, &fallbackFonts_})
    for (auto& [px, f] : *fonts)
      if (f.font) TTF_CloseFont(f.font);
  if (TTF_WasInit()) TTF_Quit();
}

void Renderer::draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) {
  now_ = SDL_GetTicks64();
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  const SDL_Rect clip{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
                      static_cast<int>(std::lround(kCanvasWidth * box.scale)),
                      static_cast<int>(std::lround(kCanvasHeight * box.scale))};
  SDL_RenderSetClipRect(r_, &clip);
  for (const DrawCmd& c : cmds) {
    switch (c.kind) {
      case DrawCmd::Kind::Box: drawBox(c, box); break;
      case DrawCmd::Kind::Picture: drawPicture(c, box); break;
      case DrawCmd::Kind::Label: drawLabel(c, box); break;
      case DrawCmd::Kind::Pixels: drawPixels(c, box); break;
    }
  }
  SDL_RenderSetClipRect(r_, nullptr);
  evictUnused();
  shown_ = visible(cmds);
  shownBox_ = box;
}

bool Renderer::changes(const std::vector<DrawCmd>& cmds, const Letterbox& box) const {
  if (box.x != shownBox_.x || box.y != shownBox_.y || box.scale != shownBox_.scale) return true;
  const std::vector<DrawCmd> now = visible(cmds);
  return !std::equal(now.begin(), now.end(), shown_.begin(), shown_.end(), same);
}

void Renderer::drawBox(const DrawCmd& c, const Letterbox& box) {
  if (byte(c.color.a) == 0) return;
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a));
  const SDL_FRect dst = toOutput(c.rect, box);
  SDL_RenderFillRectF(r_, &dst);
}

void Renderer::drawPicture(const DrawCmd& c, const Letterbox& box) {
  if (byte(c.color.a) == 0) return;
  Cached* p = picture(c.sprite);
  if (!p || !p->tex) return;
  tint(p->tex, c.color);
  const SDL_FRect dst = toOutput(c.rect, box);
  SDL_RenderCopyF(r_, p->tex, nullptr, &dst);
}

void Renderer::drawLabel(const DrawCmd& c, const Letterbox& box) {
  const int px = static_cast<int>(std::lround(c.size * box.scale));
  const int wrap = std::max(1, static_cast<int>(c.rect.w * box.scale));
  if (c.text.empty() || px < 1 || byte(c.color.a) == 0) return;
  Cached* l = label(c, px, wrap);
  if (!l || !l->tex) return;
  tint(l->tex, c.color);
  const SDL_FRect area = toOutput(c.rect, box);
  const SDL_FRect dst{area.x + alignOffset(c.align, "left", "right", area.w - static_cast<float>(l->w)),
                      area.y + alignOffset(c.valign, "top", "bottom", area.h - static_cast<float>(l->h)),
                      static_cast<float>(l->w), static_cast<float>(l->h)};
  SDL_RenderCopyF(r_, l->tex, nullptr, &dst);
}

void Renderer::drawPixels(const DrawCmd& c, const Letterbox& box) {
  const size_t count = static_cast<size_t>(std::max(0, c.pixelsW)) * static_cast<size_t>(std::max(0, c.pixelsH));
  if (count == 0 || c.pixels.size() != count || byte(c.color.a) == 0) return;
  std::string bytes(count * 4, '\0');
  for (size_t i = 0; i < count; ++i) {
    const Color& p = c.pixels[i];
    const Uint8 rgba[4] = {byte(p.r), byte(p.g), byte(p.b), byte(p.a)};
    std::copy(rgba, rgba + 4, bytes.begin() + static_cast<long>(i * 4));
  }
  const std::string key = std::to_string(c.pixelsW) + "x" + std::to_string(c.pixelsH) + ":" + bytes;
  Cached& e = pixels_[key];
  if (!e.tex) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), c.pixelsW, c.pixelsH, 32, c.pixelsW * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (s) e.tex = makeTexture(r_, s);
    SDL_FreeSurface(s);
    if (!e.tex) return;
  }
  e.lastUsed = now_;
  tint(e.tex, c.color);
  const SDL_FRect dst = toOutput(c.rect, box);
  SDL_RenderCopyF(r_, e.tex, nullptr, &dst);
}

Renderer::Cached* Renderer::picture(const std::string& name) {
  auto it = pictures_.find(name);
  if (it != pictures_.end()) {
    it->second.lastUsed = now_;
    return &it->second;
  }
  Cached& e = pictures_[name];
  e.lastUsed = now_;
  if (!validResourceName(name)) {
    reportOnce("picture:" + name, "picture name refused: \"" + name + "\"");
    return &e;
  }
  const std::string path = pictureFile(root_, name);
  SDL_Surface* s = path.empty() ? nullptr : IMG_Load(path.c_str());
  if (!s) {
    reportOnce("picture:" + name, path.empty() ? "no picture file for " + root_ + "/" + name
                                               : "cannot load picture " + path + ": " + IMG_GetError());
    return &e;
  }
  e.tex = makeTexture(r_, s);
  e.w = s->w;
  e.h = s->h;
  SDL_FreeSurface(s);
  return &e;
}

Renderer::Cached* Renderer::label(const DrawCmd& c, int px, int wrapWidth) {
  const std::string key = c.text + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapWidth) + '\x1f' +
                          c.align + '\x1f' + std::to_string(c.lineSpacing);
  auto it = labels_.find(key);
  if (it != labels_.end()) {
    it->second.lastUsed = now_;
    return &it->second;
  }
  TTF_Font* f = font(px);
  if (!f) return nullptr;
  const auto measure = [this, px](std::string_view s) { return lineWidth(std::string(s), px); };
  std::vector<SDL_Surface*> lines;
  int width = 0;
  for (const std::string& line : breakLines(c.text, static_cast<float>(wrapWidth), measure)) {
    SDL_Surface* s = line.empty() ? nullptr : renderLine(line, px);
    if (s) width = std::max(width, s->w);
    lines.push_back(s);
  }
  const int step = std::max(0, static_cast<int>(std::lround(TTF_FontLineSkip(f) * c.lineSpacing)));
  const int height = step * static_cast<int>(lines.size() - 1) + TTF_FontHeight(f);
  Cached& e = labels_[key];
  e.lastUsed = now_;
  SDL_Surface* block = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (block) {
    // White with no alpha under the glyphs, so that blending leaves no dark fringes.
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i]) continue;
      SDL_Rect at{static_cast<int>(alignOffset(c.align, "left", "right", static_cast<float>(width - lines[i]->w))),
                  step * static_cast<int>(i), lines[i]->w, lines[i]->h};
      SDL_BlitSurface(lines[i], nullptr, block, &at);
    }
    e.tex = makeTexture(r_, block);
    e.w = width;
    e.h = height;
    SDL_FreeSurface(block);
  }
  for (SDL_Surface* s : lines) SDL_FreeSurface(s);
  return &e;
}

TTF_Font* Renderer::font(int px) { return openFont(fonts_, "fonts/game.otf", px); }

TTF_Font* Renderer::fallbackFont(int px) { return openFont(fallbackFonts_, "fonts/fallback.ttf", px); }

TTF_Font* Renderer::openFont(std::map<int, FontEntry>& cache, const std::string& file, int px) {
  auto it = cache.find(px);
  if (it != cache.end()) {
    it->second.lastUsed = now_;
    return it->second.font;
  }
  const std::string path = root_ + "/" + file;
  TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(path.c_str(), px) : nullptr;
  if (!f) reportOnce(file, "cannot open font " + path + ": " + TTF_GetError());
  cache[px] = {f, now_};
  return f;
}

namespace {
// The code point that starts at s[i], and the length of its UTF-8 sequence.
char32_t decodeAt(const std::string& s, size_t i, size_t& len) {
  const auto c = static_cast<unsigned char>(s[i]);
  len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  if (i + len > s.size()) {
    len = 1;
    return c;
  }
  char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}
}  // namespace

std::vector<std::pair<std::string, TTF_Font*>> Renderer::runs(const std::string& line, int px) {
  TTF_Font* main = font(px);
  TTF_Font* spare = nullptr;
  std::vector<std::pair<std::string, TTF_Font*>> out;
  for (size_t i = 0, len = 0; i < line.size(); i += len) {
    const char32_t cp = decodeAt(line, i, len);
    TTF_Font* f = main;
    if (main && !TTF_GlyphIsProvided32(main, cp)) {
      if (!spare) spare = fallbackFont(px);
      if (spare && TTF_GlyphIsProvided32(spare, cp)) f = spare;
    }
    if (out.empty() || out.back().second != f) out.push_back({"", f});
    out.back().first.append(line, i, len);
  }
  return out;
}

float Renderer::lineWidth(const std::string& line, int px) {
  int total = 0;
  for (auto& [text, f] : runs(line, px)) {
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    total += w;
  }
  return static_cast<float>(total);
}

SDL_Surface* Renderer::renderLine(const std::string& line, int px) {
  std::vector<SDL_Surface*> parts;
  int width = 0, height = 0;
  for (auto& [text, f] : runs(line, px)) {
    SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!s) continue;
    width += s->w;
    height = std::max(height, s->h);
    parts.push_back(s);
  }
  if (parts.size() == 1) return parts.front();
  SDL_Surface* out = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  int x = 0;
  for (SDL_Surface* s : parts) {
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_Rect at{x, height - s->h, s->w, s->h};
    if (out) SDL_BlitSurface(s, nullptr, out, &at);
    x += s->w;
    SDL_FreeSurface(s);
  }
  return out;
}

void Renderer::evictUnused() {
  for (auto* cache : {&pictures_, &labels_, &pixels_}) {
    for (auto it = cache->begin(); it != cache->end();) {
      if (it->second.lastUsed + kKeepMs >= now_) {
        ++it;
        continue;
      }
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = cache->erase(it);
    }
  }
  for (auto* fonts : {&fonts_, &fallbackFonts_}) {
    for (auto it = fonts->begin(); it != fonts->end();) {
      if (it->second.lastUsed + kKeepMs >= now_) {
        ++it;
        continue;
      }
      if (it->second.font) TTF_CloseFont(it->second.font);
      it = fonts->erase(it);
    }
  }
}

void Renderer::dropTextures() {
  for (auto* cache : {&pictures_, &labels_, &pixels_}) {
    for (auto& [key, e] : *cache)
      if (e.tex) SDL_DestroyTexture(e.tex);
    cache->clear();
  }
}

void Renderer::reportOnce(const std::string& what, const std::string& line) {
  if (!reported_.insert(what).second) return;
  if (logError_) logError_(line);
}

}  // namespace eng::sdl
