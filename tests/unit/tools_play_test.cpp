/*
 * Tests the play scripts at three levels: the parser on single lines, whole scripts run against
 * the fixture scene, and script files with their includes and summary. Most tests go through run,
 * which parses a text under the name t.play and gives back what was printed, so an empty result
 * means the script passed. State outlives a script only through the save folder in its options: a
 * new TempDir gives a fresh store, a shared one chains scripts. Messages are compared as text, so
 * their wording and line numbers are part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/play/play_script.h"
#include "app/play/play_session.h"

namespace {

const std::string kFixtures = FIRTREE_TEST_FIXTURES;

// Owns a new folder for the length of a scope and deletes it with all it holds. It is meant to
// stay a local variable: a copy would delete the same folder when it goes.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the name it chose over the six X in place, so it needs the string's own
    // writable buffer. If it fails, path is left empty.
    std::string p = (std::filesystem::temp_directory_path() / "tools-play-XXXXXX").string();
    path = mkdtemp(p.data()) ? p : "";
  }
  ~TempDir() {
    // With an error code to fill, remove_all does not throw for a file system error, which would
    // end the program from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// An empty saveDir means no folder at all; each script then starts on an empty store.
play::Options fixtureOptions(const std::string& saveDir) {
  play::Options o;
  o.assetRoot = kFixtures + "/assets";
  o.saveDir = saveDir;
  return o;
}

// What running the script printed: "" when every command held.
std::string run(const std::string& text, const std::string& saveDir) {
  std::vector<std::string> errors;
  const play::Script s = play::parseScript("t.play", text, play::grammar(), errors);
  // A script with a malformed line is not run at all. Just the first error is returned, although
  // the parser goes on past a bad line and may have gathered several.
  if (!errors.empty()) return errors.front();
  std::ostringstream out;
  play::runScript(s, fixtureOptions(saveDir), out);
  return out.str();
}

// A row has one of three shapes. With an error, name and args are ignored; with neither error nor
// name the line must yield no command; otherwise it must yield exactly one command with these
// arguments.
struct ParseCase {
  std::string line;
  std::string name;  // "" when the line holds no command
  std::vector<std::string> args;
  std::string error;  // part of the error, when the line is malformed
};

TEST(ToolsPlayParser, ParsesEveryLineKind) {
  // Backslashes are undone twice, by C++ and then by the script parser: \\n in a row is \n in the
  // script and a newline in the argument. The UTF-8 rows give the byte's column counted from 1:
  // set state presentScene and the opening quote take 24 bytes, so 0xFF stands at 25. ED A0 80
  // encodes a surrogate and C0 AF is an overlong form; both are refused although they look like
  // well-formed sequences. The last row shows that valid three- and four-byte characters pass.
  const std::vector<ParseCase> cases = {
      {"tap Gotoroom2", "tap", {"Gotoroom2"}, ""},
      {"tap numBtn \"1\"", "tap", {"numBtn", "1"}, ""},
      {"expect text A.b 2 \"two words\\nline\"", "expect text", {"A.b", "2", "two words\nline"}, ""},
      {"expect sounds \"\"", "expect sounds", {""}, ""},
      {"expect log \"a # is no comment\"  # but this is", "expect log", {"a # is no comment"}, ""},
      {"expect log \"say \\\"hi\\\" \\\\o/\"", "expect log", {"say \"hi\" \\o/"}, ""},
      {"\t key lshift+c\r", "key", {"lshift+c"}, ""},
      {"ad watch", "ad watch", {}, ""},
      {"   # only a comment", "", {}, ""},
      {"", "", {}, ""},
      {"ad", "", {}, "t.play:1: expected a command, got \"ad\""},
      {"frobnicate 3", "", {}, "t.play:1: expected a command, got \"frobnicate 3\""},
      {"\"tap\" x", "", {}, "expected a command"},
      {"tap", "", {}, "t.play:1: expected tap HANDLER [ARG], got no argument"},
      {"dump now", "", {}, "t.play:1: expected dump, got 1 argument"},
      {"expect state jpn", "", {}, "expected expect state FIELD VALUE, got 1 argument"},
      {"expect log \"open", "", {}, "t.play:1: expected a closing \", got an unclosed string"},
      {"set state presentScene \"\xff\"", "", {}, "t.play:1: expected UTF-8 text, got the byte 0xFF at column 25"},
      {"set store k \"a\xc3\"", "", {}, "t.play:1: expected UTF-8 text, got the byte 0xC3 at column 15"},
      {"set store k \"\xed\xa0\x80\"", "", {}, "expected UTF-8 text, got the byte 0xED"},
      {"set store k \"\xc0\xaf\"", "", {}, "expected UTF-8 text, got the byte 0xC0"},
      {"expect log \"\xe3\x82\x82\xf0\x9f\x8e\x84\"", "expect log", {"\xe3\x82\x82\xf0\x9f\x8e\x84"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> errors;
    const play::Script s = play::parseScript("t.play", c.line, play::grammar(), errors);
    // The error is looked for anywhere in the message, so a row may give only the part that
    // matters. A malformed line must also leave no half-read command behind.
    if (!c.error.empty()) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
      EXPECT_TRUE(s.commands.empty());
      continue;
    }
    EXPECT_TRUE(errors.empty());
    if (c.name.empty()) {
      EXPECT_TRUE(s.commands.empty());
      continue;
    }
    // Has to stop the test on failure, since the lines below index the first command.
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].name, c.name);
    EXPECT_EQ(s.commands[0].line, 1);
    // Only the texts are compared here; whether an argument was quoted is left to the next test.
    std::vector<std::string> args;
    for (const auto& t : s.commands[0].args) args.push_back(t.text);
    EXPECT_EQ(args, c.args);
  }
}

TEST(ToolsPlayParser, KeepsLineNumbersAndQuoting) {
  std::vector<std::string> errors;
  const play::Script s = play::parseScript("t.play", "# c\n\nset store a 2\nset store b \"2\"\n", play::grammar(), errors);
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[1].line, 4);
  // Both arguments have the text 2, so the flag is all that tells them apart.
  EXPECT_FALSE(s.commands[0].args[1].quoted);
  EXPECT_TRUE(s.commands[1].args[1].quoted);
}

// Scripts that must pass against the fixture scene, each on a fresh store.
TEST(ToolsPlay, FixtureScriptsPass) {
  // Counts carry on within a script. In the hit test script, tap-at gives one down, up and click;
  // the press and release inside the control make it two of each; the last press is released
  // outside, so ups reach 3 while clicks stay at 2. Waiting is split to catch the moment: 0.3 s is
  // too early for the delayed call, and 0.6 s is past it. In the last script a stored 2 is read as
  // true, and a true that is saved is written as 1.
  const std::vector<std::pair<std::string, std::string>> scripts = {
      {"a tap is a press and a release on the control bound to the handler",
       "launch Fixture\nframes 1\n"
       "tap Click\n"
       "expect field FixtureProbe.clicks 1\n"
       "expect field FixtureProbe.downs 1\n"
       "expect field FixtureProbe.ups 1\n"
       "expect text FixtureProbe.label \"clicked 1\"\n"
       "tap Pick 2\n"
       "expect field FixtureProbe.picked 2\n"
       "tap FixtureProbe.Pick \"1\"\n"
       "expect field FixtureProbe.picked 1\n"
       "tap Say hello\n"
       "expect log \"said hello\"\n"
       "expect field FixtureProbe.ratio 0.250\n"},
      {"covered, inactive and unbound controls are out of reach",
       "launch Fixture\nframes 1\n"
       "expect untappable Later\n"
       "expect untappable Say zzz\n"
       "expect tappable Say hello\n"
       "expect untappable Pick 3\n"
       "expect untappable Other.Pick 1\n"
       "tap-if Later\n"
       "frames 10\n"
       "expect field FixtureProbe.delayed 0\n"},
      {"press, release on the control, release off it",
       "launch Fixture\nframes 1\n"
       "press Click\n"
       "expect field FixtureProbe.downs 1\n"
       "expect field FixtureProbe.ups 0\n"
       "release-off\n"
       "expect field FixtureProbe.ups 1\n"
       "expect field FixtureProbe.clicks 0\n"
       "press Click\n"
       "release\n"
       "expect field FixtureProbe.clicks 1\n"},
      {"taps at canvas pixels go through the hit test: a shield takes them, a release off the control is no click",
       "launch Fixture\nframes 1\n"
       "tap-at 250 275\n"
       "expect field FixtureProbe.clicks 1\n"
       "tap-at 250 1075\n"
       "tap-at 5000 -3\n"
       "expect field FixtureProbe.delayed 0\n"
       "press-at 110 210\n"
       "expect field FixtureProbe.downs 2\n"
       "release-at 390 340\n"
       "expect field FixtureProbe.clicks 2\n"
       "press-at 250 275\n"
       "release-at 250 600\n"
       "expect field FixtureProbe.ups 3\n"
       "expect field FixtureProbe.clicks 2\n"},
      {"object and text fields: shown, hidden, gone; arrays by index",
       "launch Fixture\nframes 1\n"
       "expect shown FixtureProbe.panel yes\n"
       "expect text FixtureProbe.labels 1 \"second\"\n"
       "expect text FixtureProbe.labels[0] \"ready\"\n"
       "tap HidePanel\n"
       "expect shown FixtureProbe.panel no\n"
       "expect untappable HidePanel\n"
       "call FixtureProbe.DropPanel\n"
       "expect shown FixtureProbe.panel gone\n"},
      {"delayed calls and animation events run on the virtual clock",
       "launch Fixture\n"
       "call FixtureProbe.Later\n"
       "wait 0.3\n"
       "expect field FixtureProbe.delayed 0\n"
       "expect shown FixtureProbe.flag no\n"
       "wait 0.3\n"
       "expect field FixtureProbe.delayed 1\n"
       "expect field FixtureProbe.events 1\n"
       "expect shown FixtureProbe.flag yes\n"},
      {"game state by field and index; select taps the icon of the item's slot",
       "launch Fixture\nframes 1\n"
       "expect state positions[1] -1\n"
       "set state positions[1] 7\n"
       "select 7\n"
       "expect field FixtureProbe.picked 11\n"
       "set state status[3] got\n"
       "expect state status[3] got\n"
       "set state jpn false\n"
       "expect state jpn false\n"
       "call FixtureProbe.Pick 4\n"
       "expect field FixtureProbe.picked 4\n"},
      {"keys held together",
       "launch Fixture\nframes 1\n"
       "key c\n"
       "expect field FixtureProbe.keys 0\n"
       "key lshift+c\n"
       "expect field FixtureProbe.keys 1\n"
       "key lshift\n"
       "key c\n"
       "expect field FixtureProbe.keys 1\n"},
      {"restart keeps the store; launch starts where it is",
       "set store presentScene \"roomX\"\n"
       "set store fairy3_get 2\n"
       "launch Fixture\nframes 1\n"
       "expect state presentScene roomX\n"
       "expect state fairy3_get true\n"
       "set state fairy5_get true\n"
       "call Global.OnSave\n"
       "expect store fairy5_get 1\n"
       "expect store presentScene roomX\n"
       "expect store nothing absent\n"
       "restart Fixture\n"
       "expect state fairy5_get true\n"},
  };
  for (const auto& [what, text] : scripts) {
    // Puts the script's description beside a failure, as the loop's line number is the same for
    // all.
    SCOPED_TRACE(what);
    // Made inside the loop, so nothing one script saves can help or upset the next.
    TempDir dir;
    // Comparing with the empty string makes a failing script show its own message, with its line,
    // in the test output.
    EXPECT_EQ(run(text, dir.path), "");
  }
}

TEST(ToolsPlay, ScriptsChainThroughTheSaveFolder) {
  TempDir dir;
  // The second script relies on what this one saved, so a failure here ends the test.
  ASSERT_EQ(run("launch Fixture\nset state fairy7_get true\ncall Global.OnSave\n", dir.path), "");
  // The store is read before launch, when only the folder can have supplied the value, and once
  // more as game state after the scene has loaded it.
  EXPECT_EQ(run("expect store fairy7_get 1\nlaunch Fixture\nexpect state fairy7_get true\n", dir.path), "");
}

TEST(ToolsPlay, WithoutASaveFolderEachScriptStartsOnAnEmptyStore) {
  TempDir dir;
  const std::string saves = dir.path + "/saves.play", reads = dir.path + "/reads.play";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before playFiles reads it. The same holds for the next line.
  std::ofstream(saves) << "launch Fixture\nset state fairy7_get true\ncall Global.OnSave\n";
  std::ofstream(reads) << "expect store fairy7_get absent\n";
  std::ostringstream out;
  // Both scripts run in one call, so this also shows that the store is emptied between them and
  // not just at the start. The result is the number of failed scripts.
  EXPECT_EQ(play::playFiles({saves, reads}, fixtureOptions(""), out), 0) << out.str();
}

// Each script fails at its last line with exactly this message.
TEST(ToolsPlay, FailuresNameFileLineExpectedAndGot) {
  // The messages are beginnings, so long ones may be cut short. Several rows sit on a limit: 36001
  // is one more than the frames allowed, and 4294967297 is 2^32 + 1, which would turn into 1 if
  // cut to 32 bits and so call Pick with a wrong but valid number. nan compares false with
  // everything, so a check that only asks whether a value is too low or too high would let it
  // through. In the row with two equal expect log lines the first uses up the log line, and the
  // second finds no new one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"tap Click\n", "t.play:1: expected tap on a launched app, got no app (launch first)"},
      {"launch Nowhere\n", "t.play:1: expected scene Nowhere started, got none"},
      {"launch Fixture\nlaunch Fixture\n", "t.play:2: expected launch before the app runs, got a running app"},
      {"launch Fixture\nframes 1\ntap Pick 3\n", "t.play:3: expected a control bound to Pick \"3\", got none"},
      {"launch Fixture\nframes 1\ntap Later\n",
       "t.play:3: expected a control bound to Later that a tap reaches, got 1 bound, all inactive or covered"},
      {"launch Fixture\nframes 1\nexpect tappable Say zzz\n", "t.play:3: expected a control bound to Say \"zzz\" that a tap"},
      {"launch Fixture\nframes 1\nexpect untappable Click\n", "t.play:3: expected Click untappable, got a reachable control"},
      {"launch Fixture\nframes 1\nrelease\n", "t.play:3: expected a press before release, got none"},
      {"launch Fixture\nframes 1\nexpect field FixtureProbe.clicks 2\n", "t.play:3: expected FixtureProbe.clicks 2, got 0"},
      {"launch Fixture\nframes 1\nexpect field FixtureProbe.nothing 1\n",
       "t.play:3: expected a field FixtureProbe.nothing, got FixtureProbe has no registered field nothing"},
      {"launch Fixture\nframes 1\nexpect field Nobody.x 1\n", "t.play:3: expected a live Nobody, got none"},
      {"launch Fixture\nframes 1\nexpect text FixtureProbe.label \"x\"\n", "t.play:3: expected FixtureProbe.label \"x\", got \"ready\""},
      {"launch Fixture\nframes 1\nexpect text FixtureProbe.labels 5 \"x\"\n",
       "t.play:3: expected FixtureProbe.labels[5] \"x\", got index 5 out of range (size 2)"},
      {"launch Fixture\nframes 1\nexpect shown FixtureProbe.panel gone\n", "t.play:3: expected FixtureProbe.panel shown gone, got yes"},
      {"launch Fixture\nframes 1\nexpect state status[3] got\n", "t.play:3: expected status[3] got, got "},
      {"launch Fixture\nframes 1\nset state jpn maybe\n",
       "t.play:3: expected a value for Global.jpn, got \"maybe\" is not a value of kind bool"},
      {"launch Fixture\nframes 1\nselect 8\n", "t.play:3: expected item 8 in an inventory slot, got in none"},
      {"launch Fixture\nframes 1\nexpect sounds \"0\"\n", "t.play:3: expected sounds \"0\", got \"\""},
      {"launch Fixture\nframes 1\nexpect music 0\n", "t.play:3: expected music 0, got no live AudioManager"},
      {"launch Fixture\nframes 1\nexpect log \"said\"\n", "t.play:3: expected a log line with \"said\", got no new log line"},
      {"launch Fixture\nframes 1\ntap Say hello\nexpect log \"said\"\nexpect log \"said\"\n",
       "t.play:5: expected a log line with \"said\", got no new log line"},
      {"launch Fixture\nframes 1\nuntil-scene Other 0.5\n", "t.play:3: expected scene Other within 0.5 s, got Fixture"},
      {"launch Fixture\nframes 1\nexpect view room1\n", "t.play:3: expected view \"room1\", got \"\""},
      {"launch Fixture\nframes 1\ngoto room1\n", "t.play:3: expected a live Move (the game scene), got none"},
      {"launch Fixture\nframes 1\ncall FixtureProbe.Pick one\n", "t.play:3: expected an int argument for FixtureProbe.Pick"},
      {"launch Fixture\nframes 1\ncall FixtureProbe.Fly\n", "t.play:3: expected a handler FixtureProbe.Fly, got none"},
      {"launch Fixture\nframes 1\nkey lshift+q\n", "t.play:3: expected a key (lshift, rshift, c, escape, space, return), got \"q\""},
      {"launch Fixture\nframes 1\nframes many\n", "t.play:3: expected a number of frames from 0 to 36000, got \"many\""},
      {"launch Fixture\nframes 1\nframes 99999999999\n", "t.play:3: expected a number of frames from 0 to 36000, got \"99999"},
      {"launch Fixture\nframes 1\nframes 36001\n", "t.play:3: expected a number of frames from 0 to 36000, got \"36001\""},
      {"launch Fixture\nframes 1\nwait inf\n", "t.play:3: expected a number of seconds from 0 to 3600, got \"inf\""},
      {"launch Fixture\nframes 1\nwait nan\n", "t.play:3: expected a number of seconds from 0 to 3600, got \"nan\""},
      {"launch Fixture\nframes 1\nwait -0.1\n", "t.play:3: expected a number of seconds from 0 to 3600, got \"-0.1\""},
      {"launch Fixture\nframes 1\nuntil-view room1 1e9\n", "t.play:3: expected a number of seconds from 0 to 3600, got \"1e9\""},
      {"launch Fixture\nframes 1\ncall FixtureProbe.Pick 4294967297\n", "t.play:3: expected an int argument for FixtureProbe.Pick"},
      {"launch Fixture\nframes 1\ntap-at left 5\n", "t.play:3: expected an x in canvas pixels, got \"left\""},
      {"launch Fixture\nframes 1\nrelease-at 5 nan\n", "t.play:3: expected a y in canvas pixels, got \"nan\""},
      {"launch Fixture\nframes 1\nad watch\n", "t.play:3: expected a rewarded video showing, got none"},
      {"launch Fixture\nframes 1\nexpect banner shown\n", "t.play:3: expected banner shown, got none"},
      {"launch Fixture\nframes 1\nexpect url \"https://example.com\"\n", "t.play:3: expected url \"https://example.com\", got none"},
      {"expect store presentScene \"room1\"\n", "t.play:1: expected store presentScene room1, got absent"},
      {"launch Fixture\nframes 1\nshot s.png\n", "t.play:3: expected a picture in s.png, got this build has no picture back end"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // A new folder for each case: the row expecting a stored presentScene to be absent depends on
    // it.
    TempDir dir;
    const std::string out = run(text, dir.path);
    // rfind at position 0 asks whether the output starts with the message, so words printed ahead
    // of it fail the case.
    EXPECT_EQ(out.rfind(message, 0), 0u) << out;
    // One newline means one message: a script stops at its first failure, and nothing after that
    // is run or printed.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
}

TEST(ToolsPlay, FilesReportFailuresAndTheSummary) {
  const std::string passing = kFixtures + "/play/app.play";
  const std::string stops = kFixtures + "/failing/stops_at_first.play";
  const std::string malformed = kFixtures + "/failing/malformed.play";
  TempDir dir;
  std::ostringstream out;
  // The result counts files and not messages: the malformed script prints two lines but is one
  // failure.
  EXPECT_EQ(play::playFiles({passing, stops, malformed}, fixtureOptions(dir.path), out), 2);
  // Messages come in the order the files were given, and the passing script adds none. A script
  // that runs stops at its first failure, while a malformed one lists its bad lines together,
  // since parsing is finished before anything is run. The summary comes last.
  EXPECT_EQ(out.str(), stops + ":5: expected FixtureProbe.clicks 2, got 1\n" +
                           malformed + ":3: expected tap HANDLER [ARG], got no argument\n" +
                           malformed + ":4: expected a command, got \"frobnicate 3\"\n" +
                           "1 passed, 2 failed\n");
}

TEST(ToolsPlay, IncludesAndScriptsMustBeFilesAndNotTooDeep) {
  TempDir dir;
  const std::string folder = dir.path + "/steps", top = dir.path + "/top.play", deep = dir.path + "/deep.play";
  std::filesystem::create_directory(folder);
  // Both bad includes must be reported, each with its own line. The expected message names steps
  // inside the temporary folder, so an include is looked up beside the script that names it, not
  // in the working directory.
  std::ofstream(top) << "include steps\ninclude missing.steps\n";
  // The script includes itself, so only the limit on depth can end it.
  std::ofstream(deep) << "include deep.play\n";
  std::ostringstream out;
  // All three fail for different reasons: bad includes, a folder passed as a script, and endless
  // nesting.
  EXPECT_EQ(play::playFiles({top, folder, deep}, fixtureOptions(dir.path), out), 3);
  const std::string text = out.str();
  EXPECT_NE(text.find(top + ":1: expected a script file to include, got a folder at " + folder), std::string::npos) << text;
  EXPECT_NE(text.find(top + ":2: expected a script file to include, got none at "), std::string::npos) << text;
  EXPECT_NE(text.find(folder + ":0: expected a script file, got a folder"), std::string::npos) << text;
  EXPECT_NE(text.find(deep + ":1: expected includes at most 8 deep, got deep.play"), std::string::npos) << text;
  EXPECT_NE(text.find("0 passed, 3 failed"), std::string::npos) << text;
}

TEST(ToolsPlay, DumpPrintsTheGameStateAsJson) {
  TempDir dir;
  // Here run returns the dump, so a text that is not empty does not mean a failure. The value is
  // set first, so that finding it shows the dump reads the live state.
  const std::string out = run("launch Fixture\nset state presentScene roomY\ndump\n", dir.path);
  // Only fragments are looked for, which leaves the other fields and their order free to change.
  EXPECT_NE(out.find("\"presentScene\": \"roomY\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"positions\": ["), std::string::npos) << out;
}

}  // namespace
