// What both shells share: files, the renderer, the application object and
// the order in which they start and stop.
//
// The session owns the run's process-wide state: its constructor builds the
// runtime (engine/base/Runtime.h), so the shell makes the session first and
// then points files, the clock and audio where it wants them. The shell makes
// a GL context (EGL headless, SDL in a window) and an audio backend, then
// start() sets the view's frame size, makes the renderer the director's frame
// drawer and launches the application. stop() is the orderly exit of the
// engine contract: the application object is destroyed (its destructor shuts
// audio down), then the runtime ends while GL is still there (the running
// scene first, then every service in reverse order: textures free their GL
// names, the user-defaults store is committed and closed), and GL goes last.
// A stopped session does not start again.
//
// Nothing here pumps events, sleeps or knows which clock runs: the shells do.
#pragma once

#include "engine/core/Application.h"
#include "engine/render/GLContext.h"
#include "platform/shell/ProgramOptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Renderer;
class Runtime;
}

namespace platform {

class NodeLookup;
class HostJournal;
class CommandTable;

// What main() hands a shell: how to make the application object, and the
// optional services the application layers offer the script runner.
struct ShellSetup {
    std::function<std::unique_ptr<eng::Application>(const ProgramOptions&)> makeApplication;
    NodeLookup* nodeLookup = nullptr;    // layout keys (tap-key, expect-node)
    HostJournal* hostJournal = nullptr;  // host actions (expect-host)
    // The program's own script commands, added after the standard ones
    // (expect-gold); may replace a standard command of the same name.
    std::function<void(CommandTable&)> addCommands;
};

// Points FileUtils at the asset and writable folders of the options (or the
// defaults) and the audio engine at FileUtils. False with a reason when a
// folder is missing or unusable.
bool configureFiles(const ProgramOptions& options, std::string& error);

// The asset folder used without --assets: an installed one next to the
// program (../share/tumblepaw/assets) when present, else the source tree's.
std::string defaultAssetFolder();

class EngineSession {
public:
    EngineSession();
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // False with a reason when the renderer cannot start or the application
    // does not launch.
    bool start(std::unique_ptr<eng::GLContext> gl, std::unique_ptr<eng::Application> app, int width,
               int height, std::string& error);
    void stop();
    bool isRunning() const { return _app != nullptr; }

    eng::Application& application() { return *_app; }
    eng::Renderer& renderer() { return *_renderer; }
    eng::GLContext& gl() { return *_gl; }

    // Platform hooks: the application hears of changes only, so a second
    // "background" in a row, or a "foreground" while in the foreground, does
    // nothing (one log line). The store is committed on the way to the
    // background.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _inBackground; }

    // PNG of the screen framebuffer; false with a reason.
    bool saveScreenshot(const std::string& path, std::string& error);

private:
    std::unique_ptr<eng::Runtime> _runtime;
    std::unique_ptr<eng::GLContext> _gl;
    std::unique_ptr<eng::Renderer> _renderer;
    std::unique_ptr<eng::Application> _app;
    bool _inBackground = false;
};

// The class names of the running scene and of its direct children ("SamplesScene",
// "LabelsPage"), without namespaces: what expect-scene compares with.
std::vector<std::string> runningSceneNames();

}  // namespace platform
