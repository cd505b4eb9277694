/*
 * Sends command lines to an app::Driver on an in-memory world and compares the text that comes
 * back, looking into the world and its prefs where the text alone would not prove the effect.
 * There are three ways in: execute returns the answer by itself, run puts the lines logged during
 * the command before it, and serve reads a whole script from a stream. The fixture builds a new
 * world and driver for each test, but within a test the commands share scene, prefs and objects,
 * so their order matters. Answers travel escaped, one line each, which is why expected strings
 * carry doubled backslashes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/driver.h"
#include "app/run_options.h"
#include "menus/loading.h"
#include "menus/privacy_policy.h"
#include "menus/sound_manager.h"

namespace {

struct DriverTest : ::testing::Test {
  // Declared before the driver because the driver is built on *world; members are destroyed in
  // reverse, so the world also outlives it.
  std::unique_ptr<engine::World> world = app::makeWorld(app::inMemoryRun());
  app::Driver driver{*world};
  // Gives the answer in its one-line escaped form with "ok" or "error: " in front; log lines are
  // left out, unlike with driver.run.
  std::string run(const std::string& line) { return driver.execute(line).line(); }
  std::string serve(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    driver.serve(in, out);
    return out.str();
  }
};

// The README's driver example: the script inside its printf and the answers block after it.
struct ReadmeExample {
  std::string script, answers;
};

// Finds the first line holding printf and a quote, decodes its script, then passes two bare code
// fences and collects the lines up to the third. A fence with a language name after it does not
// count as bare, so the README's layout is part of what this relies on.
ReadmeExample readmeExample() {
  std::ifstream file(std::filesystem::path(GRAVEFIRE_CONTENT_DIR) / ".." / "README.md");
  std::string line;
  ReadmeExample example;
  // The line is read before the script is tested, so one more line after the printf has been
  // consumed when the loop ends.
  while (std::getline(file, line) && example.script.empty()) {
    const size_t open = line.find("printf '");
    if (open == std::string::npos) continue;
    // 8 is the length of the searched text, so the script starts just after the opening quote.
    const size_t from = open + 8;
    // The view points into line, so it has to be used up before the next getline overwrites that
    // string.
    std::string_view printed(line.data() + from, line.find('\'', from) - from);
    for (size_t i = 0; i < printed.size(); ++i) {
      // Only backslash-n is decoded; another backslash is copied as it stands. The bound on i + 1
      // keeps a backslash in last place from reading past the view.
      const bool lineBreak = printed[i] == '\\' && i + 1 < printed.size() && printed[i + 1] == 'n';
      example.script += lineBreak ? '\n' : printed[i];
      // Steps over the n as well: the four characters a, \, n, b become three, with a line break
      // in the middle.
      i += lineBreak ? 1 : 0;
    }
  }
  while (std::getline(file, line) && line != "```") {
  }
  while (std::getline(file, line) && line != "```") {
  }
  while (std::getline(file, line) && line != "```") example.answers += line + "\n";
  return example;
}

TEST_F(DriverTest, TheReadmeScriptGivesTheAnswersItShows) {
  const ReadmeExample example = readmeExample();
  // Without quit in the script the extra scene below would be answered, so a README that no longer
  // parses fails here with a clear cause.
  ASSERT_NE(example.script.find("quit"), std::string::npos) << example.script;
  ASSERT_FALSE(example.answers.empty());
  EXPECT_EQ(serve(example.script + "scene\n"), example.answers);  // nothing runs after quit
  EXPECT_TRUE(driver.quitRequested());
}

TEST_F(DriverTest, CrlfScriptsTabsAndBlankLinesReadAsThePlainScript) {
  const std::string plain =
      "set text Name Ash\nload MainMenu\ntext MainMenuManager.playerName\nget text Name\nscene\n";
  const std::string answers = "ok\nok\nok Ash\nok Ash\nok MainMenu 4\n";
  EXPECT_EQ(serve(plain), answers);
  // The variants put a carriage return before each line break, use tabs between and around the
  // words, and add lines of blanks. Blank lines get no answer at all from serve, whereas execute
  // answers an empty line with an error.
  for (const std::string& script : {
           std::string("set text Name Ash\r\nload MainMenu\r\ntext MainMenuManager.playerName\r\nget text "
                       "Name\r\nscene\r\n"),
           std::string("set\ttext\tName\tAsh\nload\tMainMenu\n\ttext \t "
                       "MainMenuManager.playerName\t\nget\ttext\tName\n"
                       "scene\n"),
           std::string(
               "\n   \nset text Name Ash\n\t\n\r\nload MainMenu\ntext MainMenuManager.playerName\n\nget text "
               "Name\nscene\n\n"),
       }) {
    // The fixture's world already holds Name from the plain run, so a variant that failed to store
    // it could still pass there.
    std::unique_ptr<engine::World> fresh = app::makeWorld(app::inMemoryRun());
    app::Driver other(*fresh);
    std::istringstream in(script);
    std::ostringstream out;
    other.serve(in, out);
    EXPECT_EQ(out.str(), answers) << script;
    // Checks the stored value itself: a carriage return or tab left on the last word would show
    // here.
    EXPECT_EQ(fresh->prefs().getString("Name", ""), "Ash");
  }
}

TEST_F(DriverTest, TextsHoldingLineBreaksCarriageReturnsAndBackslashesRoundTrip) {
  // The name holds a real line break, a carriage return and one backslash; written below is the
  // same text as it is typed and answered.
  const std::string name = "Ash\nthe\r\\second";
  const std::string written = "Ash\\nthe\\r\\\\second";
  EXPECT_EQ(run("set text Name " + written), "ok");
  EXPECT_EQ(world->prefs().getString("Name", ""), name);
  EXPECT_EQ(run("get text Name"), "ok " + written);
  run("load MainMenu");
  EXPECT_EQ(run("text MainMenuManager.playerName"), "ok " + written);
  // Nothing is stored under Missing, so the fallback comes back, and it goes through the same
  // decoding and escaping as a stored text.
  EXPECT_EQ(run("get text Missing " + written), "ok " + written);

  auto& input = world->createObject("NameInput").add<engine::ui::TextInput>();
  EXPECT_EQ(run("type NameInput " + written), "ok");
  EXPECT_EQ(input.text(), name);
  EXPECT_EQ(run("text NameInput"), "ok " + written);

  // A backslash that starts no escape is refused, and nothing is stored.
  const std::string escapes = " starts no escape (the escapes are backslash and n, r or another backslash)";
  // The driver receives a, backslash, t, b here: a tab has no escape of its own in this format.
  EXPECT_EQ(run("set text Name a\\tb"), "error: a backslash before 't'" + escapes);
  EXPECT_EQ(run("set text Name ends\\"), "error: a backslash at the end" + escapes);
  EXPECT_EQ(run("type NameInput \\q"), "error: a backslash before 'q'" + escapes);
  // Still the name from the start of the test, so the two refused set commands wrote nothing.
  EXPECT_EQ(world->prefs().getString("Name", ""), name);
}

TEST_F(DriverTest, EveryLogLineIsOneEscapedLineAndValuesToo) {
  // One command that produces a warning, an info line and a value, so a single run shows the
  // escaping in all three places.
  driver.addCommand({"note", "note <text>", {0, 0, false, true}, [this](const app::Call& c) {
                       world->log().warning("first\nsecond");
                       world->log().info(c.text);
                       return app::Answer::value("a\nb");
                     }});
  // The driver gets two backslashes and then backslash-r. The handler sees one backslash and a
  // real carriage return, and both are escaped again in the log line. An info line has just "log:
  // " in front, a warning also names its level.
  EXPECT_EQ(driver.run("note back\\\\slash\\r"),
            "log: warning: first\\nsecond\nlog: back\\\\slash\\r\nok a\\nb");
  // The scene name is taken as typed, since backslash-w would be refused in an escaped text. Its
  // single backslash is doubled on the way out, in the log line and in the answer alike.
  EXPECT_EQ(driver.run("load no\\where"),
            "log: error: no scene no\\\\where to load\nerror: no scene no\\\\where");
}

TEST_F(DriverTest, HelpListsEveryRowAndEveryRowIsACommand) {
  const app::Answer help = driver.execute("help");
  ASSERT_TRUE(help.ok);
  std::vector<std::string> rows;
  std::istringstream lines(help.text);
  for (std::string row; std::getline(lines, row);) rows.push_back(row);
  // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(rows.size(), driver.commands().size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], driver.commands()[i].usage);
  // Spelled out by hand: the comparison above takes both sides from the driver and would not
  // notice a command that was gone from both.
  for (const char* usage : {"load <index | name>", "list <Type>", "help", "quit", "aim <target>",
                            "move <x> <z>", "net online|offline"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), usage), rows.end()) << usage;
  }
  EXPECT_EQ(run("help").find('\n'), std::string::npos);  // one line on the wire
}

TEST_F(DriverTest, WordsOutsideACommandsShapeAnswerItsUsage) {
  // Loads a scene in which the targets below exist, so the errors come from the shape of the
  // command and not from a failed lookup.
  run("load 0");
  struct Case {
    std::string line, answer;
  };
  // Both the number of words and their kind count: "step 1 2" has one too many, "step soon" has
  // the right number but no frame count, and both answer the usage. A missing int value has a
  // message of its own.
  for (const Case& c : {
           Case{"tap", "error: usage: tap <target>"},
           Case{"tap Canvas/PrivacyPanel/Title Canvas/PrivacyPanel/Title", "error: usage: tap <target>"},
           Case{"scene now", "error: usage: scene"},
           Case{"step 1 2", "error: usage: step <frames>"},
           Case{"step soon", "error: usage: step <frames>"},
           Case{"activate Canvas/PrivacyPanel/Title", "error: usage: activate <target> 1|0"},
           Case{"activate Canvas/PrivacyPanel/Title yes", "error: usage: activate <target> 1|0"},
           Case{"call Canvas/PrivacyPanel/Title", "error: usage: call <target> <Operation> [arg]"},
           Case{"list", "error: usage: list <Type>"},
           Case{"set int Key", "error: the value of an int key must be an integer"},
           Case{"set",
                "error: usage: set int|float|text <key> <value> | set <Type | Type#n | Type@id>.<field> "
                "<value>"},
           Case{"fly away", "error: unknown command 'fly' (help lists the commands)"},
       }) {
    EXPECT_EQ(run(c.line), c.answer) << c.line;
  }
}

TEST_F(DriverTest, IdsNameOneComponentForItsWholeLifeAndListGivesThemInCreationOrder) {
  run("load 0");
  const app::Answer ids = driver.execute("list SoundManager");
  ASSERT_TRUE(ids.ok);
  const std::string id = ids.text;
  // With one id in the list, the text can be pasted straight behind the @ in the commands below.
  ASSERT_EQ(app::splitWords(id).size(), 1u);
  EXPECT_EQ(run("field SoundManager@" + id + ".gamePlay"), "ok music_gameplay");
  EXPECT_EQ(run("call SoundManager@" + id + " PlayGamePlaySound"), "ok");
  run("load 1");
  // Scene 1 brings a second SoundManager, which removes itself by the end of this frame; the id
  // has to stay with the first one.
  run("step 1");
  EXPECT_EQ(run("list SoundManager"), "ok " + id);  // the kept player, not the copy that went
  // An unknown type gives an empty list, not an error.
  EXPECT_EQ(run("list NoSuchType"), "ok ");
  EXPECT_EQ(run("list LoadingMenu").substr(0, 3), "ok ");
  // The id belongs to a live SoundManager, so this shows that an id is matched together with the
  // type in front of it.
  EXPECT_EQ(run("field LoadingMenu@" + id + ".m_Text"), "error: there is no live LoadingMenu@" + id);
  EXPECT_EQ(run("text SoundManager@x"), "error: bad id in 'SoundManager@x'");
}

TEST_F(DriverTest, SetChangesADescribedFieldThroughItsOwnParseStep) {
  run("load MainMenu");
  const std::string id = driver.execute("list MainMenuManager").text;
  EXPECT_EQ(run("set MainMenuManager@" + id + ".levelsPerChapter 8"), "ok");
  EXPECT_EQ(run("field MainMenuManager.levelsPerChapter"), "ok 8");
  // A type without a number or id means its first live instance, the same one that #0 names in the
  // next line.
  EXPECT_EQ(run("set MainMenuManager.levelsPerChapter 9"), "ok");
  EXPECT_EQ(run("field MainMenuManager#0.levelsPerChapter"), "ok 9");
  // The value is decoded like other texts, so the field receives a real line break.
  EXPECT_EQ(run("set SoundManager#0.gamePlay loud\\nmusic"), "ok");
  EXPECT_EQ(world->findShared<SoundManager>()->gamePlay, "loud\nmusic");
  // Covers a value that is no number, an unknown field, a field that does not take this value, an
  // instance that does not exist and a target without a field.
  for (const char* line : {"set MainMenuManager.levelsPerChapter soon", "set MainMenuManager.nothing 1",
                           "set MainMenuManager.playerName Canvas/Title",
                           "set MainMenuManager#4.levelsPerChapter 1", "set MainMenuManager 1"}) {
    const std::string answer = run(line);
    EXPECT_TRUE(answer.starts_with("error: ")) << line << " -> " << answer;
  }
  // Still 9: a refused set leaves the earlier value in place.
  EXPECT_EQ(run("field MainMenuManager.levelsPerChapter"), "ok 9");
}

TEST_F(DriverTest, APathOrAnInstanceNumberNeverAnswersForWhatIsBeingDestroyed) {
  run("load 0");
  // The next scene's own sound player removes itself at the end of the coming frame; until then a path
  // to "SoundManager" still reaches the kept one.
  run("load 1");
  // The two counts differ on purpose: findObjectsOfType skips the player that is being destroyed,
  // while instancesOf still includes it. Without the second check the test could pass with no
  // dying instance around.
  ASSERT_EQ(world->findObjectsOfType<SoundManager>().size(), 1u);
  ASSERT_EQ(world->instancesOf(engine::typeInfo<SoundManager>()).size(), 2u);
  SoundManager* kept = world->findShared<SoundManager>();
  EXPECT_EQ(run("call SoundManager PlayerDie"), "ok");
  // The answer "ok" would not tell which player was called; the count on the kept one does.
  EXPECT_EQ(kept->audioSourceBtnClicks->oneShotCount(kept->die), 1u);
  EXPECT_EQ(run("count SoundManager"), "ok 1");
  // Instance numbers run over the live components alone, so with one live player #1 is already out
  // of range.
  EXPECT_EQ(run("active SoundManager#1"), "error: there is no SoundManager#1 (1 live)");

  // No frame runs after destroy, so the object is only marked at this point, and the driver must
  // already treat it as gone.
  world->destroy(*world->find("Canvas/ProgressText"));
  EXPECT_EQ(run("active Canvas/ProgressText"), "error: no object or component type 'Canvas/ProgressText'");
  // The menu is alive and its field still refers to the text, so the answer names the reference
  // instead of saying that nothing was found.
  EXPECT_EQ(run("text LoadingMenu.m_Text"), "error: LoadingMenu.m_Text refers to an object being destroyed");
  world->destroy(world->findObjectOfType<LoadingMenu>()->object());
  EXPECT_EQ(run("count LoadingMenu"), "ok 0");
  EXPECT_EQ(run("active LoadingMenu"), "error: there is no LoadingMenu#0 (0 live)");
}

TEST_F(DriverTest, CommandsAnswerOkWithTheirValues) {
  struct Case {
    std::string command, answer;
  };
  // Run in order on one world, so rows depend on those before them. TotalCoins shows it: 500 is
  // the fallback while the key is unset, 750 is the stored value, reading it as text gives the
  // text fallback, and after delete the 500 returns.
  const std::vector<Case> cases = {
      {"load 0", "ok"},
      {"scene", "ok Privacy 0"},
      {"step 2", "ok"},
      {"text Canvas/PrivacyPanel/Title", "ok Your privacy"},
      {"active Canvas/PrivacyPanel/AcceptButton", "ok 1"},
      {"interactable Canvas/PrivacyPanel/AcceptButton", "ok 1"},
      {"field SoundManager.audioSourceMusic", "ok SoundManager/Music"},
      {"field SoundManager#0.gameFail", "ok game_fail"},
      {"field SoundManager#0.audioSourceBtnClicks", "ok SoundManager/Effects"},
      {"field SoundManager.gamePlay", "ok music_gameplay"},
      {"count SoundManager", "ok 1"},
      {"count NoSuchType", "ok 0"},
      {"get int TotalCoins 500", "ok 500"},
      {"set int TotalCoins 750", "ok"},
      {"get int TotalCoins 500", "ok 750"},
      {"get text TotalCoins fallback", "ok fallback"},
      {"set float sentivitySliderValue 0.5", "ok"},
      {"get float sentivitySliderValue", "ok 0.5"},
      {"delete TotalCoins", "ok"},
      {"get int TotalCoins 500", "ok 500"},
      {"activate Canvas/PrivacyPanel/AcceptButton 0", "ok"},
      {"active Canvas/PrivacyPanel/AcceptButton", "ok 0"},
      {"activate Canvas/PrivacyPanel/AcceptButton 1", "ok"},
      {"call SoundManager ButtonClick", "ok"},
      {"call SoundManager#0 PlayGamePlaySound", "ok"},
      {"field AudioSource#0.clip", "ok music_gameplay"},
      {"wait 0.5", "ok"},
      {"tap Canvas/PrivacyPanel/AcceptButton", "ok"},
      {"scene", "ok Privacy 0"},  // the load happens at the end of the next frame
      {"step 1", "ok"},
      {"scene", "ok MenuLoading 1"},
      {"count SoundManager", "ok 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.command), c.answer) << c.command;
}

TEST_F(DriverTest, BadInputAnswersErrorsAndNeverCrashes) {
  run("load 0");
  // Besides unknown names and missing words, the list holds numbers that parse but cannot be used:
  // nan, a wait of 1e300 and 99999999999, which is above the 32-bit limit of 2147483647.
  const std::vector<std::string> bad = {
      "",
      "fly away",
      "load",
      "load 99",
      "load Nowhere",
      "step",
      "step -1",
      "step many",
      "wait -2",
      "wait nan",
      "wait 1e300",
      "tap",
      "tap Canvas/Nothing",
      "tap Canvas/PrivacyPanel/Title",
      "text Canvas/PrivacyPanel/AcceptButton",
      "call Canvas/PrivacyPanel/Title Fly",
      "call SoundManager Fly",
      "call SoundManager ButtonClick 3",
      "call PrivacyPolicy#7 Accept",
      "call PrivacyPolicy#x Accept",
      "field PrivacyPolicy",
      "field PrivacyPolicy.nothing",
      "field SoundManager.audioSourceMusic[3]",
      "text SoundManager.btnClick",
      "text SoundManager.audioSourceMusic[",
      "get",
      "get int",
      "get blob Key",
      "get int Key notanumber",
      "set int Key 1.5",
      "set float Key abc",
      "set int Key 99999999999",
      "delete",
      "activate Canvas/PrivacyPanel/Title 2",
      "interactable Canvas/PrivacyPanel/Title",
  };
  for (const std::string& line : bad) {
    const std::string answer = run(line);
    EXPECT_TRUE(answer.starts_with("error: ")) << line << " -> " << answer;
    // "error: " is 7 characters long, so at least two more must follow it.
    EXPECT_GT(answer.size(), 8u) << line << ": an error says why";
  }
  // The bad load lines have not moved the driver to another scene.
  EXPECT_EQ(run("scene"), "ok Privacy 0");
}

TEST_F(DriverTest, ButtonsThatCannotBePressedSaySo) {
  run("load 0");
  world->find("Canvas/PrivacyPanel/AcceptButton")->get<engine::ui::Button>()->interactable = false;
  EXPECT_EQ(run("tap Canvas/PrivacyPanel/AcceptButton"),
            "error: Canvas/PrivacyPanel/AcceptButton is not interactable");
  // The button is still not interactable as well, so the next answer shows that being inactive is
  // reported first.
  run("activate Canvas/PrivacyPanel/AcceptButton 0");
  EXPECT_EQ(run("tap Canvas/PrivacyPanel/AcceptButton"),
            "error: Canvas/PrivacyPanel/AcceptButton is not active");
}

TEST_F(DriverTest, LogLinesOfACommandComeBeforeItsAnswer) {
  run("load 0");
  EXPECT_EQ(driver.run("call SoundManager#0 Fly"), "error: SoundManager has no operation Fly");
  // Logged between two commands, so it belongs to neither: the next answer comes without it.
  world->log().info("zombies 3");
  EXPECT_EQ(driver.run("scene"), "ok Privacy 0");
  auto* screen = world->findObjectOfType<PrivacyPolicy>();
  ASSERT_NE(screen, nullptr);
  // The same failure appears twice, once as the world's log line and once as the driver's answer,
  // in that order.
  EXPECT_EQ(driver.run("load 5"), "log: error: no scene 5 to load\nerror: no scene 5");
}

}  // namespace
