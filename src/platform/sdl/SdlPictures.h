// The SDL renderer's pictures: textures made from the asset root's files, decoded side by
// side when a draw needs several, and decoded ahead on a thread of their own for the
// pictures the game is likely to show next. A software renderer would scale a picture at
// every draw: there each picture is drawn from a copy made at the size it is drawn at.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/SdlTexture.h"

struct SDL_Renderer;
struct SDL_FRect;

namespace eng::sdl {

class SdlPictures {
 public:
  // `clock` is the owner's count of draws: a texture drawn is stamped with it.
  SdlPictures(SDL_Renderer* renderer, std::string assetRoot, const uint64_t& clock);
  ~SdlPictures();
  SdlPictures(const SdlPictures&) = delete;
  SdlPictures& operator=(const SdlPictures&) = delete;

  // Makes the textures of the list's pictures that have none yet, taking those decoded
  // ahead. One line per missing or broken picture goes to the asset log channel.
  void load(const std::vector<DrawCmd>& cmds);
  // The texture that draws the entry at `dst` (output pixels): with a software renderer,
  // one of the size the renderer fills there, with `dst` made that size. Null when it
  // draws nothing.
  SDL_Texture* texture(SdlTexture& e, SDL_FRect& dst);
  // The picture's entry (with no texture when it failed to load), or null when it was
  // never loaded.
  SdlTexture* find(const std::string& name);
  // Decodes these pictures on a thread of its own. What waits undrawn is kept up to a
  // limit, the oldest let go first.
  void prefetch(const std::vector<AheadPicture>& pictures);
  // Makes textures of a few pictures decoded ahead, for a window of this scale (output
  // pixels per canvas pixel).
  void uploadAhead(float scale);
  SdlTextures& textures() { return textures_; }

 private:
  struct Ahead;  // the prefetching thread and what it has decoded
  void reportOnce(const std::string& name, const std::string& line);
  SDL_Texture* sizedTexture(SdlTexture& e, int w, int h);

  SDL_Renderer* r_;
  bool sized_ = false;  // the renderer is a software one
  std::string root_;
  const uint64_t& clock_;
  SdlTextures textures_;
  std::set<std::string> reported_;
  std::unique_ptr<Ahead> ahead_;
};

}  // namespace eng::sdl
