// A texture the SDL renderer keeps between draws (a picture, a label, an immediate GUI
// texture), with what the repaint needs to know of it and when it was last drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng::sdl {

struct SdlTexture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  bool opaque = false;    // every pixel has full alpha
  std::vector<Rect> ink;  // a sparse picture's parts with pixels, in its own pixels
  uint64_t lastUsed = 0;
  // A software renderer would scale a picture at every draw: there it keeps the decoded
  // picture instead of `tex`, and draws a copy made at each size it is drawn at.
  SDL_Surface* source = nullptr;
  struct Sized {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  std::vector<Sized> sized;

  bool drawable() const { return tex || source; }
};

// Textures by key; the renderer releases the least recently drawn over its budget.
using SdlTextures = std::map<std::string, SdlTexture>;

// A texture of the surface that blends and filters; null when the renderer refuses it.
SDL_Texture* makeTexture(SDL_Renderer* r, SDL_Surface* s);
// Tints the texture by the colour, alpha included.
void tint(SDL_Texture* t, const Color& c);
// The memory the entry holds: its texture or decoded picture and its sized copies.
size_t bytesOf(const SdlTexture& e);
// Frees all the entry holds.
void release(SdlTexture& e);
// Releases every entry and empties the map.
void destroyAll(SdlTextures& textures);

}  // namespace eng::sdl
