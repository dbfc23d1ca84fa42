#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/resources.h"

namespace fs = std::filesystem;

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Picture and sound names in a scene file: "sprite" values, sprite animation keys and any
// other string naming something under icons/, art/ or audio/.
void collect(const nlohmann::json& j, const std::string& key, std::set<std::string>& pictures,
             std::set<std::string>& sounds) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) collect(it.value(), it.key(), pictures, sounds);
  } else if (j.is_array()) {
    for (const auto& e : j) collect(e, key, pictures, sounds);
  } else if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s.empty() || !eng::validResourceName(s)) return;
    if (key == "sprite" || startsWith(s, "icons/") || startsWith(s, "art/")) pictures.insert(s);
    if (startsWith(s, "audio/")) sounds.insert(s);
  }
}

TEST(SdlAssets, EveryPictureAndSoundNamedByTheScenesWasBuilt) {
  const fs::path root = FIRTREE_ASSETS;
  std::set<std::string> pictures, sounds;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    collect(nlohmann::json::parse(in, nullptr, false), "", pictures, sounds);
  }
  for (const std::string& name : pictures) {
    SDL_Surface* s = IMG_Load((root / (name + ".png")).c_str());
    EXPECT_TRUE(s) << name << ".png: " << IMG_GetError();
    SDL_FreeSurface(s);
  }
  for (const std::string& name : sounds) EXPECT_TRUE(fs::is_regular_file(root / (name + ".wav"))) << name;
  EXPECT_TRUE(fs::is_regular_file(root / "fonts" / "game.otf"));
  for (const char* clip : {"se0", "se1", "bgm0", "bgm1"})
    EXPECT_TRUE(fs::is_regular_file(root / "audio" / (std::string(clip) + ".wav"))) << clip;
}

}  // namespace
