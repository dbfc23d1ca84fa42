// Draws a draw list on an SDL_Renderer: boxes, pictures from the asset root (sdl/SdlPictures),
// labels with the game's font (sdl/SdlLabels), immediate GUI textures. The canvas is kept
// between draws (in a texture, or in the software renderer's own memory), and a draw
// repaints only the areas that changed (platform/damage.h). Textures are kept, most
// recently used first, while they fit in a memory budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/damage.h"
#include "platform/letterbox.h"
#include "platform/sdl/SdlLabels.h"
#include "platform/sdl/SdlPictures.h"
#include "platform/sdl/SdlTexture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng::sdl {

class SdlRenderer : public PictureOut {
 public:
  // One line per missing or broken picture or font goes to the asset log channel. Textures
  // beyond `textureBudget` bytes are released, least recently drawn first (0: a share of
  // the RAM).
  SdlRenderer(SDL_Renderer* renderer, std::string assetRoot, size_t textureBudget = 0);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Brings the output up to date with the list on the canvas placed by `box` (in output
  // pixels; nothing is drawn in the bars), ready to present. False, with the output left as
  // it is, when the screen would show the same picture as after the last draw (including a
  // change below what it can show, such as a fully transparent cover fading on).
  bool draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) override;
  // The next draw repaints everything (the window was exposed or resized).
  void invalidate() override { full_ = true; }
  // Decodes these pictures on a thread of its own, so that drawing them later need not
  // wait for them. What waits undrawn is kept up to a limit, the oldest let go first.
  void prefetch(const std::vector<AheadPicture>& pictures) override { pictures_.prefetch(pictures); }
  // Makes textures of a few pictures decoded ahead: for the frames that draw nothing.
  void uploadAhead() { pictures_.uploadAhead(scale_); }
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
  bool ensureCanvas(int w, int h);
  void repaint(const std::vector<DrawCmd>& cmds, const Rect& area, const Letterbox& box);
  void drawCmd(const DrawCmd& c, const Letterbox& box);
  void drawBox(const DrawCmd& c, const Letterbox& box);
  void drawPicture(const DrawCmd& c, const Letterbox& box);
  void drawLabel(const DrawCmd& c, const Letterbox& box);
  void drawPixels(const DrawCmd& c, const Letterbox& box);
  std::vector<Shape> shapes(const std::vector<DrawCmd>& cmds, const Letterbox& box);
  Shape shape(const DrawCmd& c, const Letterbox& box);
  SdlTexture* pixels(const DrawCmd& c);
  void evictOverBudget();

  SDL_Renderer* r_;
  size_t budget_;
  uint64_t now_ = 0;  // draws so far: the clock of "recently used"
  SdlLabels labels_;
  SdlPictures pictures_;
  SdlTextures pixels_;
  bool direct_ = false;            // the output keeps what is drawn on it (software)
  SDL_Texture* canvas_ = nullptr;  // else the whole output as last drawn
  int canvasW_ = 0, canvasH_ = 0;
  float scale_ = 1;  // of the last draw's canvas
  bool full_ = true;
  Repaint repaint_;  // what the canvas shows, as the screen sees it
  Stats stats_;
};

}  // namespace eng::sdl
