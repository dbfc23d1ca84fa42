// Draws a draw list on an SDL_Renderer: boxes, pictures from the asset root, labels with
// the game's font, immediate GUI textures. The canvas is kept between draws (in a texture,
// or in the software renderer's own memory), and a draw repaints only the areas that
// changed (platform/damage.h). Textures are kept,
// most recently used first, while they fit in a memory budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/damage.h"
#include "platform/letterbox.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

class Renderer : public PictureOut {
 public:
  // One line per missing or broken picture or font goes to the asset log channel. Textures
  // beyond `textureBudget` bytes are released, least recently drawn first (0: a share of
  // the RAM).
  Renderer(SDL_Renderer* renderer, std::string assetRoot, size_t textureBudget = 0);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Brings the output up to date with the list on the canvas placed by `box` (in output
  // pixels; nothing is drawn in the bars), ready to present. False, with the output left as
  // it is, when the screen would show the same picture as after the last draw (including a
  // change below what it can show, such as a fully transparent cover fading on).
  bool draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) override;
  // The next draw repaints everything (the window was exposed or resized).
  void invalidate() override { full_ = true; }
  // Decodes these pictures on a thread of its own, so that drawing them later need not
  // wait for them. What waits undrawn is kept up to a limit, the oldest let go first.
  void prefetch(const std::vector<std::string>& names) override;
  // Makes textures of a few pictures decoded ahead: for the frames that draw nothing.
  void uploadAhead();
  // Forgets every texture (after the device lost them); the next draw repaints everything.
  void dropTextures();

  // What the last draw that changed something repainted: areas in output pixels, and the
  // number of commands it drew.
  struct Stats {
    std::vector<Rect> areas;
    int commands = 0;
  };
  const Stats& lastDraw() const { return stats_; }

 private:
  struct Cached {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel has full alpha
    std::vector<Rect> ink;  // a sparse picture's parts with pixels, in its own pixels
    uint64_t lastUsed = 0;
  };
  struct Ahead;  // the prefetching thread and what it has decoded
  struct FontEntry {
    TTF_Font* font = nullptr;
    uint64_t lastUsed = 0;
  };
  bool ensureCanvas(int w, int h);
  void repaint(const std::vector<DrawCmd>& cmds, const Rect& area, const Letterbox& box);
  void drawCmd(const DrawCmd& c, const Letterbox& box);
  void drawBox(const DrawCmd& c, const Letterbox& box);
  void drawPicture(const DrawCmd& c, const Letterbox& box);
  void drawLabel(const DrawCmd& c, const Letterbox& box);
  void drawPixels(const DrawCmd& c, const Letterbox& box);
  std::vector<Shape> shapes(const std::vector<DrawCmd>& cmds, const Letterbox& box);
  Shape shape(const DrawCmd& c, const Letterbox& box);
  void loadPictures(const std::vector<DrawCmd>& cmds);
  Cached* picture(const std::string& name);
  // The label's texture and where it lands, in output pixels.
  Cached* label(const DrawCmd& c, const Letterbox& box, Rect* where);
  Cached* makeLabel(const DrawCmd& c, const std::string& key, int px, int wrapWidth);
  Cached* pixels(const DrawCmd& c);
  TTF_Font* font(int px);
  TTF_Font* fallbackFont(int px);
  TTF_Font* openFont(std::map<int, FontEntry>& cache, const std::string& file, int px);
  // A line split into runs of one font each: the game's font, or the fallback for the
  // characters it lacks.
  std::vector<std::pair<std::string, TTF_Font*>> runs(const std::string& line, int px);
  float lineWidth(const std::string& line, int px);
  SDL_Surface* renderLine(const std::string& line, int px);
  void evictOverBudget();
  void reportOnce(const std::string& what, const std::string& line);

  SDL_Renderer* r_;
  std::string root_;
  size_t budget_;
  std::map<std::string, Cached> pictures_, labels_, pixels_;
  std::map<int, FontEntry> fonts_, fallbackFonts_;
  std::set<std::string> reported_;
  std::unique_ptr<Ahead> ahead_;
  bool direct_ = false;            // the output keeps what is drawn on it (software)
  SDL_Texture* canvas_ = nullptr;  // else the whole output as last drawn
  int canvasW_ = 0, canvasH_ = 0;
  bool full_ = true;
  Repaint repaint_;  // what the canvas shows, as the screen sees it
  Stats stats_;
  uint64_t now_ = 0;  // draws so far: the clock of "recently used"
};

}  // namespace eng::sdl
