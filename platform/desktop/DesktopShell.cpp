/*
 * Runs the program in a desktop window, from setup through the frame loop to teardown. Each pass
 * of the loop drains the SDL events, turns mouse input into touches through the PointerMapper and
 * keys into engine keys, then steps the Director with the measured time and waits out the rest of
 * the frame. The session must stop before the window is destroyed, and SDL quits last.
 */
#include "platform/desktop/DesktopShell.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/desktop/PointerMapper.h"
#include "platform/desktop/PresentedContext.h"
#include "platform/desktop/TouchFeed.h"
#include "platform/gl/SdlGlContext.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr const char* kTag = "Window";

// Matches the key's symbol, not its physical position, so M follows the keyboard layout.
ShellKey shellKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return ShellKey::Escape;
        case SDLK_BACKSPACE: return ShellKey::Backspace;
        case SDLK_F1: return ShellKey::F1;
        case SDLK_m: return ShellKey::M;
        case SDLK_F11: return ShellKey::F11;
        default: return ShellKey::Other;
    }
}

MouseButton mouseButton(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return MouseButton::Left;
    if (button == SDL_BUTTON_RIGHT) return MouseButton::Right;
    return MouseButton::Other;
}

// The counter has an arbitrary start, so only the difference between two readings means anything.
double seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// Borrows the window, context and session, so it must not outlive them. What it keeps between
// frames is the pointer state and whether the program is in the background.
class WindowLoop {
public:
    WindowLoop(SDL_Window* window, PresentedContext& gl, EngineSession& session)
        : _window(window), _gl(gl), _session(session) {}

    // False once the loop should end.
    bool pumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (!handle(event)) return false;
        }
        // Runs once per frame even without input, so the mapper can produce events from the
        // passing of time alone. It shares its clock with the wheel events.
        dispatch(_mapper.tick(seconds()));
        return true;
    }

private:
    // Window coordinates (SDL reports points) -> frame pixels of the picture.
    eng::Vec2 toFrame(int x, int y) const {
        // Starting at 1 and the max() below keep a window of zero size from causing a division by
        // zero.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(_window, &ww, &wh);
        Letterbox box = _gl.letterbox();
        // Scales points to the size the letterbox works in: in a window 800 points wide with a
        // letterbox window width of 1600, x = 100 becomes 200.
        eng::Vec2 drawable{float(x) * box.window.width / float(std::max(1, ww)),
                           float(y) * box.window.height / float(std::max(1, wh))};
        return box.windowToFrame(drawable);
    }

    void dispatch(const std::vector<PointerEvent>& events) { feedTouches(events); }

    void setBackground(bool background) {
        // Minimising can bring both a minimised and a focus-lost event; only the first one passes,
        // so the session sees one call per change.
        if (background == _background) return;
        _background = background;
        if (background) {
            // A button released while another window has the focus may not be reported here, so
            // held touches are cancelled first.
            dispatch(_mapper.cancelAll());
            _session.enterBackground();
        } else {
            _session.enterForeground();
        }
    }

    bool handle(const SDL_Event& event) {
        // The window may have been resized since the last event, so the mapper gets the current
        // size before it sees a position.
        _mapper.setArea({float(_gl.pixelWidth()), float(_gl.pixelHeight())});
        switch (event.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                dispatch(_mapper.buttonDown(mouseButton(event.button.button), toFrame(event.button.x, event.button.y),
                                            (SDL_GetModState() & KMOD_CTRL) != 0));
                break;
            case SDL_MOUSEBUTTONUP:
                dispatch(_mapper.buttonUp(mouseButton(event.button.button), toFrame(event.button.x, event.button.y)));
                break;
            case SDL_MOUSEMOTION: dispatch(_mapper.motion(toFrame(event.motion.x, event.motion.y))); break;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                // The pointer position comes from the mouse state, not from the wheel event.
                SDL_GetMouseState(&x, &y);
                // A flipped direction means the system reversed the sign; multiplying by -1
                // restores it, so 2 flipped steps count as -2.
                float steps = float(event.wheel.y) * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                dispatch(_mapper.wheel(steps, toFrame(x, y), seconds()));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode key = event.key.keysym.sym;
                // Ctrl is passed on for press and release alike, since the mapper must also learn
                // when it is let go.
                if (key == SDLK_LCTRL || key == SDLK_RCTRL) {
                    dispatch(_mapper.ctrlChanged(event.type == SDL_KEYDOWN));
                    break;
                }
                // The remaining keys act once per press; releases and auto-repeat are dropped.
                if (event.type != SDL_KEYDOWN || event.key.repeat) break;
                // An empty optional equals none of the actions, so an unmapped key falls through
                // the tests below.
                std::optional<KeyAction> action = PointerMapper::mapKey(shellKey(key));
                if (action == KeyAction::Back) eng::Director::instance().handleKey(eng::Key::Back);
                if (action == KeyAction::Menu) eng::Director::instance().handleKey(eng::Key::Menu);
                if (action == KeyAction::ToggleFullscreen) {
                    // The desktop flag includes SDL's plain fullscreen bit, so a non-zero result
                    // covers both kinds of fullscreen.
                    bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: return false;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST: setBackground(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED: setBackground(false); break;
                    default: break;
                }
                break;
            default: break;
        }
        return true;
    }

    SDL_Window* _window;
    PresentedContext& _gl;
    EngineSession& _session;
    PointerMapper _mapper;
    bool _background = false;
};

// Shows the last picture once more and keeps what the window displayed.
bool saveWindowPicture(PresentedContext& gl, const std::string& path) {
    // The request has to come before present(), since takeCapture() afterwards fetches the picture
    // of that present.
    gl.requestCapture();
    gl.present();
    eng::RefPtr<eng::Image> picture = gl.takeCapture();
    if (!picture || !picture->saveToFile(path, eng::ImageFormat::Png)) {
        std::fprintf(stderr, "tumblepaw: cannot write the screenshot '%s'\n", path.c_str());
        return false;
    }
    ENG_LOGD(kTag, "window picture %s", path.c_str());
    return true;
}

}  // namespace

// Returns 0 after a normal run, 2 when the files cannot be configured, and 1 when the display,
// window, context, session start or screenshot fails. Once SDL_Init has succeeded, each way out
// calls SDL_Quit.
int runWindow(const ProgramOptions& options, const ShellSetup& setup) {
    EngineSession session;
    std::string error;
    if (!configureFiles(options, error)) {
        std::fprintf(stderr, "tumblepaw: %s\n", error.c_str());
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tumblepaw: no display for window mode (%s); try --headless\n", SDL_GetError());
        return 1;
    }
    // Without a display SDL falls back to drivers that show nothing; unless
    // someone asked for one of them by name, that is "no display".
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        // The message is printed before SDL_Quit because the driver name belongs to SDL.
        std::fprintf(stderr, "tumblepaw: no display for window mode (SDL found only its '%s' driver); try --headless\n",
                     driver);
        SDL_Quit();
        return 1;
    }
    // SDL reads the GL attributes when it creates the window, so they must be set before that
    // call.
    eng::SdlGlContext::prepareWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("Tumblepaw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "tumblepaw: cannot open a window (%s); try --headless\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // Whatever draws on the C library's generators follows --seed too.
    std::srand(options.seed);
    ::srand48(static_cast<long>(options.seed));
    int exitCode = 0;
    {
        // The inner block makes sure that a context or application still held by these locals is
        // gone before the window is destroyed.
        auto gl = PresentedContext::create(eng::SdlGlContext::create(window), options.width, options.height);
        if (!gl) {
            std::fprintf(stderr, "tumblepaw: no OpenGL ES 2 context for the window; try --headless\n");
            SDL_DestroyWindow(window);
            SDL_Quit();
            return 1;
        }
        // Taken before gl is moved into the session, which leaves the local pointer empty while
        // the object itself stays in place.
        PresentedContext& presented = *gl;
        // Installed before the session starts, so an application that plays music at launch
        // already has its backend.
        eng::AudioEngine::instance().setBackend(openAudioBackend());
        ENG_LOGD(kTag, "audio: %s", eng::AudioEngine::instance().backend().name());

        std::unique_ptr<eng::Application> app = setup.makeApplication ? setup.makeApplication(options) : nullptr;
        if (!session.start(std::move(gl), std::move(app), options.width, options.height, error)) {
            std::fprintf(stderr, "tumblepaw: %s\n", error.c_str());
            // Recorded instead of returned, so a failed start still passes through session.stop()
            // and the common teardown.
            exitCode = 1;
        } else {
            WindowLoop loop(window, presented, session);
            eng::Director& director = eng::Director::instance();
            double previous = seconds();
            // A negative limit runs until something ends the loop, 0 runs no frame, and 3 runs
            // frames 0, 1 and 2.
            for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
                if (!loop.pumpEvents()) break;
                // An event may end the main loop: the frame is still finished.
                double now = seconds();
                // The step is the time between the starts of two frames, so it includes the delay
                // at the end of the previous one.
                director.mainLoop(float(now - previous));
                previous = now;
                if (director.isEnding()) break;
                // Pace to the animation interval; vsync may already have waited.
                double spare = director.getAnimationInterval() - (seconds() - now);
                // SDL_Delay takes whole milliseconds and the cast drops the fraction: at 1/60 s
                // with 10 ms of work, about 6.7 ms are spare and 6 are waited. The loop does not
                // wait for 0.5 ms or less.
                if (spare > 0.0005) SDL_Delay(Uint32(spare * 1000.0));
            }
            // Must come before session.stop(), because the session now owns the context that
            // presents the picture.
            if (!options.screenshot.empty() && !saveWindowPicture(presented, options.screenshot)) exitCode = 1;
        }
        // The audio device closes with the runtime, before SDL goes.
        session.stop();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return exitCode;
}

}  // namespace platform
