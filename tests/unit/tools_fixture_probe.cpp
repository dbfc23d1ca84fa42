// The behaviour of the tools' fixture scene (tests/fixtures/assets/scenes/Fixture.json). It
// is registered only in the unit-test binary, so it never ships with the game.
#include <string>
#include <vector>

#include "platform/engine.h"

class FixtureProbe : public eng::Behaviour {
  ENG_COMPONENT(FixtureProbe) {
    // The quoted names are what scripts write, as in "expect field FixtureProbe.clicks 1". A
    // member that is not listed cannot be read that way: the script fails with "has no registered
    // field".
    b.field("label", &FixtureProbe::label)
        .field("labels", &FixtureProbe::labels)
        .field("panel", &FixtureProbe::panel)
        .field("flag", &FixtureProbe::flag)
        .state("clicks", &FixtureProbe::clicks)
        .state("downs", &FixtureProbe::downs)
        .state("ups", &FixtureProbe::ups)
        .state("picked", &FixtureProbe::picked)
        .state("events", &FixtureProbe::events)
        .state("delayed", &FixtureProbe::delayed)
        .state("keys", &FixtureProbe::keys)
        .state("ratio", &FixtureProbe::ratio);
    // Scripts and the scene's controls reach these by name, and so does the Invoke in Later, which
    // means "Delayed" must match there.
    b.handler("Click", &FixtureProbe::Click)
        .handler("Down", &FixtureProbe::Down)
        .handler("Up", &FixtureProbe::Up)
        .handler("Pick", &FixtureProbe::Pick)
        .handler("Say", &FixtureProbe::Say)
        .handler("HidePanel", &FixtureProbe::HidePanel)
        .handler("DropPanel", &FixtureProbe::DropPanel)
        .handler("Later", &FixtureProbe::Later)
        .handler("Delayed", &FixtureProbe::Delayed)
        .handler("AnimationMark", &FixtureProbe::AnimationMark);
  }

  eng::Ref<eng::Text> label;
  std::vector<eng::Ref<eng::Text>> labels;
  eng::Obj panel;
  eng::Obj flag;
  // picked starts at -1 so that picking 0 can be told from no pick.
  int clicks = 0, downs = 0, ups = 0, picked = -1, events = 0, delayed = 0, keys = 0;
  float ratio = 0.25f;

  // Counts first, so the first click writes "clicked 1".
  void Click() { label->text = "clicked " + std::to_string(++clicks); }
  void Down() { ++downs; }
  void Up() { ++ups; }
  void Pick(int n) { picked = n; }
  void Say(std::string s) { eng::Debug::Log("said " + s); }
  void HidePanel() { panel.SetActive(false); }
  void DropPanel() { panel.Destroy(); }
  // Runs Delayed half a second later on the app's clock: a script still reads 0 after 0.3 s and 1
  // after 0.6 s.
  void Later() { Invoke("Delayed", 0.5f); }
  void Delayed() { ++delayed; }
  void AnimationMark() { ++events; }
  void Update() override {
    // Shift may be held from before, but C must go down in this frame, so keeping both held counts
    // once and C alone counts nothing.
    if (eng::Input::GetKey(eng::Key::LeftShift) && eng::Input::GetKeyDown(eng::Key::C)) ++keys;
  }
};

ENG_REGISTER(FixtureProbe);
