// The class registry: each name once, each field its own member.
#include <gtest/gtest.h>

#include <map>

#include "platform/registry.h"

using namespace eng;

namespace {

// A table with copy-paste slips: every name given twice.
class Twice : public Behaviour {
  ENG_COMPONENT(Twice);
  int a = 0, b = 0;
  int calls = 0;
  void First() { calls = 1; }
  void Second() { calls = 2; }
};
void Twice::Register(ClassBuilder<Twice>& t) {
  t.field("a", &Twice::a).state("a", &Twice::b);
  t.handler("Go", &Twice::First).handler("Go", &Twice::Second).delayed("Go", &Twice::Second);
}

// A modifier with no field before it to apply to.
class Early : public Behaviour {
  ENG_COMPONENT(Early);
  float seconds = 1;
};
void Early::Register(ClassBuilder<Early>& t) { t.positive().field("seconds", &Early::seconds); }

}  // namespace

TEST(EngineRegistry, RefusesANameGivenTwiceAndKeepsTheFirst) {
  Registry r;
  registerClass<Twice>("Twice", true, r);
  registerClass<Twice>("Twice", true, r);
  EXPECT_EQ(r.faults(), (std::vector<std::string>{
                            "class Twice: field \"a\" registered twice; the second is refused",
                            "class Twice: handler \"Go\" registered twice; the second is refused",
                            "class Twice: handler \"Go\" registered twice; the second is refused",
                            "class Twice: field \"a\" registered twice; the second is refused",
                            "class Twice: handler \"Go\" registered twice; the second is refused",
                            "class Twice: handler \"Go\" registered twice; the second is refused",
                            "class Twice registered twice; the second is refused",
                        }));
  const ClassInfo* info = r.find("Twice");
  ASSERT_NE(info, nullptr);
  Twice t;
  EXPECT_EQ(info->fields.at("a").address(t), &t.a);
  EXPECT_TRUE(info->fields.at("a").sceneSettable);
  info->handlers.at("Go").call(t, {});
  EXPECT_EQ(t.calls, 1);
  EXPECT_FALSE(info->handlers.at("Go").byCode);
  EXPECT_EQ(info->handlerOrder, (std::vector<std::string>{"Go"}));
}

TEST(EngineRegistry, AModifierBeforeAnyFieldIsReportedAndIgnored) {
  Registry r;
  registerClass<Early>("Early", true, r);
  EXPECT_EQ(r.faults(), std::vector<std::string>{"class Early: a field modifier before any field is ignored"});
  ASSERT_NE(r.find("Early"), nullptr);
  EXPECT_FALSE(r.find("Early")->fields.at("seconds").positive);
}

// validate cannot see two field names bound to one member (a slip in a long table such as
// room 1's colour grid): the second name would silently write the first one's member.
TEST(EngineRegistry, EveryClassRegistersCleanlyAndEachFieldHasItsOwnMember) {
  EXPECT_EQ(Registry::get().faults(), std::vector<std::string>{});
  for (const auto& [name, info] : Registry::get().all()) {
    auto c = info.create();
    std::map<void*, std::string> owner;
    for (const auto& [field, f] : info.fields) {
      auto [it, fresh] = owner.emplace(f.address(*c), field);
      EXPECT_TRUE(fresh) << name << ": fields " << it->second << " and " << field << " share a member";
    }
  }
}
