// Draws a draw list on an SDL_Renderer: boxes, pictures from the asset root, labels with
// the game's font, immediate GUI textures. Textures are made once and kept while in use.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/letterbox.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

class Renderer {
 public:
  using LogFn = std::function<void(const std::string& line)>;

  // `logError` gets one line per missing or broken picture or font.
  Renderer(SDL_Renderer* renderer, std::string assetRoot, LogFn logError);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the output to black and draws the list on the canvas placed by `box` (in output
  // pixels). Nothing is drawn in the bars.
  void draw(const std::vector<DrawCmd>& cmds, const Letterbox& box);
  // False when drawing `cmds` on `box` would show the same picture as the last draw (a
  // change below what the screen can show, such as a fully transparent cover fading on).
  bool changes(const std::vector<DrawCmd>& cmds, const Letterbox& box) const;
  // Forgets every texture (after the device lost them).
  void dropTextures();

 private:
  struct Cached {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  struct FontEntry {
    TTF_Font* font = nullptr;
    uint64_t lastUsed = 0;
  };
  void drawBox(const DrawCmd& c, const Letterbox& box);
  void drawPicture(const DrawCmd& c, const Letterbox& box);
  void drawLabel(const DrawCmd& c, const Letterbox& box);
  void drawPixels(const DrawCmd& c, const Letterbox& box);
  Cached* picture(const std::string& name);
  Cached* label(const DrawCmd& c, int px, int wrapWidth);
  TTF_Font* font(int px);
  TTF_Font* fallbackFont(int px);
  TTF_Font* openFont(std::map<int, FontEntry>& cache, const std::string& file, int px);
  // A line split into runs of one font each: the game's font, or the fallback for the
  // characters it lacks.
  std::vector<std::pair<std::string, TTF_Font*>> runs(const std::string& line, int px);
  float lineWidth(const std::string& line, int px);
  SDL_Surface* renderLine(const std::string& line, int px);
  void evictUnused();
  void reportOnce(const std::string& what, const std::string& line);

  SDL_Renderer* r_;
  std::string root_;
  LogFn logError_;
  std::map<std::string, Cached> pictures_, labels_, pixels_;
  std::map<int, FontEntry> fonts_, fallbackFonts_;
  std::set<std::string> reported_;
  std::vector<DrawCmd> shown_;  // what the last draw showed, as the screen sees it
  Letterbox shownBox_;
  uint64_t now_ = 0;
};

}  // namespace eng::sdl
