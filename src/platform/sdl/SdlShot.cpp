#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "platform/picture.h"
#include "platform/sdl/SdlRenderer.h"

namespace eng::sdl {

namespace {

bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
  return false;
}

// Renders the draw list on the screen round the canvas (the 1080 × 1920 canvas itself by
// default) with the software renderer (no window, no display needed) and writes it as a PNG.
bool saveShot(const std::vector<DrawCmd>& cmds, const std::string& assetRoot, const std::string& outPng,
              std::string* error, const Rect& screen) {
  const int w = static_cast<int>(std::lround(screen.w)), h = static_cast<int>(std::lround(screen.h));
  Letterbox box;
  box.x = -screen.x;
  box.y = -screen.y;
  box.screen = box.safe = screen;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return fail(error, "cannot make a picture surface");
  SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surface);
  if (!sr) {
    SDL_FreeSurface(surface);
    return fail(error, "cannot make a software renderer");
  }
  {
    SdlRenderer renderer(sr, assetRoot);
    renderer.draw(cmds, box);
  }
  SDL_RenderPresent(sr);
  SDL_DestroyRenderer(sr);
  const bool ok = IMG_SavePNG(surface, outPng.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok || fail(error, "cannot write " + outPng);
}

const bool registered = (SetPictureTaker(&saveShot), true);

}  // namespace

}  // namespace eng::sdl
