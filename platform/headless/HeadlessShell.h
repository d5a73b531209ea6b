// The headless program: no window, no sound device, no sleeping.
//
// An EGL surfaceless context of --size stands for the screen; a manual
// clock, installed as the engine clock, advances by exactly one animation
// interval per frame, and audio goes to the silent recording backend. A run
// is therefore as fast as the machine allows and identical every time: the
// same script gives the same frames, byte for byte.
//
// HeadlessTarget is the script runner's view of this program; tests use it
// directly to drive an application in process.
#pragma once

#include "engine/base/Clock.h"
#include "platform/shell/EngineSession.h"
#include "platform/runner/RunnerTarget.h"

namespace eng {
class RecordingAudioBackend;
}

namespace platform {

class HeadlessTarget final : public RunnerTarget {
public:
    HeadlessTarget(EngineSession& session, eng::ManualClock& clock, const ShellSetup& setup);

    double frameInterval() const override;
    void stepFrame() override;
    void touch(TouchStep step, const std::vector<ScriptTouch>& touches) override;
    void key(ScriptKey key) override;
    void enterBackground() override;
    void enterForeground() override;
    void advanceClock(double seconds) override;
    bool saveScreenshot(const std::string& path, std::string& error) override;
    std::vector<std::string> runningSceneNames() override;
    eng::RecordingAudioBackend* recordedAudio() override;
    eng::UserDefaults* userDefaults() override;
    NodeLookup* nodeLookup() override { return _setup.nodeLookup; }
    HostJournal* hostJournal() override { return _setup.hostJournal; }

    bool hasEnded() const override { return ended(); }
    eng::Rect visibleArea() const override;
    std::vector<TouchTarget> touchTargets() override;

    long long framesRun() const { return _frames; }
    // The application asked to end the main loop; later frames do nothing.
    bool ended() const;

private:
    void runFrame();
    void finishFrameIfEventEnded(bool endedBefore);

    EngineSession& _session;
    eng::ManualClock& _clock;
    const ShellSetup& _setup;
    long long _frames = 0;
};

// The whole headless run; answers the process exit code (0 passed, 1 failed
// or could not run, 2 bad input).
int runHeadless(const ProgramOptions& options, const ShellSetup& setup);

}  // namespace platform
