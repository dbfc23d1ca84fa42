/*
 * Draws lists of DrawCmd and checks the pixels that come out. Tests of how things look go through
 * shoot, which has eng::TakePicture write a PNG and loads it back as a Picture. Tests of
 * repainting use Screen, which keeps one SdlRenderer alive over several draws; what it shows after
 * stepping from one list to the next is compared with a second renderer that drew the last list
 * from scratch. Both read their pictures and font from an asset root the fixture builds for each
 * test and removes afterwards.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/picture.h"
#include "platform/sdl/SdlRenderer.h"

namespace fs = std::filesystem;
using eng::Color;
using eng::DrawCmd;
using eng::Rect;

namespace {

struct Rgb {
  int r, g, b;
};

// An image file held in memory. If loading or converting fails the surface stays null, and the
// size and pixel methods read it without a check, so a test has to assert ok() before it looks at
// anything.
class Picture {
 public:
  explicit Picture(const std::string& file) {
    if (SDL_Surface* s = IMG_Load(file.c_str())) {
      // RGBA32 puts the bytes in the order R, G, B, A on either byte order, which is what at()
      // indexes. The conversion makes a new surface, so the loaded one is freed here.
      surface_.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
      SDL_FreeSurface(s);
    }
  }
  bool ok() const { return surface_ != nullptr; }
  int w() const { return surface_->w; }
  int h() const { return surface_->h; }
  Rgb at(int x, int y) const {
    // Rows are pitch bytes apart, which can be more than 4 × width. The position is not checked
    // and must lie inside the picture.
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  bool dark(int x, int y) const {
    const Rgb c = at(x, y);
    // The sum runs from 0 for black to 765 for white. Pure red sums to 255 and so counts as dark:
    // this is a test for black text on white, not for brightness in general.
    return c.r + c.g + c.b < 300;
  }

 private:
  // The deleter is a plain function pointer, so it has to be given along with the null surface.
  // The pointer also makes a Picture movable but not copyable.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface_{nullptr, SDL_FreeSurface};
};

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 3) {
  // The tolerance takes up rounding: half blue over white is 127.5 in red and green, so 127 and
  // 128 must both pass.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "), want (" << want.r
                                       << "," << want.g << "," << want.b << ")";
}

// Leaves the kind at DrawCmd's default, a filled rectangle; the builders below start from this and
// change the kind.
DrawCmd box(Rect r, Color c) {
  DrawCmd d;
  d.rect = r;
  d.color = c;
  return d;
}

// Without a colour the picture is expected to come out untinted, as the first quad in the
// stretching test does.
DrawCmd picture(Rect r, const std::string& sprite, Color c = {}) {
  DrawCmd d = box(r, c);
  d.kind = DrawCmd::Kind::Picture;
  d.sprite = sprite;
  return d;
}

// Black text, so that dark() finds it on the white canvas.
DrawCmd label(Rect r, const std::string& text, const std::string& align, const std::string& valign) {
  DrawCmd d = box(r, {0, 0, 0, 1});
  d.kind = DrawCmd::Kind::Label;
  d.text = text;
  // The least height expected of the wrapped label rests on this size.
  d.size = 60;
  eng::parseAlign(align, d.align);
  eng::parseAlign(valign, d.valign);
  return d;
}

// Counts lines, not occurrences: a line that holds the words twice counts once.
int linesWith(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = 0; at < text.size();) {
    // The last line may lack a newline; find then gives npos, which min turns into the end of the
    // text, and the next step leaves the loop.
    const size_t end = std::min(text.find('\n', at), text.size());
    n += text.substr(at, end - at).find(what) != std::string::npos;
    at = end + 1;
  }
  return n;
}

// The bounds start inside out, so the first dark pixel sets all four. With a count of 0 they mean
// nothing, which is why tests assert the count before the bounds.
struct Ink {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
};

// The right and bottom edges of the rectangle are left out, while maxX and maxY are the last dark
// pixels themselves. The rectangle must lie within the picture.
Ink inkIn(const Picture& p, Rect r) {
  Ink ink;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      if (!p.dark(x, y)) continue;
      // The whole list on the right is worked out from the old values before ink is assigned.
      ink = {std::min(ink.minX, x), std::min(ink.minY, y), std::max(ink.maxX, x), std::max(ink.maxY, y), ink.count + 1};
    }
  return ink;
}

const Color kWhite{1, 1, 1, 1};
// Globals of one file are initialised from top to bottom, so kWhite has to stand above this. Most
// tests draw it first to have a known background for blending.
const DrawCmd kWhiteCanvas = box({0, 0, 1080, 1920}, kWhite);

// An asset root with a 2 × 2 picture (red, green / blue, white) and the built font.
class SdlRender : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("firtree-render-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "pics");
    fs::create_directories(root_ / "fonts");
    // Only the game font is copied; the test of the fallback font adds the other one itself.
    fs::copy_file(fs::path(FIRTREE_ASSETS) / "fonts" / "game.otf", root_ / "fonts" / "game.otf",
                  fs::copy_options::overwrite_existing);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    const Uint32 quad[4] = {SDL_MapRGBA(s->format, 255, 0, 0, 255), SDL_MapRGBA(s->format, 0, 255, 0, 255),
                            SDL_MapRGBA(s->format, 0, 0, 255, 255), SDL_MapRGBA(s->format, 255, 255, 255, 255)};
    // The pitch is in bytes, so a quarter of it is the row step in pixels. Index 2 lands in row 1,
    // column 0: blue is at the bottom left.
    for (int i = 0; i < 4; ++i) static_cast<Uint32*>(s->pixels)[(i / 2) * (s->pitch / 4) + i % 2] = quad[i];
    IMG_SavePNG(s, (root_ / "pics" / "quad.png").c_str());
    SDL_FreeSurface(s);
    // 100 × 100, drawn at its own size: shades of red, and a see-through band.
    SDL_Surface* t = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    // Red grows with x and blue with y, by 2 a pixel, so a tile drawn one pixel off differs in its
    // bytes. Rows 41 to 59 get alpha 60, so repainting them without first restoring what lies
    // beneath would show.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        static_cast<Uint32*>(t->pixels)[y * (t->pitch / 4) + x] =
            SDL_MapRGBA(t->format, static_cast<Uint8>(x * 2), 40, static_cast<Uint8>(y * 2), y > 40 && y < 60 ? 60 : 255);
    IMG_SavePNG(t, (root_ / "pics" / "tile.png").c_str());
    SDL_FreeSurface(t);
    // 200 × 200 and see-through but for two flakes in opposite corners.
    SDL_Surface* f = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(f, nullptr, SDL_MapRGBA(f->format, 0, 0, 0, 0));
    for (SDL_Rect flake : {SDL_Rect{10, 10, 6, 6}, SDL_Rect{180, 184, 6, 6}})
      SDL_FillRect(f, &flake, SDL_MapRGBA(f->format, 40, 60, 200, 255));
    IMG_SavePNG(f, (root_ / "pics" / "flakes.png").c_str());
    SDL_FreeSurface(f);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Each shot overwrites the same file, but the Picture is read into memory before returning, so
  // two shots can be compared. A failed drawing is recorded here without ending the test; the
  // caller's ok() does that.
  Picture shoot(const std::vector<DrawCmd>& cmds) {
    const std::string out = (root_ / "shot.png").string();
    std::string error;
    EXPECT_TRUE(eng::TakePicture(cmds, root_.string(), out, &error)) << error;
    return Picture(out);
  }

  fs::path root_;
};

TEST_F(SdlRender, BoxesLandOnTheirRectanglesAndBlend) {
  const Picture p = shoot({kWhiteCanvas, box({100, 200, 300, 400}, {1, 0, 0, 1}), box({600, 200, 200, 200}, {0, 0, 1, 0.5f}),
                           box({600, 800, 200, 200}, {0, 0, 0, 0})});
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.w(), 1080);
  EXPECT_EQ(p.h(), eng::kLeastScreenHeight);  // a picture shows the shortest screen
  // The red box spans x 100 to 399 and y 200 to 599. Corners inside must be red and the pixels
  // just beyond the edges white, which catches a box one pixel too large or moved.
  EXPECT_TRUE(near(p.at(100, 200), {255, 0, 0}));
  EXPECT_TRUE(near(p.at(399, 599), {255, 0, 0}));
  EXPECT_TRUE(near(p.at(99, 200), {255, 255, 255}));
  EXPECT_TRUE(near(p.at(400, 599), {255, 255, 255}));
  EXPECT_TRUE(near(p.at(100, 600), {255, 255, 255}));
  EXPECT_TRUE(near(p.at(700, 300), {128, 128, 255}));  // half blue over white
  EXPECT_TRUE(near(p.at(700, 900), {255, 255, 255}));  // fully transparent
}

TEST_F(SdlRender, PicturesAreStretchedAndTinted) {
  const Picture p = shoot({kWhiteCanvas, picture({200, 200, 400, 400}, "pics/quad"),
                           picture({200, 1000, 400, 400}, "pics/quad", {1, 1, 1, 0.5f})});
  ASSERT_TRUE(p.ok());
  // Samples lie 5 pixels in from the corners, far from the middle, where a smooth stretch could
  // mix neighbouring colours.
  EXPECT_TRUE(near(p.at(205, 205), {255, 0, 0}));
  EXPECT_TRUE(near(p.at(594, 205), {0, 255, 0}));
  EXPECT_TRUE(near(p.at(205, 594), {0, 0, 255}));
  EXPECT_TRUE(near(p.at(594, 594), {255, 255, 255}));
  EXPECT_TRUE(near(p.at(195, 205), {255, 255, 255}));
  EXPECT_TRUE(near(p.at(205, 1005), {255, 128, 128}));  // half red over white
}

TEST_F(SdlRender, MissingPictureDrawsNothingAndIsReportedOnce) {
  ::testing::internal::CaptureStderr();
  const Picture p = shoot({kWhiteCanvas, picture({0, 0, 500, 500}, "pics/none"), picture({0, 0, 500, 500}, "pics/none"),
                           picture({0, 0, 500, 500}, "../escape")});
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(near(p.at(250, 250), {255, 255, 255}));
  EXPECT_EQ(linesWith(err, "pics/none"), 1) << err;
  EXPECT_EQ(linesWith(err, "../escape"), 1) << err;
}

TEST_F(SdlRender, WithoutTheFontLabelsDrawNothingAndAreReportedOnce) {
  // SetUp has copied the font by now, and it must be gone before shoot draws. The two labels
  // differ in text and script, so a single report means it is made for the font and not for each
  // label.
  fs::remove(root_ / "fonts" / "game.otf");
  ::testing::internal::CaptureStderr();
  const Picture p = shoot({kWhiteCanvas, label({0, 0, 1080, 300}, "Fir Tree", "left", "top"),
                           label({0, 300, 1080, 300}, "もみの木", "left", "top"), box({0, 1000, 10, 10}, {1, 0, 0, 1})});
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(inkIn(p, {0, 0, 1080, 600}).count, 0);
  EXPECT_TRUE(near(p.at(5, 1005), {255, 0, 0}));  // the rest is still drawn
  EXPECT_EQ(linesWith(err, "game.otf"), 1) << err;
}

TEST_F(SdlRender, ImmediateTextureIsStretchedAndTintedByTheDrawingColour) {
  DrawCmd cover = box({0, 0, 1080, 960}, {0, 0, 0, 0.5f});
  cover.kind = DrawCmd::Kind::Pixels;
  cover.pixelsW = cover.pixelsH = 1;
  // One black pixel is stretched over the whole rectangle, and the drawing colour's alpha of 0.5
  // turns it half transparent: white becomes 128.
  cover.pixels = {{0, 0, 0, 1}};
  DrawCmd strip = box({0, 1000, 1080, 100}, kWhite);
  strip.kind = DrawCmd::Kind::Pixels;
  strip.pixelsW = 2;
  strip.pixelsH = 1;
  strip.pixels = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  const Picture p = shoot({kWhiteCanvas, cover, strip});
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(near(p.at(540, 480), {128, 128, 128}));
  // Row 980 lies between the cover, which ends at 960, and the strip, which starts at 1000.
  EXPECT_TRUE(near(p.at(540, 980), {255, 255, 255}));
  EXPECT_TRUE(near(p.at(10, 1050), {255, 0, 0}));
  EXPECT_TRUE(near(p.at(1070, 1050), {0, 0, 255}));
}

// A software renderer on a surface of its own, read back as bytes.
class Screen {
 public:
  // Members are initialised in the order they are declared, and each is built from the one before,
  // so the declarations below must keep their order.
  Screen(const fs::path& root, int w, int h)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
        sr_(SDL_CreateSoftwareRenderer(surface_)),
        renderer_(std::make_unique<eng::sdl::SdlRenderer>(sr_, root.string())) {}
  // Taken down in reverse: the SdlRenderer works on the SDL renderer, which in turn draws into the
  // surface. A software renderer does not free its surface, so that is done last.
  ~Screen() {
    renderer_.reset();
    SDL_DestroyRenderer(sr_);
    SDL_FreeSurface(surface_);
  }
  eng::sdl::SdlRenderer& renderer() { return *renderer_; }
  std::vector<Uint8> pixels() {
    // Rows are packed without padding, so two screens of equal size can be compared as whole
    // vectors whatever their pitch.
    std::vector<Uint8> out(static_cast<size_t>(surface_->w) * surface_->h * 4);
    SDL_RenderReadPixels(sr_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), surface_->w * 4);
    return out;
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* sr_;
  std::unique_ptr<eng::sdl::SdlRenderer> renderer_;
};

TEST_F(SdlRender, ChangesBelowWhatTheScreenShowsNeedNoRedraw) {
  Screen screen(root_, 108, 192);
  eng::sdl::SdlRenderer& r = screen.renderer();
  // A scale of 0.1 brings the 1080 × 1920 canvas to exactly 108 × 192.
  const eng::Letterbox small{0, 0, 0.1f};
  DrawCmd cover = box({0, 0, 1080, 1920}, {0, 0, 0, -0.1f});  // a faded cover keeps fading below 0
  // The first draw has nothing to compare with and must report true. draw returns whether it had
  // to repaint.
  EXPECT_TRUE(r.draw({kWhiteCanvas, cover}, small));
  cover.color.a = -0.2f;
  EXPECT_FALSE(r.draw({kWhiteCanvas, cover}, small));
  EXPECT_FALSE(r.draw({kWhiteCanvas, box({0, 0, 1080, 1920}, {0.5f, 0.5f, 0.5f, 0})}, small));
  // An alpha of 0.001 is about 0.26 of 255, which rounds to nothing on an 8-bit screen.
  EXPECT_FALSE(r.draw({kWhiteCanvas, box({0, 0, 1080, 1920}, {0.5f, 0.5f, 0.5f, 0.001f})}, small));
  cover.color.a = 0.3f;
  EXPECT_TRUE(r.draw({kWhiteCanvas, cover}, small));
  EXPECT_TRUE(r.draw({kWhiteCanvas, cover}, {0, 10, 0.1f}));  // the window changed
  EXPECT_TRUE(r.draw({kWhiteCanvas, cover, box({0, 0, 10, 10}, {1, 0, 0, 1})}, {0, 10, 0.1f}));
  // The list and letterbox that follow are those of the draw before, so only invalidate can make
  // the next draw repaint.
  r.invalidate();
  EXPECT_TRUE(r.draw({kWhiteCanvas, cover, box({0, 0, 10, 10}, {1, 0, 0, 1})}, {0, 10, 0.1f}));
}

// Shared edges count as inside.
bool within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Changed areas are repainted in whole cells of 16 canvas pixels.
Rect cells(const Rect& r) {
  // Rounds outwards: {300, 400, 137, 100} runs from 300 to 437 and from 400 to 500, which becomes
  // 288 to 448 and 400 to 512, so {288, 400, 160, 112}.
  const float x0 = std::floor(r.x / 16) * 16, y0 = std::floor(r.y / 16) * 16;
  return {x0, y0, std::ceil((r.x + r.w) / 16) * 16 - x0, std::ceil((r.y + r.h) / 16) * 16 - y0};
}

// Each change is drawn on top of the scene it changes, and the result must equal the changed
// scene drawn from scratch, byte for byte, having repainted only round what changed.
TEST_F(SdlRender, AChangeRepaintsOnlyItsAreaAndEqualsAFullRedraw) {
  const DrawCmd tile = picture({300, 400, 100, 100}, "pics/tile");
  const DrawCmd title = label({100, 1000, 880, 120}, "Fir Tree", "center", "middle");
  const DrawCmd panel = box({600, 1300, 300, 300}, {0.2f, 0.4f, 0.8f, 0.7f});
  const std::vector<DrawCmd> scene{kWhiteCanvas, tile, title, panel};
  DrawCmd moved = tile, faded = tile, retitled = title;
  // A move dirties the old place and the new one: 300 to 400 and 337 to 437 join into the width of
  // 137 used below.
  moved.rect.x += 37;
  faded.color.a = 0.5f;
  retitled.text = "もみの木";
  // All four edges are multiples of 16 (544 = 34 × 16, 1248 = 78 × 16), so its area needs no
  // rounding, and it covers the panel completely.
  const DrawCmd cover = box({544, 1248, 416, 416}, {0.9f, 0.1f, 0.1f, 1});
  struct Case {
    const char* what;
    std::vector<DrawCmd> changed;
    Rect where;        // canvas pixels that may be repainted
    int maxCommands;   // drawn by the repaint
  };
  // The command limits count what touches the area: a moved tile needs the canvas and itself, a
  // hidden one just the canvas. The title and panel lie elsewhere and must not be drawn again.
  const std::vector<Case> cases{
      {"move", {kWhiteCanvas, moved, title, panel}, cells({300, 400, 137, 100}), 2},
      {"fade", {kWhiteCanvas, faded, title, panel}, cells({300, 400, 100, 100}), 2},
      {"hide", {kWhiteCanvas, title, panel}, cells({300, 400, 100, 100}), 1},
      {"text change", {kWhiteCanvas, tile, retitled, panel}, cells({100, 1000, 880, 120}), 2},
      // The cover hides the panel and the canvas under it: neither is drawn again.
      {"opaque cover", {kWhiteCanvas, tile, title, panel, cover}, cover.rect, 1},
  };
  for (const Case& c : cases) {
    // Both screens are new for each case, so no case builds on what an earlier one left behind.
    Screen step(root_, 1080, 1920), whole(root_, 1080, 1920);
    ASSERT_TRUE(step.renderer().draw(scene, eng::Letterbox{}));
    ASSERT_TRUE(step.renderer().draw(c.changed, eng::Letterbox{})) << c.what;
    ASSERT_TRUE(whole.renderer().draw(c.changed, eng::Letterbox{}));
    EXPECT_TRUE(step.pixels() == whole.pixels()) << c.what;
    const auto& stats = step.renderer().lastDraw();
    // Without any area the loop below would pass unchecked.
    ASSERT_FALSE(stats.areas.empty()) << c.what;
    for (const Rect& a : stats.areas) EXPECT_TRUE(within(a, c.where)) << c.what << ": " << a.x << "," << a.y << " " << a.w << "x" << a.h;
    EXPECT_LE(stats.commands, c.maxCommands) << c.what;
  }
}

// A mostly see-through layer (falling snow) changes only round its pixels when it moves.
TEST_F(SdlRender, AMovingSparsePictureRepaintsRoundItsPixelsOnly) {
  const DrawCmd flakes = picture({384, 384, 200, 200}, "pics/flakes");
  DrawCmd fallen = flakes;
  fallen.rect.y += 40;
  Screen step(root_, 1080, 1920), whole(root_, 1080, 1920);
  ASSERT_TRUE(step.renderer().draw({kWhiteCanvas, flakes}, eng::Letterbox{}));
  ASSERT_TRUE(step.renderer().draw({kWhiteCanvas, fallen}, eng::Letterbox{}));
  ASSERT_TRUE(whole.renderer().draw({kWhiteCanvas, fallen}, eng::Letterbox{}));
  EXPECT_TRUE(step.pixels() == whole.pixels());
  float repainted = 0;
  for (const Rect& a : step.renderer().lastDraw().areas) {
    repainted += a.w * a.h;
    // Neither flake is here before or after the move, though the point lies inside the picture's
    // rectangle both times.
    EXPECT_FALSE(a.contains(484, 500)) << "the empty middle";
  }
  // Old and new rectangle together are 200 wide and 240 high, 48000 pixels; a third of that,
  // 16000, is the limit.
  EXPECT_LT(repainted, 200 * 240 / 3);  // its whole rectangle would be all of it
}

// A new view over the old: its opaque background hides all that was under it, so only the
// new view's own commands are drawn.
TEST_F(SdlRender, AViewChangeDrawsOnlyTheNewView) {
  const DrawCmd stage = box({0, 0, 1080, 1920}, {0.1f, 0.1f, 0.1f, 1});
  const std::vector<DrawCmd> before{stage, box({0, 0, 1080, 1280}, {0.6f, 0.5f, 0.3f, 1}), picture({300, 400, 100, 100}, "pics/tile")};
  const std::vector<DrawCmd> after{stage, box({0, 0, 1080, 1280}, {0.3f, 0.5f, 0.6f, 1}), picture({700, 800, 100, 100}, "pics/tile"),
                                   label({100, 100, 880, 120}, "Fir Tree", "left", "top")};
  Screen screen(root_, 1080, 1920);
  ASSERT_TRUE(screen.renderer().draw(before, eng::Letterbox{}));
  ASSERT_TRUE(screen.renderer().draw(after, eng::Letterbox{}));
  // The list has four commands. The stage is the same in both views and the opaque room covers the
  // changed area, leaving room, tile and label.
  EXPECT_EQ(screen.renderer().lastDraw().commands, 3);  // not the stage under the room
  // The old tile lay inside the room's rectangle, so wiping it adds no area. The width 1080 is no
  // multiple of 16, so areas have to be cut off at the canvas edge.
  for (const Rect& a : screen.renderer().lastDraw().areas) EXPECT_TRUE(within(a, {0, 0, 1080, 1280}));
}

// In a window (here 540 × 960) pictures are drawn smaller than their own size: a picture
// moving, one growing from draw to draw and one drawn at two sizes at once, each repainted
// over the last picture, look as the list drawn from scratch; a view shown again is drawn
// from what was kept of it, its files gone meanwhile.
TEST_F(SdlRender, InAWindowRepaintsEqualAFullRedrawAndViewsShownAgainNeedNoFiles) {
  const eng::Letterbox window = eng::fitCanvas(540, 960);
  std::vector<DrawCmd> scene{kWhiteCanvas, picture({300, 400, 100, 100}, "pics/tile"),
                             picture({500, 900, 333, 271}, "pics/quad"), picture({384, 1200, 200, 200}, "pics/flakes"),
                             picture({701, 301, 150, 150}, "pics/tile", {1, 0.5f, 1, 0.8f})};
  Screen step(root_, 540, 960), first(root_, 540, 960);
  ASSERT_TRUE(step.renderer().draw(scene, window));
  ASSERT_TRUE(first.renderer().draw(scene, window));
  // Kept now, as the reference for the last draw: once the files are gone a new screen could not
  // draw the scene.
  const std::vector<Uint8> firstPixels = first.pixels();
  // step goes on from the change before, while whole starts empty each time. Every change is made
  // from the original scene, and the fractional offsets put edges between screen pixels.
  for (int i = 1; i <= 4; ++i) {
    std::vector<DrawCmd> changed = scene;
    changed[1].rect.x += 37.3f * i;
    changed[2].rect.w += 13.7f * i;
    changed[3].rect.y -= 21 * i;
    Screen whole(root_, 540, 960);
    ASSERT_TRUE(step.renderer().draw(changed, window));
    ASSERT_TRUE(whole.renderer().draw(changed, window));
    EXPECT_TRUE(step.pixels() == whole.pixels()) << "change " << i;
  }
  // A picture that has to be loaded and is missing gets reported, so the silence checked below
  // shows that the scene needed none of these files again.
  fs::remove_all(root_ / "pics");
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(step.renderer().draw(scene, window));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(step.pixels() == firstPixels);
}

TEST_F(SdlRender, LabelsAreAlignedAndWrappedInsideTheirRectangles) {
  const Rect left{100, 100, 800, 200}, right{100, 400, 800, 200}, wrapped{100, 700, 300, 900};
  const Picture p = shoot({kWhiteCanvas, label(left, "Fir Tree", "left", "top"), label(right, "もみの木", "right", "bottom"),
                           label(wrapped, "今日はクリスマスイブ…こんな山奥の僕の家", "center", "middle")});
  ASSERT_TRUE(p.ok());
  // Each search strip is wider and higher than its label's rectangle, so text that leaves the
  // rectangle is found and breaks a bound.
  const Ink l = inkIn(p, {0, 0, 1080, 350});
  ASSERT_GT(l.count, 100);
  EXPECT_LT(l.minX, 120);
  EXPECT_LT(l.minY, 140);
  EXPECT_LT(l.maxX, 500);
  const Ink r = inkIn(p, {0, 350, 1080, 300});
  ASSERT_GT(r.count, 100);
  EXPECT_GT(r.maxX, 870);
  // The right label's rectangle ends at x 900 and y 600; its ink must come close to both edges
  // without crossing them.
  EXPECT_LE(r.maxX, 900);
  EXPECT_GT(r.maxY, 560);
  EXPECT_LE(r.maxY, 600);
  const Ink w = inkIn(p, {0, 650, 1080, 1000});
  ASSERT_GT(w.count, 100);
  EXPECT_GE(w.minX, 100);
  // The rectangle is 300 wide, room for about five full-width characters at size 60, so the text
  // of 20 has to wrap to stay below 400.
  EXPECT_LT(w.maxX, 400);
  EXPECT_GT(w.maxY - w.minY, 3 * 60);  // four or more lines of 60 px text
}

}  // namespace

TEST_F(SdlRender, SymbolsTheGameFontLacksComeFromTheFallbackFont) {
  // Without the fallback the game font draws its empty box for the circle mark.
  const Picture without = shoot({kWhiteCanvas, label({0, 0, 1080, 300}, "〇", "left", "top")});
  ASSERT_TRUE(without.ok());
  // Copied between the two shots: the first is drawn without the fallback font and the second with
  // it.
  fs::copy_file(fs::path(FIRTREE_ASSETS) / "fonts" / "fallback.ttf", root_ / "fonts" / "fallback.ttf",
                fs::copy_options::overwrite_existing);
  const Picture with = shoot({kWhiteCanvas, label({0, 0, 1080, 300}, "〇", "left", "top")});
  ASSERT_TRUE(with.ok());
  // Asked first, because drawing nothing at all would also make the two counts differ.
  EXPECT_GT(inkIn(with, {0, 0, 1080, 300}).count, 0);
  EXPECT_NE(inkIn(with, {0, 0, 1080, 300}).count, inkIn(without, {0, 0, 1080, 300}).count);
}
