// The application object the platform drives: launched once after the view
// exists, and told about every background and foreground change.
#pragma once

namespace eng {

class Application {
public:
    virtual ~Application() = default;
    // Called once after the window (or headless surface) and the view exist.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace eng
