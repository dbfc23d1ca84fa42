#include "platform/web/WebCanvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/label.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace eng::web {

namespace {

EM_JS(float, jsWidth, (), { return FT.canvas.width; });
EM_JS(float, jsHeight, (), { return FT.canvas.height; });
// A line a picture: its name, then the sizes the next views show it at ("name w h w h").
EM_JS(void, jsPrefetch, (const char* lines, float scale), { FT.prefetch(UTF8ToString(lines).split("\n"), scale); });
EM_JS(int, jsTakeStale, (), { return FT.takeStale() ? 1 : 0; });
EM_JS(char*, jsTakeDecoded, (), {
  const names = FT.takeDecoded();
  return names.length ? allocateUTF8(names.join("\n")) : 0;
});
EM_JS(void, jsInsets, (float* out), { HEAPF32.set(FT.insets, out >> 2); });
EM_JS(void, jsFontMetrics, (float* out), {
  const m = FT.fontMetrics;
  HEAPF32.set([m.upem, m.ascender, m.descender, m.lineGap], out >> 2);
});
EM_JS(void, jsBegin, (float x, float y, float w, float h), { FT.begin(x, y, w, h); });
EM_JS(void, jsBeginArea, (float x, float y, float w, float h, float gx, float gy, float gw, float gh),
      { FT.beginArea(x, y, w, h, gx, gy, gw, gh); });
EM_JS(void, jsEnd, (), { FT.end(); });
EM_JS(void, jsBox, (float x, float y, float w, float h, float r, float g, float b, float a),
      { FT.box(x, y, w, h, r, g, b, a); });
// With the whole pixels it paints opaque for sure, [cx0, cy0, cx1, cy1) (none when cx1 <= cx0).
EM_JS(void, jsPicture,
      (const char* name, float x, float y, float w, float h, float r, float g, float b, float a, float cx0, float cy0,
       float cx1, float cy1),
      { FT.picture(UTF8ToString(name), x, y, w, h, r, g, b, a, cx0, cy0, cx1, cy1); });
EM_JS(int, jsDrawable, (const char* name), { return FT.drawable(UTF8ToString(name)) ? 1 : 0; });
EM_JS(float, jsMeasure, (const char* text, int length, int px), { return FT.measure(UTF8ToString(text, length), px); });
EM_JS(void, jsText, (const char* text, float x, float y, int px, float r, float g, float b, float a),
      { FT.text(UTF8ToString(text), x, y, px, r, g, b, a); });
EM_JS(void, jsPixels, (const unsigned char* rgba, int pw, int ph, float x, float y, float w, float h, float a),
      { FT.pixels(HEAPU8.subarray(rgba, rgba + pw * ph * 4), pw, ph, x, y, w, h, a); });

constexpr const char* kCoversFile = "/assets/covers.json";  // web/pack.py makes it

// Font units to whole pixels, rounded up as FreeType rounds its size metrics.
float pixels(float units, const float upem, int px) { return std::ceil(units * static_cast<float>(px) / upem); }

}  // namespace

WebCanvas::WebCanvas() {
  float m[4];
  jsFontMetrics(m);
  metrics_ = {m[0] > 0 ? m[0] : 1000, m[1], m[2], m[3]};
  loadCovers();
}

// Each picture's line: the width and height of the raster the build looked at, then the
// rectangle of it that is opaque, in its pixels. A bad line is left out: that picture
// covers nothing.
void WebCanvas::loadCovers() {
  std::ifstream in(kCoversFile);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
  if (!root.is_object()) return logLine(Channel::Asset, std::string(kCoversFile) + ": not a JSON object");
  for (auto it = root.begin(); it != root.end(); ++it) {
    const nlohmann::json& v = it.value();
    const bool numbers = v.is_array() && v.size() == 6 &&
                         std::all_of(v.begin(), v.end(), [](const nlohmann::json& n) { return n.is_number(); });
    const float w = numbers ? v[0].get<float>() : 0, h = numbers ? v[1].get<float>() : 0;
    if (w <= 0 || h <= 0) {
      logLine(Channel::Asset, std::string(kCoversFile) + ": bad cover for \"" + it.key() + "\"");
      continue;
    }
    covers_[it.key()] = {v[2].get<float>() / w, v[3].get<float>() / h, v[4].get<float>() / w, v[5].get<float>() / h};
  }
}

float WebCanvas::width() const { return jsWidth(); }

float WebCanvas::height() const { return jsHeight(); }

Insets WebCanvas::insets() const {
  float v[4];
  jsInsets(v);
  return {v[0], v[1], v[2], v[3]};
}

// A resized page repaints all of it; a picture that finished decoding only where it is
// drawn, and nothing when it is not shown.
bool WebCanvas::takeStale() {
  bool stale = false;
  if (jsTakeStale()) {
    invalidate();
    stale = true;
  }
  char* decoded = jsTakeDecoded();
  if (!decoded) return stale;
  std::vector<std::string> names;
  std::istringstream lines(decoded);
  for (std::string name; std::getline(lines, name);) names.push_back(name);
  std::free(decoded);
  return repaint_.redrawPictures(names) || stale;
}

bool WebCanvas::draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) {
  scale_ = box.scale;
  const std::vector<DrawCmd>& list = repaint_.take(cmds);
  std::vector<Shape> shapes;
  std::vector<Rect> covers;  // each command's, in output pixels: the shape's and the page's
  for (const DrawCmd& c : list) {
    covers.push_back(coverPixels(c, box));
    shapes.push_back(shape(c, covers.back(), box));
  }
  const std::vector<Rect>& areas = repaint_.areas(std::move(shapes), box, whole_);
  whole_ = false;
  if (areas.empty()) return false;  // the screen would show the same picture
  // Drawing is clipped to the screen's whole pixels, as a whole repaint is.
  const Rect g = toOutput(box.screen, box);
  const float gx = std::round(g.x), gy = std::round(g.y);
  const float gw = std::round(g.x + g.w) - gx, gh = std::round(g.y + g.h) - gy;
  for (const Rect& a : areas) {
    // Whole output pixels round the area, so that nothing is left half painted.
    const Rect out = toOutput(a, box);
    const float x0 = std::floor(out.x), y0 = std::floor(out.y);
    if (repaint_.whole()) jsBegin(gx, gy, gw, gh);
    else jsBeginArea(x0, y0, std::ceil(out.x + out.w) - x0, std::ceil(out.y + out.h) - y0, gx, gy, gw, gh);
    for (size_t i : repaint_.commandsFor(a)) drawCmd(list[i], covers[i], box);
    jsEnd();
  }
  repaint_.shown();
  if (layouts_.size() > 512) layouts_.clear();
  return true;
}

void WebCanvas::prefetch(const std::vector<AheadPicture>& pictures) {
  std::ostringstream lines;
  lines.precision(9);  // a float exactly
  bool any = false;
  for (const AheadPicture& p : pictures) {
    if (!validResourceName(p.name) || !handed_.insert(p.name).second) continue;
    lines << (any ? "\n" : "") << p.name;
    for (const Vec2& s : p.sizes) lines << ' ' << s.x << ' ' << s.y;
    any = true;
  }
  if (any) jsPrefetch(lines.str().c_str(), scale_);
}

void WebCanvas::drawCmd(const DrawCmd& c, const Rect& cover, const Letterbox& box) {
  const Rect r = toOutput(c.rect, box);
  const Color& k = c.color;
  switch (c.kind) {
    case DrawCmd::Kind::Box: jsBox(r.x, r.y, r.w, r.h, k.r, k.g, k.b, k.a); break;
    case DrawCmd::Kind::Picture: drawPicture(c, cover, box); break;
    case DrawCmd::Kind::Label: drawLabel(c, box); break;
    case DrawCmd::Kind::Pixels: drawPixels(c, box); break;
  }
}

// Where a command can put pixels: its rectangle one output pixel wider all round (edges
// off the pixel grid blend into their neighbours), a label its lines with room for
// glyphs that reach past their advance. An opaque box covers what lies under it, and so
// does a picture where the build found it opaque.
Shape WebCanvas::shape(const DrawCmd& c, const Rect& cover, const Letterbox& box) {
  Shape s;
  const float pad = 1 / box.scale;
  Rect r = c.rect;
  Placed p;
  if (c.kind == DrawCmd::Kind::Label) {
    if (!place(c, box, p)) return s;
    const float overhang = static_cast<float>(p.px) / 2;
    r = {(p.left - box.x - overhang) / box.scale, (p.top - box.y - overhang) / box.scale,
         (p.layout->width + 2 * overhang) / box.scale, (p.layout->height + 2 * overhang) / box.scale};
  }
  s.bounds = {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
  if (c.kind == DrawCmd::Kind::Box && toByte(c.color.a) == 255 && r.w > 2 * pad && r.h > 2 * pad)
    s.cover = {r.x + pad, r.y + pad, r.w - 2 * pad, r.h - 2 * pad};
  if (cover.w > 0) s.cover = toCanvas(cover, box);
  return s;
}

// The page draws a picture from a bitmap of it placed on whole output pixels, maybe a
// pixel short of its rectangle, which its rasteriser may blend at the edges of the opaque
// part: the cover is the whole output pixels inside that part, one fewer all round. A
// picture not decoded yet draws nothing, and covers nothing.
Rect WebCanvas::coverPixels(const DrawCmd& c, const Letterbox& box) {
  if (c.kind != DrawCmd::Kind::Picture) return {};
  auto it = covers_.find(c.sprite);
  if (it == covers_.end() || toByte(c.color.a) < 255) return {};
  if (!drawable_.count(c.sprite)) {
    if (!validResourceName(c.sprite) || !jsDrawable(c.sprite.c_str())) return {};
    drawable_.insert(c.sprite);
  }
  const Rect& f = it->second;
  const Rect o = toOutput({c.rect.x + f.x * c.rect.w, c.rect.y + f.y * c.rect.h, f.w * c.rect.w, f.h * c.rect.h}, box);
  const float x0 = std::ceil(o.x) + 1, y0 = std::ceil(o.y) + 1;
  const float x1 = std::floor(o.x + o.w) - 1, y1 = std::floor(o.y + o.h) - 1;
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The page clears what it repaints under the first picture drawn there but where that
// picture covers it.
void WebCanvas::drawPicture(const DrawCmd& c, const Rect& cover, const Letterbox& box) {
  if (!validResourceName(c.sprite)) return;
  const Rect r = toOutput(c.rect, box);
  const Color& k = c.color;
  jsPicture(c.sprite.c_str(), r.x, r.y, r.w, r.h, k.r, k.g, k.b, k.a, cover.x, cover.y, cover.x + cover.w,
            cover.y + cover.h);
}

const LabelLayout& WebCanvas::layout(const DrawCmd& c, int px, int wrap) {
  const std::string key = c.text + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrap) + '\x1f' +
                          static_cast<char>('0' + static_cast<int>(c.align)) + '\x1f' + std::to_string(c.lineSpacing);
  auto it = layouts_.find(key);
  if (it != layouts_.end()) return it->second;
  // Whole pixels, as the desktop's font engine measures: the canvas's fractions would
  // otherwise push a line that fits exactly onto the next.
  const auto measure = [px](std::string_view s) {
    return std::round(jsMeasure(s.data(), static_cast<int>(s.size()), px));
  };
  const FontMetrics& m = metrics_;
  const LineMetrics font{pixels(m.ascender - m.descender + m.lineGap, m.upem, px),
                         pixels(m.ascender - m.descender, m.upem, px)};
  return layouts_[key] = layoutLabel(c, wrap, font, measure);
}

// The block at whole output pixels, where the canvas draws glyphs crisp.
bool WebCanvas::place(const DrawCmd& c, const Letterbox& box, Placed& out) {
  const auto [px, wrap] = labelSize(c, box.scale);
  if (c.text.empty() || px < 1) return false;
  const LabelLayout& l = layout(c, px, wrap);
  if (l.width <= 0) return false;
  const Rect block = placeLabel(c, toOutput(c.rect, box), l.width, l.height);
  out.layout = &l;
  out.px = px;
  out.ascent = pixels(metrics_.ascender, metrics_.upem, px);
  out.left = std::round(block.x);
  out.top = std::round(block.y);
  return true;
}

void WebCanvas::drawLabel(const DrawCmd& c, const Letterbox& box) {
  Placed p;
  if (!place(c, box, p)) return;
  const LabelLayout& l = *p.layout;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    if (l.lines[i].empty()) continue;
    jsText(l.lines[i].c_str(), p.left + l.lefts[i], p.top + l.step * static_cast<float>(i) + p.ascent, p.px, c.color.r,
           c.color.g, c.color.b, c.color.a);
  }
}

void WebCanvas::drawPixels(const DrawCmd& c, const Letterbox& box) {
  // Negative sizes count as zero, and a pixel array that does not match the size is skipped, since
  // the loop and jsPixels both rely on count.
  const size_t count = static_cast<size_t>(std::max(0, c.pixelsW)) * static_cast<size_t>(std::max(0, c.pixelsH));
  if (count == 0 || c.pixels.size() != count) return;
  std::vector<unsigned char> rgba(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const Color& p = c.pixels[i];
    rgba[i * 4] = toByte(p.r * c.color.r);
    rgba[i * 4 + 1] = toByte(p.g * c.color.g);
    rgba[i * 4 + 2] = toByte(p.b * c.color.b);
    // The command's alpha is not multiplied in here; it goes to jsPixels as a separate argument.
    rgba[i * 4 + 3] = toByte(p.a);
  }
  const Rect r = toOutput(c.rect, box);
  jsPixels(rgba.data(), c.pixelsW, c.pixelsH, r.x, r.y, r.w, r.h, c.color.a);
}

}  // namespace eng::web
