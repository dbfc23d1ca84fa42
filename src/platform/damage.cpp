#include "platform/damage.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool empty(const Rect& r) { return r.w <= 0 || r.h <= 0; }

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Changed areas are counted in cells of this many canvas pixels: many small changes (snow
// flakes) become a few rectangles, at the price of a little more repainting.
constexpr int kCell = 16;

// The cells the areas touch, as rectangles: runs along each row, a run joined to the one
// below it when they span the same columns. The grid covers `bounds` (the screen), from a
// cell corner of the canvas.
std::vector<Rect> coalesce(const std::vector<Rect>& areas, const Rect& bounds) {
  const int x0 = static_cast<int>(std::floor(bounds.x / kCell)), y0 = static_cast<int>(std::floor(bounds.y / kCell));
  const int columns = static_cast<int>(std::floor((bounds.x + bounds.w) / kCell)) - x0 + 1;
  const int rows = static_cast<int>(std::floor((bounds.y + bounds.h) / kCell)) - y0 + 1;
  std::vector<bool> dirty(static_cast<size_t>(columns) * rows);
  const auto cell = [](float v, int first, int count) {
    return std::clamp(static_cast<int>(std::floor(v / kCell)) - first, 0, count - 1);
  };
  for (const Rect& a : areas) {
    const Rect r = intersect(a, bounds);
    if (empty(r)) continue;
    for (int y = cell(r.y, y0, rows); y <= cell(r.y + r.h - 1e-3f, y0, rows); ++y)
      for (int x = cell(r.x, x0, columns); x <= cell(r.x + r.w - 1e-3f, x0, columns); ++x) dirty[y * columns + x] = true;
  }
  std::vector<Rect> out;
  std::vector<std::pair<int, int>> above;  // the runs of the row above, as (first, last) column
  std::vector<size_t> aboveAt;             // and their rectangles in `out`
  for (int y = 0; y < rows; ++y) {
    std::vector<std::pair<int, int>> runs;
    std::vector<size_t> at;
    forEachRun(dirty, columns, y, [&](int x, int end) {
      const auto same = std::find(above.begin(), above.end(), std::make_pair(x, end));
      if (same != above.end()) {
        const size_t i = aboveAt[static_cast<size_t>(same - above.begin())];
        out[i].h += kCell;
        at.push_back(i);
      } else {
        out.push_back({static_cast<float>((x0 + x) * kCell), static_cast<float>((y0 + y) * kCell),
                       static_cast<float>((end - x + 1) * kCell), static_cast<float>(kCell)});
        at.push_back(out.size() - 1);
      }
      runs.push_back({x, end});
    });
    above = std::move(runs);
    aboveAt = std::move(at);
  }
  return out;
}

// Without an ink list the pixels may be anywhere in the bounds, so the whole of them counts as
// changed.
void addShape(const Shape& s, std::vector<Rect>& areas) {
  if (s.ink.empty()) return areas.push_back(s.bounds);
  areas.insert(areas.end(), s.ink.begin(), s.ink.end());
}

bool reaches(const Shape& s, const Rect& area) {
  if (empty(intersect(s.bounds, area))) return false;
  return s.ink.empty() || std::any_of(s.ink.begin(), s.ink.end(), [&](const Rect& r) { return !empty(intersect(r, area)); });
}

float size(const Rect& r) { return empty(r) ? 0 : r.w * r.h; }

// Splitting an area costs each command in the new parts a draw of its own: worth it only
// for this many canvas pixels or more not drawn under a cover.
constexpr float kWorthSplitting = 128 * 128;

// The part of `area` that a cover hides something in: the biggest such part, when it is at
// least half the area (and worth it). Empty when there is none, or when a cover holds the
// whole area (commandsFor leaves out what is under it then).
Rect hiddenPart(const Rect& area, const std::vector<Shape>& shapes) {
  Rect best;
  float most = std::max(size(area) / 2, kWorthSplitting);
  for (size_t j = 1; j < shapes.size(); ++j) {
    const Rect& cover = shapes[j].cover;
    const Rect part = intersect(area, cover);
    if (size(part) < most || inside(area, cover)) continue;
    const auto hidden = [&](const Shape& under) {
      return reaches(under, part) && !inside(intersect(under.bounds, area), cover);
    };
    if (!std::any_of(shapes.begin(), shapes.begin() + static_cast<std::ptrdiff_t>(j), hidden)) continue;
    best = part;
    most = size(part);
  }
  return best;
}

// Each area that a cover crosses, hiding a big part of something drawn before it, as that
// part and the strips round it: the part is drawn without what lies under the cover.
std::vector<Rect> splitAtCovers(const std::vector<Rect>& areas, const std::vector<Shape>& shapes) {
  std::vector<Rect> out;
  for (const Rect& a : areas) {
    const Rect in = hiddenPart(a, shapes);
    if (empty(in)) {
      out.push_back(a);
      continue;
    }
    const float inBottom = in.y + in.h, inRight = in.x + in.w;
    for (const Rect& r : {in, Rect{a.x, a.y, a.w, in.y - a.y}, Rect{a.x, inBottom, a.w, a.y + a.h - inBottom},
                          Rect{a.x, in.y, in.x - a.x, in.h}, Rect{inRight, in.y, a.x + a.w - inRight, in.h}})
      if (!empty(r)) out.push_back(r);
  }
  return out;
}

// Marks the commands of `a` and `b` that belong to a longest common subsequence: those that
// keep their place in the drawing order.
void matchInOrder(const std::vector<DrawCmd>& a, const std::vector<DrawCmd>& b, std::vector<bool>& keptA,
                  std::vector<bool>& keptB) {
  // Equal commands at both ends are paired off first, because the table below grows with the
  // product of the two lengths that remain.
  size_t lo = 0, hiA = a.size(), hiB = b.size();
  for (; lo < hiA && lo < hiB && a[lo] == b[lo]; ++lo) keptA[lo] = keptB[lo] = true;
  for (; hiA > lo && hiB > lo && a[hiA - 1] == b[hiB - 1]; --hiA, --hiB) keptA[hiA - 1] = keptB[hiB - 1] = true;
  const size_t n = hiA - lo, m = hiB - lo;
  if (n == 0 || m == 0) return;
  // len[i][j]: the longest common subsequence of a[lo+i..] and b[lo+j..].
  std::vector<std::vector<int>> len(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      len[i][j] = a[lo + i] == b[lo + j] ? len[i + 1][j + 1] + 1 : std::max(len[i + 1][j], len[i][j + 1]);
  // Going from A B C D to A C B D leaves B C against C B. Both skips are worth 1, the tie skips B
  // in the old list, and C is kept; B counts as changed in both lists.
  for (size_t i = 0, j = 0; i < n && j < m;) {
    if (a[lo + i] == b[lo + j]) {
      keptA[lo + i] = keptB[lo + j] = true;
      ++i, ++j;
    } else if (len[i + 1][j] >= len[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
}

// Colours that land on the same byte become equal, so a slow fade repaints only when a byte
// changes: 0.5 and 0.501 both give 128.
Color quantised(const Color& c) {
  return {toByte(c.r) / 255.0f, toByte(c.g) / 255.0f, toByte(c.b) / 255.0f, toByte(c.a) / 255.0f};
}

}  // namespace

const std::vector<DrawCmd>& Repaint::take(const std::vector<DrawCmd>& cmds) {
  next_.clear();
  for (const DrawCmd& c : cmds) {
    // The byte decides, so a negative alpha or one as faint as 0.001 is dropped as well.
    if (toByte(c.color.a) == 0) continue;
    next_.push_back(c);
    next_.back().color = quantised(c.color);
    for (Color& p : next_.back().pixels) p = quantised(p);
  }
  return next_;
}

const std::vector<Rect>& Repaint::areas(std::vector<Shape> shapes, const Letterbox& box, bool whole) {
  const bool moved =
      box.x != shownBox_.x || box.y != shownBox_.y || box.scale != shownBox_.scale || !(box.screen == shownBox_.screen);
  whole_ = whole || moved;
  nextShapes_ = std::move(shapes);
  nextBox_ = box;
  areas_ = whole_ ? std::vector<Rect>{box.screen}
                  : splitAtCovers(changedAreas(shown_, shownShapes_, next_, nextShapes_, redraw_, box.screen),
                                  nextShapes_);
  redraw_.clear();
  return areas_;
}

bool Repaint::redrawPictures(const std::vector<std::string>& names) {
  bool any = false;
  for (size_t i = 0; i < shown_.size(); ++i) {
    const DrawCmd& c = shown_[i];
    if (c.kind != DrawCmd::Kind::Picture || std::find(names.begin(), names.end(), c.sprite) == names.end()) continue;
    redraw_.push_back(shownShapes_[i].bounds);
    any = true;
  }
  return any;
}

// Call it once for each take(): the swap leaves the older list in next_, and a second call would
// bring that list back as the one on screen.
void Repaint::shown() {
  std::swap(shown_, next_);
  std::swap(shownShapes_, nextShapes_);
  shownBox_ = nextBox_;
}

Rect unite(const Rect& a, const Rect& b) {
  // An empty rectangle at 0, 0 would otherwise stretch the result to the canvas origin.
  if (empty(a)) return b;
  if (empty(b)) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that merely share an edge do not meet; returning here also avoids negative sizes.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Rect> changedAreas(const std::vector<DrawCmd>& before, const std::vector<Shape>& beforeShapes,
                               const std::vector<DrawCmd>& after, const std::vector<Shape>& afterShapes,
                               const std::vector<Rect>& also, const Rect& screen) {
  std::vector<bool> keptBefore(before.size()), keptAfter(after.size());
  matchInOrder(before, after, keptBefore, keptAfter);
  std::vector<Rect> areas = also;
  for (size_t i = 0; i < before.size(); ++i)
    if (!keptBefore[i]) addShape(beforeShapes[i], areas);
  for (size_t i = 0; i < after.size(); ++i)
    if (!keptAfter[i]) addShape(afterShapes[i], areas);
  return coalesce(areas, screen);
}

std::vector<size_t> commandsFor(const std::vector<Shape>& shapes, const Rect& area) {
  std::vector<size_t> out;
  std::vector<size_t> covers;  // commands drawn later that hide something here
  // Goes from the topmost command down, so covers holds only commands drawn later than the one
  // being tested.
  for (size_t i = shapes.size(); i-- > 0;) {
    if (!reaches(shapes[i], area)) continue;
    const Rect part = intersect(shapes[i].bounds, area);
    // A single cover must hide the whole part. A command hidden only by two covers together is
    // still drawn, which costs time but leaves the picture right.
    const bool hidden = std::any_of(covers.begin(), covers.end(), [&](size_t c) { return inside(part, shapes[c].cover); });
    if (hidden) continue;
    out.push_back(i);
    if (!empty(intersect(shapes[i].cover, area))) covers.push_back(i);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace eng
