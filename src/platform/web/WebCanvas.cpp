#include "platform/web/WebCanvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/linebreak.h"
#include "platform/resources.h"

namespace eng::web {

namespace {

EM_JS(float, jsWidth, (), { return FT.canvas.width; });
EM_JS(float, jsHeight, (), { return FT.canvas.height; });
EM_JS(int, jsTakeStale, (), { return FT.takeStale() ? 1 : 0; });
EM_JS(void, jsFontMetrics, (float* out), {
  const m = FT.fontMetrics;
  HEAPF32.set([m.upem, m.ascender, m.descender, m.lineGap], out >> 2);
});
EM_JS(void, jsBegin, (float x, float y, float w, float h), { FT.begin(x, y, w, h); });
EM_JS(void, jsEnd, (), { FT.end(); });
EM_JS(void, jsBox, (float x, float y, float w, float h, float r, float g, float b, float a),
      { FT.box(x, y, w, h, r, g, b, a); });
EM_JS(void, jsPicture, (const char* name, float x, float y, float w, float h, float r, float g, float b, float a),
      { FT.picture(UTF8ToString(name), x, y, w, h, r, g, b, a); });
EM_JS(float, jsMeasure, (const char* text, int length, int px), { return FT.measure(UTF8ToString(text, length), px); });
EM_JS(void, jsText, (const char* text, float x, float y, int px, float r, float g, float b, float a),
      { FT.text(UTF8ToString(text), x, y, px, r, g, b, a); });
EM_JS(void, jsPixels, (const unsigned char* rgba, int pw, int ph, float x, float y, float w, float h, float a),
      { FT.pixels(HEAPU8.subarray(rgba, rgba + pw * ph * 4), pw, ph, x, y, w, h, a); });

unsigned char byte(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

Rect toOutput(const Rect& r, const Letterbox& box) {
  return {box.x + r.x * box.scale, box.y + r.y * box.scale, r.w * box.scale, r.h * box.scale};
}

float alignOffset(const std::string& how, const char* start, const char* end, float room) {
  if (how == start) return 0;
  if (how == end) return room;
  return room / 2;
}

// Font units to whole pixels, rounded up as FreeType rounds its size metrics.
float pixels(float units, const float upem, int px) { return std::ceil(units * static_cast<float>(px) / upem); }

}  // namespace

WebCanvas::WebCanvas() {
  float m[4];
  jsFontMetrics(m);
  metrics_ = {m[0] > 0 ? m[0] : 1000, m[1], m[2], m[3]};
}

float WebCanvas::width() const { return jsWidth(); }

float WebCanvas::height() const { return jsHeight(); }

bool WebCanvas::takeStale() { return jsTakeStale() != 0; }

void WebCanvas::draw(const std::vector<DrawCmd>& cmds, const Letterbox& box) {
  jsBegin(std::round(box.x), std::round(box.y), std::round(kCanvasWidth * box.scale),
          std::round(kCanvasHeight * box.scale));
  for (const DrawCmd& c : cmds) {
    if (byte(c.color.a) == 0) continue;
    const Rect r = toOutput(c.rect, box);
    const Color& k = c.color;
    switch (c.kind) {
      case DrawCmd::Kind::Box: jsBox(r.x, r.y, r.w, r.h, k.r, k.g, k.b, k.a); break;
      case DrawCmd::Kind::Picture:
        if (validResourceName(c.sprite)) jsPicture(c.sprite.c_str(), r.x, r.y, r.w, r.h, k.r, k.g, k.b, k.a);
        break;
      case DrawCmd::Kind::Label: drawLabel(c, box); break;
      case DrawCmd::Kind::Pixels: drawPixels(c, box); break;
    }
  }
  jsEnd();
  if (layouts_.size() > 512) layouts_.clear();
}

const WebCanvas::Layout& WebCanvas::layout(const DrawCmd& c, int px, int wrap) {
  const std::string key = c.text + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrap);
  auto it = layouts_.find(key);
  if (it != layouts_.end()) return it->second;
  Layout l;
  // Whole pixels, as the desktop's font engine measures: the canvas's fractions would
  // otherwise push a line that fits exactly onto the next.
  const auto measure = [px](std::string_view s) {
    return std::round(jsMeasure(s.data(), static_cast<int>(s.size()), px));
  };
  l.lines = breakLines(c.text, static_cast<float>(wrap), measure);
  for (const std::string& line : l.lines) {
    l.widths.push_back(line.empty() ? 0 : measure(line));
    l.width = std::max(l.width, l.widths.back());
  }
  return layouts_[key] = std::move(l);
}

// Lines one line skip apart, the block aligned in the label's rectangle, each line
// aligned in the block: the desktop renderer's layout.
void WebCanvas::drawLabel(const DrawCmd& c, const Letterbox& box) {
  const int px = static_cast<int>(std::lround(c.size * box.scale));
  const int wrap = std::max(1, static_cast<int>(c.rect.w * box.scale));
  if (c.text.empty() || px < 1) return;
  const Layout& l = layout(c, px, wrap);
  if (l.width <= 0) return;
  const FontMetrics& m = metrics_;
  const float ascent = pixels(m.ascender, m.upem, px);
  const float height = pixels(m.ascender - m.descender, m.upem, px);
  const float skip = pixels(m.ascender - m.descender + m.lineGap, m.upem, px);
  const float step = std::max(0.0f, std::round(skip * c.lineSpacing));
  const float blockH = step * static_cast<float>(l.lines.size() - 1) + height;
  const Rect area = toOutput(c.rect, box);
  const float left = std::round(area.x + alignOffset(c.align, "left", "right", area.w - l.width));
  const float top = std::round(area.y + alignOffset(c.valign, "top", "bottom", area.h - blockH));
  for (size_t i = 0; i < l.lines.size(); ++i) {
    if (l.lines[i].empty()) continue;
    const float x = left + std::round(alignOffset(c.align, "left", "right", l.width - l.widths[i]));
    jsText(l.lines[i].c_str(), x, top + step * static_cast<float>(i) + ascent, px, c.color.r, c.color.g, c.color.b,
           c.color.a);
  }
}

void WebCanvas::drawPixels(const DrawCmd& c, const Letterbox& box) {
  const size_t count = static_cast<size_t>(std::max(0, c.pixelsW)) * static_cast<size_t>(std::max(0, c.pixelsH));
  if (count == 0 || c.pixels.size() != count) return;
  std::vector<unsigned char> rgba(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const Color& p = c.pixels[i];
    rgba[i * 4] = byte(p.r * c.color.r);
    rgba[i * 4 + 1] = byte(p.g * c.color.g);
    rgba[i * 4 + 2] = byte(p.b * c.color.b);
    rgba[i * 4 + 3] = byte(p.a);
  }
  const Rect r = toOutput(c.rect, box);
  jsPixels(rgba.data(), c.pixelsW, c.pixelsH, r.x, r.y, r.w, r.h, c.color.a);
}

}  // namespace eng::web
