#include "platform/sdl/SdlTexture.h"

#include <SDL.h>

#include "platform/backend.h"

namespace eng::sdl {

SDL_Texture* makeTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

void tint(SDL_Texture* t, const Color& c) {
  SDL_SetTextureColorMod(t, toByte(c.r), toByte(c.g), toByte(c.b));
  SDL_SetTextureAlphaMod(t, toByte(c.a));
}

void destroyAll(SdlTextures& textures) {
  for (auto& [key, e] : textures)
    if (e.tex) SDL_DestroyTexture(e.tex);
  textures.clear();
}

}  // namespace eng::sdl
