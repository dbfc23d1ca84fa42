// A small texture for immediate GUI drawing.
#pragma once

#include <vector>

#include "platform/types.h"

namespace eng {

class Texture2D {
 public:
  Texture2D(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w) * h) {}
  void SetPixel(int x, int y, Color c);
  void Apply() {}
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<Color>& pixels() const { return pixels_; }

 private:
  int w_, h_;
  std::vector<Color> pixels_;
};

}  // namespace eng
