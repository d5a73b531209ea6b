// The application object of the engine demo, which the program runs until
// the game's own application replaces it.
//
// Launch sets the design resolution (1024 x 768, no border) and the frame
// interval, starts the music and runs the demo scene. Entering the
// background stops the animation and pauses all sound; returning restarts
// both. Destroying it shuts the audio engine down.
#pragma once

#include "engine/core/Application.h"

namespace demo {

struct DemoOptions {
    unsigned seed = 1;
    const char* music = "sound/background1.mp3";  // null: no music
};

class DemoApplication final : public eng::Application {
public:
    explicit DemoApplication(DemoOptions options = {});
    ~DemoApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    int backgroundCount() const { return _backgroundCount; }
    int foregroundCount() const { return _foregroundCount; }

private:
    DemoOptions _options;
    int _backgroundCount = 0;
    int _foregroundCount = 0;
};

}  // namespace demo
