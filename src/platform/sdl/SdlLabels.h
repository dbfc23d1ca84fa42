// The SDL renderer's labels: laid out by platform/label.h, rasterised with the game's font
// and, for the characters it lacks, the fallback font; one texture per label, kept.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/letterbox.h"
#include "platform/sdl/SdlTexture.h"

struct SDL_Renderer;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

class SdlLabels {
 public:
  // `clock` is the owner's count of draws: a texture drawn is stamped with it. A font that
  // is missing or broken is reported once to the asset log channel.
  SdlLabels(SDL_Renderer* renderer, std::string assetRoot, const uint64_t& clock);
  ~SdlLabels();
  SdlLabels(const SdlLabels&) = delete;
  SdlLabels& operator=(const SdlLabels&) = delete;

  // The label's texture and where it lands, in output pixels; null when it shows nothing.
  SdlTexture* label(const DrawCmd& c, const Letterbox& box, Rect* where);
  SdlTextures& textures() { return textures_; }

 private:
  struct FontEntry {
    TTF_Font* font = nullptr;
    uint64_t lastUsed = 0;
  };
  SdlTexture* make(const DrawCmd& c, const std::string& key, int px, int wrapWidth);
  TTF_Font* font(int px);
  TTF_Font* fallbackFont(int px);
  TTF_Font* openFont(std::map<int, FontEntry>& cache, const std::string& file, int px);
  // A line split into runs of one font each: the game's font, or the fallback for the
  // characters it lacks.
  std::vector<std::pair<std::string, TTF_Font*>> runs(const std::string& line, int px);
  float lineWidth(const std::string& line, int px);
  SDL_Surface* renderLine(const std::string& line, int px);
  // Draws the line onto the block with its top left at (x, y).
  void blitLine(const std::string& line, int px, SDL_Surface* block, float x, float y);
  void reportOnce(const std::string& what, const std::string& line);

  SDL_Renderer* r_;
  std::string root_;
  const uint64_t& clock_;
  SdlTextures textures_;
  std::map<int, FontEntry> fonts_, fallbackFonts_;
  std::set<std::string> reported_;
};

}  // namespace eng::sdl
