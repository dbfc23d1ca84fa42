/*
 * Turns a text command into a cached texture and a place to draw it. label() looks the texture up
 * by what shapes it; on a miss make() lays out the lines and draws them onto one surface, which
 * becomes the texture. Measuring and drawing both split a line with runs(), so the layout reckons
 * with the same fonts that are drawn. Open fonts are cached by pixel size and stamped with the
 * owner's clock, so that the longest unused one makes room.
 */
#include "platform/sdl/SdlLabels.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/label.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace eng::sdl {

namespace {
// Counted for the game's font and the fallback separately, so up to 32 entries in all.
constexpr size_t kFontSizesKept = 16;
}  // namespace

SdlLabels::SdlLabels(SDL_Renderer* renderer, std::string assetRoot, const uint64_t& clock)
    : r_(renderer), root_(std::move(assetRoot)), clock_(clock) {
  if (TTF_Init() != 0) reportOnce("ttf", std::string("text output unavailable: ") + TTF_GetError());
}

SdlLabels::~SdlLabels() {
  destroyAll(textures_);
  // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (auto* fonts : {&fonts_, &fallbackFonts_})
    for (auto& [px, f] : *fonts)
      if (f.font) TTF_CloseFont(f.font);
  if (TTF_WasInit()) TTF_Quit();
}

SdlTexture* SdlLabels::label(const DrawCmd& c, const Letterbox& box, Rect* where) {
  const auto [px, wrapWidth] = labelSize(c, box.scale);
  if (c.text.empty() || px < 1) return nullptr;
  // The separator keeps the fields apart: without it, text "a1" at size 2 and text "a" at size 12
  // would both begin "a12". The position is left out, so a label that only moves keeps its
  // texture.
  const std::string key = c.text + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapWidth) + '\x1f' +
                          static_cast<char>('0' + static_cast<int>(c.align)) + '\x1f' + std::to_string(c.lineSpacing);
  auto it = textures_.find(key);
  SdlTexture* e = it != textures_.end() ? &it->second : make(c, key, px, wrapWidth);
  if (!e) return nullptr;
  e->lastUsed = clock_;
  *where = placeLabel(c, toOutput(c.rect, box), static_cast<float>(e->w), static_cast<float>(e->h));
  return e;
}

SdlTexture* SdlLabels::make(const DrawCmd& c, const std::string& key, int px, int wrapWidth) {
  TTF_Font* f = font(px);
  if (!f) return nullptr;
  const auto measure = [this, px](std::string_view s) { return lineWidth(std::string(s), px); };
  const LabelLayout l = layoutLabel(
      c, wrapWidth, {static_cast<float>(TTF_FontLineSkip(f)), static_cast<float>(TTF_FontHeight(f))}, measure);
  const int width = static_cast<int>(l.width), height = static_cast<int>(l.height);
  // The entry is made even when the width is 0, so a label with nothing to draw is laid out just
  // once.
  SdlTexture& e = textures_[key];
  SDL_Surface* block =
      width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (block) {
    // White with no alpha under the glyphs, so that blending leaves no dark fringes.
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    for (size_t i = 0; i < l.lines.size(); ++i)
      blitLine(l.lines[i], px, block, l.lefts[i], l.step * static_cast<float>(i));
    e.tex = makeTexture(r_, block);
    e.w = width;
    e.h = height;
    SDL_FreeSurface(block);
  }
  return &e;
}

void SdlLabels::blitLine(const std::string& line, int px, SDL_Surface* block, float x, float y) {
  // Empty lines draw nothing but still take up a step, as y comes from the line's index.
  SDL_Surface* s = line.empty() ? nullptr : renderLine(line, px);
  if (!s) return;
  SDL_Rect at{static_cast<int>(x), static_cast<int>(y), s->w, s->h};
  SDL_BlitSurface(s, nullptr, block, &at);
  SDL_FreeSurface(s);
}

TTF_Font* SdlLabels::font(int px) { return openFont(fonts_, "fonts/game.otf", px); }

TTF_Font* SdlLabels::fallbackFont(int px) { return openFont(fallbackFonts_, "fonts/fallback.ttf", px); }

// Returns the cached font for this size or opens it. A failed opening is cached as null, so the
// file is not tried again at that size while the entry stays.
TTF_Font* SdlLabels::openFont(std::map<int, FontEntry>& cache, const std::string& file, int px) {
  auto it = cache.find(px);
  if (it != cache.end()) {
    it->second.lastUsed = clock_;
    return it->second.font;
  }
  if (cache.size() >= kFontSizesKept) {
    // The two fonts live in separate maps, so opening the fallback can't close the main font that
    // runs() is holding.
    auto oldest = std::min_element(cache.begin(), cache.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    cache.erase(oldest);
  }
  const std::string path = root_ + "/" + file;
  TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(path.c_str(), px) : nullptr;
  if (!f) reportOnce(file, "cannot open font " + path + ": " + TTF_GetError());
  cache[px] = {f, clock_};
  return f;
}

// If the main font lacks only the middle character of "AあB", the result is three runs: main,
// fallback, main. A character that neither font has stays with the main font.
std::vector<std::pair<std::string, TTF_Font*>> SdlLabels::runs(const std::string& line, int px) {
  TTF_Font* main = font(px);
  TTF_Font* spare = nullptr;
  std::vector<std::pair<std::string, TTF_Font*>> out;
  for (size_t i = 0, len = 0; i < line.size(); i += len) {
    const Utf8Char ch = utf8At(line, i);
    const char32_t cp = ch.cp;
    len = ch.len;
    TTF_Font* f = main;
    if (main && !TTF_GlyphIsProvided32(main, cp)) {
      // Opened at the first character the main font lacks, so a line it covers fully never loads
      // the fallback.
      if (!spare) spare = fallbackFont(px);
      if (spare && TTF_GlyphIsProvided32(spare, cp)) f = spare;
    }
    if (out.empty() || out.back().second != f) out.push_back({"", f});
    out.back().first.append(line, i, len);
  }
  return out;
}

float SdlLabels::lineWidth(const std::string& line, int px) {
  int total = 0;
  for (auto& [text, f] : runs(line, px)) {
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    total += w;
  }
  return static_cast<float>(total);
}

// Renders the runs side by side in white. The caller must free the surface, which is null when
// nothing could be rendered.
SDL_Surface* SdlLabels::renderLine(const std::string& line, int px) {
  std::vector<SDL_Surface*> parts;
  int width = 0, height = 0;
  for (auto& [text, f] : runs(line, px)) {
    SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!s) continue;
    width += s->w;
    height = std::max(height, s->h);
    parts.push_back(s);
  }
  // The usual line in one font needs no joining and is handed over as it is.
  if (parts.size() == 1) return parts.front();
  SDL_Surface* out = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  int x = 0;
  for (SDL_Surface* s : parts) {
    // Copies the alpha unchanged; blending is left to blitLine().
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    // Lines up the bottoms: beside a part 40 high, one 34 high starts at y = 6.
    SDL_Rect at{x, height - s->h, s->w, s->h};
    if (out) SDL_BlitSurface(s, nullptr, out, &at);
    x += s->w;
    // Freed even when the joined surface could not be made, since the parts belong to this method.
    SDL_FreeSurface(s);
  }
  return out;
}

void SdlLabels::reportOnce(const std::string& what, const std::string& line) {
  // For fonts the key is the file, so one that fails at several sizes is logged once.
  if (reported_.insert(what).second) logLine(Channel::Asset, line);
}

}  // namespace eng::sdl
