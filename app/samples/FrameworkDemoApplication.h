// The application object that runs the framework demo scene: 1024 x 768
// no-border design resolution, 60 frames a second; entering the background
// stops the animation and pauses the sound effects.
#pragma once

#include "engine/core/Application.h"

namespace tpsamples {

class FrameworkDemoApplication final : public eng::Application {
public:
    ~FrameworkDemoApplication() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace tpsamples
