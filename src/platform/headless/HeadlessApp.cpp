/*
 * Steps the game, its sounds and its picture together, drawing only when the list changed.
 */
#include "platform/headless/HeadlessApp.h"

namespace eng {

// audio_ is declared before rt_, so it reads assetRoot before the options are moved away.
HeadlessApp::HeadlessApp(RuntimeOptions options, HeadlessHost& host)
    : host_(host), audio_(options.assetRoot), rt_(std::move(options), audio_, host_), pause_(rt_, audio_) {}

void HeadlessApp::frames(int n, float seconds) {
  for (int i = 0; i < n; ++i) {
    rt_.frame(seconds);
    audio_.advance(seconds);
    if (rt_.drawChanged()) picture_.draw(rt_.drawList(), Letterbox{});
    picture_.prefetch(rt_.picturesToPrefetch());
  }
}

}  // namespace eng
