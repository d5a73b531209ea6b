/*
 * Sets up the engine's files and sound paths, then carries one run from GL context to renderer to
 * launched application and back down again. The director holds a plain pointer to the renderer and
 * the services need the GL context while they end, so the order of teardown in stop() matters as
 * much as the order in start(). The runtime pointer doubles as the sign that the session has not
 * ended. Between the two, background changes are filtered so the application sees no repeats, and
 * the screen can be saved as a PNG.
 */
#include "platform/shell/EngineSession.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "platform/shell/DriverPin.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <typeinfo>

#ifndef TP_SOURCE_ASSETS_DIR
#define TP_SOURCE_ASSETS_DIR ""
#endif

namespace platform {

namespace {

constexpr const char* kTag = "Shell";

// Demangles and keeps what follows the last "::", so eng::Scene gives "Scene". If demangling fails
// the raw name is used. The demangled buffer comes from malloc and is ours to free; it is copied
// into the string first, and freeing null does nothing.
std::string shortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

std::string defaultAssetFolder() {
    std::error_code error;
    // Two parents up from the program file: /opt/game/bin/tumblepaw looks in
    // /opt/game/share/tumblepaw/assets. The error-code overloads keep a failed lookup from
    // throwing, and the source folder is used instead.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "tumblepaw" / "assets";
        if (std::filesystem::is_directory(installed, error)) return installed.string();
    }
    return TP_SOURCE_ASSETS_DIR;
}

bool configureFiles(const ProgramOptions& options, std::string& error) {
    std::string assets = options.assets.empty() ? defaultAssetFolder() : options.assets;
    std::error_code fsError;
    if (assets.empty() || !std::filesystem::is_directory(assets, fsError)) {
        error = "assets folder not found: '" + assets + "' (give one with --assets DIR)";
        return false;
    }
    eng::FileUtils& files = eng::FileUtils::instance();
    // Made absolute, so a later change of the working directory does not move the asset root.
    files.setAssetRoot(std::filesystem::absolute(assets, fsError).string());
    if (!options.writable.empty() && !files.setWritablePath(options.writable)) {
        error = "cannot use '" + options.writable + "' as the writable folder";
        return false;
    }
    eng::AudioEngine::instance().setPathResolver(
        [](const std::string& name) { return eng::FileUtils::instance().fullPathForFilename(name); });
    return true;
}

EngineSession::EngineSession() : _runtime(std::make_unique<eng::Runtime>()) {}
EngineSession::~EngineSession() { stop(); }

bool EngineSession::start(std::unique_ptr<eng::GLContext> gl, std::unique_ptr<eng::Application> app, int width,
                          int height, std::string& error) {
    if (!_runtime) {
        error = "the session has ended";
        return false;
    }
    // The session takes the context even when start() then fails; it is let go in stop().
    _gl = std::move(gl);
    if (!_gl || !_gl->makeCurrent()) {
        error = "no GL context";
        return false;
    }
    eng::Director& director = eng::Director::instance();
    director.getView().setFrameSize({float(width), float(height)});
    _renderer = std::make_unique<eng::Renderer>(*_gl);
    if (!_renderer->isReady()) {
        error = "the renderer could not start on this GL context";
        _renderer.reset();
        return false;
    }
    // In place before the launch below, so the application's start-up code already finds a frame
    // drawer.
    director.setFrameDrawer(_renderer.get());
    _inBackground = false;
    _app = std::move(app);
    if (!_app || !_app->applicationDidFinishLaunching()) {
        error = "the application did not launch";
        // Dropping the application makes isRunning() false. The runtime, renderer and context
        // remain until stop().
        _app.reset();
        return false;
    }
    return true;
}

void EngineSession::stop() {
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (!_runtime) return;
    // The application goes first: its destructor shuts the audio engine down.
    _app.reset();
    // Textures free their GL names while the context is still alive.
    if (_gl) _gl->makeCurrent();
    _runtime.reset();
    if (_gl) pinGraphicsDriver();
    // Only after the runtime, since the director was given a plain pointer to this renderer, and
    // before the context it was built on.
    _renderer.reset();
    _gl.reset();
}

void EngineSession::enterBackground() {
    if (_inBackground) {
        ENG_LOGD(kTag, "already in the background; nothing to tell the application");
        return;
    }
    // Set before the application is told, so a repeated call made from inside its handler is
    // ignored.
    _inBackground = true;
    if (_app) _app->applicationDidEnterBackground();
    // What a later crash in the background would otherwise lose.
    eng::UserDefaults::instance().flush();
}

void EngineSession::enterForeground() {
    if (!_inBackground) {
        ENG_LOGD(kTag, "already in the foreground; nothing to tell the application");
        return;
    }
    _inBackground = false;
    if (_app) _app->applicationWillEnterForeground();
}

bool EngineSession::saveScreenshot(const std::string& path, std::string& error) {
    if (!_renderer) {
        error = "nothing is being drawn";
        return false;
    }
    eng::Image* image = _renderer->captureScreen();
    if (!image) {
        error = "the screen could not be read back";
        return false;
    }
    std::error_code fsError;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A failure here is not reported by itself; it shows when the file cannot be written.
    if (!parent.empty()) std::filesystem::create_directories(parent, fsError);
    if (!image->saveToFile(path, eng::ImageFormat::Png)) {
        error = "the PNG could not be written";
        return false;
    }
    ENG_LOGD(kTag, "screenshot %s", path.c_str());
    return true;
}

std::vector<std::string> runningSceneNames() {
    std::vector<std::string> names;
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return names;
    // typeid of the dereferenced pointer names the object's actual class, not the static type
    // Scene or Node.
    names.push_back(shortTypeName(typeid(*scene)));
    for (eng::Node* child : scene->getChildren()) names.push_back(shortTypeName(typeid(*child)));
    return names;
}

}  // namespace platform
