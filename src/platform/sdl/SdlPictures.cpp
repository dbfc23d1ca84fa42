#include "platform/sdl/SdlPictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/damage.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace eng::sdl {

namespace {

constexpr size_t kMB = 1 << 20;
constexpr size_t kDecodeThreads = 8;  // a view's new pictures are decoded side by side

// A picture in a layout every renderer takes as it is, so that making its texture on the
// main thread converts nothing.
SDL_Surface* uploadable(SDL_Surface* s) {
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
  if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return {false, {}};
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
        opaque = opaque && a == mask;
        ink = ink || a != 0;
        if (ink && !opaque) return true;
      }
    }
    return ink;
  };
  size_t count = 0;
  for (int cy = 0; cy < rows && (opaque || count * 2 <= inked.size()); ++cy)
    for (int cx = 0; cx < cols; ++cx)
      if (hasInk(cx, cy)) {
        inked[static_cast<size_t>(cy) * cols + cx] = true;
        ++count;
      }
  SDL_UnlockSurface(s);
  if (opaque || count * 2 > inked.size()) return {opaque, {}};
  Alpha out{false, {}};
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
  std::atomic<size_t> next{0};
  const auto work = [&files, &next] {
    for (size_t i = next++; i < files.size(); i = next++)
      if (!files[i].surface) files[i] = decode(files[i].path);
  };
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < std::min(files.size(), kDecodeThreads); ++i) helpers.emplace_back(work);
  work();
  for (std::thread& t : helpers) t.join();
}

constexpr size_t kAheadBudget = 64 * kMB;  // decoded pictures waiting to be drawn

// A texture of the picture stretched to w × h as the software renderer stretches it at a
// draw, so that it looks the same; made straight in the texture's memory.
SDL_Texture* stretched(SDL_Renderer* r, SDL_Surface* s, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(r, s->format->format, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* pixels = nullptr;
  int pitch = 0;
  if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
    if (t) SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, s->format->format);
  const bool made = into && SDL_SoftStretchLinear(s, nullptr, into, nullptr) == 0;
  SDL_FreeSurface(into);
  SDL_UnlockTexture(t);
  if (!made) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

struct SdlPictures::Ahead {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::pair<std::string, std::string>> queue;  // name, file
  std::deque<std::pair<std::string, Decoded>> ready;      // oldest first
  std::set<std::string> asked;                            // each picture is decoded ahead once at most: no churn
  size_t bytes = 0;
  bool stop = false;
  std::thread worker;

  ~Ahead() {
    {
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
      auto [name, file] = queue.front();
      queue.pop_front();
      g.unlock();
      Decoded d = decode(file);
      g.lock();
      bytes += bytesOf(d);
      ready.emplace_back(name, std::move(d));
      for (; bytes > kAheadBudget && !ready.empty(); ready.pop_front()) {
        bytes -= bytesOf(ready.front().second);
        SDL_FreeSurface(ready.front().second.surface);
      }
    }
  }
};

SdlPictures::SdlPictures(SDL_Renderer* renderer, std::string assetRoot, const uint64_t& clock)
    : r_(renderer), root_(std::move(assetRoot)), clock_(clock) {
  SDL_RendererInfo info;
  sized_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  // The decoders are set up here, once, before any picture is decoded on another thread.
  IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
}

SdlPictures::~SdlPictures() { destroyAll(textures_); }

void SdlPictures::prefetch(const std::vector<AheadPicture>& pictures) {
  if (pictures.empty()) return;
  if (!ahead_) ahead_ = std::make_unique<Ahead>();
  {
    std::lock_guard<std::mutex> g(ahead_->lock);
    for (const AheadPicture& p : pictures) {
      const std::string& name = p.name;
      if (textures_.count(name) || !ahead_->asked.insert(name).second) continue;
      const std::string file = pictureFile(root_, name);
      if (!file.empty()) ahead_->queue.emplace_back(name, file);
    }
  }
  if (!ahead_->worker.joinable()) ahead_->worker = std::thread([a = ahead_.get()] { a->run(); });
  ahead_->wake.notify_one();
}

void SdlPictures::uploadAhead(float scale) {
  if (!ahead_) return;
  constexpr size_t kAtOnce = 2;  // about a millisecond each
  std::vector<DrawCmd> next;
  {
    std::lock_guard<std::mutex> g(ahead_->lock);
    auto& ready = ahead_->ready;
    for (auto it = ready.begin(); it != ready.end() && next.size() < kAtOnce;) {
      // Drawn meanwhile: its texture exists, and a kept copy would block the ones behind it.
      if (textures_.count(it->first)) {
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
  load(next);
  if (!sized_) return;
  // Pictures are made at the size they are drawn at on the canvas: the likely size.
  for (const DrawCmd& c : next) {
    SdlTexture& e = textures_[c.sprite];
    if (!e.source) continue;
    SDL_FRect dst{0, 0, static_cast<float>(e.w) * scale, static_cast<float>(e.h) * scale};
    texture(e, dst);
  }
}

void SdlPictures::load(const std::vector<DrawCmd>& cmds) {
  std::vector<std::string> names;
  std::vector<Decoded> files;
  for (const DrawCmd& c : cmds) {
    if (c.kind != DrawCmd::Kind::Picture || textures_.count(c.sprite) ||
        std::find(names.begin(), names.end(), c.sprite) != names.end())
      continue;
    names.push_back(c.sprite);
    Decoded early = ahead_ ? ahead_->take(c.sprite) : Decoded{};
    if (!early.surface) early.path = pictureFile(root_, c.sprite);
    files.push_back(std::move(early));
  }
  decodeAll(files);
  for (size_t i = 0; i < names.size(); ++i) {
    SdlTexture& e = textures_[names[i]];
    e.lastUsed = clock_;
    SDL_Surface* s = files[i].surface;
    if (!validResourceName(names[i])) {
      reportOnce("picture:" + names[i], "picture name refused: \"" + names[i] + "\"");
    } else if (!s) {
      reportOnce("picture:" + names[i], files[i].path.empty()
                                            ? "no picture file for " + root_ + "/" + names[i]
                                            : "cannot load picture " + files[i].path + ": " + IMG_GetError());
    } else {
      e.w = s->w;
      e.h = s->h;
      e.opaque = files[i].opaque;
      e.ink = std::move(files[i].ink);
      if (sized_) {
        e.source = s;
        continue;
      }
      e.tex = makeTexture(r_, s);
    }
    SDL_FreeSurface(s);
  }
}

SDL_Texture* SdlPictures::texture(SdlTexture& e, SDL_FRect& dst) {
  if (!e.source) return e.tex;
  // The software renderer fills the whole pixels of the truncated corner and size.
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w < 1 || h < 1) return nullptr;
  if (SDL_Texture* t = sizedTexture(e, w, h)) {
    dst.w = static_cast<float>(w);
    dst.h = static_cast<float>(h);
    return t;
  }
  return sizedTexture(e, e.w, e.h);  // stretched by the renderer, then
}

// A picture drawn at a size of its own (in a tween) is made again at each new size; only
// those drawn by this draw are kept with it.
SDL_Texture* SdlPictures::sizedTexture(SdlTexture& e, int w, int h) {
  for (SdlTexture::Sized& s : e.sized)
    if (s.w == w && s.h == h) {
      s.lastUsed = clock_;
      return s.tex;
    }
  std::erase_if(e.sized, [this](const SdlTexture::Sized& s) {
    if (s.lastUsed == clock_) return false;
    SDL_DestroyTexture(s.tex);
    return true;
  });
  SDL_Texture* t = w == e.w && h == e.h ? makeTexture(r_, e.source) : stretched(r_, e.source, w, h);
  if (t) e.sized.push_back({t, w, h, clock_});
  return t;
}

SdlTexture* SdlPictures::find(const std::string& name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) return nullptr;
  it->second.lastUsed = clock_;
  return &it->second;
}

void SdlPictures::reportOnce(const std::string& name, const std::string& line) {
  if (reported_.insert(name).second) logLine(Channel::Asset, line);
}

}  // namespace eng::sdl
