// The running app: object tree, frame loop, scenes, input, drawing, services. Back ends
// drive it; tools inspect it. Game code uses engine.h instead.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads_provider.h"
#include "platform/backend.h"
#include "platform/behaviour.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/texture.h"
#include "platform/widgets.h"

namespace eng {

namespace ads {
class Simulator;
}

struct RuntimeOptions {
  std::string assetRoot;   // the built assets folder
  std::string storePath;   // the store file
  std::string firstScene = "SplashScene";
  ads::ProviderFactory ads = nullptr;  // unset: the simulated ads
};

class Runtime {
 public:
  Runtime(RuntimeOptions options, AudioOut& audio, HostOut& host);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The app that engine.h's calls act on.
  static Runtime* current();

  // Loads the first scene (or `scene`, when given) at once.
  void start(const std::string& scene = "");
  // One frame of `dt` seconds, in the fixed order: pending Starts, input, control
  // events, Starts of what they created, Updates, delayed calls and routines,
  // animators, drawing and OnGUI, then queued
  // destructions and a queued scene load.
  void frame(float dt);
  void pause(bool paused);
  // The quit steps: every OnApplicationQuit, then the store is flushed.
  void quit();
  // The player chose to leave: the back end ends the app (its quit steps run there).
  void leave();

  // Pointer and keys, taken in at the start of the next frame.
  void pointerDown(Vec2 p);
  void pointerMove(Vec2 p);
  void pointerUp(Vec2 p);
  void keyDown(Key k);
  void keyUp(Key k);

  // The screen around the canvas, from the back end: anchored objects follow it.
  void setScreen(const ScreenArea& area);
  const ScreenArea& screenArea() const { return screenArea_; }

  // What the last frame drew, and whether anything changed since the frame before.
  const std::vector<DrawCmd>& drawList() const { return drawList_; }
  bool drawChanged() const { return drawChanged_; }
  // The dirty marks, set by the engine's setters (markChanged in object.h): the next frame
  // builds the objects' part of its draw list again; with the tree's, it also takes the
  // lists of what each phase visits anew. Without either a frame only runs the behaviours'
  // steps and the immediate GUI.
  void markChanged() { changed_ = marked_ = true; }
  void markTreeChanged() { changed_ = treeChanged_ = marked_ = true; }
  // How many frames built the objects' draw list, for tests.
  int drawListBuilds() const { return drawListBuilds_; }
  // True while something moves by itself (animators, fades, ad countdown).
  bool animating() const { return animating_; }
  // True when the last frame had nothing to do, so that every frame after it would do
  // nothing either until an input, a back end's event or a timed call or routine step
  // (untilDue) comes: no input, no dirty mark, nothing moving, no press or key held, no
  // ads or behaviour counting time. A back end may then stop running frames and wait.
  bool idle() const { return idle_; }
  // Seconds until the next timed call or routine step is due (infinity for none).
  double untilDue() const;
  // Time passed with no frames run while idle: the timed calls and routines count it
  // down (what comes due runs in the next frame); nothing else runs.
  void passStill(double seconds);
  // The pictures of the views that the controls of the templates created since the last
  // call lead to (platform/prefetch.h), for a back end to decode ahead.
  std::vector<AheadPicture> picturesToPrefetch();

  // Inspection, for tools and tests.
  const std::string& activeScene() const { return activeScene_; }
  const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
  // The control that a press at p would reach (topmost tappable image, then the nearest
  // Button on it or its ancestors), or null; `graphic` gets the image's object. Objects
  // marked for destruction and those under a behaviour still waiting for its first frame
  // take no press.
  Button* hitTest(Vec2 p, GameObject** graphic = nullptr) const;
  // Every live object in tree order (depth first, parents before children).
  void forEachObject(const std::function<void(GameObject&)>& fn) const;
  // Live components of that registered type, oldest first.
  std::vector<Component*> components(const std::string& type) const;
  // Calls a handler by name; false (with an error log line) when there is none or the
  // argument kind does not fit.
  bool invoke(Component& c, const std::string& handler, const Arg& arg);
  void fireBindings(const Bindings& bindings, const Arg& overrideArg = {});

  // Services behind engine.h.
  Loader& loader() { return loader_; }
  PrefStore& store() { return store_; }
  AudioOut& audio() { return audio_; }
  HostOut& host() { return host_; }
  ads::Provider& ads() { return *ads_; }
  // The simulated ads, for tools and tests (which run with them); throws under another provider.
  ads::Simulator& adSim();
  double time() const { return time_; }
  float deltaTime() const { return dt_; }
  int frameCount() const { return frames_; }

  // Object tree operations behind engine.h.
  void loadScene(const std::string& name);
  Obj instantiate(const TemplatePtr& t);
  void destroy(const Obj& o);
  void destroyComponent(Component* c);
  void dontDestroyOnLoad(const Obj& o);
  Obj find(const std::string& name) const;
  std::vector<Obj> findWithTag(const std::string& tag) const;
  void setActive(GameObject& o, bool active);
  void setParent(GameObject& child, GameObject* parent);
  void invokeLater(Behaviour& b, const std::string& handler, float seconds);
  void startRoutine(Behaviour& b, Routine r);
  bool keyHeld(Key k) const;
  bool keyWentDown(Key k) const;
  void guiDraw(Rect r, const Texture2D& t);
  Color guiColor = {1, 1, 1, 1};
  int targetFrameRate = -1;
  int vSyncCount = 1;
  int audioSourceId() { return nextAudioSource_++; }
  void log(const std::string& line, bool error);

 private:
  struct Delayed;
  struct RoutineEntry;
  struct PendingPointer;
  const std::vector<AheadPicture>& picturesAround(const std::string& templateName);
  void processInput();
  void goBack();
  Button* backControl() const;
  void press(Button& b);
  void runStarts();
  void runUpdates();
  void runTimers();
  void runAnimators();
  void draw();
  void endOfFrame();
  bool nothingToDo() const;
  void flushStore();
  void awakeTree(GameObject& o);
  void destroyNow(const std::shared_ptr<GameObject>& o);
  // Which awoken behaviours a phase visits: those waiting for Start, those past it, or all.
  enum class Stage { Unstarted, Started, Any };
  template <class F>
  void eachBehaviour(Stage stage, const F& fn);
  using Visits = std::shared_ptr<const std::vector<std::weak_ptr<Component>>>;
  struct PhaseLists {
    Visits behaviours, animators, audioSources;
  };
  const PhaseLists& phaseLists();
  std::vector<DrawCmd> buildObjectList();
  void drawObject(const GameObject& o, float alpha, int layer);
  GameObject* graphicAt(Vec2 p) const;

  RuntimeOptions options_;
  AudioOut& audio_;
  HostOut& host_;
  LogTo logTo_;  // the engine's log lines go to the host while the runtime lives
  Loader loader_;
  PrefStore store_;
  std::unique_ptr<ads::Provider> ads_;
  std::vector<std::shared_ptr<GameObject>> roots_;
  std::string activeScene_;
  std::string pendingScene_;
  std::vector<std::weak_ptr<GameObject>> pendingDestroy_;
  std::vector<std::pair<std::weak_ptr<GameObject>, Component*>> pendingComponentDestroy_;
  std::vector<std::unique_ptr<Delayed>> delayed_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<PendingPointer> pointerQueue_;
  std::vector<std::pair<Key, bool>> keyQueue_;
  std::vector<Key> held_, down_;
  std::weak_ptr<Component> pressed_;  // the Button a press went to
  ScreenArea screenArea_;
  std::vector<DrawCmd> drawList_;  // the objects' part, then OnGUI's and the ads'
  size_t objectCount_ = 0;         // the length of the objects' part
  std::vector<DrawCmd>* guiTarget_ = nullptr;      // where guiDraw puts its commands
  PhaseLists lists_;
  std::vector<std::string> createdTemplates_;  // since the last picturesToPrefetch
  std::map<std::string, std::vector<AheadPicture>> picturesAround_;  // by template name
  std::map<int, std::vector<DrawCmd>> layers_;  // the objects' drawing, by layer, while it is built
  bool drawChanged_ = true;
  bool changed_ = true, treeChanged_ = true;
  int drawListBuilds_ = 0;
  bool animating_ = false;
  bool marked_ = false;  // a dirty mark since the frame began
  bool idle_ = false;
  double time_ = 0;
  float dt_ = 0;
  int frames_ = 0;
  int nextAudioSource_ = 0;
};

}  // namespace eng
