/*
 * Turns a list of draw commands into SDL calls that touch only the output pixels that changed. A
 * draw loads the pictures it lacks, works out which pixels each command can reach, lets the
 * Repaint object choose areas, and paints those, clipped, into a kept canvas that is then copied
 * to the output. Pictures, texts and raw pixel blocks become textures in three maps stamped with a
 * draw counter, and the least recently stamped go when the budget is exceeded. Files may be
 * decoded on helper threads, but textures are made on the caller's thread. Pictures must be loaded
 * before shapes are computed, because picture lookups only read the map.
 */
#include "platform/sdl/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/label.h"
#include "platform/linebreak.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/utf8.h"

namespace eng::sdl {

namespace {

constexpr size_t kMB = 1 << 20;
constexpr size_t kMinBudget = 64 * kMB, kMaxBudget = 256 * kMB;
constexpr size_t kFontSizesKept = 16;
constexpr size_t kDecodeThreads = 8;  // a view's new pictures are decoded side by side

// A sixteenth of the RAM, within bounds: phones share it with the GPU.
size_t defaultBudget() {
  // SDL reports the RAM in megabytes. With 2048 MB the share is 128 MB; 512 MB would give 32 and
  // is raised to 64, and 8192 MB would give 512 and is cut to 256.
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
  // A left edge that comes back as 9.9999 or 10.0001 gives pixel 10 either way, and a right edge
  // of 20.0001 still ends at 20 instead of taking in one more column.
  constexpr float kSlack = 1e-3f;
  const Rect f = toOutput(r, box);
  const int x0 = static_cast<int>(std::floor(f.x + kSlack)), y0 = static_cast<int>(std::floor(f.y + kSlack));
  const int x1 = static_cast<int>(std::ceil(f.x + f.w - kSlack)), y1 = static_cast<int>(std::ceil(f.y + f.h - kSlack));
  return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect canvasPixels(const Letterbox& box) {
  return {static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
          static_cast<int>(std::lround(kCanvasWidth * box.scale)), static_cast<int>(std::lround(kCanvasHeight * box.scale))};
}

// The whole output pixels that a rectangle drawn at `r` reaches, and those it surely covers
// when opaque. Off the pixel grid, an edge's rounding may go either way: one pixel more
// out, and one less in.
Shape shapeOf(const Rect& r, bool opaque, const Letterbox& box) {
  // An edge from 10.2 to 20.7 is off the grid, so m is 1: the bounds run from 9 to 22 and the
  // cover from 12 to 19. An edge from 10 to 20 gives 10 to 20 for both, provided the other axis is
  // on the grid too, since m is shared by all four sides.
  const Rect f = toOutput(r, box);
  const float x0 = std::floor(f.x), y0 = std::floor(f.y), x1 = std::ceil(f.x + f.w), y1 = std::ceil(f.y + f.h);
  const float m = x0 == f.x && y0 == f.y && x1 == f.x + f.w && y1 == f.y + f.h ? 0 : 1;
  Shape s;
  s.bounds = toCanvas({x0 - m, y0 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m}, box);
  const float cx0 = std::ceil(f.x) + m, cy0 = std::ceil(f.y) + m, cx1 = std::floor(f.x + f.w) - m,
              cy1 = std::floor(f.y + f.h) - m;
  // A thin or see-through rectangle leaves the cover at its default, so it never claims to hide
  // what lies below.
  if (opaque && cx1 > cx0 && cy1 > cy0) s.cover = toCanvas({cx0, cy0, cx1 - cx0, cy1 - cy0}, box);
  return s;
}

// The modulation stays on the texture after the copy, and one cached texture can serve commands of
// different colours, so it has to be set before each copy.
void tint(SDL_Texture* t, const Color& c) {
  SDL_SetTextureColorMod(t, toByte(c.r), toByte(c.g), toByte(c.b));
  SDL_SetTextureAlphaMod(t, toByte(c.a));
}

// The surface stays the caller's to free, whether or not a texture comes back.
SDL_Texture* makeTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

// A picture in a layout every renderer takes as it is, so that making its texture on the
// main thread converts nothing.
SDL_Surface* uploadable(SDL_Surface* s) {
  // Takes over the surface passed in: it is freed once converted, so the caller may use only the
  // result. If the conversion fails the original comes back, in whatever layout it had.
  const Uint32 format = s->format->Amask ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
  if (s->format->format == format) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, format, 0);
  if (!converted) return s;
  SDL_FreeSurface(s);
  return converted;
}

// Where a mostly see-through picture has pixels, in cells of this many of its own pixels:
// a layer of snow flakes moving changes only round its flakes.
constexpr int kInkCell = 8;

// Whether no pixel lets anything under it show through, and for a see-through picture with
// pixels in at most half of its cells, the runs of cells, row by row, that hold one.
struct Alpha {
  bool opaque = true;
  std::vector<Rect> ink;
};

Alpha alphaOf(SDL_Surface* s) {
  const Uint32 mask = s->format->Amask;
  if (!mask) return {};
  // Pixels are read below as 32-bit values, so any other layout is reported as not opaque and
  // without ink, which claims nothing about it.
  if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return {false, {}};
  // Rounded up so that a partial cell at the right or bottom edge counts: a width of 20 gives 3
  // columns, the last one 4 pixels wide. The min calls in hasInk keep the scan inside the picture.
  const int cols = (s->w + kInkCell - 1) / kInkCell, rows = (s->h + kInkCell - 1) / kInkCell;
  std::vector<bool> inked(static_cast<size_t>(cols) * rows);
  bool opaque = true;
  // Every pixel of the cell while the picture may still be opaque, else up to the first inked.
  const auto hasInk = [&](int cx, int cy) {
    bool ink = false;
    for (int y = cy * kInkCell; y < std::min(s->h, (cy + 1) * kInkCell); ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = cx * kInkCell; x < std::min(s->w, (cx + 1) * kInkCell); ++x) {
        const Uint32 a = row[x] & mask;
        // This flag is shared by all cells. Once one pixel has less than full alpha it stays
        // false, and from then on a cell can be left at its first inked pixel.
        opaque = opaque && a == mask;
        ink = ink || a != 0;
        if (ink && !opaque) return true;
      }
    }
    return ink;
  };
  size_t count = 0;
  // Scanning ends when neither answer can change: the picture is known not to be opaque and more
  // than half of its cells hold ink. The check is made per row, so the count may go somewhat past
  // half.
  for (int cy = 0; cy < rows && (opaque || count * 2 <= inked.size()); ++cy)
    for (int cx = 0; cx < cols; ++cx)
      if (hasInk(cx, cy)) {
        inked[static_cast<size_t>(cy) * cols + cx] = true;
        ++count;
      }
  SDL_UnlockSurface(s);
  if (opaque || count * 2 > inked.size()) return {opaque, {}};
  Alpha out{false, {}};
  // A run from cell 2 to cell 4 becomes x 16 and width 24, as the end cell is included. Rectangles
  // are made of whole cells, so the last one may reach past the picture's edge.
  for (int cy = 0; cy < rows; ++cy)
    forEachRun(inked, cols, cy, [&](int cx, int end) {
      out.ink.push_back({static_cast<float>(cx * kInkCell), static_cast<float>(cy * kInkCell),
                         static_cast<float>((end - cx + 1) * kInkCell), static_cast<float>(kInkCell)});
    });
  return out;
}

struct Decoded {
  std::string path;
  SDL_Surface* surface = nullptr;
  bool opaque = false;
  std::vector<Rect> ink;
};

// Uses no renderer and no shared state, which lets several threads run it at once. On failure the
// surface is null but the path is kept for the message in loadPictures.
Decoded decode(const std::string& path) {
  Decoded d{path, nullptr, false, {}};
  SDL_Surface* s = path.empty() ? nullptr : IMG_Load(path.c_str());
  if (!s) return d;
  d.surface = uploadable(s);
  Alpha alpha = alphaOf(d.surface);
  d.opaque = alpha.opaque;
  d.ink = std::move(alpha.ink);
  return d;
}

size_t bytesOf(const Decoded& d) { return d.surface ? static_cast<size_t>(d.surface->pitch) * d.surface->h : 0; }

// Decodes the files side by side; the surfaces are the caller's.
void decodeAll(std::vector<Decoded>& files) {
  // The counter hands each index to exactly one thread, so the elements need no lock as long as
  // the vector is not resized. Entries that already have a surface, handed over by Ahead::take,
  // are passed over.
  std::atomic<size_t> next{0};
  const auto work = [&files, &next] {
    for (size_t i = next++; i < files.size(); i = next++)
      if (!files[i].surface) files[i] = decode(files[i].path);
  };
  std::vector<std::thread> helpers;
  // Counting starts at 1 because the calling thread works as well: three files start two helpers,
  // and twenty start seven. All are joined before returning, as they refer to locals of this
  // function.
  for (size_t i = 1; i < std::min(files.size(), kDecodeThreads); ++i) helpers.emplace_back(work);
  work();
  for (std::thread& t : helpers) t.join();
}

constexpr size_t kAheadBudget = 64 * kMB;  // decoded pictures waiting to be drawn

}  // namespace

// The mutex guards everything here except the thread object, which belongs to the thread that
// calls prefetch. The byte count must equal the sum of bytesOf over the ready entries, so whoever
// adds or removes an entry adjusts it under the same lock.
struct Renderer::Ahead {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::pair<std::string, std::string>> queue;  // name, file
  std::deque<std::pair<std::string, Decoded>> ready;      // oldest first
  std::set<std::string> asked;  // each picture is decoded ahead once at most: no churn
  size_t bytes = 0;
  bool stop = false;
  std::thread worker;

  ~Ahead() {
    {
      // The flag is set under the lock so that the worker cannot miss the wake-up between testing
      // its condition and going to sleep. A decode in progress still finishes and adds its surface
      // to the ready list, so that list is freed only after the join.
      std::lock_guard<std::mutex> g(lock);
      stop = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    for (auto& [name, d] : ready) SDL_FreeSurface(d.surface);
  }

  // The decoded picture, handed over, or one with no surface.
  Decoded take(const std::string& name) {
    std::lock_guard<std::mutex> g(lock);
    auto it = std::find_if(ready.begin(), ready.end(), [&](const auto& e) { return e.first == name; });
    if (it == ready.end()) return {};
    // The surface is a plain pointer, so the entry must be erased after the move; from then on the
    // caller alone frees it.
    Decoded d = std::move(it->second);
    bytes -= bytesOf(d);
    ready.erase(it);
    return d;
  }

  void run() {
    std::unique_lock<std::mutex> g(lock);
    for (;;) {
      wake.wait(g, [this] { return stop || !queue.empty(); });
      if (stop) return;
      // Copies both strings, because pop_front destroys the originals.
      auto [name, file] = queue.front();
      queue.pop_front();
      // Decoding runs unlocked, so that take and prefetch on the drawing thread do not wait for a
      // whole file.
      g.unlock();
      Decoded d = decode(file);
      g.lock();
      bytes += bytesOf(d);
      ready.emplace_back(name, std::move(d));
      // With three pictures of 30 MB each, the third brings the total to 90, the oldest goes and
      // 60 remain. A single picture over the limit is dropped at once and has to be decoded again
      // when drawn.
      for (; bytes > kAheadBudget && !ready.empty(); ready.pop_front()) {
        bytes -= bytesOf(ready.front().second);
        SDL_FreeSurface(ready.front().second.surface);
      }
    }
  }
};

Renderer::Renderer(SDL_Renderer* renderer, std::string assetRoot, size_t textureBudget)
    : r_(renderer), root_(std::move(assetRoot)), budget_(textureBudget ? textureBudget : defaultBudget()) {
  // A failure is not fatal: openFont then yields null fonts, labels get no texture, and everything
  // else still draws.
  if (TTF_Init() != 0) reportOnce("ttf", std::string("text output unavailable: ") + TTF_GetError());
  // The decoders are set up here, once, before any picture is decoded on another thread.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
  SDL_RendererInfo info;
  // If the renderer's details cannot be read it is treated as not software, so a separate canvas
  // is used.
  direct_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// The SDL_Renderer is not destroyed here and must outlive this object, whose textures belong to
// it. Fonts have to be closed before TTF_Quit. The decoding thread is joined afterwards, when the
// ahead_ member is destroyed.
Renderer::~Renderer() {
  dropTextures();
  for (auto* fonts : {&fonts_, &fallbackFonts_})
    for (auto& [px, f] : *fonts)
      if (f.font) TTF_CloseFont(f.font);
  if (TTF_WasInit()) TTF_Quit();
}

bool Renderer::draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) {
  // Advanced before any lookup, so that whatever this draw uses carries the new number and
  // evictOverBudget spares it.
  ++now_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  const std::vector<DrawCmd>& list = repaint_.take(cmds);
  loadPictures(list);
  // Looks up the texture of every command, which also makes missing labels and pixel blocks and
  // stamps them as used, even those that no repainted area touches.
  std::vector<Shape> listShapes = shapes(list, box);
  // ensureCanvas comes first because the later operands may be skipped, and it has to run on every
  // draw to notice a new size.
  const bool whole = ensureCanvas(w, h) || full_ || (!direct_ && !canvas_);
  const std::vector<Rect>& areas = repaint_.areas(std::move(listShapes), box, whole);
  // Leaves before the statistics are reset, so lastDraw keeps describing the last draw that
  // painted something.
  if (areas.empty()) return false;
  stats_ = {};
  // A null canvas selects the output itself, which serves both the software renderer and one
  // without render targets.
  SDL_SetRenderTarget(r_, canvas_);
  // Clears the bars as well, which repaint cannot reach because it clips to the canvas rectangle.
  if (repaint_.whole()) {
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
  }
  for (const Rect& a : areas) repaint(list, a, box);
  SDL_RenderSetClipRect(r_, nullptr);
  if (canvas_) {
    SDL_SetRenderTarget(r_, nullptr);
    SDL_RenderCopy(r_, canvas_, nullptr, nullptr);
  }
  repaint_.shown();
  full_ = false;
  // Runs last, since eviction destroys textures and erases entries that lookups may have returned.
  evictOverBudget();
  return true;
}

// True when the kept canvas is new (nothing on it yet). A software renderer's output keeps
// what was drawn, so it is the canvas; elsewhere, without render targets, there is none
// and every draw paints the output whole.
bool Renderer::ensureCanvas(int w, int h) {
  const bool resized = w != canvasW_ || h != canvasH_;
  // The size starts at 0 by 0, so the first call counts as a resize and reports a new canvas in
  // software mode too.
  if (direct_ || (canvas_ && !resized)) {
    canvasW_ = w;
    canvasH_ = h;
    return resized;
  }
  if (canvas_) SDL_DestroyTexture(canvas_);
  // If this fails the canvas stays null and the function returns true on each draw, trying again
  // every time; until it succeeds, everything is painted whole.
  canvas_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  canvasW_ = w;
  canvasH_ = h;
  if (canvas_) {
    // The canvas replaces the output instead of blending with it, and at equal size each pixel is
    // copied one to one.
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
  }
  return true;
}

// The commands must be the same list whose shapes went to repaint_.areas, because commandsFor
// returns indices into it.
void Renderer::repaint(const std::vector<DrawCmd>& cmds, const Rect& area, const Letterbox& box) {
  SDL_Rect clip;
  const SDL_Rect wanted = outputPixels(area, box), canvas = canvasPixels(box);
  if (!SDL_IntersectRect(&wanted, &canvas, &clip)) return;
  SDL_RenderSetClipRect(r_, &clip);
  // The old contents must be overwritten with black, not blended, or see-through commands would
  // pile up on what earlier draws left there.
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

void Renderer::drawCmd(const DrawCmd& c, const Letterbox& box) {
  switch (c.kind) {
    case DrawCmd::Kind::Box: drawBox(c, box); break;
    case DrawCmd::Kind::Picture: drawPicture(c, box); break;
    case DrawCmd::Kind::Label: drawLabel(c, box); break;
    case DrawCmd::Kind::Pixels: drawPixels(c, box); break;
  }
}

// Gives one shape per command at the same index, so a command that cannot be drawn still adds an
// empty shape.
std::vector<Shape> Renderer::shapes(const std::vector<DrawCmd>& cmds, const Letterbox& box) {
  std::vector<Shape> out;
  out.reserve(cmds.size());
  for (const DrawCmd& c : cmds) out.push_back(shape(c, box));
  return out;
}

Shape Renderer::shape(const DrawCmd& c, const Letterbox& box) {
  const bool solid = toByte(c.color.a) == 255;
  switch (c.kind) {
    case DrawCmd::Kind::Box: return shapeOf(c.rect, solid, box);
    case DrawCmd::Kind::Picture: {
      const Cached* p = picture(c.sprite);
      // A picture without a texture paints nothing, so it gets an empty shape, in step with
      // drawPicture.
      if (!p || !p->tex) return {};
      Shape s = shapeOf(c.rect, solid && p->opaque, box);
      // Each part of the ink one picture pixel wider all round, for the filtering.
      const float sx = c.rect.w / static_cast<float>(p->w), sy = c.rect.h / static_cast<float>(p->h);
      // A picture 64 pixels wide drawn at 128 has a scale of 2, so ink at x 16 with width 24
      // starts 30 from the left edge and is 52 wide.
      for (const Rect& r : p->ink)
        s.ink.push_back(shapeOf({c.rect.x + (r.x - 1) * sx, c.rect.y + (r.y - 1) * sy, (r.w + 2) * sx, (r.h + 2) * sy},
                                false, box)
                            .bounds);
      return s;
    }
    case DrawCmd::Kind::Label: {
      Rect where;
      const Cached* l = label(c, box, &where);
      if (!l || !l->tex) return {};
      // The label's place is in output pixels while shapeOf expects canvas ones, hence the
      // conversion back. Text never counts as opaque, as the background shows between its glyphs.
      return shapeOf(toCanvas(where, box), false, box);
    }
    case DrawCmd::Kind::Pixels: {
      const Cached* p = pixels(c);
      if (!p || !p->tex) return {};
      return shapeOf(c.rect, solid && p->opaque, box);
    }
  }
  return {};
}

void Renderer::drawBox(const DrawCmd& c, const Letterbox& box) {
  // Needed for each box, because repaint leaves the draw blend mode at none after its black fill,
  // and a translucent box would then replace what is below it.
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, toByte(c.color.r), toByte(c.color.g), toByte(c.color.b), toByte(c.color.a));
  const SDL_FRect dst = outputRect(c.rect, box);
  SDL_RenderFillRectF(r_, &dst);
}

void Renderer::drawPicture(const DrawCmd& c, const Letterbox& box) {
  Cached* p = picture(c.sprite);
  if (!p || !p->tex) return;
  tint(p->tex, c.color);
  const SDL_FRect dst = outputRect(c.rect, box);
  SDL_RenderCopyF(r_, p->tex, nullptr, &dst);
}

void Renderer::drawLabel(const DrawCmd& c, const Letterbox& box) {
  Rect where;
  Cached* l = label(c, box, &where);
  if (!l || !l->tex) return;
  tint(l->tex, c.color);
  const SDL_FRect dst{where.x, where.y, where.w, where.h};
  SDL_RenderCopyF(r_, l->tex, nullptr, &dst);
}

void Renderer::drawPixels(const DrawCmd& c, const Letterbox& box) {
  Cached* p = pixels(c);
  if (!p || !p->tex) return;
  tint(p->tex, c.color);
  const SDL_FRect dst = outputRect(c.rect, box);
  SDL_RenderCopyF(r_, p->tex, nullptr, &dst);
}

Renderer::Cached* Renderer::pixels(const DrawCmd& c) {
  // Negative sizes count as zero, and a size that does not match the number of pixels given is
  // refused, so the loop and the surface stay within the data.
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
  // The key holds the size and all the pixel bytes, so equal contents share a texture however
  // often they are sent, and one changed pixel makes a new entry while the old one ages out. The
  // size tells a 2x8 block from a 4x4 one with the same bytes.
  const std::string key = std::to_string(c.pixelsW) + "x" + std::to_string(c.pixelsH) + ":" + bytes;
  Cached& e = pixels_[key];
  e.lastUsed = now_;
  if (e.tex) return &e;
  // The surface borrows the byte string without copying it, so the string must live until the
  // surface is freed below.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), c.pixelsW, c.pixelsH, 32, c.pixelsW * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (s) e.tex = makeTexture(r_, s);
  SDL_FreeSurface(s);
  e.w = c.pixelsW;
  e.h = c.pixelsH;
  e.opaque = opaque;
  return &e;
}

void Renderer::prefetch(const std::vector<std::string>& names) {
  if (names.empty()) return;
  if (!ahead_) ahead_ = std::make_unique<Ahead>();
  {
    std::lock_guard<std::mutex> g(ahead_->lock);
    for (const std::string& name : names) {
      // A name is marked as asked even if no file is found for it. A picture evicted later is
      // therefore not decoded ahead again; loadPictures does it when it is next drawn.
      if (pictures_.count(name) || !ahead_->asked.insert(name).second) continue;
      const std::string file = pictureFile(root_, name);
      if (!file.empty()) ahead_->queue.emplace_back(name, file);
    }
  }
  // The thread starts with the first request and is reused after that. It tests the queue before
  // it waits, so names queued before it started are not missed. The plain pointer stays valid
  // because ~Ahead joins the thread.
  if (!ahead_->worker.joinable()) ahead_->worker = std::thread([a = ahead_.get()] { a->run(); });
  ahead_->wake.notify_one();
}

void Renderer::uploadAhead() {
  if (!ahead_) return;
  constexpr size_t kAtOnce = 2;  // about a millisecond each
  std::vector<DrawCmd> next;
  {
    std::lock_guard<std::mutex> g(ahead_->lock);
    auto& ready = ahead_->ready;
    for (auto it = ready.begin(); it != ready.end() && next.size() < kAtOnce;) {
      // Drawn meanwhile: its texture exists, and a kept copy would block the ones behind it.
      if (pictures_.count(it->first)) {
        ahead_->bytes -= bytesOf(it->second);
        SDL_FreeSurface(it->second.surface);
        it = ready.erase(it);
        continue;
      }
      next.emplace_back();
      next.back().kind = DrawCmd::Kind::Picture;
      next.back().sprite = it->first;
      ++it;
    }
  }
  // Called after the lock is released, since loadPictures locks the same mutex through take and
  // would otherwise deadlock. If the worker has dropped a picture in between, its file is simply
  // decoded here.
  loadPictures(next);
}

void Renderer::loadPictures(const std::vector<DrawCmd>& cmds) {
  std::vector<std::string> names;
  std::vector<Decoded> files;
  for (const DrawCmd& c : cmds) {
    // Entries that failed before are in the map too, so a broken file is not read again on every
    // draw. A picture used by several commands is loaded once.
    if (c.kind != DrawCmd::Kind::Picture || pictures_.count(c.sprite) ||
        std::find(names.begin(), names.end(), c.sprite) != names.end())
      continue;
    names.push_back(c.sprite);
    Decoded early = ahead_ ? ahead_->take(c.sprite) : Decoded{};
    // A picture that was not decoded ahead, or failed there, gets its path here and is decoded by
    // decodeAll, for which this call waits.
    if (!early.surface) early.path = pictureFile(root_, c.sprite);
    files.push_back(std::move(early));
  }
  decodeAll(files);
  for (size_t i = 0; i < names.size(); ++i) {
    // The entry is made before success is known; a failed one keeps a null texture and counts as
    // zero bytes.
    Cached& e = pictures_[names[i]];
    e.lastUsed = now_;
    SDL_Surface* s = files[i].surface;
    if (!validResourceName(names[i])) {
      reportOnce("picture:" + names[i], "picture name refused: \"" + names[i] + "\"");
    } else if (!s) {
      reportOnce("picture:" + names[i], files[i].path.empty()
                                            ? "no picture file for " + root_ + "/" + names[i]
                                            : "cannot load picture " + files[i].path + ": " + IMG_GetError());
    } else {
      e.tex = makeTexture(r_, s);
      e.w = s->w;
      e.h = s->h;
      e.opaque = files[i].opaque;
      e.ink = std::move(files[i].ink);
    }
    SDL_FreeSurface(s);
  }
}

Renderer::Cached* Renderer::picture(const std::string& name) {
  auto it = pictures_.find(name);
  if (it == pictures_.end()) return nullptr;
  it->second.lastUsed = now_;
  return &it->second;
}

Renderer::Cached* Renderer::label(const DrawCmd& c, const Letterbox& box, Rect* where) {
  const auto [px, wrapWidth] = labelSize(c, box.scale);
  if (c.text.empty() || px < 1) return nullptr;
  // Holds what shapes the texture's pixels: text, size, wrap width, alignment and spacing. Colour
  // is left out because drawLabel tints white glyphs, and vertical alignment because it only moves
  // the finished block.
  const std::string key = c.text + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapWidth) + '\x1f' +
                          static_cast<char>('0' + static_cast<int>(c.align)) + '\x1f' + std::to_string(c.lineSpacing);
  auto it = labels_.find(key);
  Cached* e = it != labels_.end() ? &it->second : makeLabel(c, key, px, wrapWidth);
  if (!e) return nullptr;
  e->lastUsed = now_;
  // The block keeps its own size and is only moved inside the area, so its pixels are not
  // rescaled.
  const Rect area = toOutput(c.rect, box);
  *where = {area.x + alignOffset(c.align, area.w - static_cast<float>(e->w)),
            area.y + alignOffset(c.valign, area.h - static_cast<float>(e->h)), static_cast<float>(e->w),
            static_cast<float>(e->h)};
  return e;
}

Renderer::Cached* Renderer::makeLabel(const DrawCmd& c, const std::string& key, int px, int wrapWidth) {
  TTF_Font* f = font(px);
  if (!f) return nullptr;
  const auto measure = [this, px](std::string_view s) { return lineWidth(std::string(s), px); };
  std::vector<SDL_Surface*> lines;
  int width = 0;
  for (const std::string& line : breakLines(c.text, static_cast<float>(wrapWidth), measure)) {
    // An empty line stays in the list as null, so the lines after it still move down by one step.
    SDL_Surface* s = line.empty() ? nullptr : renderLine(line, px);
    if (s) width = std::max(width, s->w);
    lines.push_back(s);
  }
  // With a line skip of 20 and a spacing of 1.5 the step is 30; three lines of a font 24 high then
  // take 2 * 30 + 24 = 84. Negative spacing is held at 0.
  const int step = std::max(0, static_cast<int>(std::lround(TTF_FontLineSkip(f) * c.lineSpacing)));
  const int height = step * static_cast<int>(lines.size() - 1) + TTF_FontHeight(f);
  // Stored even when nothing could be rendered, as with text made only of blank lines, so that the
  // layout is not repeated on each draw.
  Cached& e = labels_[key];
  SDL_Surface* block = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (block) {
    // White with no alpha under the glyphs, so that blending leaves no dark fringes.
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i]) continue;
      SDL_Rect at{static_cast<int>(alignOffset(c.align, static_cast<float>(width - lines[i]->w))),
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
  // Closing a font invalidates its pointer, so a result is good only until another size is opened
  // in the same cache. A label uses one size throughout, so its fonts last while it is made.
  if (cache.size() >= kFontSizesKept) {
    auto oldest = std::min_element(cache.begin(), cache.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    cache.erase(oldest);
  }
  const std::string path = root_ + "/" + file;
  TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(path.c_str(), px) : nullptr;
  if (!f) reportOnce(file, "cannot open font " + path + ": " + TTF_GetError());
  // A failed open is cached as null as well, so the file is not tried again while the entry
  // remains.
  cache[px] = {f, now_};
  return f;
}

std::vector<std::pair<std::string, TTF_Font*>> Renderer::runs(const std::string& line, int px) {
  TTF_Font* main = font(px);
  TTF_Font* spare = nullptr;
  std::vector<std::pair<std::string, TTF_Font*>> out;
  // utf8At has to give a length of at least 1, or the loop would not advance.
  for (size_t i = 0, len = 0; i < line.size(); i += len) {
    const Utf8Char ch = utf8At(line, i);
    const char32_t cp = ch.cp;
    len = ch.len;
    TTF_Font* f = main;
    if (main && !TTF_GlyphIsProvided32(main, cp)) {
      // The fallback is opened only when a character is missing from the main font. If both lack
      // it, the main font keeps it and draws its own missing-glyph mark.
      if (!spare) spare = fallbackFont(px);
      if (spare && TTF_GlyphIsProvided32(spare, cp)) f = spare;
    }
    if (out.empty() || out.back().second != f) out.push_back({"", f});
    out.back().first.append(line, i, len);
  }
  return out;
}

// Measures with the same split into runs that renderLine paints, so lines are broken by the widths
// of the fonts really used.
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
    // Rendered white because the colour modulation multiplies: white takes on exactly the colour
    // asked for.
    SDL_Surface* s = f ? TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!s) continue;
    width += s->w;
    height = std::max(height, s->h);
    parts.push_back(s);
  }
  // The usual case of a single font needs no joining. Whichever surface is returned, the caller
  // frees it, and it is null if no run could be rendered.
  if (parts.size() == 1) return parts.front();
  SDL_Surface* out = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  int x = 0;
  for (SDL_Surface* s : parts) {
    // Copies the glyph pixels with their alpha unchanged; blending is left to the final draw.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    // Runs are aligned at the bottom: beside a part 30 high, one of 24 starts at y 6.
    SDL_Rect at{x, height - s->h, s->w, s->h};
    if (out) SDL_BlitSurface(s, nullptr, out, &at);
    x += s->w;
    SDL_FreeSurface(s);
  }
  return out;
}

void Renderer::evictOverBudget() {
  struct Entry {
    std::map<std::string, Cached>* cache;
    std::map<std::string, Cached>::iterator it;
  };
  std::vector<Entry> old;  // not drawn by this draw
  size_t bytes = 0;
  for (auto* cache : {&pictures_, &labels_, &pixels_})
    for (auto it = cache->begin(); it != cache->end(); ++it) {
      // Counts four bytes per pixel for the cached textures only; the canvas is not part of the
      // budget.
      bytes += static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h) * 4;
      if (it->second.lastUsed < now_) old.push_back({cache, it});
    }
  if (bytes <= budget_) return;
  std::sort(old.begin(), old.end(), [](const Entry& a, const Entry& b) { return a.it->second.lastUsed < b.it->second.lastUsed; });
  // Goes from the oldest until the rest fits. If the textures of the current draw alone exceed the
  // budget, the total stays above it. The stored iterators remain valid because erasing from a map
  // affects only the erased element.
  for (Entry& e : old) {
    if (bytes <= budget_) break;
    bytes -= static_cast<size_t>(e.it->second.w) * static_cast<size_t>(e.it->second.h) * 4;
    if (e.it->second.tex) SDL_DestroyTexture(e.it->second.tex);
    e.cache->erase(e.it);
  }
}

// Fonts and surfaces decoded ahead are kept, as they live in ordinary memory. Entries of failed
// pictures go too, so their files are tried again at the next draw.
void Renderer::dropTextures() {
  for (auto* cache : {&pictures_, &labels_, &pixels_}) {
    for (auto& [key, e] : *cache)
      if (e.tex) SDL_DestroyTexture(e.tex);
    cache->clear();
  }
  if (canvas_) SDL_DestroyTexture(canvas_);
  canvas_ = nullptr;
  full_ = true;
}

void Renderer::reportOnce(const std::string& what, const std::string& line) {
  // insert tells whether the key is new. The set is not cleared by dropTextures, so a picture that
  // fails again after a device loss is not logged twice.
  if (reported_.insert(what).second) logLine(Channel::Asset, line);
}

}  // namespace eng::sdl
