// Which parts of the canvas a new draw list changes, and what must be drawn to repaint them.
// A back end that keeps the last picture redraws only those parts. The shapes come from the
// back end: only it knows where a label's glyphs land and whether a picture is see-through.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/letterbox.h"

namespace eng {

struct Shape {
  Rect bounds;            // holds every canvas pixel the command can touch
  Rect cover;             // lies wholly under its opaque pixels (empty when it has none for sure)
  std::vector<Rect> ink;  // when not empty: the parts of `bounds` it puts pixels in (sparse pictures)
};

// The canvas areas where the two lists, each drawn in order, can differ: where each command
// of either list puts pixels that the other does not have at the same place in the drawing
// order, on the screen (in canvas pixels; it may reach past the canvas). The areas are whole
// cells of a grid, joined into few rectangles; none when both show the same picture.
// `also`: areas to repaint whatever the lists say.
std::vector<Rect> changedAreas(const std::vector<DrawCmd>& before, const std::vector<Shape>& beforeShapes,
                               const std::vector<DrawCmd>& after, const std::vector<Shape>& afterShapes,
                               const std::vector<Rect>& also = {},
                               const Rect& screen = {0, 0, kCanvasWidth, kCanvasHeight});

// The commands (indices in drawing order) that repaint `area`: those that reach into it,
// less those that a command drawn after them covers there.
std::vector<size_t> commandsFor(const std::vector<Shape>& shapes, const Rect& area);

// Calls `run(first, last)` for each run of set cells, left to right, in row `y` of a grid
// `columns` wide, kept row by row.
template <class Run>
void forEachRun(const std::vector<bool>& set, int columns, int y, Run run) {
  const size_t row = static_cast<size_t>(y) * static_cast<size_t>(columns);
  for (int x = 0; x < columns; ++x) {
    if (!set[row + x]) continue;
    int end = x;
    while (end + 1 < columns && set[row + end + 1]) ++end;
    run(x, end);
    x = end;
  }
}

// What a back end that keeps its last picture remembers of it, and what a new list changes
// on it: take the list, shape it, paint the areas, then call shown().
class Repaint {
 public:
  // The list as the screen will see it: nothing fully transparent, colours in bytes. The
  // back end shapes and draws this one.
  const std::vector<DrawCmd>& take(const std::vector<DrawCmd>& cmds);
  // Where the taken list, with its shapes, changes the picture on the screen of `box`: all
  // of the screen with `whole` or a moved or resized canvas, nothing when the screen would
  // show the same picture. An area that an opaque command's cover crosses, hiding much of
  // what is drawn before it, comes as the part under the cover and the strips round it.
  const std::vector<Rect>& areas(std::vector<Shape> shapes, const Letterbox& box, bool whole);
  bool whole() const { return whole_; }
  // The taken commands that repaint `area`.
  std::vector<size_t> commandsFor(const Rect& area) const { return eng::commandsFor(nextShapes_, area); }
  // The taken list is what the canvas shows now.
  void shown();
  // The shown pictures of these names look different now (they finished decoding): the
  // next areas() repaints where they are drawn as well. False when none is shown.
  bool redrawPictures(const std::vector<std::string>& names);

 private:
  std::vector<DrawCmd> shown_, next_;
  std::vector<Shape> shownShapes_, nextShapes_;
  Letterbox shownBox_, nextBox_;
  std::vector<Rect> areas_, redraw_;
  bool whole_ = true;
};

// The smallest rectangle holding both; an empty one adds nothing.
Rect unite(const Rect& a, const Rect& b);
// The part of `a` inside `b` (empty when they do not meet).
Rect intersect(const Rect& a, const Rect& b);

}  // namespace eng
