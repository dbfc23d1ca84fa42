// present_shim.so: LD_PRELOAD observer for SDL2 programs (and GLX ones such as Godot 3).
// It changes nothing the program does, except that it can make it exit right after a present.
//
// Env:
//   PRESENT_LOG=FILE        append one line per event (default: no log, only exits)
//   PRESENT_EXIT_AFTER=N    _exit(0) right after the N-th present
//   PRESENT_EXIT_AFTER_IMG=SUBSTR   _exit(0) right after the first present that draws the
//                           picture of an IMG_Load whose path contains SUBSTR (e.g. "title"),
//                           made into a texture by SDL_CreateTextureFromSurface (after an
//                           SDL_ConvertSurfaceFormat or not), or stretched by
//                           SDL_SoftStretchLinear into the pixels of the texture locked last
//   PRESENT_EXIT_UNCOVERED=1  with PRESENT_EXIT_AFTER_IMG: wait for the first such present
//                           that draws no fade cover (see maxcover_a)
//   PRESENT_EXIT_CODE=C     exit status for the above (default 0)
// Lines (times: CLOCK_MONOTONIC ns, CLOCK_REALTIME us):
//   L mono real pid                  library constructor (process start, after ld.so)
//   P n mono real copies fills maxcover_a tex_new tex_upd ttf_render ttf_open img_load dur_us img_drawn
//                                    a present; counters are app->SDL calls since the previous
//                                    present; maxcover_a: largest alpha of a full-screen fade cover
//                                    (a translucent dark fill, or a <=2x2 texture stretched over
//                                    >=90% of the output), -1 if none;
//                                    dur_us: time spent inside the real present call;
//                                    img_drawn: 1 if the PRESENT_EXIT_AFTER_IMG picture was drawn
//   I mono real path                 IMG_Load
//   E mono real type x y             a mouse button event handed to the app
//   W, C (PRESENT_LOG_WAITS=1)       a timed event wait that ended without an event; a RenderClear
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <stdint.h>

typedef struct { int x, y, w, h; } Rect;
typedef struct { float x, y, w, h; } FRect;
typedef struct { uint32_t type; uint32_t timestamp; uint32_t windowID; uint32_t which; uint8_t button, state, clicks, pad; int32_t x, y; } MouseButtonEvent;
typedef union { uint32_t type; MouseButtonEvent button; uint8_t padding[56]; } Event;

static FILE* logf_;
static long exit_after = -1, presents = 0;
static const char* exit_img = NULL;
static int img_drawn = 0, exit_code = 0, exit_uncovered = 0;
static void* img_surface;  // the watched picture, once loaded
static void* img_texture;  // and once made into a texture
static long n_copy, n_fill, n_texnew, n_texupd, n_ttf, n_ttfopen, n_img;
static int cover_a = -1;
static uint8_t cur_a = 255, cur_r, cur_g, cur_b;

static void now(long long* mono, long long* real) {
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  clock_gettime(CLOCK_REALTIME, &b);
  *mono = a.tv_sec * 1000000000LL + a.tv_nsec;
  *real = b.tv_sec * 1000000LL + b.tv_nsec / 1000;
}

__attribute__((constructor)) static void init(void) {
  const char* p = getenv("PRESENT_LOG");
  if (p && *p) { logf_ = fopen(p, "a"); if (logf_) setvbuf(logf_, NULL, _IOLBF, 0); }
  const char* n = getenv("PRESENT_EXIT_AFTER");
  if (n && *n) exit_after = atol(n);
  exit_img = getenv("PRESENT_EXIT_AFTER_IMG");
  if (exit_img && !*exit_img) exit_img = NULL;
  const char* u = getenv("PRESENT_EXIT_UNCOVERED");
  exit_uncovered = u && *u == '1';
  const char* c = getenv("PRESENT_EXIT_CODE");
  if (c && *c) exit_code = atoi(c);
  // Children (a shell, xdg-open...) must not inherit the shim.
  unsetenv("LD_PRELOAD");
  long long m, r; now(&m, &r);
  if (logf_) fprintf(logf_, "L %lld %lld %d\n", m, r, (int)getpid());
}

#define REAL(ret, name, args) static ret (*real_##name) args; if (!real_##name) real_##name = (ret (*) args)dlsym(RTLD_NEXT, #name)

static void after_present(long long m0, long long r0) {
  long long m1, r1; now(&m1, &r1);
  ++presents;
  if (logf_) fprintf(logf_, "P %ld %lld %lld %ld %ld %d %ld %ld %ld %ld %ld %lld %d\n", presents, m1, r1, n_copy, n_fill,
                     cover_a, n_texnew, n_texupd, n_ttf, n_ttfopen, n_img, (m1 - m0) / 1000, img_drawn);
  (void)r0;
  const int covered = cover_a > 0, drawn = img_drawn;
  n_copy = n_fill = n_texnew = n_texupd = n_ttf = n_ttfopen = n_img = 0;
  cover_a = -1;
  img_drawn = 0;
  if ((exit_after > 0 && presents >= exit_after) || (exit_img && drawn && !(exit_uncovered && covered))) {
    if (logf_) fflush(logf_);
    _exit(exit_code);
  }
}

void SDL_RenderPresent(void* r) {
  REAL(void, SDL_RenderPresent, (void*));
  long long m0, r0; now(&m0, &r0);
  real_SDL_RenderPresent(r);
  after_present(m0, r0);
}

void glXSwapBuffers(void* dpy, unsigned long drawable) {
  REAL(void, glXSwapBuffers, (void*, unsigned long));
  long long m0, r0; now(&m0, &r0);
  real_glXSwapBuffers(dpy, drawable);
  after_present(m0, r0);
}

// A copy of a tiny (<= 2x2) texture stretched over >= 90% of the output is a fade cover
// (the game's FadeInScreen draws a 1x1 black texture, tinted by its alpha).
static void note_copy(void* r, void* t, float w, float h) {
  ++n_copy;
  if (t && t == img_texture) img_drawn = 1;
  REAL(int, SDL_GetRendererOutputSize, (void*, int*, int*));
  REAL(int, SDL_QueryTexture, (void*, uint32_t*, int*, int*, int*));
  REAL(int, SDL_GetTextureAlphaMod, (void*, uint8_t*));
  int ow = 0, oh = 0, tw = 0, th = 0;
  real_SDL_GetRendererOutputSize(r, &ow, &oh);
  if (ow <= 0 || oh <= 0 || w * h < 0.9f * ow * oh) return;
  if (real_SDL_QueryTexture(t, NULL, NULL, &tw, &th) != 0 || tw > 2 || th > 2) return;
  uint8_t a = 255;
  real_SDL_GetTextureAlphaMod(t, &a);
  if ((int)a > cover_a) cover_a = a;
}
int SDL_RenderCopy(void* r, void* t, const Rect* s, const Rect* d) { REAL(int, SDL_RenderCopy, (void*, void*, const Rect*, const Rect*)); if (d) note_copy(r, t, (float)d->w, (float)d->h); else note_copy(r, t, 0, 0); return real_SDL_RenderCopy(r, t, s, d); }
int SDL_RenderCopyF(void* r, void* t, const Rect* s, const FRect* d) { REAL(int, SDL_RenderCopyF, (void*, void*, const Rect*, const FRect*)); if (d) note_copy(r, t, d->w, d->h); else note_copy(r, t, 0, 0); return real_SDL_RenderCopyF(r, t, s, d); }
int SDL_SetRenderDrawColor(void* r, uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
  REAL(int, SDL_SetRenderDrawColor, (void*, uint8_t, uint8_t, uint8_t, uint8_t));
  cur_r = R; cur_g = G; cur_b = B; cur_a = A;
  return real_SDL_SetRenderDrawColor(r, R, G, B, A);
}
int SDL_GetRendererOutputSize(void* r, int* w, int* h);
static void note_fill(void* r, float w, float h) {
  ++n_fill;
  REAL(int, SDL_GetRendererOutputSize, (void*, int*, int*));
  int ow = 0, oh = 0;
  real_SDL_GetRendererOutputSize(r, &ow, &oh);
  if (ow > 0 && oh > 0 && w * h >= 0.9f * ow * oh && cur_a < 255 && cur_r < 16 && cur_g < 16 && cur_b < 16 && (int)cur_a > cover_a) cover_a = cur_a;
}
int SDL_RenderFillRect(void* r, const Rect* d) { REAL(int, SDL_RenderFillRect, (void*, const Rect*)); if (d) note_fill(r, (float)d->w, (float)d->h); else ++n_fill; return real_SDL_RenderFillRect(r, d); }
// What-if (PRESENT_SKIP_OPAQUE_FULL_FILLS=1): drop opaque fills that cover >= 90% of the output
// (the title's background box, which the opaque full-screen title picture hides).
static int skip_full = -1;
int SDL_RenderFillRectF(void* r, const FRect* d) {
  REAL(int, SDL_RenderFillRectF, (void*, const FRect*));
  if (skip_full < 0) { const char* v = getenv("PRESENT_SKIP_OPAQUE_FULL_FILLS"); skip_full = v && *v == '1'; }
  if (d) note_fill(r, d->w, d->h); else ++n_fill;
  if (skip_full && d && cur_a == 255) {
    REAL(int, SDL_GetRendererOutputSize, (void*, int*, int*));
    int ow = 0, oh = 0;
    real_SDL_GetRendererOutputSize(r, &ow, &oh);
    if (d->w * d->h >= 0.9f * ow * oh) return 0;
  }
  return real_SDL_RenderFillRectF(r, d);
}
// A program may convert the loaded picture before making its texture: follow the copy.
void* SDL_ConvertSurfaceFormat(void* s, uint32_t f, uint32_t flags) {
  REAL(void*, SDL_ConvertSurfaceFormat, (void*, uint32_t, uint32_t));
  void* c = real_SDL_ConvertSurfaceFormat(s, f, flags);
  if (s && s == img_surface) img_surface = c;
  return c;
}
void* SDL_CreateTextureFromSurface(void* r, void* s) {
  REAL(void*, SDL_CreateTextureFromSurface, (void*, void*));
  ++n_texnew;
  void* t = real_SDL_CreateTextureFromSurface(r, s);
  if (s && s == img_surface) img_texture = t;
  return t;
}
// A texture filled through SDL_LockTexture: the watched picture stretched into it is drawn
// when the texture is.
static void* locked_texture;
int SDL_LockTexture(void* t, const Rect* rc, void** px, int* pitch) {
  REAL(int, SDL_LockTexture, (void*, const Rect*, void**, int*));
  locked_texture = t;
  return real_SDL_LockTexture(t, rc, px, pitch);
}
int SDL_SoftStretchLinear(void* src, const Rect* sr, void* dst, const Rect* dr) {
  REAL(int, SDL_SoftStretchLinear, (void*, const Rect*, void*, const Rect*));
  if (src && src == img_surface && locked_texture) img_texture = locked_texture;
  return real_SDL_SoftStretchLinear(src, sr, dst, dr);
}
void* SDL_CreateTexture(void* r, uint32_t f, int a, int w, int h) { REAL(void*, SDL_CreateTexture, (void*, uint32_t, int, int, int)); ++n_texnew; return real_SDL_CreateTexture(r, f, a, w, h); }
int SDL_UpdateTexture(void* t, const Rect* rc, const void* px, int pitch) { REAL(int, SDL_UpdateTexture, (void*, const Rect*, const void*, int)); ++n_texupd; return real_SDL_UpdateTexture(t, rc, px, pitch); }
void* TTF_RenderUTF8_Blended(void* f, const char* t, uint32_t c) { REAL(void*, TTF_RenderUTF8_Blended, (void*, const char*, uint32_t)); ++n_ttf; return real_TTF_RenderUTF8_Blended(f, t, c); }
void* TTF_OpenFont(const char* p, int px) { REAL(void*, TTF_OpenFont, (const char*, int)); ++n_ttfopen; return real_TTF_OpenFont(p, px); }
void* IMG_Load(const char* path) {
  REAL(void*, IMG_Load, (const char*));
  ++n_img;
  long long m, r; now(&m, &r);
  if (logf_) fprintf(logf_, "I %lld %lld %s\n", m, r, path ? path : "");
  void* s = real_IMG_Load(path);
  if (exit_img && path && strstr(path, exit_img)) img_surface = s;
  return s;
}
void* IMG_LoadTexture(void* ren, const char* path) {
  REAL(void*, IMG_LoadTexture, (void*, const char*));
  ++n_img; ++n_texnew;
  long long m, r; now(&m, &r);
  if (logf_) fprintf(logf_, "I %lld %lld %s\n", m, r, path ? path : "");
  return real_IMG_LoadTexture(ren, path);
}

static void note_event(int got, Event* e) {
  if (!got || !e || !logf_) return;
  if (e->type == 0x401 || e->type == 0x402) {  // SDL_MOUSEBUTTONDOWN / UP
    long long m, r; now(&m, &r);
    fprintf(logf_, "E %lld %lld %s %d %d\n", m, r, e->type == 0x401 ? "down" : "up", e->button.x, e->button.y);
  }
}
int SDL_PollEvent(Event* e) { REAL(int, SDL_PollEvent, (Event*)); int g = real_SDL_PollEvent(e); note_event(g, e); return g; }
int SDL_WaitEvent(Event* e) { REAL(int, SDL_WaitEvent, (Event*)); int g = real_SDL_WaitEvent(e); note_event(g, e); return g; }
// With PRESENT_LOG_WAITS=1: "W mono real" when a timed wait ends without an event (a frame
// slot starts), and "C mono real" at each SDL_RenderClear (a draw starts).
static int log_waits = -1;
static int want_waits(void) { if (log_waits < 0) { const char* w = getenv("PRESENT_LOG_WAITS"); log_waits = w && *w == '1'; } return log_waits && logf_; }
int SDL_WaitEventTimeout(Event* e, int ms) {
  REAL(int, SDL_WaitEventTimeout, (Event*, int));
  int g = real_SDL_WaitEventTimeout(e, ms);
  note_event(g, e);
  if (!g && want_waits()) { long long m, r; now(&m, &r); fprintf(logf_, "W %lld %lld\n", m, r); }
  return g;
}
int SDL_RenderClear(void* r) {
  REAL(int, SDL_RenderClear, (void*));
  if (want_waits()) { long long m, rr; now(&m, &rr); fprintf(logf_, "C %lld %lld\n", m, rr); }
  return real_SDL_RenderClear(r);
}

// Start-up phases: "T mono real name begin|end" around the calls that make a window and a device.
static void tmark(const char* name, const char* what) {
  if (!logf_) return;
  long long m, r; now(&m, &r);
  fprintf(logf_, "T %lld %lld %s %s\n", m, r, name, what);
}
#define TIMED(ret, name, params, args)                                          \
  ret name params {                                                             \
    static ret (*real) params;                                                  \
    if (!real) real = (ret (*) params)dlsym(RTLD_NEXT, #name);                  \
    tmark(#name, "begin");                                                      \
    ret v = real args;                                                          \
    tmark(#name, "end");                                                        \
    return v;                                                                   \
  }
TIMED(int, SDL_Init, (uint32_t f), (f))
TIMED(int, SDL_InitSubSystem, (uint32_t f), (f))
TIMED(int, Mix_OpenAudio, (int a, uint16_t b, int c, int d), (a, b, c, d))
TIMED(int, Mix_Init, (int f), (f))
TIMED(int, IMG_Init, (int f), (f))
TIMED(int, TTF_Init, (void), ())
TIMED(void*, SDL_CreateWindow, (const char* t, int x, int y, int w, int h, uint32_t f), (t, x, y, w, h, f))
TIMED(void*, SDL_CreateRenderer, (void* w, int i, uint32_t f), (w, i, f))
TIMED(void*, Mix_LoadMUS, (const char* p), (p))
TIMED(void*, Mix_LoadWAV_RW, (void* s, int f), (s, f))
TIMED(void*, Mix_LoadWAV, (const char* p), (p))
