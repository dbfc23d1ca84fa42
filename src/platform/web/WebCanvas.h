// Draws a draw list on the page's canvas (2D context, through web/glue.js): boxes,
// pictures the browser decodes from the packed assets, labels in the game's fonts laid
// out as the desktop lays them out, immediate GUI textures.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/damage.h"
#include "platform/label.h"
#include "platform/letterbox.h"

namespace eng::web {

class WebCanvas : public PictureOut {
 public:
  WebCanvas();

  // The canvas's size in device pixels.
  float width() const;
  float height() const;
  // The page's safe-area insets (notch, home indicator) in device pixels.
  Insets insets() const;
  // Draws the list on the screen of `box`: only the parts
  // that differ from what the canvas shows (none when the screen would show the same
  // picture), or after invalidate() (or on a moved canvas) all of it.
  bool draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) override;
  void invalidate() override { whole_ = true; }
  // Decoded by the page one at a time while it is idle, and drawn ahead at the size the
  // scene data shows them at on this canvas. Each picture is handed over once: the page
  // keeps every picture it decoded.
  void prefetch(const std::vector<AheadPicture>& pictures) override;
  // True once (then false) when something drawn before looks different now, and the next
  // draw repaints it: the page was resized (all of it), a shown picture finished loading
  // (where it is drawn).
  bool takeStale();

 private:
  struct FontMetrics {
    float upem = 1000, ascender = 800, descender = -200, lineGap = 0;
  };
  struct Placed {  // a label's block placed in output pixels
    const LabelLayout* layout = nullptr;
    float left = 0, top = 0, ascent = 0;
    int px = 0;
  };
  void drawCmd(const DrawCmd& c, const Rect& cover, const Letterbox& box);
  void drawPicture(const DrawCmd& c, const Rect& cover, const Letterbox& box);
  void drawLabel(const DrawCmd& c, const Letterbox& box);
  void drawPixels(const DrawCmd& c, const Letterbox& box);
  bool place(const DrawCmd& c, const Letterbox& box, Placed& out);
  Shape shape(const DrawCmd& c, const Rect& cover, const Letterbox& box);
  // The whole output pixels a picture paints opaque for sure (empty when none, and for
  // anything but a picture).
  Rect coverPixels(const DrawCmd& c, const Letterbox& box);
  void loadCovers();
  const LabelLayout& layout(const DrawCmd& c, int px, int wrap);

  FontMetrics metrics_;
  std::map<std::string, LabelLayout> layouts_;
  // Where the build found each picture opaque, as fractions of its size, by picture name.
  std::map<std::string, Rect> covers_;
  std::set<std::string> drawable_;  // of those, the pictures the page has decoded
  std::set<std::string> handed_;    // pictures the page was asked to fetch ahead
  Repaint repaint_;
  bool whole_ = true;
  float scale_ = 1;  // output pixels a canvas unit, at the last draw
};

}  // namespace eng::web
