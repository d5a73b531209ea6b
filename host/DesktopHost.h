// The desktop host: answers every host action the way a desktop can, in
// process, and journals every request.
//
// Each request becomes one JSON line in <writable>/host-journal.jsonl (time
// in engine-clock milliseconds, form, action code, tag, argument, and the
// answer of result requests), so a scripted run can check what the game
// asked for. What it does:
//   - folders: temporary (<writable>/tmp/) and album (<writable>/album) are
//     real folders, created on demand; saved pictures really land there;
//   - facts: version text, store name, banner sizes and more-games switch
//     from the settings file, device type "Desktop", network available;
//   - messages and yes/no questions go to the presenter (the window shows
//     them) and the log; without a presenter (headless) every question is
//     answered yes;
//   - the rating prompt (23) shows its message as a yes/no question (the
//     store is not opened); the more-games button (19, 20) is a shown or
//     hidden flag;
//   - quit (16) asks the presenter, then calls back 16; reward video (51)
//     calls back 54 at once, then 53 and 55 after a short delay; voice
//     recording and playback call back when their time is up;
//   - the camera (30) writes a photo picture into the temporary folder and
//     calls back with its path;
//   - local notifications are kept in a list with their due time;
//   - e-mail (2) writes an .eml file with the attachment into <writable>/outbox;
//   - folder listings (28) list a folder of the asset pack.
// Links, posts, analytics and advertisements are journalled and logged only.
// Nothing the game sends ever reaches a shell or another program: links are
// not opened, and paths are used as files and folders only.
//
// Callbacks are answered from update(), called once per frame on the main
// thread (through attach() or by the platform loop), never inside the send.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "host/Host.h"
#include "host/HostSettings.h"

namespace eng {
class Scheduler;
class Ref;
}  // namespace eng

struct DesktopHostOptions {
    // Empty: the engine's writable folder.
    std::string writableFolder;
    // Folder of the asset pack for listings (28); empty: the engine's asset root.
    std::string assetRoot;
    // True: HostSettings::shared(); false: the settings below.
    bool useSharedSettings = true;
    HostSettings settings;
    // Shows a message; for a yes/no question answers whether the user said
    // yes. Unset: the message is logged and every question answered yes.
    std::function<bool(const std::string& message, bool yesNo)> presenter;
};

class DesktopHost final : public Host {
public:
    struct Notification {
        std::string message;
        int64_t dueMillis = 0;
        bool flag = false;
        std::string extra;
    };

    // One request as journalled; kept in memory too for the script runner
    // (expect-host). A session sends a few requests a minute, so all are kept.
    struct Request {
        int64_t timeMillis = 0;
        std::string form;  // "void", "callback" or "result"
        int action = 0;
        int tag = 0;
        std::string argument;
        std::string answer;  // result form only
    };

    // The question the quit prompt (16) puts to the presenter.
    static constexpr const char* kQuitQuestion = "Quit the game?";

    explicit DesktopHost(DesktopHostOptions options = {});
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    bool actionVoid(int action, const std::string& argument) override;
    bool actionVoidCallback(int action, int tag, const std::string& argument) override;
    std::string actionRetString(int action, const std::string& argument) override;
    // Sends the callbacks that are due by the engine clock, in order.
    void update() override;

    // Runs update() on every tick of the scheduler until detach() or destruction.
    void attach(eng::Scheduler& scheduler);
    void detach();

    const std::string& journalPath() const { return _journalPath; }
    const std::vector<Request>& requests() const { return _requests; }
    const std::vector<Notification>& notifications() const { return _notifications; }
    bool isBannerVisible() const { return _bannerVisible; }
    bool isMoreGameButtonVisible() const { return _moreGameButtonVisible; }
    // The message of a rating prompt's argument ("title,message,link,flag").
    static std::string ratingMessage(const std::string& argument);
    std::size_t pendingCallbackCount() const { return _pending.size(); }
    std::string temporaryFolder();
    std::string albumFolder();
    std::string outboxFolder();

private:
    struct PendingCallback {
        int64_t dueMillis;
        int tag;
        std::string value;
        int action;
    };

    void journal(const char* form, int action, int tag, const std::string& argument, const std::string* answer,
                 int64_t dueMillis = -1);
    void handle(int action, int tag, const std::string& argument);
    std::string answer(int action, const std::string& argument);
    void later(float seconds, int tag, std::string value, int action);
    bool present(const std::string& message, bool yesNo);
    std::string folder(const std::string& name, bool trailingSlash);
    void writeMail(const std::string& argument);
    std::string takePhoto();
    std::string listPackageFolder(const std::string& argument);

    DesktopHostOptions _options;
    HostSettings _settings;
    std::string _writable;
    std::string _journalPath;
    std::ofstream _journal;
    std::vector<Request> _requests;
    std::vector<PendingCallback> _pending;
    std::vector<Notification> _notifications;
    bool _bannerVisible = false;
    bool _moreGameButtonVisible = false;
    unsigned _fileCounter = 0;
    eng::Scheduler* _scheduler = nullptr;
    eng::RefPtr<eng::Ref> _pump;  // the scheduler's target for update()
};
