// The application object of the samples catalogue (the program's --demo).
//
// Launch sets the design resolution (1024 x 768, no border) and the frame
// interval, starts the music and runs the catalogue at its first page. Entering the
// background stops the animation and pauses all sound; returning restarts
// both. Destroying it shuts the audio engine down.
#pragma once

#include "engine/core/Application.h"

namespace tpsamples {

struct SamplesOptions {
    unsigned seed = 1;
    int firstPage = 0;  // an index of samplePages()
    const char* music = "sound/background1.mp3";  // null: no music
};

class SamplesApplication final : public eng::Application {
public:
    explicit SamplesApplication(SamplesOptions options = {});
    ~SamplesApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    int backgroundCount() const { return _backgroundCount; }
    int foregroundCount() const { return _foregroundCount; }

private:
    SamplesOptions _options;
    int _backgroundCount = 0;
    int _foregroundCount = 0;
};

}  // namespace tpsamples
