// What the host sends back: the bytes are (1) the answer to every request
// that expects one, read by the channel's typed wrappers (sizes, flags,
// names, folder listings); (2) the value of each kind of callback, delivered
// to a listener; (3) the build settings file the desktop host answers from
// (banner sizes, store texts), read and then asked through the channel.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "fuzz/FuzzSupport.h"
#include "engine/base/Runtime.h"
#include "host/DesktopHost.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"

namespace {

class Listener : public eng::Ref {
public:
    void onAnswer(int, const char* value) { answers += value ? 1 : 0; }
    int answers = 0;
};

void askEverything() {
    for (char type : {'B', 'L', 'M', 'S'}) (void)QXUtils::getAdsSize(type);
    (void)QXUtils::getDeviceType();
    (void)QXUtils::isAdsVisible();
    (void)QXUtils::isAdsReallyVisible();
    (void)QXUtils::isNetworkAvailable();
    (void)QXUtils::getPlatformStoreName();
    (void)QXUtils::isMoreGameEnabled();
    (void)QXUtils::isGetFreeRewardVideoReady();
    (void)QXUtils::adColonyIsReady();
    (void)QXUtils::backPressed();
    std::vector<std::string> files;
    QXUtils::getFolderFiles("game", files, ".png", 1);
    QXUtils::getFolderFiles("game", files, "", 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    // A run of its own: the channel's state ends with it.
    eng::Runtime run;
    tpfuzz::configureRuntime();
    const std::string text(reinterpret_cast<const char*>(data), size);

    RecordingHost recording;
    for (int action : {5, 18, 28, 32, 33, 36, 40, 52, 57, 64, 78, 79, 102}) recording.setAnswer(action, text);
    Host* previous = QXUtils::setHost(&recording);
    askEverything();

    Listener* listener = new Listener();
    for (int action : {3, 30, 45, 47, 51, 53, 54, 55, 56, 76}) {
        QXUtils::showMessageYesNo("?", action, listener, qxcallback_selector(Listener::onAnswer));
        QXUtils::nativeCallback(action, text.c_str(), action);
        QXUtils::deliverPendingCallback();
    }
    QXUtils::nativeCallback(kQXCallbackTagPurgeTextures, text.c_str(), 0);
    listener->release();

    DesktopHostOptions options;
    options.writableFolder = tpfuzz::scratchDir() + "writable";
    options.useSharedSettings = false;
    options.settings = HostSettings::parse(text, "fuzz.json");
    options.presenter = [](const std::string&, bool) { return true; };
    {
        DesktopHost desktop(options);
        QXUtils::setHost(&desktop);
        askEverything();
        for (const auto& [key, size] : options.settings.bannerSizes)
            if (!key.empty()) (void)QXUtils::getAdsSize(key[0]);
        QXUtils::setHost(previous);
    }
    QXUtils::setHost(previous);
    eng::AutoreleasePool::instance().drain();
    return 0;
}
