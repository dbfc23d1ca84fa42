#include "platform/damage.h"

#include <algorithm>

namespace eng {

namespace {

float area(const Rect& r) { return r.w * r.h; }
bool empty(const Rect& r) { return r.w <= 0 || r.h <= 0; }

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Two areas become one when they meet or when one rectangle round both wastes little:
// fewer, larger redraws cost less than many small ones.
bool worthMerging(const Rect& a, const Rect& b) {
  if (!empty(intersect(a, b))) return true;
  constexpr float kSlack = 1.25f, kSmall = 64 * 64;
  return area(unite(a, b)) <= (area(a) + area(b)) * kSlack + kSmall;
}

void merge(std::vector<Rect>& areas) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < areas.size() && !merged; ++i)
      for (size_t j = i + 1; j < areas.size() && !merged; ++j) {
        if (!worthMerging(areas[i], areas[j])) continue;
        areas[i] = unite(areas[i], areas[j]);
        areas.erase(areas.begin() + static_cast<long>(j));
        merged = true;
      }
  }
}

// Marks the commands of `a` and `b` that belong to a longest common subsequence: those that
// keep their place in the drawing order.
void matchInOrder(const std::vector<DrawCmd>& a, const std::vector<DrawCmd>& b, std::vector<bool>& keptA,
                  std::vector<bool>& keptB) {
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

}  // namespace

Rect unite(const Rect& a, const Rect& b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Rect> changedAreas(const std::vector<DrawCmd>& before, const std::vector<Shape>& beforeShapes,
                               const std::vector<DrawCmd>& after, const std::vector<Shape>& afterShapes) {
  std::vector<bool> keptBefore(before.size()), keptAfter(after.size());
  matchInOrder(before, after, keptBefore, keptAfter);
  std::vector<Rect> areas;
  for (size_t i = 0; i < before.size(); ++i)
    if (!keptBefore[i] && !empty(beforeShapes[i].bounds)) areas.push_back(beforeShapes[i].bounds);
  for (size_t i = 0; i < after.size(); ++i)
    if (!keptAfter[i] && !empty(afterShapes[i].bounds)) areas.push_back(afterShapes[i].bounds);
  merge(areas);
  return areas;
}

std::vector<size_t> commandsFor(const std::vector<Shape>& shapes, const Rect& area) {
  std::vector<size_t> out;
  std::vector<size_t> covers;  // commands drawn later that hide something here
  for (size_t i = shapes.size(); i-- > 0;) {
    const Rect part = intersect(shapes[i].bounds, area);
    if (empty(part)) continue;
    const bool hidden = std::any_of(covers.begin(), covers.end(), [&](size_t c) { return inside(part, shapes[c].cover); });
    if (hidden) continue;
    out.push_back(i);
    if (!empty(intersect(shapes[i].cover, area))) covers.push_back(i);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace eng
