// A headless-run script: parsed and checked against the standard command
// table, then run against a stand-in target that counts frames and answers
// every query (scene names, nodes, host requests, sounds, defaults), so the
// commands' own argument handling runs. A run ends after a bounded number of
// frames, as a quitting program would.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/io/UserDefaults.h"
#include "fuzz/FuzzSupport.h"
#include "platform/runner/CommandTable.h"
#include "platform/runner/RunnerTarget.h"
#include "platform/runner/ScriptParser.h"
#include "platform/runner/ScriptRunner.h"

namespace {

using namespace platform;

class StandInTarget final : public RunnerTarget, public NodeLookup, public HostJournal {
public:
    double frameInterval() const override { return 1.0 / 60.0; }
    void stepFrame() override { ++frames; }
    void touch(TouchStep, const std::vector<ScriptTouch>&) override {}
    void key(ScriptKey) override {}
    void enterBackground() override {}
    void enterForeground() override {}
    void advanceClock(double) override {}
    // Nothing is written: the shot command's own name checks are what runs.
    bool saveScreenshot(const std::string&, std::string&) override { return true; }
    std::vector<std::string> runningSceneNames() override { return {"DemoScene", "DemoLayer"}; }
    bool hasEnded() const override { return frames > 200000; }
    eng::RecordingAudioBackend* recordedAudio() override { return &audio; }
    eng::UserDefaults* userDefaults() override { return &defaults; }
    NodeLookup* nodeLookup() override { return this; }
    HostJournal* hostJournal() override { return this; }
    std::optional<NodeProbe> findNode(std::string_view key) override {
        if (key.empty() || key[0] == 'x') return std::nullopt;
        return NodeProbe{key.size() % 2 == 0, {float(key.size()), 10.0f}};
    }
    std::vector<HostRequest> requests() const override { return {{7, "hello"}, {33, ""}}; }

    long long frames = 0;
    eng::RecordingAudioBackend audio;
    eng::UserDefaults defaults;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    static CommandTable table = [] {
        CommandTable t;
        addStandardCommands(t);
        return t;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Script script = parseScript(text);
    for (const ScriptLine& line : script.lines) {
        for (const std::string& arg : line.args) {
            double number = 0;
            long long integer = 0;
            parseNumber(arg, number);
            parseInteger(arg, integer);
        }
        if (const CommandSpec* spec = table.find(line.command)) (void)CommandTable::validate(*spec, line);
    }
    StandInTarget target;
    ScriptRunner runner(target, table, {"fuzz.script", tpfuzz::scratchDir() + "out"});
    if (runner.load(text)) runner.run();
    return 0;
}
