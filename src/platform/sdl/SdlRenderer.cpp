/*
 * Each draw advances a counter, loads the list's pictures and turns every command into a shape,
 * from which the Repaint object works out the areas that changed. Those areas are cleared and
 * drawn again under a clip, either on a canvas texture then copied to the output, or straight on
 * the output. Textures are stamped with the counter as they are looked up, and the last step frees
 * those with the oldest stamps when the caches exceed the budget. Loading must come before the
 * shapes, and eviction after the painting.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng::sdl {

namespace {

constexpr size_t kMB = 1 << 20;
constexpr size_t kMinBudget = 64 * kMB, kMaxBudget = 256 * kMB;

// A sixteenth of the RAM, within bounds: phones share it with the GPU.
size_t defaultBudget() {
  // SDL gives the RAM in megabytes. 2048 MB gives a budget of 128 MB; 512 MB would give 32 and is
  // raised to 64; 8192 MB would give 512 and is cut to 256.
  const size_t ram = static_cast<size_t>(std::max(0, SDL_GetSystemRAM())) * kMB;
  return std::clamp(ram / 16, kMinBudget, kMaxBudget);
}

SDL_FRect outputRect(const Rect& r, const Letterbox& box) {
  const Rect o = toOutput(r, box);
  return {o.x, o.y, o.w, o.h};
}

// The whole output pixels that `r` (canvas pixels) touches; `r` comes from output pixels,
// so a trace of rounding is not a pixel more.
SDL_Rect outputPixels(const Rect& r, const Letterbox& box) {
  // A left edge at 9.9996 becomes 10 instead of 9, and a right edge at 20.0004 becomes 20 instead
  // of 21.
  constexpr float kSlack = 1e-3f;
  const Rect f = toOutput(r, box);
  const int x0 = static_cast<int>(std::floor(f.x + kSlack)), y0 = static_cast<int>(std::floor(f.y + kSlack));
  const int x1 = static_cast<int>(std::ceil(f.x + f.w - kSlack)), y1 = static_cast<int>(std::ceil(f.y + f.h - kSlack));
  return {x0, y0, x1 - x0, y1 - y0};
}

// The output pixels of the screen: the canvas and what lies around it in the window.
SDL_Rect screenPixels(const Letterbox& box) { return outputPixels(box.screen, box); }

// The whole output pixels that a rectangle drawn at `r` reaches, and those it surely covers
// when opaque. Off the pixel grid, an edge's rounding may go either way: one pixel more
// out, and one less in.
Shape shapeOf(const Rect& r, bool opaque, const Letterbox& box) {
  const Rect f = toOutput(r, box);
  const float x0 = std::floor(f.x), y0 = std::floor(f.y), x1 = std::ceil(f.x + f.w), y1 = std::ceil(f.y + f.h);
  // One edge off the grid sets the margin for all four. A span of 10 to 20 keeps both bounds and
  // cover at 10 to 20; a span of 10.5 to 20.5 gets bounds of 9 to 22 and a cover of 12 to 19.
  const float m = x0 == f.x && y0 == f.y && x1 == f.x + f.w && y1 == f.y + f.h ? 0 : 1;
  Shape s;
  s.bounds = toCanvas({x0 - m, y0 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m}, box);
  const float cx0 = std::ceil(f.x) + m, cy0 = std::ceil(f.y) + m, cx1 = std::floor(f.x + f.w) - m,
              cy1 = std::floor(f.y + f.h) - m;
  // A thin rectangle may have no sure pixel left: 10.5 to 13.5 shrinks to 12 to 12, so it gets no
  // cover.
  if (opaque && cx1 > cx0 && cy1 > cy0) s.cover = toCanvas({cx0, cy0, cx1 - cx0, cy1 - cy0}, box);
  return s;
}

// Blending what is opaque changes nothing, and costs the software renderer several times the copy.
SDL_BlendMode blendFor(bool opaque, const Color& c) {
  return opaque && toByte(c.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

}  // namespace

// The pictures keep a reference to now_, so it must be declared before them. The labels are also
// declared before the pictures, so they read assetRoot before it is moved from.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string assetRoot, size_t textureBudget)
    : r_(renderer),
      budget_(textureBudget ? textureBudget : defaultBudget()),
      labels_(renderer, assetRoot, now_),
      pictures_(renderer, std::move(assetRoot), now_) {
  SDL_RendererInfo info;
  direct_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// The renderer is not destroyed here and must outlive this object, since its textures are freed
// through it.
SdlRenderer::~SdlRenderer() {
  destroyAll(pixels_);
  if (canvas_) SDL_DestroyTexture(canvas_);
}

bool SdlRenderer::draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) {
  // This comes before any lookup, so that whatever this draw uses carries a stamp equal to now_
  // and is spared by evictOverBudget.
  ++now_;
  scale_ = box.scale;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  const std::vector<DrawCmd>& list = repaint_.take(cmds);
  // A picture not yet loaded is not found by shape() and would count as drawing nothing.
  pictures_.load(list);
  std::vector<Shape> listShapes = shapes(list, box);
  // ensureCanvas stands first so that it runs even when full_ is set, and the test of canvas_ then
  // sees whether a canvas could be made.
  const bool whole = ensureCanvas(w, h) || full_ || (!direct_ && !canvas_);
  const std::vector<Rect>& areas = repaint_.areas(std::move(listShapes), box, whole);
  if (areas.empty()) return false;
  stats_ = {};
  SDL_SetRenderTarget(r_, canvas_);
  // The clear also blackens the bars, which repaint() never touches because it clips to the
  // screen.
  if (repaint_.whole()) {
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
  }
  for (const Rect& a : areas) repaint(list, a, box);
  SDL_RenderSetClipRect(r_, nullptr);
  // The whole canvas is copied even for a small change, because SDL does not promise that the
  // output still holds the last frame after a present.
  if (canvas_) {
    SDL_SetRenderTarget(r_, nullptr);
    SDL_RenderCopy(r_, canvas_, nullptr, nullptr);
  }
  repaint_.shown();
  full_ = false;
  evictOverBudget();
  return true;
}

// True when the kept canvas is new (nothing on it yet). A software renderer's output keeps
// what was drawn, so it is the canvas; elsewhere, without render targets, there is none
// and every draw paints the output whole.
bool SdlRenderer::ensureCanvas(int w, int h) {
  const bool resized = w != canvasW_ || h != canvasH_;
  // Nothing is made here: a direct output needs no texture, and a canvas of the right size is kept
  // with its contents. Only a change of size asks for a whole repaint.
  if (direct_ || (canvas_ && !resized)) {
    canvasW_ = w;
    canvasH_ = h;
    return resized;
  }
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  canvasW_ = w;
  canvasH_ = h;
  if (canvas_) {
    // The canvas has the output's size and replaces what is there, so the copy needs neither
    // blending nor filtering.
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
  }
  return true;
}

void SdlRenderer::repaint(const std::vector<DrawCmd>& cmds, const Rect& area, const Letterbox& box) {
  SDL_Rect clip;
  const SDL_Rect wanted = outputPixels(area, box), screen = screenPixels(box);
  // This cut keeps drawing out of the bars; an area wholly outside the screen is skipped.
  if (!SDL_IntersectRect(&wanted, &screen, &clip)) return;
  SDL_RenderSetClipRect(r_, &clip);
  // The old pixels are replaced with black first, or see-through commands would blend over their
  // own earlier result.
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderFillRect(r_, &clip);
  // Every command that reaches a pixel of the clip, which is larger than the area.
  const Rect pixels{static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                    static_cast<float>(clip.h)};
  for (size_t i : repaint_.commandsFor(toCanvas(pixels, box))) {
    drawCmd(cmds[i], box);
    ++stats_.commands;
  }
  stats_.areas.push_back({pixels.x, pixels.y, pixels.w, pixels.h});
}

void SdlRenderer::drawCmd(const DrawCmd& c, const Letterbox& box) {
  switch (c.kind) {
    case DrawCmd::Kind::Box: drawBox(c, box); break;
    case DrawCmd::Kind::Picture: drawPicture(c, box); break;
    case DrawCmd::Kind::Label: drawLabel(c, box); break;
    case DrawCmd::Kind::Pixels: drawPixels(c, box); break;
  }
}

std::vector<Shape> SdlRenderer::shapes(const std::vector<DrawCmd>& cmds, const Letterbox& box) {
  std::vector<Shape> out;
  out.reserve(cmds.size());
  for (const DrawCmd& c : cmds) out.push_back(shape(c, box));
  return out;
}

// A command that would draw nothing gets an empty shape. Looking up a picture or pixel texture
// here also stamps it, so one that is in the list but outside the repainted areas still counts as
// used.
Shape SdlRenderer::shape(const DrawCmd& c, const Letterbox& box) {
  const bool solid = toByte(c.color.a) == 255;
  switch (c.kind) {
    case DrawCmd::Kind::Box: return shapeOf(c.rect, solid, box);
    case DrawCmd::Kind::Picture: {
      const SdlTexture* p = pictures_.find(c.sprite);
      if (!p || !p->drawable()) return {};
      Shape s = shapeOf(c.rect, solid && p->opaque, box);
      // Each part of the ink one picture pixel wider all round, for the filtering.
      const float sx = c.rect.w / static_cast<float>(p->w), sy = c.rect.h / static_cast<float>(p->h);
      // With a picture 100 pixels wide drawn 200 wide, sx is 2, and ink from 8 to 24 becomes 14 to
      // 50 from the left edge before shapeOf rounds it out.
      for (const Rect& r : p->ink)
        s.ink.push_back(
            shapeOf({c.rect.x + (r.x - 1) * sx, c.rect.y + (r.y - 1) * sy, (r.w + 2) * sx, (r.h + 2) * sy}, false, box)
                .bounds);
      return s;
    }
    case DrawCmd::Kind::Label: {
      Rect where;
      const SdlTexture* l = labels_.label(c, box, &where);
      if (!l || !l->tex) return {};
      // The label's place comes in output pixels, while shapeOf takes canvas ones. Labels never
      // count as covering what lies under them.
      return shapeOf(toCanvas(where, box), false, box);
    }
    case DrawCmd::Kind::Pixels: {
      const SdlTexture* p = pixels(c);
      if (!p || !p->tex) return {};
      return shapeOf(c.rect, solid && p->opaque, box);
    }
  }
  return {};
}

void SdlRenderer::drawBox(const DrawCmd& c, const Letterbox& box) {
  SDL_SetRenderDrawBlendMode(r_, blendFor(true, c.color));
  SDL_SetRenderDrawColor(r_, toByte(c.color.r), toByte(c.color.g), toByte(c.color.b), toByte(c.color.a));
  const SDL_FRect dst = outputRect(c.rect, box);
  SDL_RenderFillRectF(r_, &dst);
}

void SdlRenderer::drawPicture(const DrawCmd& c, const Letterbox& box) {
  SdlTexture* p = pictures_.find(c.sprite);
  if (!p) return;
  SDL_FRect dst = outputRect(c.rect, box);
  // This may change dst to the size of the texture it returns, so the copy below must use the
  // changed one.
  SDL_Texture* t = pictures_.texture(*p, dst);
  if (!t) return;
  tint(t, c.color);
  // The mode is set at each draw because one texture can serve commands of different alpha.
  SDL_SetTextureBlendMode(t, blendFor(p->opaque, c.color));
  SDL_RenderCopyF(r_, t, nullptr, &dst);
}

void SdlRenderer::drawLabel(const DrawCmd& c, const Letterbox& box) {
  Rect where;
  SdlTexture* l = labels_.label(c, box, &where);
  if (!l || !l->tex) return;
  tint(l->tex, c.color);
  const SDL_FRect dst{where.x, where.y, where.w, where.h};
  SDL_RenderCopyF(r_, l->tex, nullptr, &dst);
}

void SdlRenderer::drawPixels(const DrawCmd& c, const Letterbox& box) {
  SdlTexture* p = pixels(c);
  if (!p || !p->tex) return;
  tint(p->tex, c.color);
  SDL_SetTextureBlendMode(p->tex, blendFor(p->opaque, c.color));
  const SDL_FRect dst = outputRect(c.rect, box);
  SDL_RenderCopyF(r_, p->tex, nullptr, &dst);
}

// Textures are shared by content: commands with equal size and pixels get one entry, whatever
// their place or tint. A pixel count that does not match the size gives null, and the command is
// skipped.
SdlTexture* SdlRenderer::pixels(const DrawCmd& c) {
  const size_t count = static_cast<size_t>(std::max(0, c.pixelsW)) * static_cast<size_t>(std::max(0, c.pixelsH));
  if (count == 0 || c.pixels.size() != count) return nullptr;
  std::string bytes(count * 4, '\0');
  bool opaque = true;
  for (size_t i = 0; i < count; ++i) {
    const Color& p = c.pixels[i];
    const Uint8 rgba[4] = {toByte(p.r), toByte(p.g), toByte(p.b), toByte(p.a)};
    opaque = opaque && rgba[3] == 255;
    std::copy(rgba, rgba + 4, bytes.begin() + static_cast<long>(i * 4));
  }
  // The size is part of the key because 2 × 8 and 4 × 4 pixels can have the same bytes.
  const std::string key = std::to_string(c.pixelsW) + "x" + std::to_string(c.pixelsH) + ":" + bytes;
  SdlTexture& e = pixels_[key];
  e.lastUsed = now_;
  if (e.tex) return &e;
  // The surface only borrows bytes, which must live until the texture has been made from it.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), c.pixelsW, c.pixelsH, 32, c.pixelsW * 4, SDL_PIXELFORMAT_RGBA32);
  if (s) e.tex = makeTexture(r_, s);
  SDL_FreeSurface(s);
  e.w = c.pixelsW;
  e.h = c.pixelsH;
  e.opaque = opaque;
  return &e;
}

// Everything cached counts towards the total, but only entries not used by this draw can go, so a
// heavy draw may stay over budget. With a budget of 64 MB, a total of 80 and old entries of 10, 12
// and 9 from oldest to newest, the first two go, leaving 58.
void SdlRenderer::evictOverBudget() {
  struct Entry {
    SdlTextures* cache;
    SdlTextures::iterator it;
  };
  std::vector<Entry> old;  // not drawn by this draw
  size_t bytes = 0;
  for (auto* cache : {&pictures_.textures(), &labels_.textures(), &pixels_})
    for (auto it = cache->begin(); it != cache->end(); ++it) {
      bytes += bytesOf(it->second);
      if (it->second.lastUsed < now_) old.push_back({cache, it});
    }
  if (bytes <= budget_) return;
  std::sort(old.begin(), old.end(),
            [](const Entry& a, const Entry& b) { return a.it->second.lastUsed < b.it->second.lastUsed; });
  for (Entry& e : old) {
    if (bytes <= budget_) break;
    // The size is taken before release(), which empties the list of sized copies it counts.
    bytes -= bytesOf(e.it->second);
    release(e.it->second);
    e.cache->erase(e.it);
  }
}

// Erasing the entries makes the next load() build the pictures again. full_ matters most for a
// direct output, which has no canvas whose absence would force a whole repaint.
void SdlRenderer::dropTextures() {
  for (auto* cache : {&pictures_.textures(), &labels_.textures(), &pixels_}) destroyAll(*cache);
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = nullptr;
  full_ = true;
}

}  // namespace eng::sdl
