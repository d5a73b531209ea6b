// The action channel on the recording host: argument formats of every
// wrapper, answer interpretation, the ads switch, Chartboost frequency and
// the handling and deferred delivery of host callbacks.
#include <climits>
#include <functional>

#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/core/NotificationCenter.h"
#include "tests/host/HostTestEnvironment.h"

namespace {

using Form = RecordingHost::Form;

// One wrapper call and the single request the host must record for it. Wrappers with a receiver
// pass on the caller's tag, showMessage sends -1, and the other rows expect 0.
struct SendCase {
    const char* name;
    std::function<void(Receiver*)> send;
    Form form;
    int action;
    int tag;
    std::string argument;
};

}  // namespace

TEST_F(HostTest, EveryWrapperSendsItsActionWithTheDocumentedArgument) {
    const SEL_QXCallback sel = qxcallback_selector(Receiver::onCallback);
    // Declared before the table because the getFolderFiles row keeps a reference to it and writes
    // through that reference later, when the loop runs the row.
    std::vector<std::string> files;
    // Positions and sizes are scaled by 1.25 and cut toward zero: 50 becomes 62.5 and is sent as
    // 62. In design space the viewport origin is added, so y is 62.5 - 120 = -57.5, sent as -57;
    // from the top edge the 120 counts twice, 62.5 - 240 = -177.5, sent as -177. The ad offsets
    // are rounded instead: 4.7 is sent as 5 and -2.2 as -2.
    const std::vector<SendCase> cases = {
        {"openURL", [](Receiver*) { QXUtils::openURL("https://x.example/a?b=1"); }, Form::Void, 1, 0,
         "https://x.example/a?b=1"},
        {"sendEMail", [](Receiver*) { QXUtils::sendEMail("to@x", "Subj", "Body", "/tmp/p.png"); }, Form::Void, 2, 0,
         "to@x|Subj|Body|/tmp/p.png"},
        {"sendEMail missing parts", [](Receiver*) { QXUtils::sendEMail("to@x", "", "Body", ""); }, Form::Void, 2, 0,
         "to@x||Body|"},
        {"showMessageYesNo", [sel](Receiver* r) { QXUtils::showMessageYesNo("Sure?", 9, r, sel); }, Form::Callback,
         3, 9, "Sure?"},
        {"showMessage", [](Receiver*) { QXUtils::showMessage("Hi"); }, Form::Callback, 7, -1, "Hi"},
        {"facebookUploadPhoto", [](Receiver*) { QXUtils::facebookUploadPhoto("/p.png", "msg", "APPID"); },
         Form::Void, 8, 0, "APPID|/p.png|msg"},
        // 1280 x 720: scale 1.25, viewport origin (0, -120).
        {"showAds from the left/bottom edge",
         [](Receiver*) { QXUtils::showAds("UNIT", '1', 100, 50, 320, 50, QXAlignmentLeftBottom, {4.7f, -2.2f}); },
         Form::Void, 12, 0, "1,125,62,400,62,UNIT,5,-2"},
        {"showAds in design space",
         [](Receiver*) { QXUtils::showAds("UNIT", '2', 10, 50, 320, 50, QXAlignmentDesign, {0, 0}); }, Form::Void,
         12, 0, "2,12,-57,400,62,UNIT,0,0"},
        {"showAds from the right/top edge",
         [](Receiver*) { QXUtils::showAds("UNIT", '2', 10, 50, 320, 50, QXAlignmentRightTop, {0, 0}); },
         Form::Void, 12, 0, "2,12,-177,400,62,UNIT,0,0"},
        {"showAds position codes and host sizes pass unchanged",
         [](Receiver*) { QXUtils::showAds("UNIT", '0', -1, -2, 0, -3, QXAlignmentDesign, {0, 0}); }, Form::Void, 12,
         0, "0,-1,-2,0,-3,UNIT,0,0"},
        {"hideAds", [](Receiver*) { QXUtils::hideAds(); }, Form::Void, 13, 0, ""},
        {"showMoreGameButton",
         [](Receiver*) { QXUtils::showMoreGameButton(100, 50, 80, 40, "More", "Games", QXAlignmentDesign, 'b'); },
         Form::Void, 19, 0, "125,-57,100,50,b,More,Games"},
        {"showMoreGameButton converts sizes always",
         [](Receiver*) { QXUtils::showMoreGameButton(-1, -1, -8, 0, "", "", QXAlignmentDesign, 'a'); }, Form::Void,
         19, 0, "-1,-1,-10,0,a,,"},
        {"hideMoreGameButton", [](Receiver*) { QXUtils::hideMoreGameButton(); }, Form::Void, 20, 0, ""},
        {"updateMoreGameData", [](Receiver*) { QXUtils::updateMoreGameData("data", true, "SVC"); }, Form::Void, 21,
         0, "data,1,SVC"},
        {"checkRatingOnStartup", [](Receiver*) { QXUtils::checkRatingOnStartup("", "Rate us", "https://s", false); },
         Form::Void, 22, 0, ",Rate us,https://s,0"},
        {"promptForRating", [](Receiver*) { QXUtils::promptForRating("T", "M", "U", true); }, Form::Void, 23, 0,
         "T,M,U,1"},
        {"setMoreGameFolder", [](Receiver*) { QXUtils::setMoreGameFolder("more/"); }, Form::Void, 24, 0, "more/"},
        {"showMoreGameDialog", [](Receiver*) { QXUtils::showMoreGameDialog("SVC", "https://search"); }, Form::Void,
         25, 0, "SVC,https://search"},
        {"getFolderFiles of the package",
         [&files](Receiver*) { QXUtils::getFolderFiles("pics", files, ".png"); }, Form::Result, 28, 0, "pics|.png"},
        {"showAwardDialog", [](Receiver*) { QXUtils::showAwardDialog("a", "b"); }, Form::Void, 29, 0, "a|b"},
        {"showARCamera",
         [sel](Receiver* r) {
             // The 0.5 does not appear in the argument: after the file name come the four flags,
             // then the last flag and the empty text. Tag 4 travels as the request's tag, not in
             // the text.
             QXUtils::showARCamera(4, "frame.png", true, false, true, false, r, sel, 0.5f, true, "");
         },
         Form::Callback, 30, 4, "frame.png|1|0|1|0|1|"},
        {"showChartboost(location)", [](Receiver*) { QXUtils::showChartboost(2); }, Form::Void, 31, 0, "2"},
        {"showChartboost()", [](Receiver*) { QXUtils::showChartboost(); }, Form::Void, 31, 0, ""},
        {"backPressed", [](Receiver*) { QXUtils::backPressed(); }, Form::Result, 32, 0, ""},
        {"getDeviceType", [](Receiver*) { QXUtils::getDeviceType(); }, Form::Result, 33, 0, ""},
        {"removeAds", [](Receiver*) { QXUtils::removeAds(); }, Form::Void, 35, 0, ""},
        {"isAdsVisible", [](Receiver*) { QXUtils::isAdsVisible(); }, Form::Result, 36, 0, ""},
        {"getTemporaryFolderPath", [](Receiver*) { QXUtils::getTemporaryFolderPath(); }, Form::Result, 40, 0, ""},
        {"prepareAdsFullScreen", [](Receiver*) { QXUtils::prepareAdsFullScreen("FS"); }, Form::Void, 41, 0, "FS"},
        {"showAdsFullScreen", [](Receiver*) { QXUtils::showAdsFullScreen(); }, Form::Void, 42, 0, ""},
        {"umengEvent", [](Receiver*) { QXUtils::umengEvent("gameContinue", "shooting_2_1", nullptr); }, Form::Void,
         43, 0, "gameContinue,shooting_2_1"},
        {"umengEvent with two values", [](Receiver*) { QXUtils::umengEvent("e", "a", "b", nullptr); }, Form::Void,
         43, 0, "e,a,b"},
        {"umengEvent0", [](Receiver*) { QXUtils::umengEvent0("24star"); }, Form::Void, 43, 0, "24star"},
        {"umengEvent1", [](Receiver*) { QXUtils::umengEvent1("luckyWheel", "30"); }, Form::Void, 43, 0,
         "luckyWheel,30"},
        {"talkingStartRecord",
         [sel](Receiver* r) { QXUtils::talkingStartRecord(1.5f, 2.0f, 0.25f, true, 3.0f, 6, r, sel); },
         Form::Callback, 45, 6, "1.500000,2.000000,0.250000,1,3.000000"},
        {"talkingStopRecord", [](Receiver*) { QXUtils::talkingStopRecord(); }, Form::Void, 46, 0, ""},
        {"talkingStartPlayLast", [sel](Receiver* r) { QXUtils::talkingStartPlayLast(1.25f, 7, r, sel); },
         Form::Callback, 47, 7, "1.250000"},
        {"talkingStopPlaying", [](Receiver*) { QXUtils::talkingStopPlaying(true); }, Form::Void, 48, 0, "1"},
        {"clearAllLocalNotifications", [](Receiver*) { QXUtils::clearAllLocalNotifications(); }, Form::Void, 49, 0,
         ""},
        {"addLocalNotification", [](Receiver*) { QXUtils::addLocalNotification("Come back", 3600, false, "x"); },
         Form::Void, 50, 0, "Come back|3600.000000|0|x"},
        {"playGetFreeRewardVideo keeps the key here",
         [](Receiver*) { QXUtils::playGetFreeRewardVideo("hat"); }, Form::Void, 51, 0, ""},
        {"adColonyPlayVideo", [](Receiver*) { QXUtils::adColonyPlayVideo(3); }, Form::Void, 51, 0, ""},
        {"isGetFreeRewardVideoReady", [](Receiver*) { QXUtils::isGetFreeRewardVideoReady(); }, Form::Result, 52, 0,
         ""},
        {"adColonyIsReady", [](Receiver*) { QXUtils::adColonyIsReady(); }, Form::Result, 52, 0, ""},
        {"isAdsReallyVisible", [](Receiver*) { QXUtils::isAdsReallyVisible(); }, Form::Result, 57, 0, ""},
        {"showForParentDialog", [](Receiver*) { QXUtils::showForParentDialog("a", "b"); }, Form::Void, 63, 0,
         "a|b"},
        {"isNetworkAvailable", [](Receiver*) { QXUtils::isNetworkAvailable(); }, Form::Result, 64, 0, ""},
        {"getPlatformStoreName", [](Receiver*) { QXUtils::getPlatformStoreName(); }, Form::Result, 78, 0, ""},
        {"isMoreGameEnabled", [](Receiver*) { QXUtils::isMoreGameEnabled(); }, Form::Result, 79, 0, ""},
        {"setMoreGameDialogClickCallbackEnabled",
         [](Receiver*) { QXUtils::setMoreGameDialogClickCallbackEnabled(false); }, Form::Void, 83, 0, "0"},
        {"setRateClickCallbackEnabled", [](Receiver*) { QXUtils::setRateClickCallbackEnabled(true); }, Form::Void,
         86, 0, "1"},
        {"setChartboostParentControlEnabled", [](Receiver*) { QXUtils::setChartboostParentControlEnabled(); },
         Form::Void, 97, 0, ""},
        {"getAdsSize", [](Receiver*) { QXUtils::getAdsSize('1'); }, Form::Result, 102, 0, "1"},
    };
    // Held here for the whole loop, so the receiver outlives the relaunch between rows, whatever
    // the channel does with its own reference.
    eng::RefPtr<Receiver> receiver(Receiver::create());
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();  // device answers are asked for afresh
        // Cleared after the relaunch and right before the call, so the count of 1 covers this
        // wrapper alone.
        host.clear();
        c.send(receiver.get());
        // Stops the test on a wrong count, because the next line reads the first request and an
        // empty list has none.
        ASSERT_EQ(host.count(), 1u);
        const RecordingHost::Request& r = host.requests()[0];
        EXPECT_EQ(r.form, c.form);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.tag, c.tag);
        EXPECT_EQ(r.argument, c.argument);
    }
}

// The answers follow different rules. Actions 36, 57 and 64 need exactly Y, so y and YES are
// false; 52 needs 1, and Y is false there. For 32 both 1 and 10 are true, while 0 and an empty
// answer are false. Action 79 is the other way round: it is true unless the text is exactly 0, so
// an empty answer and 00 both mean enabled.
TEST_F(HostTest, ResultAnswersAreReadAsDocumented) {
    struct Case {
        int action;
        std::string answer;
        std::function<bool()> ask;
        bool expected;
    };
    const std::vector<Case> cases = {
        {36, "Y", QXUtils::isAdsVisible, true},        {36, "y", QXUtils::isAdsVisible, false},
        {36, "", QXUtils::isAdsVisible, false},        {57, "Y", QXUtils::isAdsReallyVisible, true},
        {57, "YES", QXUtils::isAdsReallyVisible, false}, {64, "Y", QXUtils::isNetworkAvailable, true},
        {64, "N", QXUtils::isNetworkAvailable, false}, {52, "1", QXUtils::isGetFreeRewardVideoReady, true},
        {52, "Y", QXUtils::isGetFreeRewardVideoReady, false}, {32, "1", QXUtils::backPressed, true},
        {32, "10", QXUtils::backPressed, true},         {32, "0", QXUtils::backPressed, false},
        {32, "", QXUtils::backPressed, false},         {79, "0", QXUtils::isMoreGameEnabled, false},
        {79, "", QXUtils::isMoreGameEnabled, true},    {79, "00", QXUtils::isMoreGameEnabled, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + " answered '" + c.answer + "'");
        // Replaces the standing answer for the action, so several rows can ask the same question
        // without a relaunch; these answers are not remembered by the channel.
        host.setAnswer(c.action, c.answer);
        EXPECT_EQ(c.ask(), c.expected);
    }
}

TEST_F(HostTest, AdsSizeIsTruncatedAndConvertedToDesignUnits) {
    // The fraction is dropped before the division by the scale. Dividing 400.9 first would give
    // 320.72 instead of 320.
    host.setAnswer(102, "{400.9,62.5}");
    eng::Size size = QXUtils::getAdsSize('0');
    EXPECT_FLOAT_EQ(size.width, 320.0f);   // 400 / 1.25
    EXPECT_FLOAT_EQ(size.height, 49.6f);   // 62 / 1.25
    // An answer that cannot be read as a size gives 0 by 0 and not the size read before.
    host.setAnswer(102, "no size");
    size = QXUtils::getAdsSize('0');
    EXPECT_EQ(size, eng::Size(0, 0));
}

// Numbers no integer holds: NaN and infinities read as 0, the rest clamped, each with a line.
TEST_F(HostTest, AdsSizeAnswersOutsideTheIntegersAreReadSafely) {
    // Width and height are treated one by one: in the last row 3e9 is above INT_MAX and is
    // clamped, while 50 beside it is still read normally as 50 / 1.25 = 40.
    struct Case {
        const char* answer;
        float width, height;
    } cases[] = {
        {"{nan,inf}", 0, 0},
        {"{-inf,nan}", 0, 0},
        {"{1e300,-1e300}", 0, 0},  // beyond the float range: infinities
        {"{3e9,-3e9}", float(INT_MAX) / 1.25f, float(INT_MIN) / 1.25f},
        {"{3e9,50}", float(INT_MAX) / 1.25f, 40},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so a line logged by an earlier answer cannot satisfy the
        // check of a later one.
        eng::LogCapture log;
        host.setAnswer(102, c.answer);
        const eng::Size size = QXUtils::getAdsSize('0');
        EXPECT_FLOAT_EQ(size.width, c.width) << c.answer;
        EXPECT_FLOAT_EQ(size.height, c.height) << c.answer;
        EXPECT_TRUE(log.contains("banner")) << c.answer;
    }
}

// An empty answer is handed back but not kept, so the next call asks again; the first answer with
// text is kept for the rest of the run.
TEST_F(HostTest, DeviceTypeAndStoreNameAreAskedUntilTheHostGivesOne) {
    host.queueAnswer(33, "");
    host.queueAnswer(33, "Android-tablet");
    // The standing answer is used once the queue is empty. A third request would bring this text,
    // so its absence below shows that the kept value was used.
    host.setAnswer(33, "changed later");
    EXPECT_EQ(QXUtils::getDeviceType(), "");
    EXPECT_EQ(QXUtils::getDeviceType(), "Android-tablet");
    EXPECT_EQ(QXUtils::getDeviceType(), "Android-tablet");
    // One request for the empty answer and one for the tablet; the third call sent none.
    EXPECT_EQ(host.requestsFor(33).size(), 2u);
    EXPECT_TRUE(QXUtils::isLowPerformanceDevice());

    // The same rule for the store name. Here the standing answer is Shop as well, so the value
    // alone could not tell a kept name from a repeated question; the request count does.
    host.queueAnswer(78, "");
    host.setAnswer(78, "Shop");
    EXPECT_EQ(QXUtils::getPlatformStoreName(), "");
    EXPECT_EQ(QXUtils::getPlatformStoreName(), "Shop");
    EXPECT_EQ(QXUtils::getPlatformStoreName(), "Shop");
    EXPECT_EQ(host.requestsFor(78).size(), 2u);
}

// The classes are independent of each other: iPhone5 is small but not slow, iPad1 is slow by the
// iOS question alone, and Android by the general question alone. None of them may be derived from
// another.
TEST_F(HostTest, DeviceClassesFollowTheDeviceType) {
    struct Case {
        const char* type;
        bool iPhone5, small, low, iosLow;
    };
    for (const Case& c : {Case{"iPhone5", true, true, false, false}, Case{"iPhone", false, true, true, true},
                          Case{"iPad1", false, false, false, true}, Case{"Android", false, false, true, false},
                          Case{"Desktop", false, false, false, false}}) {
        SCOPED_TRACE(c.type);
        relaunch();  // the device type is asked for once a run
        // Set after the relaunch and before the first question, because the channel keeps the
        // first type it is given.
        host.setAnswer(33, c.type);
        EXPECT_EQ(QXUtils::isIPhone5(), c.iPhone5);
        EXPECT_EQ(QXUtils::isSmallScreen(), c.small);
        EXPECT_EQ(QXUtils::isLowPerformanceDevice(), c.low);
        EXPECT_EQ(QXUtils::isIosLowPerformanceDevice(), c.iosLow);
    }
}

TEST_F(HostTest, AdsDisabledSendsNoAdvertisementRequests) {
    QXUtils::setAdsDisabled(true);
    QXUtils::showAds("UNIT", '0', 0, 0, 10, 10, QXAlignmentDesign, {0, 0});
    QXUtils::showChartboost(1);
    QXUtils::showChartboost();
    // The raw send with the Chartboost action is held back too, so the switch works in the channel
    // itself and not just in the named wrappers.
    QXUtils::callaction_void(31, "1");
    QXUtils::showChartboost(1, true, false, 1);
    QXUtils::prepareAdsFullScreen("FS");
    QXUtils::showAdsFullScreen();
    EXPECT_EQ(host.count(), 0u);
    QXUtils::hideAds();  // not an advertisement request
    EXPECT_EQ(host.count(), 1u);
    // Switching ads on again lets the next request through at once; nothing held back meanwhile is
    // sent later, as the count rises by exactly one.
    QXUtils::setAdsDisabled(false);
    QXUtils::showChartboost(1);
    EXPECT_EQ(host.count(), 2u);
}

// A host that lacks a method and a host that is absent are handled alike: the request is dropped
// without being recorded, and a question is answered with an empty string.
TEST_F(HostTest, MissingHostMethodsDropTheRequest) {
    host.setMethodAvailable(Form::Void, false);
    host.setMethodAvailable(Form::Callback, false);
    host.setMethodAvailable(Form::Result, false);
    // An answer is ready for action 18, so the empty result below comes from the missing method
    // and not from a missing answer.
    host.setAnswer(18, "1.0");
    QXUtils::openURL("u");
    QXUtils::showMessage("m");
    EXPECT_EQ(QXUtils::callaction_retstr(18, nullptr), "");
    EXPECT_EQ(host.count(), 0u);

    QXUtils::setHost(nullptr);
    QXUtils::openURL("u");
    EXPECT_EQ(QXUtils::callaction_retstr(18, "x"), "");
    // With no host the answer is empty, which is not Y, so the network counts as unavailable.
    EXPECT_FALSE(QXUtils::isNetworkAvailable());
}

// The first argument is how many calls make one send, the third forces a send, and the last is the
// location passed to the host.
TEST_F(HostTest, ChartboostSendsOnEveryNthCallOrWhenForced) {
    std::vector<int> sentAt;
    for (int call = 1; call <= 7; ++call) {
        // The count before and after the call tells whether this very call sent something, so the
        // numbers of the sending calls can be listed.
        std::size_t before = host.count();
        QXUtils::showChartboost(3, false, false, 1);
        if (host.count() > before) sentAt.push_back(call);
    }
    EXPECT_EQ(sentAt, (std::vector<int>{3, 6}));

    relaunch();  // the count starts at 0 in each run
    host.clear();
    // Takes the count to 1 of 3, so the forced call below has something to restart.
    QXUtils::showChartboost(3, false, false, 1);
    QXUtils::showChartboost(3, false, true, 4);  // forced: at once, count restarts
    ASSERT_EQ(host.count(), 1u);
    EXPECT_EQ(host.last()->argument, "4");
    // Calls 1 and 2 of the new round. Had the count gone on from before the forced call, one of
    // these two would have reached 3 and sent.
    QXUtils::showChartboost(3, false, false, 1);
    QXUtils::showChartboost(3, false, false, 1);
    EXPECT_EQ(host.count(), 1u);
    QXUtils::showChartboost(3, false, false, 1);
    EXPECT_EQ(host.count(), 2u);

    host.clear();
    // With its flags set the startup call sends nothing; with them clear, startup and resume both
    // send on their first call.
    QXUtils::showChartboostOnAppStartup(true, true, true, 1);
    EXPECT_EQ(host.count(), 0u);
    QXUtils::showChartboostOnAppStartup(false, false, false, 1);
    QXUtils::showChartboostOnAppResume(false, false, 1);
    ASSERT_EQ(host.count(), 2u);
    EXPECT_EQ(host.requests()[0].argument, "1");
    // The resume call also ends in 1 but sends location 2, so its location comes from the wrapper
    // and not from that last argument.
    EXPECT_EQ(host.requests()[1].argument, "2");
}

TEST_F(HostTest, PlayButtonChartboostSkipsTheFirstPlayAndIsThrottled) {
    // This press shows nothing but still has two effects: it stores that the first play is over,
    // and it starts the 3 s window.
    QXUtils::showChartboostOnPlayButton(false, false, false, 1);
    EXPECT_EQ(host.count(), 0u);  // the very first play shows nothing
    // The default is true, so the check holds only if false was really stored.
    EXPECT_FALSE(eng::UserDefaults::instance().getBool("isFirstPlay", true));
    clock.advanceMillis(1000);
    QXUtils::showChartboostOnPlayButton(false, false, false, 1);
    EXPECT_EQ(host.count(), 0u);  // within 3 s of the last accepted press
    // Now 3.5 s after the first press. The refused press at 1 s did not restart the window, or the
    // 2.5 s since then would still be too short.
    clock.advanceMillis(2500);
    QXUtils::showChartboostOnPlayButton(false, false, false, 1);
    ASSERT_EQ(host.count(), 1u);
    EXPECT_EQ(host.last()->action, 31);
    EXPECT_EQ(host.last()->argument, "1");
}

// ---- callbacks ----------------------------------------------------------------

TEST_F(HostTest, CallbackReachesTheReceiverOnTheNextTickOnly) {
    // The reference here keeps the receiver readable to the end of the test, apart from the
    // channel's own hold on it.
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showMessageYesNo("Sure?", 9, r.get(), qxcallback_selector(Receiver::onCallback));
    // The host passes tag, value and action in that order. The receiver is given the tag and the
    // value but not the action.
    host.sendCallback(9, "Yes", 3);
    EXPECT_TRUE(r->got.empty());  // never inside the host's call
    EXPECT_TRUE(QXUtils::hasPendingCallback());
    // Delivery happens in this tick. What the host reports is put aside until then, so a receiver
    // runs in the main loop and not inside the host's call.
    frame();
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0], std::make_pair(9, std::string("Yes")));
    EXPECT_FALSE(QXUtils::hasPendingCallback());
    frame();
    EXPECT_EQ(r->got.size(), 1u);  // delivered once

    // The receiver stays until another send with callback replaces it.
    host.sendCallback(2, "later", 99);
    frame();
    ASSERT_EQ(r->got.size(), 2u);
    EXPECT_EQ(r->got[1], std::make_pair(2, std::string("later")));
}

// showMessage uses the same callback form but brings no receiver, so it replaces the earlier one
// with none. An answer to the first question that arrives afterwards has nobody to go to.
TEST_F(HostTest, ShowMessageClearsTheReceiver) {
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showMessageYesNo("Sure?", 9, r.get(), qxcallback_selector(Receiver::onCallback));
    QXUtils::showMessage("Saved");
    EXPECT_EQ(QXUtils::getCallbackTarget(), nullptr);
    host.sendCallback(9, "Y", 3);
    EXPECT_FALSE(QXUtils::hasPendingCallback());  // dropped after its native handling
    frame();
    EXPECT_TRUE(r->got.empty());
}

// There is a single waiting place and the later callback overwrites the earlier one.
TEST_F(HostTest, TwoCallbacksInOneFrameDeliverOnlyTheSecond) {
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showMessageYesNo("?", 1, r.get(), qxcallback_selector(Receiver::onCallback));
    host.sendCallback(1, "first", 3);
    host.sendCallback(2, "second", 3);
    frame();
    // A second tick shows that the first callback was replaced and not merely put off by a frame.
    frame();
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0], std::make_pair(2, std::string("second")));
}

TEST_F(HostTest, ReceiverOutlivesItsOwnersUntilReplaced) {
    // Passed straight in without a reference held by the test, so after the next tick the channel
    // is the sole owner.
    QXUtils::showMessageYesNo("?", 1, Receiver::create(), qxcallback_selector(Receiver::onCallback));
    frame();  // the pool lets go of the receiver; the channel still holds it
    ASSERT_NE(QXUtils::getCallbackTarget(), nullptr);
    EXPECT_EQ(QXUtils::getCallbackTarget()->getReferenceCount(), 1u);
    host.sendCallback(1, "Y", 3);
    frame();
    // A plain pointer, valid as long as the channel holds the receiver. After the showMessage
    // below it must not be used.
    auto* r = static_cast<Receiver*>(QXUtils::getCallbackTarget());
    ASSERT_EQ(r->got.size(), 1u);
    QXUtils::showMessage("bye");  // releases it
    EXPECT_EQ(QXUtils::getCallbackTarget(), nullptr);
}

// The tag decides before the action does: actions that otherwise reach the receiver, end the loop
// or post a notification do none of that when they come with this tag.
TEST_F(HostTest, Tag15OnlyPurgesTextures) {
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showMessageYesNo("?", 1, r.get(), qxcallback_selector(Receiver::onCallback));
    for (int action : {3, 16, 53, 56}) {
        host.sendCallback(kQXCallbackTagPurgeTextures, "goldChanged,1", action);
    }
    frame();
    EXPECT_TRUE(r->got.empty());
    // Action 16 with another tag would have set this, as the quit test shows.
    EXPECT_FALSE(eng::Director::instance().isEnding());
    EXPECT_FALSE(QXUtils::isGetFreeUnlocked(""));
}

// The value is split at its first comma: the text before it is the notification's name, and all
// the rest, further commas included, is the object. Without a comma, or with nothing before it, no
// notification is posted.
TEST_F(HostTest, Action56PostsTheNamedNotificationWithTheRest) {
    struct Case {
        const char* value;
        bool posted;
        const char* name;
        const char* object;
    };
    const std::vector<Case> cases = {
        {"goldChanged,42", true, "goldChanged", "42"},
        {"goldChanged,a,b", true, "goldChanged", "a,b"},
        {"goldChanged,", true, "goldChanged", ""},
        {",42", false, "", ""},
        {"goldChanged", false, "", ""},
        {"", false, "", ""},
    };
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showMessageYesNo("?", 1, r.get(), qxcallback_selector(Receiver::onCallback));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::string> seen;
        eng::RefPtr<Receiver> observer(Receiver::create());
        // The empty name is observed too, so a value such as ,42 would be noticed if it were
        // posted under an empty name.
        for (const char* name : {"goldChanged", ""}) {
            eng::NotificationCenter::instance().addObserverFunction(
                observer.get(),
                [&seen, name](eng::Ref* object) {
                    auto* text = dynamic_cast<eng::BoxedString*>(object);
                    seen.push_back(std::string(name) + "=" + (text ? text->value() : "<none>"));
                },
                name);
        }
        // The notification is posted inside this call, so it is checked without a tick in between,
        // unlike a delivery to the receiver.
        host.sendCallback(0, c.value, 56);
        // Removed within the same round, because the observer writes into this round's list
        // through a reference, and a leftover one would also hear the next value.
        eng::NotificationCenter::instance().removeAllObservers(observer.get());
        if (c.posted) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0], std::string(c.name) + "=" + c.object);
        } else {
            EXPECT_TRUE(seen.empty());
        }
        frame();
        EXPECT_TRUE(r->got.empty());  // consumed either way
    }
}

// Action 53 does two things at once: it posts the host's tag as a boxed number, and it marks the
// key of the video last started as unlocked.
TEST_F(HostTest, RewardVideoCompletionMarksTheKeyAndNotifies) {
    std::vector<int> tags;
    eng::RefPtr<Receiver> observer(Receiver::create());
    eng::NotificationCenter::instance().addObserverFunction(
        observer.get(),
        [&tags](eng::Ref* object) {
            auto* tag = dynamic_cast<eng::BoxedInt*>(object);
            // -999 stands for a missing or wrongly typed object, so such a notification shows up
            // in the list instead of being lost.
            tags.push_back(tag ? tag->value() : -999);
        },
        "vnAdColonyNotif");

    // A video started without a key still notifies at its end, but leaves no entry in the map of
    // unlocked keys.
    QXUtils::adColonyPlayVideo(0);  // empty key
    host.sendCallback(5, "", 53);
    EXPECT_EQ(tags, std::vector<int>{5});
    EXPECT_FALSE(QXUtils::isGetFreeUnlocked(""));
    EXPECT_TRUE(QXUtils::s_getFreeUnlockedMap.empty());

    // The key stays in the channel and is not part of the request, so the completion finds it by
    // looking up the last one started. Starting the video alone does not unlock it.
    QXUtils::playGetFreeRewardVideo("magicHat");
    EXPECT_EQ(QXUtils::getLastRewardVideoLockKey(), "magicHat");
    EXPECT_FALSE(QXUtils::isGetFreeUnlocked("magicHat"));
    host.sendCallback(1, "", 53);
    EXPECT_TRUE(QXUtils::isGetFreeUnlocked("magicHat"));
    EXPECT_EQ(tags, (std::vector<int>{5, 1}));
    // Clearing takes the mark away again, so a key has to be earned anew after it.
    QXUtils::clearGetFreeUnlocked();
    EXPECT_FALSE(QXUtils::isGetFreeUnlocked("magicHat"));
    eng::NotificationCenter::instance().removeAllObservers(observer.get());
}

// Action 54 reports that full-screen content has opened and 55 that it has closed. Music and
// effects are paused and resumed together, music first, without waiting for a tick.
TEST_F(HostTest, FullScreenContentPausesAndResumesAudio) {
    int closed = 0;
    eng::RefPtr<Receiver> observer(Receiver::create());
    eng::NotificationCenter::instance().addObserverFunction(observer.get(), [&closed](eng::Ref*) { ++closed; },
                                                            "vnGetFreeClosedNotif");
    using Call = eng::RecordingAudioBackend::Call;
    // Reduces the recorded audio calls to their kinds, so the order can be compared without their
    // arguments.
    auto calls = [this] {
        std::vector<Call> out;
        for (const auto& r : audio->records()) out.push_back(r.call);
        return out;
    };
    QXUtils::playBackgroundMusic("music/fair.mp3");
    // Drops the records of starting the music, so the list holds just what the callback causes.
    audio->clearRecords();
    host.sendCallback(0, "", 54);
    EXPECT_EQ(calls(), (std::vector<Call>{Call::PauseMusic, Call::PauseAllEffects}));
    audio->clearRecords();
    host.sendCallback(0, "", 55);
    EXPECT_EQ(calls(), (std::vector<Call>{Call::ResumeMusic, Call::ResumeAllEffects}));
    // One notification for the pair of callbacks.
    EXPECT_EQ(closed, 1);
    eng::NotificationCenter::instance().removeAllObservers(observer.get());
}

// Action 76 takes one of two ways. When muting works by volume zero, the remembered volumes are
// set again; otherwise music and effects are resumed.
TEST_F(HostTest, AudioMayResumeRestoresVolumesOrResumes) {
    QXUtils::setBackgroundMusicVolume(0.6f);
    QXUtils::playBackgroundMusic("music/fair.mp3");
    QXUtils::setIsEffectMute(true);  // volume-zero mode: effects at 0
    // Set on the engine directly, past QXUtils, so the channel still remembers 0.6 and has a value
    // to restore.
    eng::AudioEngine::instance().setBackgroundMusicVolume(0.0f);
    host.sendCallback(0, "", 76);
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().backgroundMusicVolume(), 0.6f);
    // Restoring respects the mute: the effects go back to their muted level of 0, not to an
    // audible one.
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().effectsVolume(), 0.0f);  // still muted

    QXUtils::setVolume0ToMute(false);
    audio->clearRecords();
    host.sendCallback(0, "", 76);
    // Exactly two records, so on this way no volume is set besides the two resumes.
    ASSERT_EQ(audio->records().size(), 2u);
    EXPECT_EQ(audio->records()[0].call, eng::RecordingAudioBackend::Call::ResumeMusic);
    EXPECT_EQ(audio->records()[1].call, eng::RecordingAudioBackend::Call::ResumeAllEffects);
}

// Action 16 takes effect inside the host's call, before any tick, and is used up there: the
// receiver set by the question hears nothing of it.
TEST_F(HostTest, QuitConfirmationEndsTheMainLoop) {
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showMessageYesNo("?", 1, r.get(), qxcallback_selector(Receiver::onCallback));
    host.sendCallback(0, "", 16);
    EXPECT_TRUE(eng::Director::instance().isEnding());
    frame();
    EXPECT_TRUE(r->got.empty());  // consumed
}

TEST_F(HostTest, BadCallbackValuesAreReadSafely) {
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showMessageYesNo("?", 1, r.get(), qxcallback_selector(Receiver::onCallback));
    // One capture for the whole test; the two checks look for different words, so neither line can
    // stand in for the other.
    eng::LogCapture log;
    // A null value arrives as an empty string and is still delivered, with a line in the log.
    host.sendCallback(3, nullptr, 3);
    frame();
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0].second, "");
    EXPECT_TRUE(log.contains("null value"));

    // Ten characters over the limit. The value is cut to exactly kMaxCallbackValue and delivered,
    // not refused.
    std::string huge(QXUtils::kMaxCallbackValue + 10, 'x');
    host.sendCallback(4, huge.c_str(), 3);
    frame();
    ASSERT_EQ(r->got.size(), 2u);
    EXPECT_EQ(r->got[1].second.size(), QXUtils::kMaxCallbackValue);
    EXPECT_TRUE(log.contains("too long"));

    // Unknown actions are not consumed: they go to the receiver as they are.
    host.sendCallback(5, "odd", 12345);
    frame();
    ASSERT_EQ(r->got.size(), 3u);
    EXPECT_EQ(r->got[2], std::make_pair(5, std::string("odd")));
    EXPECT_EQ(QXUtils::nativeActionRetString(7), "");
}

// The line begins with the name of the sending function, followed by the action's number, so the
// log shows which form was used: 13 goes out as a plain send and 7 as a send with callback.
TEST_F(HostTest, ChannelLogsWithTheDocumentedLineForm) {
    eng::LogCapture log;
    QXUtils::hideAds();
    QXUtils::showMessage("x");
    EXPECT_TRUE(log.contains("callaction_void: actiontype 13"));
    EXPECT_TRUE(log.contains("callaction_void_callback: actiontype 7"));
}
