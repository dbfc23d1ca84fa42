/*
 * Makes textures from surfaces, tints them, and measures and frees cache entries, which can hold a
 * texture, a source surface and sized copies.
 */
#include "platform/sdl/SdlTexture.h"

#include <SDL.h>

#include "platform/backend.h"

namespace eng::sdl {

namespace {
size_t pixelBytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }
}  // namespace

SDL_Texture* makeTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

// The tint stays on the texture, so it is set again before each copy.
void tint(SDL_Texture* t, const Color& c) {
  SDL_SetTextureColorMod(t, toByte(c.r), toByte(c.g), toByte(c.b));
  SDL_SetTextureAlphaMod(t, toByte(c.a));
}

// Counts four bytes a pixel: 100 × 50 with one 200 × 100 copy gives 20000 + 80000 bytes.
size_t bytesOf(const SdlTexture& e) {
  size_t bytes = pixelBytes(e.w, e.h);
  for (const SdlTexture::Sized& s : e.sized) bytes += pixelBytes(s.w, s.h);
  return bytes;
}

// Clearing the pointers makes a second release harmless.
void release(SdlTexture& e) {
  if (e.tex) SDL_DestroyTexture(e.tex);
  SDL_FreeSurface(e.source);
  for (const SdlTexture::Sized& s : e.sized) SDL_DestroyTexture(s.tex);
  e.tex = nullptr;
  e.source = nullptr;
  e.sized.clear();
}

void destroyAll(SdlTextures& textures) {
  for (auto& [key, e] : textures) release(e);
  textures.clear();
}

}  // namespace eng::sdl
