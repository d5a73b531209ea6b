// The script language and every built-in command, against a fake program
// that writes down what it was asked to do.
#include "platform/runner/ScriptRunner.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace platform;

// The %g format drops trailing zeros and rounds to six digits, so a point reads as 512,384 and
// tiny float errors from interpolated moves do not reach the expected strings.
std::string fmt(eng::Vec2 p) {
    char b[64];
    std::snprintf(b, sizeof b, "%g,%g", p.x, p.y);
    return b;
}

// One object plays the program, its node registry and its host journal. Calls that act on the
// program are written to events in the order they arrive, so a test can compare the whole
// sequence; queries leave no entry.
class FakeTarget final : public RunnerTarget, public NodeLookup, public HostJournal {
public:
    double frameInterval() const override { return 1.0 / 60.0; }
    void stepFrame() override { ++frames; events.push_back("frame"); }
    void touch(TouchStep step, const std::vector<ScriptTouch>& touches) override {
        // Each finger adds its id and point, so two fingers going down give an entry like "down
        // 0@400,400 1@600,400".
        std::string e = step == TouchStep::Down ? "down" : step == TouchStep::Move ? "move" : "up";
        for (const ScriptTouch& t : touches) e += " " + std::to_string(t.id) + "@" + fmt(t.point);
        events.push_back(e);
    }
    void key(ScriptKey k) override { events.push_back(k == ScriptKey::Back ? "back" : "menu"); }
    void enterBackground() override { events.push_back("background"); }
    void enterForeground() override { events.push_back("foreground"); }
    // std::to_string prints six decimals, so 3600 seconds are recorded as "clock 3600.000000".
    void advanceClock(double s) override { events.push_back("clock " + std::to_string(s)); }
    bool saveScreenshot(const std::string& path, std::string& error) override {
        events.push_back("shot " + path);
        // A real file is written, since the out folder test checks that the shots exist on disk.
        std::ofstream(path) << "png";
        return true;
    }
    std::vector<std::string> runningSceneNames() override { return scene; }
    // The default limit is about a billion frames, so the program ends only in a test that lowers
    // endAfterFrames.
    bool hasEnded() const override { return frames >= endAfterFrames; }

    eng::RecordingAudioBackend* recordedAudio() override { return &audio; }
    eng::UserDefaults* userDefaults() override { return defaults; }
    // Clearing the flag gives the runner a null pointer, which stands for a program without a
    // layout-key registry.
    NodeLookup* nodeLookup() override { return withLookup ? this : nullptr; }
    HostJournal* hostJournal() override { return withJournal ? this : nullptr; }

    std::optional<NodeProbe> findNode(std::string_view key) override {
        // The map is keyed by std::string with the default ordering, which cannot look up a
        // string_view, so the key is copied first.
        auto it = nodes.find(std::string(key));
        if (it == nodes.end()) return std::nullopt;
        return it->second;
    }
    std::vector<HostRequest> requests() const override { return sent; }

    std::vector<std::string> events;
    int frames = 0;
    int endAfterFrames = 1 << 30;
    // Two names, because expect-scene must accept the scene as well as the layer in it.
    std::vector<std::string> scene{"DemoScene", "DemoLayer"};
    eng::RecordingAudioBackend audio;
    // The store belongs to the test that sets it, which must clear this pointer before its store
    // is destroyed.
    eng::UserDefaults* defaults = nullptr;
    bool withLookup = true;
    bool withJournal = true;
    std::map<std::string, NodeProbe> nodes;
    std::vector<HostRequest> sent;
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() { addStandardCommands(table); }

    // Loads and runs; answers the failure count, or -1 when it did not load.
    int play(const std::string& source, std::string outDir = {}) {
        // Each play gets a fresh runner, whose problems and failures can be read until the next
        // one. The target is kept, so its events, frames, sounds and requests pile up within a
        // test unless they are cleared.
        runner = std::make_unique<ScriptRunner>(target, table,
                                                ScriptRunnerOptions{"test.script", std::move(outDir)});
        // A failure count cannot be negative, so -1 tells a script that was refused from one that
        // ran and failed.
        if (!runner->load(source)) return -1;
        return runner->run();
    }

    // For tests that care about what was sent to the program but not about how many frames lay
    // between.
    std::vector<std::string> eventsWithoutFrames() const {
        std::vector<std::string> out;
        for (const auto& e : target.events) if (e != "frame") out.push_back(e);
        return out;
    }

    // The target and the table are declared before the runner and so outlive it when the fixture
    // is destroyed.
    FakeTarget target;
    CommandTable table;
    std::unique_ptr<ScriptRunner> runner;
    // Captures for the whole test, so a check may find a line that an earlier play wrote.
    eng::LogCapture log;
};

TEST(ScriptParser, LinesCommentsAndRest) {
    Script s = parseScript("\xEF\xBB\xBF# header\n\n  wait 1.5  # settle\r\nlog a#b  c   # note\n"
                           "tap\t512 384\nlog");
    ASSERT_TRUE(s.problems.empty());
    ASSERT_EQ(s.lines.size(), 4u);
    EXPECT_EQ(s.lines[0].number, 3);
    EXPECT_EQ(s.lines[0].command, "wait");
    EXPECT_EQ(s.lines[0].args, std::vector<std::string>{"1.5"});
    // The text ends where the comment's # follows a space, and the blanks in front of that # are
    // dropped too.
    EXPECT_EQ(s.lines[1].rest, "a#b  c") << "a # inside a word is text, spacing kept";
    EXPECT_EQ(s.lines[2].args, (std::vector<std::string>{"512", "384"}));
    EXPECT_EQ(s.lines[3].number, 6);
    EXPECT_TRUE(s.lines[3].rest.empty());

    Script nul = parseScript(std::string("tap 1 2\nwa\0it 1\n", 16));
    ASSERT_EQ(nul.problems.size(), 1u);
    EXPECT_EQ(nul.problems[0].line, 2);
}

TEST(ScriptParser, StrictNumbers) {
    struct Case { const char* text; bool ok; double value; };
    // The whole text must be a plain decimal number. Exponents, hex, nan, inf and leading spaces
    // are refused, although the C library's strtod would take them.
    for (Case c : {Case{"1.5", true, 1.5}, Case{"-3", true, -3}, Case{"+2", true, 2},
                   Case{"0.25", true, 0.25}, Case{"", false, 0}, Case{"1.5s", false, 0},
                   Case{"nan", false, 0}, Case{"inf", false, 0}, Case{"1e3", false, 0},
                   Case{"0x10", false, 0}, Case{" 1", false, 0}}) {
        double v = 0;
        EXPECT_EQ(parseNumber(c.text, v), c.ok) << c.text;
        // For a refused text only the return value matters; what is left in v is not checked.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(ScriptRunnerTest, BadScriptsReportEveryProblemAndRunNothing) {
    // A message may be just a part of the full problem text, so most rows leave out the file and
    // line.
    struct Case { const char* script; const char* message; };
    // The fourth argument of pinch is SECONDS in the short form and TO in the long one, so its
    // name in the message covers both.
    for (Case c : {Case{"jump 1", "test.script:2: unknown command 'jump'"},
                   Case{"tap 1", "tap: wrong number of arguments (1); usage: tap X Y"},
                   Case{"tap 1 2 3", "wrong number of arguments (3)"},
                   Case{"wait -1", "SECONDS must be seconds"},
                   Case{"wait 20000", "at most 16000 seconds"},
                   Case{"frames 2.5", "N must be a whole number"},
                   Case{"frames 99999999999999999999", "N must be a whole number"},
                   Case{"drag 0 0 1 x 1", "Y2 must be a number, not 'x'"},
                   Case{"pinch 5 5 0 1", "SCALE must be > 0"},
                   Case{"pinch 5 5 100 -4 1", "SECONDS|TO must be seconds"},
                   Case{"expect-node a shown", "must be 'visible' or 'hidden'"},
                   Case{"shot ../escape", "NAME may use letters"},
                   Case{"shot .hidden", "may not start with '.'"},
                   Case{"touch-down -1 0 0", "ID must be from 0 to 1000"},
                   Case{"expect-default gold", "usage: expect-default KEY VALUE"},
                   Case{"back now", "wrong number of arguments"}}) {
        target.events.clear();
        EXPECT_EQ(play(std::string("wait 1\n") + c.script), -1) << c.script;
        ASSERT_EQ(runner->problems().size(), 1u) << c.script;
        EXPECT_NE(runner->problems()[0].find(c.message), std::string::npos) << runner->problems()[0];
        EXPECT_TRUE(target.events.empty()) << "nothing runs: " << c.script;
    }
    // Loading goes on after a bad line: the first two are both reported, and the good third adds
    // nothing.
    EXPECT_EQ(play("jump\ntap\nwait 1\n"), -1);
    EXPECT_EQ(runner->problems().size(), 2u);
}

TEST_F(ScriptRunnerTest, TimeCommandsStepWholeFrames) {
    struct Case { const char* script; int frames; };
    // Time is turned into whole frames of 1/60 s. A wait of 0.025 s is 1.5 intervals and takes 2
    // frames, while 0.1 s must give 6 and not 7 through rounding errors. Moving the clock steps no
    // frame.
    for (Case c : {Case{"wait 1", 60}, Case{"wait 0.1", 6}, Case{"wait 0", 0}, Case{"wait 0.025", 2},
                   Case{"frames 7", 7}, Case{"frames 0", 0}, Case{"advance-clock 3600", 0}}) {
        target.frames = 0;
        EXPECT_EQ(play(c.script), 0) << c.script;
        EXPECT_EQ(target.frames, c.frames) << c.script;
    }
    // The events are not cleared between cases, so the last entry comes from the last row,
    // advance-clock.
    EXPECT_EQ(target.events.back(), "clock 3600.000000");
}

// A drag of 0.05 s takes three frames, and each move covers a third of the way: from 0,0 to 30,60
// it passes 10,20 and 20,40. The finger lifts right after the last move with no frame between.
// With 0 seconds one frame and one move to the end remain.
TEST_F(ScriptRunnerTest, TouchCommandsProduceTheRightEventSequence) {
    struct Case { const char* script; std::vector<std::string> events; };
    // A pinch puts two fingers left and right of the centre. With a scale they start 200 apart, so
    // scale 2 moves them from 400 and 600 to 300 and 700. With two distances, 100 and 50, they go
    // from 450 and 550 to 475 and 525. The single touch commands step no frames of their own.
    std::vector<Case> cases = {
        {"tap 512 384", {"down 0@512,384", "frame", "up 0@512,384"}},
        {"drag 0 0 30 60 0.05",
         {"down 0@0,0", "frame", "move 0@10,20", "frame", "move 0@20,40", "frame", "move 0@30,60",
          "up 0@30,60"}},
        {"drag 1 1 2 2 0", {"down 0@1,1", "frame", "move 0@2,2", "up 0@2,2"}},
        {"pinch 500 400 2 0.0166667",
         {"down 0@400,400 1@600,400", "frame", "move 0@300,400 1@700,400", "up 0@300,400 1@700,400"}},
        {"pinch 500 400 100 50 0",
         {"down 0@450,400 1@550,400", "frame", "move 0@475,400 1@525,400", "up 0@475,400 1@525,400"}},
        {"touch-down 3 1 2\ntouch-move 3 4 5\ntouch-up 3 6 7", {"down 3@1,2", "move 3@4,5", "up 3@6,7"}},
        {"back\nmenu\nbackground\nforeground", {"back", "menu", "background", "foreground"}},
    };
    for (const Case& c : cases) {
        // The target is shared by all cases, and the comparison is with the whole list.
        target.events.clear();
        EXPECT_EQ(play(c.script), 0) << c.script;
        EXPECT_EQ(target.events, c.events) << c.script;
    }
}

TEST_F(ScriptRunnerTest, TapKeyTapsTheCentreOrFailsClearly) {
    target.nodes["facilities005"] = NodeProbe{true, {100, 200}};
    EXPECT_EQ(play("tap-key facilities005"), 0);
    // The frame that a tap steps between down and up is filtered out here.
    EXPECT_EQ(eventsWithoutFrames(), (std::vector<std::string>{"down 0@100,200", "up 0@100,200"}));

    // The result counts one failure, and the second line's touch at 1,1 must still arrive as the
    // last event.
    EXPECT_EQ(play("tap-key nothing\ntap 1 1"), 1) << "a failure does not stop the run";
    EXPECT_NE(runner->failures()[0].find("test.script:1: tap-key nothing: no node registered under "
                                         "layout key 'nothing' in the running scene"),
              std::string::npos)
        << runner->failures()[0];
    EXPECT_EQ(target.events.back(), "up 0@1,1");

    target.withLookup = false;
    // Both commands need the registry, so both fail when run; a missing registry does not stop the
    // script from loading.
    EXPECT_EQ(play("tap-key facilities005\nexpect-node facilities005 visible"), 2);
    EXPECT_NE(runner->failures()[1].find("no layout-key registry"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ExpectationsReportExpectedAndSeen) {
    // This node exists but is hidden. That is different from the key gate, which has no node at
    // all and fails even when hidden is expected.
    target.nodes["door"] = NodeProbe{false, {0, 0}};
    // An action without a parameter is shown as its number alone, one with a parameter as 53
    // 'hub'.
    target.sent = {{16, ""}, {53, "hub"}};
    // The path is matched by its bare name: sound/button.mp3 is shown as button, without folder
    // and extension.
    target.audio.playEffect(1, "sound/button.mp3", "", false);
    target.defaults = nullptr;
    struct Case { const char* script; const char* failure; };  // failure "" = passes
    // Each row runs in a new runner that looks at the records from their start, so both
    // expect-host rows still see 16 and 53.
    for (Case c : {Case{"expect-scene DemoScene", ""}, Case{"expect-scene DemoLayer", ""},
                   Case{"expect-scene Hub", "expected scene Hub, saw DemoScene, DemoLayer"},
                   Case{"expect-node door hidden", ""},
                   Case{"expect-node door visible", "expected node door visible, saw hidden"},
                   Case{"expect-node gate hidden", "expected node gate hidden, saw no node under that key"},
                   Case{"expect-sound popup", "expected effect popup, saw button"},
                   Case{"expect-host 99", "expected host action 99, saw 16, 53 'hub'"},
                   Case{"expect-host 53 lobby", "expected host action 53 'lobby', saw 16, 53 'hub'"},
                   Case{"expect-default gold 150", "this program has no user-defaults store"}}) {
        int failures = play(c.script);
        if (*c.failure == 0) {
            EXPECT_EQ(failures, 0) << c.script;
            continue;
        }
        ASSERT_EQ(failures, 1) << c.script;
        // A failure reads as script name and line, then the command as written, then what was
        // expected and seen.
        EXPECT_NE(runner->failures()[0].find(std::string("test.script:1: ") + c.script + ": " + c.failure),
                  std::string::npos)
            << runner->failures()[0];
    }
    // Failures also go to the log. This one comes from an earlier row, which the capture still
    // holds.
    EXPECT_TRUE(log.contains("Runner: test.script:1: expect-scene Hub: expected scene Hub"));
}

// Matching moves a mark past the event, separately for each effect name and action number. So
// popup is still found after the later button, and 16 after 53 'b'. The second 53 has nothing
// left, and the second 16 sees only what followed the first. The trailing space after the first 16
// is not an argument.
TEST_F(ScriptRunnerTest, SoundAndHostChecksCountEachEventOnce) {
    target.audio.playEffect(1, "sound/popup.mp3", "", false);
    target.audio.playEffect(2, "sound/button.mp3", "", false);
    target.sent = {{16, ""}, {53, "a"}, {53, "b"}};
    EXPECT_EQ(play("expect-sound button\nexpect-sound popup\nexpect-host 53 b\nexpect-host 53\n"
                   "expect-host 16 \nexpect-host 16"),
              2);
    EXPECT_NE(runner->failures()[0].find("expect-host 53: expected host action 53, saw no host action"),
              std::string::npos)
        << "after matching 'b' the earlier 'a' is behind the mark: " << runner->failures()[0];
    EXPECT_NE(runner->failures()[1].find("expect-host 16: expected host action 16, saw 53 'a', 53 'b'"),
              std::string::npos)
        << runner->failures()[1];
}

TEST_F(ScriptRunnerTest, ExpectDefaultComparesByTheValueType) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tp_runner_defaults_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner scope closes the store before the folder with its database file is removed.
        eng::UserDefaults defaults;
        ASSERT_TRUE(defaults.open((dir / "UserDefault.sqlite").string()));
        defaults.setInt("gold", 150);
        defaults.setBool("isFirstPlay", false);
        defaults.setDouble("pausetime", 12.5);
        defaults.setString("name", "Pip the cat");
        target.defaults = &defaults;
        struct Case { const char* script; bool passes; };
        // The stored type decides how to compare: 150.0 equals the integer 150, a bool is matched
        // by its word, and a string needs the whole rest of the line, so Pip alone does not match.
        // A missing key fails even against 0.
        for (Case c : {Case{"expect-default gold 150", true}, Case{"expect-default gold 150.0", true},
                       Case{"expect-default gold 151", false}, Case{"expect-default isFirstPlay false", true},
                       Case{"expect-default isFirstPlay true", false},
                       Case{"expect-default pausetime 12.5", true},
                       Case{"expect-default name Pip the cat", true},
                       Case{"expect-default name Pip", false}, Case{"expect-default missing 0", false}}) {
            EXPECT_EQ(play(c.script), c.passes ? 0 : 1) << c.script;
        }
        // The runner is still the one of the last row, so its first failure is about the key
        // missing.
        EXPECT_NE(runner->failures()[0].find("expected missing = 0, saw no value"), std::string::npos);
        EXPECT_EQ(play("expect-default gold 7"), 1);
        EXPECT_NE(runner->failures()[0].find("expected gold = 7, saw 150"), std::string::npos)
            << runner->failures()[0];
        // The store is about to be destroyed while the target lives on, so the pointer is cleared
        // first.
        target.defaults = nullptr;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRunnerTest, OutFolderGetsShotsAndRunLog) {
    // Neither this folder nor its parent is created here, so the runner has to make both levels
    // itself.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tp_runner_out_" + std::to_string(getpid())) / "nested";
    // A shot name without an ending gets .png, while end.png is kept as it is. The only failure is
    // the scene check.
    EXPECT_EQ(play("shot start\nshot end.png\nlog hello  world\nexpect-scene Hub\n", dir.string()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "start.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "end.png"));
    EXPECT_TRUE(log.contains("hello  world"));
    // The runner is destroyed before run.log is read, so nothing it wrote can still be waiting in
    // a buffer.
    runner.reset();
    std::ifstream in(dir / "run.log");
    std::stringstream text;
    text << in.rdbuf();
    // An entry is the line number, the command as written and its result; for a shot the path of
    // the picture follows.
    EXPECT_NE(text.str().find("1 shot start -> ok: " + (dir / "start.png").string()), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("3 log hello  world -> ok"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("4 expect-scene Hub -> FAILED: expected scene Hub"), std::string::npos);
    EXPECT_NE(text.str().find("result: 1 failed"), std::string::npos);
    // The parent is removed, because dir itself is only the nested folder.
    std::filesystem::remove_all(dir.parent_path());

    // The script loads without an out folder, and the shot fails only when it runs: the result is
    // 1, not -1.
    EXPECT_EQ(play("shot x"), 1) << "no out folder: the shot fails, it is not silently dropped";
    EXPECT_NE(runner->failures()[0].find("no --out folder"), std::string::npos);
}

TEST_F(ScriptRunnerTest, AQuitSkipsTheRestOfTheScript) {
    target.endAfterFrames = 3;
    EXPECT_EQ(play("frames 3\nexpect-scene Hub\nback"), 0);
    EXPECT_EQ(target.frames, 3);
    EXPECT_EQ(target.events.size(), 3u) << "neither the expectation nor the key ran";
    EXPECT_TRUE(log.contains("test.script:2: the program ended its main loop"));
}

TEST_F(ScriptRunnerTest, LaterLayersAddCommandsToTheTable) {
    int gold = 150;
    // The command must be in the table before a script that uses it is loaded. The lambda holds
    // gold by reference, so scripts with this command may run only while this test's local
    // variable lives.
    table.add(CommandSpec{"expect-gold",
                          {ArgSpec{"N", ArgKind::Integer}},
                          {},
                          [&gold](CommandContext&, const ScriptLine& line) {
                              // Index 0 is the N declared above; its Integer kind is what lets the
                              // handler read it as a whole number.
                              long long want = CommandContext::integer(line, 0);
                              // The handler gives only the expected and seen values; the runner
                              // puts the command in front of them.
                              return want == gold ? CommandResult::pass()
                                                  : CommandResult::expected(line.args[0], std::to_string(gold));
                          }});
    EXPECT_EQ(play("expect-gold 150\nexpect-gold 10"), 1);
    EXPECT_NE(runner->failures()[0].find("expect-gold 10: expected 10, saw 150"), std::string::npos);
}

TEST_F(ScriptRunnerTest, IncludesPutAnotherFilesLinesInPlace) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tp_runner_include_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "parts");
    std::ofstream(dir / "part.script") << "# a part\nback\ninclude parts/inner.script\n";
    std::ofstream(dir / "parts" / "inner.script") << "menu\nexpect-scene Hub\n";
    std::ofstream(dir / "broken.script") << "\ntap 1\n";
    // A file that includes itself would never come to an end, so only a limit on the depth can
    // stop it.
    std::ofstream(dir / "self.script") << "include self.script\n";
    // Like play, but with a folder to include from and with the events cleared, so each check sees
    // its own run alone.
    auto playIn = [&](const std::string& source, std::string includeDir) {
        target.events.clear();
        runner = std::make_unique<ScriptRunner>(
            target, table, ScriptRunnerOptions{"test.script", (dir / "out").string(), std::move(includeDir)});
        return runner->load(source) ? runner->run() : -1;
    };

    EXPECT_EQ(playIn("frames 1\ninclude part.script\nfrozen\n", dir.string()), -1);
    EXPECT_EQ(runner->problems().size(), 1u) << "the main script's own typo, on its own line number";
    EXPECT_NE(runner->problems()[0].find("test.script:3: unknown command"), std::string::npos);

    EXPECT_EQ(playIn("frames 1\ninclude part.script\nback\n", dir.string()), 1);
    EXPECT_EQ(eventsWithoutFrames(), (std::vector<std::string>{"back", "menu", "back"}));
    ASSERT_EQ(runner->failures().size(), 1u);
    EXPECT_NE(runner->failures()[0].find("parts/inner.script:2: expect-scene Hub"), std::string::npos)
        << runner->failures()[0];
    runner.reset();
    std::stringstream journal;
    // The temporary stream lives until the end of the statement, long enough for its buffer to be
    // copied.
    journal << std::ifstream(dir / "out" / "run.log").rdbuf();
    EXPECT_NE(journal.str().find("part.script:2 back -> ok"), std::string::npos) << journal.str();
    // Lines of the main script carry a bare number, included ones their file's name as well. The
    // newline in front pins the match to the start of an entry, so the tail of a number such as
    // part.script:3 cannot match.
    EXPECT_NE(journal.str().find("\n3 back -> ok"), std::string::npos) << journal.str();

    struct Case { std::string script, includeDir, message; };
    for (const Case& c : {Case{"include broken.script", dir.string(), "broken.script:2: tap: wrong number"},
                          Case{"include missing.script", dir.string(), "test.script:2: include: cannot read"},
                          Case{"include parts", dir.string(), "include: cannot read"},
                          Case{"include a b", dir.string(), "usage: include FILE"},
                          Case{"include part.script", "", "no folder to include from"},
                          Case{"include self.script", dir.string(), "self.script:1: include: more than 8 files deep"}}) {
        EXPECT_EQ(playIn("wait 1\n" + c.script, c.includeDir), -1) << c.script;
        ASSERT_EQ(runner->problems().size(), 1u) << c.script;
        EXPECT_NE(runner->problems()[0].find(c.message), std::string::npos) << runner->problems()[0];
        EXPECT_TRUE(target.events.empty()) << "nothing runs: " << c.script;
    }
    // The runner's out folder lies inside dir, so the runner goes before the folder is deleted.
    runner.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
