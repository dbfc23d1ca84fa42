/*
 * Holds the built assets to what asks for them. One test gathers picture and sound names from the
 * .json files under FIRTREE_ASSETS, then loads each picture and looks for each sound; the other
 * gathers characters from those files and from the game's sources and asks two fonts for their
 * glyphs. Names and characters go into sets or maps first, so a repeated one is checked once.
 */
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/resources.h"
#include "platform/utf8.h"

namespace fs = std::filesystem;

namespace {

// With position 0 rfind can match only at the start, so the rest of the string is not searched.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Picture and sound names in a scene file: "sprite" values, sprite animation keys and any
// other string naming something under icons/, art/ or audio/.
void collect(const nlohmann::json& j, const std::string& key, std::set<std::string>& pictures,
             std::set<std::string>& sounds) {
  if (j.is_object()) {
    // An object hands down each member's own key, an array the key it was reached by: "sprite":
    // ["a", "b"] gives two pictures.
    for (auto it = j.begin(); it != j.end(); ++it) collect(it.value(), it.key(), pictures, sounds);
  } else if (j.is_array()) {
    for (const auto& e : j) collect(e, key, pictures, sounds);
  } else if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Every string of a scene arrives here, its texts too, so an unfit name is passed over, not
    // reported.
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
    // With exceptions off, a file that does not parse gives a discarded value, which adds no
    // names.
    collect(nlohmann::json::parse(in, nullptr, false), "", pictures, sounds);
  }
  for (const std::string& name : pictures) {
    const std::string file = eng::pictureFile(root.string(), name);
    // An empty path means no file was found; the message below tells that from a file that does
    // not decode.
    SDL_Surface* s = file.empty() ? nullptr : IMG_Load(file.c_str());
    EXPECT_TRUE(s) << name << ": " << (file.empty() ? "no file" : IMG_GetError());
    SDL_FreeSurface(s);
  }
  // Sounds are only looked for, not decoded.
  for (const std::string& name : sounds) EXPECT_TRUE(fs::is_regular_file(root / (name + ".ogg"))) << name;
  EXPECT_TRUE(fs::is_regular_file(root / "fonts" / "game.otf"));
  for (const char* clip : {"se0", "se1", "bgm0", "bgm1"})
    EXPECT_TRUE(fs::is_regular_file(root / "audio" / (std::string(clip) + ".ogg"))) << clip;
}

void strings(const nlohmann::json& j, std::string& out) {
  if (j.is_string()) out += j.get<std::string>() + "\n";
  // Ranging over an object yields its values, so keys are not collected as text.
  if (!j.is_structured()) return;
  for (const auto& e : j) strings(e, out);
}

// Every character a text may show: each of a scene file's strings and each character of the
// game's sources beyond ASCII, with where it was seen.
std::map<char32_t, std::string> textCharacters() {
  std::map<char32_t, std::string> seen;
  const auto note = [&seen](const std::string& text, const fs::path& file) {
    // Control characters need no glyph. emplace keeps the first file a character was seen in.
    for (char32_t cp : eng::codePoints(text))
      if (cp >= 0x20 && cp != 0x7F && (cp < 0x80 || cp > 0x9F)) seen.emplace(cp, file.string());
  };
  for (const auto& e : fs::recursive_directory_iterator(FIRTREE_ASSETS)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::string texts;
    strings(nlohmann::json::parse(in, nullptr, false), texts);
    note(texts, e.path());
  }
  const fs::path sources = fs::path(FIRTREE_TEST_FIXTURES).parent_path().parent_path() / "src";
  for (const auto& e : fs::recursive_directory_iterator(sources)) {
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    std::ifstream in(e.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each byte of a multi-byte UTF-8 character is 0x80 or above, so whole characters remain.
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    note(text, e.path());
  }
  return seen;
}

TEST(SdlAssets, EveryCharacterOfTheTextsIsInThePackedFonts) {
  ASSERT_EQ(TTF_Init(), 0);
  const fs::path fonts = fs::path(FIRTREE_ASSETS) / "fonts";
  TTF_Font* game = TTF_OpenFont((fonts / "game.otf").c_str(), 40);
  TTF_Font* fallback = TTF_OpenFont((fonts / "fallback.ttf").c_str(), 40);
  ASSERT_TRUE(game && fallback) << TTF_GetError();
  const auto seen = textCharacters();
  // With nothing gathered the loop below would pass without a check.
  EXPECT_GT(seen.size(), 300u);  // the Japanese texts were read
  for (const auto& [cp, file] : seen)
    EXPECT_TRUE(TTF_GlyphIsProvided32(game, cp) || TTF_GlyphIsProvided32(fallback, cp))
        << "U+" << std::hex << static_cast<unsigned>(cp) << " (used in " << file << ") is in neither font";
  // For digits the fallback font does not count.
  for (char32_t digit = U'0'; digit <= U'9'; ++digit) EXPECT_TRUE(TTF_GlyphIsProvided32(game, digit));
  // Fonts must be closed before TTF_Quit.
  TTF_CloseFont(game);
  TTF_CloseFont(fallback);
  TTF_Quit();
}

}  // namespace
