// The game-facing calls of the platform kinds. All of them act on the running app; the
// game reaches nothing else of the engine.
#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/resources.h"
#include "platform/texture.h"
#include "platform/types.h"
#include "platform/widgets.h"

namespace eng {

namespace SceneManager {
// Queued: the scene changes at the end of the frame.
void LoadScene(const std::string& name);
std::string ActiveSceneName();
}  // namespace SceneManager

// The first active object with this name, anywhere in the tree; none when there is none.
Obj Find(const std::string& name);
// Every active object with this tag, in tree order.
std::vector<Obj> FindGameObjectsWithTag(const std::string& tag);
// Creates the template's objects (their Awake runs now); the new root is a scene root
// until SetParent.
Obj Instantiate(const TemplatePtr& t);
void Destroy(const Obj& o);
// Removes one component at the end of the frame.
void DestroyComponent(Component* c);
void DontDestroyOnLoad(const Obj& o);
// The first live component of that registered type, oldest root first; null when there is
// none. With SendMessage, it reaches a class whose header the caller's folder may not
// include (README, Architecture).
Component* FindComponent(const std::string& type);
// Calls a registered handler by name, as a scene binding does; false, with an error log
// line, when there is none or the argument does not fit.
bool SendMessage(Component& target, const std::string& handler, const Arg& arg = {});

namespace Resources {
// None (with an error log line) when the name is refused or nothing is there.
TemplatePtr LoadTemplate(const std::string& path);
Sprite LoadSprite(const std::string& path);
}  // namespace Resources

namespace Time {
float deltaTime();  // seconds of the frame being run
double time();      // seconds since the app started
}  // namespace Time

namespace Input {
bool GetKey(Key k);      // held
bool GetKeyDown(Key k);  // went down in this frame
}  // namespace Input

// Immediate drawing, valid inside OnGUI. Coordinates are canvas pixels.
namespace GUI {
void SetColor(Color c);
Color GetColor();
void DrawTexture(Rect r, const Texture2D& t);
}  // namespace GUI

namespace Screen {
int width();
int height();
}  // namespace Screen

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class SystemLanguage { Japanese, English, Other };

namespace Application {
void OpenURL(const std::string& url);
NetworkReachability internetReachability();
SystemLanguage systemLanguage();
// The player chose to leave: the window closes, the browser leaves the page.
void Quit();
// A newer build is ready (the browser's); taking it starts the game again on it.
bool newVersionReady();
void TakeNewVersion();
void SetTargetFrameRate(int fps);
int targetFrameRate();
}  // namespace Application

namespace QualitySettings {
void SetVSyncCount(int n);
int vSyncCount();
}  // namespace QualitySettings

namespace Debug {
void Log(const std::string& line);
void LogError(const std::string& line);
}  // namespace Debug

// The persistent key-value store. A value of the other kind reads as the default.
namespace PlayerPrefs {
int GetInt(const std::string& key, int def);
std::string GetString(const std::string& key, const std::string& def);
void SetInt(const std::string& key, int v);
void SetString(const std::string& key, const std::string& v);
void DeleteAll();
// Written at the end of the frame: the saves of one frame are one write.
void Save();
// True while progress cannot be written: the last save failed, or the store is kept in
// memory only (it cannot be read, or another copy of the game holds its folder).
bool SaveFailed();
}  // namespace PlayerPrefs

}  // namespace eng
