// The desktop host driven through the channel: journal, folders, facts,
// questions, quit, reward video, camera, notifications, mail and listings.
#include <cjson/cJSON.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/core/NotificationCenter.h"
#include "host/DesktopHost.h"
#include "tests/host/HostTestEnvironment.h"

namespace fs = std::filesystem;

// Fixture that owns one DesktopHost and registers it with QXUtils, so a test calls the same static
// functions as the game and then inspects the host. A test adjusts the settings first, calls
// install(), and moves time on with hostFrame().
class DesktopHostTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        settings.versionText = "2.5.1";
        settings.storeName = "TestStore";
        settings.bannerSizes["1"] = "{320,50}";
        // The timing tests step the clock just short of this duration and then past it, so
        // changing it, or the voice duration below, means changing their steps too.
        settings.rewardVideoSeconds = 1.5f;
        settings.voiceSeconds = 1.0f;
        settings.cameraPhotoWidth = 64;
        settings.cameraPhotoHeight = 48;
    }
    void TearDown() override {
        // QXUtils was given a raw pointer, so it has to let go of the host before the unique_ptr
        // deletes it.
        QXUtils::setHost(nullptr);
        desktop.reset();
        HostTest::TearDown();
    }

    // Builds the host from a copy of the fixture's settings, so later changes to them don't reach
    // it. A second call within one test replaces the host, and references to the earlier one are
    // then dead.
    DesktopHost& install(DesktopHostOptions options = {}) {
        options.useSharedSettings = false;
        // Overwrites whatever settings the caller put into the options; a test that needs other
        // values changes the fixture's member instead.
        options.settings = settings;
        if (options.assetRoot.empty()) options.assetRoot = dir() + "/assets";
        desktop = std::make_unique<DesktopHost>(std::move(options));
        QXUtils::setHost(desktop.get());
        return *desktop;
    }

    // update() of the host, then a frame so deferred deliveries happen.
    void hostFrame(float seconds = 1.0f / 60.0f) {
        // The clock moves before update() so that the host already sees the new time. The main
        // loop itself is passed 0 seconds, which leaves the clock as the one source of elapsed
        // time here.
        clock.advance(seconds);
        desktop->update();
        eng::Director::instance().mainLoop(0.0f);
    }

    // Reads the file afresh on each call. Lines are split at raw newlines, so a request whose text
    // was written unescaped would show up as additional entries; a file that can't be opened gives
    // an empty list.
    std::vector<std::string> journalLines() const {
        std::ifstream in(desktop->journalPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    HostSettings settings;
    std::unique_ptr<DesktopHost> desktop;
};

TEST_F(DesktopHostTest, JournalsEveryRequestAsOneJsonLine) {
    install();
    QXUtils::umengEvent1("ringBell", "20");
    // The newline and the quotes must be escaped in the journal: a raw newline would make four
    // lines out of three requests and fail the count below.
    QXUtils::showMessage("line one\n\"quoted\"");
    std::string version = QXUtils::callaction_retstr(18, "");
    EXPECT_EQ(version, "2.5.1");

    std::vector<std::string> lines = journalLines();
    ASSERT_EQ(lines.size(), 3u);
    struct Expected {
        const char* form;
        int action;
        const char* argument;
    };
    // One row per request, in call order. The two arguments of the event arrive joined by a comma,
    // and the empty argument of action 18 is still written as an empty string.
    const Expected expected[] = {{"void", 43, "ringBell,20"}, {"callback", 7, "line one\n\"quoted\""}, {"result", 18, ""}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        cJSON* json = cJSON_Parse(lines[i].c_str());
        ASSERT_NE(json, nullptr);
        // Compared as a double because a millisecond time can be too large for cJSON's valueint.
        // The match is exact since nothing moves the clock during this test.
        EXPECT_EQ(cJSON_GetObjectItem(json, "time")->valuedouble, static_cast<double>(clock.nowMillis()));
        EXPECT_STREQ(cJSON_GetObjectItem(json, "form")->valuestring, expected[i].form);
        EXPECT_EQ(cJSON_GetObjectItem(json, "action")->valueint, expected[i].action);
        EXPECT_STREQ(cJSON_GetObjectItem(json, "argument")->valuestring, expected[i].argument);
        cJSON_Delete(json);
    }
    // showMessage takes no tag from the caller, and the journal records that as -1.
    EXPECT_NE(lines[1].find("\"tag\":-1"), std::string::npos);
    EXPECT_NE(lines[2].find("\"answer\":\"2.5.1\""), std::string::npos);
    EXPECT_EQ(desktop->journalPath(), eng::FileUtils::instance().writablePath() + "host-journal.jsonl");

    // The list in memory must hold the same requests in the same order as the file.
    ASSERT_EQ(desktop->requests().size(), 3u);
    EXPECT_EQ(desktop->requests()[0].action, 43);
    EXPECT_EQ(desktop->requests()[0].argument, "ringBell,20");
    EXPECT_EQ(desktop->requests()[1].tag, -1);
    EXPECT_EQ(desktop->requests()[2].answer, "2.5.1");
}

TEST_F(DesktopHostTest, AnswersTheFactsOfADesktop) {
    install();
    EXPECT_EQ(QXUtils::getDeviceType(), "Desktop");
    EXPECT_TRUE(QXUtils::isNetworkAvailable());
    EXPECT_EQ(QXUtils::getPlatformStoreName(), "TestStore");
    EXPECT_TRUE(QXUtils::isMoreGameEnabled());
    EXPECT_FALSE(QXUtils::backPressed());
    EXPECT_TRUE(QXUtils::isGetFreeRewardVideoReady());
    EXPECT_FALSE(QXUtils::isAdsVisible());
    QXUtils::showAds("UNIT", '1', -1, -1, 0, 0, QXAlignmentDesign, {0, 0});
    EXPECT_TRUE(QXUtils::isAdsVisible());
    EXPECT_TRUE(QXUtils::isAdsReallyVisible());
    QXUtils::hideAds();
    EXPECT_FALSE(QXUtils::isAdsVisible());
    EXPECT_EQ(QXUtils::getAdsSize('1'), eng::Size(256, 40));  // 320 x 50 px at scale 1.25
    // The settings have no entry for '9', and an unknown banner gives a zero size instead of a
    // failure.
    EXPECT_EQ(QXUtils::getAdsSize('9'), eng::Size(0, 0));

    std::string tmp = QXUtils::getTemporaryFolderPath();
    EXPECT_EQ(tmp, eng::FileUtils::instance().writablePath() + "tmp/");
    EXPECT_TRUE(fs::is_directory(tmp));
    // The name passed in doesn't become part of the path: the folder is called "album" whatever
    // the argument here. As with the temporary folder, it exists once its path has been returned.
    std::string album = QXUtils::callaction_retstr(5, "Tumblepaw");
    EXPECT_EQ(album, eng::FileUtils::instance().writablePath() + "album");
    EXPECT_TRUE(fs::is_directory(album));
}

// The banner sizes of the settings file reach the game through the same reader as a device's answer.
TEST_F(DesktopHostTest, BannerSizesOfTheSettingsThatAreNoIntegersReadSafely) {
    // Replaces the values from SetUp, which has to happen before install() copies them into the
    // host.
    settings = HostSettings::loadFile(std::string(TP_FIXTURES_DIR) + "/host/bad-banner.json");
    ASSERT_EQ(settings.bannerSizes.size(), 3u);
    install();
    eng::LogCapture log;
    EXPECT_EQ(QXUtils::getAdsSize('1'), eng::Size(0, 0));
    EXPECT_TRUE(log.contains("banner width")) << log.text();
    const eng::Size clamped = QXUtils::getAdsSize('2');
    // The width is clamped to INT_MAX pixels before the division by the scale of 1.25, giving
    // about 1.718 billion. At that size a float can't hold each integer, hence the tolerant
    // comparison.
    EXPECT_FLOAT_EQ(clamped.width, float(INT_MAX) / 1.25f);
    // An entry that reads normally still gives 320 / 1.25 = 256 by 50 / 1.25 = 40, unaffected by
    // the other two.
    EXPECT_EQ(QXUtils::getAdsSize('3'), eng::Size(256, 40));
    // A folder named as the settings file gives the defaults and says why.
    log.clear();
    HostSettings folder = HostSettings::loadFile(std::string(TP_FIXTURES_DIR) + "/host");
    EXPECT_TRUE(log.contains("not a file")) << log.text();
    EXPECT_TRUE(folder.bannerSizes.empty());
}

TEST_F(DesktopHostTest, QuestionsGoToThePresenterOrAreAnsweredYes) {
    install();
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showMessageYesNo("Buy?", 4, r.get(), qxcallback_selector(Receiver::onCallback));
    // The answer isn't delivered inside the call; the receiver hears of it during the next frame,
    // even with no presenter to wait for.
    EXPECT_TRUE(r->got.empty());
    hostFrame();
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0], std::make_pair(4, std::string("Y")));

    std::vector<std::string> shown;
    DesktopHostOptions options;
    options.presenter = [&shown](const std::string& message, bool yesNo) {
        shown.push_back(message + (yesNo ? " [y/n]" : ""));
        // Answers no to each question, the opposite of what the host does without a presenter.
        return false;
    };
    install(std::move(options));
    QXUtils::showMessageYesNo("Buy?", 5, r.get(), qxcallback_selector(Receiver::onCallback));
    QXUtils::showMessage("Saved");
    QXUtils::callaction_void(16, "");
    hostFrame();
    EXPECT_EQ(shown, (std::vector<std::string>{"Buy? [y/n]", "Saved", "Quit the game? [y/n]"}));
    // The one entry is the "Y" for tag 4 from the first half; nothing was added for tag 5.
    EXPECT_EQ(r->got.size(), 1u);  // showMessage took the receiver away
    EXPECT_FALSE(eng::Director::instance().isEnding());  // quit declined
}

// With no presenter the quit question is answered yes, but the director starts ending only once
// the callback has been delivered in a frame.
TEST_F(DesktopHostTest, QuitConfirmationCallsBack16) {
    install();
    QXUtils::callaction_void(16, "");
    EXPECT_FALSE(eng::Director::instance().isEnding());
    hostFrame();
    EXPECT_TRUE(eng::Director::instance().isEnding());
}

TEST_F(DesktopHostTest, RewardVideoOpensCompletesAndCloses) {
    install();
    std::vector<std::string> posted;
    eng::RefPtr<Receiver> observer(Receiver::create());
    // Both names are recorded in one list, so the comparison below checks their order as well as
    // their number.
    for (const char* name : {"vnAdColonyNotif", "vnGetFreeClosedNotif"})
        eng::NotificationCenter::instance().addObserverFunction(
            observer.get(), [&posted, name](eng::Ref*) { posted.push_back(name); }, name);
    QXUtils::playBackgroundMusic("music/fair.mp3");
    QXUtils::playGetFreeRewardVideo("hat3");
    hostFrame();
    EXPECT_FALSE(eng::AudioEngine::instance().isBackgroundMusicPlaying());  // 54: paused
    EXPECT_TRUE(posted.empty());
    // About 1.02 of the 1.5 seconds have passed, so the video is still running. The next step
    // brings the total to about 1.62, and completion and closing both arrive in that frame.
    hostFrame(1.0f);
    EXPECT_TRUE(posted.empty());
    hostFrame(0.6f);
    EXPECT_EQ(posted, (std::vector<std::string>{"vnAdColonyNotif", "vnGetFreeClosedNotif"}));
    EXPECT_TRUE(QXUtils::isGetFreeUnlocked("hat3"));
    EXPECT_TRUE(eng::AudioEngine::instance().isBackgroundMusicPlaying());  // 55: resumed
    EXPECT_EQ(desktop->pendingCallbackCount(), 0u);
    // The observer's lambda refers to the local list, so it must be removed before the list goes
    // out of scope.
    eng::NotificationCenter::instance().removeAllObservers(observer.get());
}

TEST_F(DesktopHostTest, CameraWritesAPhotoAndCallsBackWithItsPath) {
    install();
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showARCamera(8, "frames/f1.png", true, true, false, false, r.get(),
                          qxcallback_selector(Receiver::onCallback), 0, false, "");
    hostFrame();
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0].first, 8);
    const std::string& path = r->got[0].second;
    // rfind with position 0 can match only at the start, which makes this a check that the path
    // begins with the temporary folder.
    EXPECT_EQ(path.rfind(desktop->temporaryFolder(), 0), 0u);
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison
    // skips the first byte. The buffer is zeroed, so an unreadable file fails here too.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(DesktopHostTest, VoiceRecordingCallsBackWhenItsTimeIsUp) {
    install();
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::talkingStartRecord(1, 1, 1, false, 1, 3, r.get(), qxcallback_selector(Receiver::onCallback));
    // Half of the 1.0 second recording; the next step reaches 1.1 and the callback comes with tag
    // 3.
    hostFrame(0.5f);
    EXPECT_TRUE(r->got.empty());
    hostFrame(0.6f);
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0].first, 3);
}

TEST_F(DesktopHostTest, LocalNotificationsAreKeptWithTheirDueTime) {
    install();
    int64_t now = clock.nowMillis();
    QXUtils::addLocalNotification("Coins are full", 3600, true, "gold");
    QXUtils::addLocalNotification("bad delay", -5, false, "");
    ASSERT_EQ(desktop->notifications().size(), 2u);
    const DesktopHost::Notification& n = desktop->notifications()[0];
    EXPECT_EQ(n.message, "Coins are full");
    // The delay is given in seconds and the due time kept in milliseconds: 3600 s become 3,600,000
    // ms on top of the current time.
    EXPECT_EQ(n.dueMillis, now + 3'600'000);
    EXPECT_TRUE(n.flag);
    EXPECT_EQ(n.extra, "gold");
    // A negative delay counts as zero, so the notification is due now and not five seconds ago.
    EXPECT_EQ(desktop->notifications()[1].dueMillis, now);
    EXPECT_NE(journalLines()[0].find("\"due\":" + std::to_string(now + 3'600'000)), std::string::npos);
    QXUtils::clearAllLocalNotifications();
    EXPECT_TRUE(desktop->notifications().empty());
}

TEST_F(DesktopHostTest, MailIsWrittenToTheOutboxWithItsAttachment) {
    install();
    std::string attachment = dir() + "/shot.png";
    // The stream is a temporary that closes at the end of this statement, so the attachment is
    // complete on disk before the mail is written.
    std::ofstream(attachment, std::ios::binary) << "PICTURE";
    QXUtils::sendEMail("friend@example.com", "Look\r\nBcc: evil@example.com", "A body | with a bar", attachment);
    std::vector<fs::path> mails;
    for (const auto& entry : fs::directory_iterator(desktop->outboxFolder())) mails.push_back(entry.path());
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].extension(), ".eml");
    std::ifstream in(mails[0]);
    std::stringstream text;
    text << in.rdbuf();
    const std::string mail = text.str();
    EXPECT_NE(mail.find("To: friend@example.com\r\n"), std::string::npos);
    // The carriage return and the line feed each become a space, which explains the two spaces
    // after "Look" and keeps the rest inside the subject.
    EXPECT_NE(mail.find("Subject: Look  Bcc: evil@example.com\r\n"), std::string::npos);  // one header line
    EXPECT_EQ(mail.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(mail.find("A body | with a bar"), std::string::npos);
    EXPECT_NE(mail.find("filename=\"shot.png\""), std::string::npos);
    EXPECT_NE(mail.find("UElDVFVSRQ=="), std::string::npos);  // base64 of PICTURE
}

TEST_F(DesktopHostTest, ListsPackageFoldersInsideTheAssetPackOnly) {
    // A folder whose name ends in .png: it matches the suffix but must not be listed, because it
    // isn't a file.
    fs::create_directories(dir() + "/assets/pics/sub.png");
    // Created out of order to show that the result is sorted. Of these, c.jpg fails the suffix and
    // .x.png is left out as a hidden file.
    for (const char* name : {"b.png", "a.png", "c.jpg", ".x.png"}) std::ofstream(dir() + "/assets/pics/" + name) << "x";
    // Lies one level above the asset root, where ".." and "pics/../.." lead, so a listing that
    // left the root would return it.
    std::ofstream(dir() + "/secret.png") << "x";
    install();
    std::vector<std::string> files;
    QXUtils::getFolderFiles("pics", files, ".png", 0);
    EXPECT_EQ(files, (std::vector<std::string>{"pics/a.png", "pics/b.png"}));
    eng::LogCapture log;
    for (const char* folder : {"..", "pics/../..", "/etc", "missing"}) {
        // Starts each folder with an empty list, so that a result can be blamed on the folder
        // named in the failure message.
        files.clear();
        QXUtils::getFolderFiles(folder, files, ".png", 0);
        EXPECT_TRUE(files.empty()) << folder;
    }
    EXPECT_TRUE(log.contains("outside the package"));
}

TEST_F(DesktopHostTest, UnknownActionsAreLoggedAndAnsweredEmpty) {
    install();
    eng::LogCapture log;
    QXUtils::callaction_void(999, "x");
    EXPECT_EQ(QXUtils::callaction_retstr(998, "y"), "");
    EXPECT_TRUE(log.contains("unknown action 999"));
    EXPECT_TRUE(log.contains("no answer for action 998"));
    // Requests the host doesn't know are still journalled, one line each.
    EXPECT_EQ(journalLines().size(), 2u);
}

TEST_F(DesktopHostTest, AnUnusableWritableFolderGivesEmptyFoldersNotACrash) {
    std::string file = dir() + "/plain-file";
    // An ordinary file stands where the writable folder should be, so no folder can be created
    // beneath it.
    std::ofstream(file) << "not a folder";
    DesktopHostOptions options;
    options.writableFolder = file;
    // Capturing starts before install(), so messages logged while the host is constructed count as
    // well.
    eng::LogCapture log;
    install(std::move(options));
    EXPECT_EQ(QXUtils::getTemporaryFolderPath(), "");
    EXPECT_EQ(QXUtils::callaction_retstr(5, "album"), "");
    QXUtils::sendEMail("a", "b", "c", "");
    EXPECT_TRUE(log.contains("cannot"));
}

TEST_F(DesktopHostTest, AttachedHostAnswersFromTheSchedulerTick) {
    // Once attached, the host is driven by the scheduler, so this test never calls update()
    // itself. That costs a frame: hostFrame() updates the host before the main loop, whereas here
    // the answer arises within it.
    install().attach(eng::Director::instance().getScheduler());
    eng::RefPtr<Receiver> r(Receiver::create());
    QXUtils::showMessageYesNo("?", 1, r.get(), qxcallback_selector(Receiver::onCallback));
    frame();  // the host answers during this tick
    frame();  // the channel delivers on the next one
    ASSERT_EQ(r->got.size(), 1u);
    // Unhooks the host from the scheduler while it still exists; TearDown deletes it afterwards.
    desktop->detach();
}

TEST_F(DesktopHostTest, RatingPromptIsAQuestionAndTheMoreGamesButtonAFlag) {
    std::vector<std::string> shown;
    DesktopHostOptions options;
    options.presenter = [&shown](const std::string& message, bool yesNo) {
        shown.push_back(message + (yesNo ? " [y/n]" : ""));
        return true;
    };
    DesktopHost& host = install(std::move(options));
    QXUtils::promptForRating("", "Rate us, please!", "https://store.example.com/app", false);
    QXUtils::checkRatingOnStartup("", "Not at start-up", "https://store.example.com/app", false);
    // The prompt reaches the presenter at once, without a frame, and the start-up check asks
    // nothing, so a single question is recorded.
    EXPECT_EQ(shown, (std::vector<std::string>{"Rate us, please! [y/n]"}));
    EXPECT_EQ(DesktopHost::ratingMessage("no commas"), "no commas");

    EXPECT_FALSE(host.isMoreGameButtonVisible());
    QXUtils::showMoreGameButton(-1, -1, 74, 74, "KEY", "https://store.example.com/search", QXAlignmentDesign, 49);
    EXPECT_TRUE(host.isMoreGameButtonVisible());
    QXUtils::hideMoreGameButton();
    EXPECT_FALSE(host.isMoreGameButtonVisible());
    // The four are the prompt, the start-up check, and showing and hiding the button. Asking the
    // host whether the button is visible adds none.
    EXPECT_EQ(host.requests().size(), 4u) << "every request is journalled";
}
