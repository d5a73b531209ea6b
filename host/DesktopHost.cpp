/*
 * Answers the game's numbered host requests on a desktop, with files, flags and queued callbacks
 * in place of device services. A request comes in one of three forms: plain, with a tagged
 * callback, or with an immediate string result. Each is journalled; the first two go on to
 * handle(), the last gets its text from answer(). Replies that come later are queued by later()
 * and sent from update(), which runs every frame once attach() has been called. Without an
 * attached scheduler or direct calls to update(), queued callbacks are never delivered.
 */
#include "host/DesktopHost.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "host/QXUtils.h"

namespace fs = std::filesystem;

namespace {

const char* kTag = "QXUtils";

// The scheduler needs an engine object as the owner of a timer.
class DesktopHostPump final : public eng::Ref {};

// Due times and file names follow the engine clock, so a manually advanced clock also controls
// when callbacks arrive.
int64_t nowMillis() { return eng::engineClock().nowMillis(); }

// form must be 0, 1 or 2; it is used as an index unchecked.
const char* formName(int form) {
    static const char* names[] = {"void", "callback", "result"};
    return names[form];
}

// Mail headers must stay one line each, whatever the game puts in them.
std::string headerSafe(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

std::string base64(const std::string& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for every three bytes, plus a line break for every 57 bytes, since 57 bytes
    // fill one line of 76 characters.
    out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 * 2);
    std::size_t lineChars = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to an unsigned byte comes first: a char above 127 may be negative, and its sign
        // bits would spill over the other two bytes.
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        // Missing input bytes become padding: one leftover byte gives two characters and "==", so
        // "M" encodes as "TQ==".
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
        if ((lineChars += 4) == 76) {
            out += "\r\n";
            lineChars = 0;
        }
    }
    return out;
}

// A package folder must stay inside the asset pack.
bool isSafeRelativeFolder(const std::string& folder) {
    // An empty name means the root of the pack itself.
    if (folder.empty()) return true;
    if (folder[0] == '/') return false;
    // Compares whole path components, so "a..b" passes, while "a/../b" is refused even though it
    // would end up inside.
    for (const auto& part : fs::path(folder))
        if (part == "..") return false;
    return true;
}

}  // namespace

DesktopHost::DesktopHost(DesktopHostOptions options) : _options(std::move(options)) {
    _settings = _options.useSharedSettings ? HostSettings::shared() : _options.settings;
    _writable = _options.writableFolder.empty() ? eng::FileUtils::instance().writablePath() : _options.writableFolder;
    // The other methods append names straight to _writable, so it must end in a slash.
    if (!_writable.empty() && _writable.back() != '/') _writable += '/';
    std::error_code error;
    fs::create_directories(_writable, error);
    _journalPath = _writable + "host-journal.jsonl";
    // Opened for appending, so lines from earlier sessions stay. If it cannot be opened the host
    // still works, and journal() then keeps its records in memory only.
    _journal.open(_journalPath, std::ios::app);
    if (!_journal) ENG_LOGW(kTag, "%s: %s", "DesktopHost", ("cannot open the journal " + _journalPath).c_str());
}

// The scheduled function captures this, so it has to be removed before the object goes. The
// scheduler is held by plain pointer and must still exist at this point.
DesktopHost::~DesktopHost() { detach(); }

void DesktopHost::attach(eng::Scheduler& scheduler) {
    // Attaching again first removes the old timer, so update() is never scheduled twice.
    detach();
    _scheduler = &scheduler;
    // The pump serves as the timer's owner key; detach() needs the same object to find the timer
    // again.
    _pump = eng::RefPtr<eng::Ref>::adopt(new DesktopHostPump());
    _scheduler->scheduleFunction([this](float) { update(); }, _pump.get(), "desktopHost", 0.0f);
}

// Does nothing to a scheduler when not attached, so repeated calls are fine.
void DesktopHost::detach() {
    if (_scheduler && _pump) _scheduler->unscheduleFunction(_pump.get(), "desktopHost");
    _pump.reset();
    _scheduler = nullptr;
}

// ---- journal ------------------------------------------------------------------

void DesktopHost::journal(const char* form, int action, int tag, const std::string& argument,
                          const std::string* answer, int64_t dueMillis) {
    // The record in memory is made even when the journal file is not open; a missing answer is
    // kept as an empty string.
    _requests.push_back({nowMillis(), form, action, tag, argument, answer ? *answer : std::string()});
    if (!_journal) return;
    cJSON* line = cJSON_CreateObject();
    cJSON_AddNumberToObject(line, "time", static_cast<double>(nowMillis()));
    cJSON_AddStringToObject(line, "form", form);
    cJSON_AddNumberToObject(line, "action", action);
    // Only the callback form carries a tag of its own; the other two pass 0, which is left out of
    // the line.
    if (std::string(form) == "callback") cJSON_AddNumberToObject(line, "tag", tag);
    cJSON_AddStringToObject(line, "argument", argument.c_str());
    if (answer) cJSON_AddStringToObject(line, "answer", answer->c_str());
    // A negative due time means the request has none.
    if (dueMillis >= 0) cJSON_AddNumberToObject(line, "due", static_cast<double>(dueMillis));
    if (char* text = cJSON_PrintUnformatted(line)) {
        _journal << text << '\n';
        // Flushed line by line, so the requests leading up to a crash are already handed to the
        // file.
        _journal.flush();
        // The printed text and the object tree are separate allocations and each needs its own
        // release.
        cJSON_free(text);
    }
    cJSON_Delete(line);
}

// ---- the three forms ------------------------------------------------------------

bool DesktopHost::actionVoid(int action, const std::string& argument) {
    int64_t due = -1;
    // Three fields end at a bar and the rest is the text, which may hold bars: "7|2.5|1|Time|to
    // play" is due 2500 ms from now, has its flag set and reads "Time|to play". Fields that are
    // missing come out as empty strings, so all four entries exist.
    if (action == kQXActionAddLocalNotification) {
        std::vector<std::string> f;
        std::size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            std::size_t bar = argument.find('|', start);
            f.push_back(argument.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            start = bar == std::string::npos ? argument.size() : bar + 1;
        }
        f.push_back(argument.substr(std::min(start, argument.size())));
        double delay = std::strtod(f[1].c_str(), nullptr);
        // Written as a negated range so that NaN fails it too. The upper bound keeps the
        // conversion to milliseconds well within 64 bits. Text that is no number at all parses as
        // 0 and passes.
        if (!(delay >= 0.0 && delay < 1e9)) {
            ENG_LOGD(kTag, "%s: %s", "DesktopHost", "notification delay unreadable, using 0");
            delay = 0.0;
        }
        due = nowMillis() + static_cast<int64_t>(delay * 1000.0);
        _notifications.push_back({f[0], due, f[2] == "1", f[3]});
    }
    // Journalled before it is handled, so a request stands in the journal ahead of anything its
    // handling sets off.
    journal(formName(0), action, 0, argument, nullptr, due);
    handle(action, 0, argument);
    return true;
}

bool DesktopHost::actionVoidCallback(int action, int tag, const std::string& argument) {
    journal(formName(1), action, tag, argument, nullptr);
    handle(action, tag, argument);
    return true;
}

std::string DesktopHost::actionRetString(int action, const std::string& argument) {
    // The order is the reverse of the other two forms, because the journal line includes the
    // answer.
    std::string result = answer(action, argument);
    journal(formName(2), action, 0, argument, &result);
    return result;
}

void DesktopHost::update() {
    if (_pending.empty()) return;
    int64_t now = nowMillis();
    // Taken out before any is sent: a receiver may send again and queue more.
    std::vector<PendingCallback> due;
    // Moves callbacks still in the future to the front and keeps the order within both groups;
    // everything from split on is due now.
    auto split = std::stable_partition(_pending.begin(), _pending.end(),
                                       [now](const PendingCallback& p) { return p.dueMillis > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(_pending.end()));
    // The queue is in its final state before the first callback goes out. One queued by a
    // receiver, even with no delay, therefore waits for the next update().
    _pending.erase(split, _pending.end());
    // Stable, so callbacks due in the same millisecond go out in the order they were queued. The
    // reward video relies on this.
    std::stable_sort(due.begin(), due.end(),
                     [](const PendingCallback& a, const PendingCallback& b) { return a.dueMillis < b.dueMillis; });
    for (const PendingCallback& c : due) QXUtils::nativeCallback(c.tag, c.value.c_str(), c.action);
}

// The delay is cut to whole milliseconds. A delay of 0 still means the next update(), so the game
// never gets its callback from inside its own request.
void DesktopHost::later(float seconds, int tag, std::string value, int action) {
    _pending.push_back({nowMillis() + static_cast<int64_t>(seconds * 1000.0f), tag, std::move(value), action});
}

bool DesktopHost::present(const std::string& message, bool yesNo) {
    ENG_LOGD(kTag, "%s: %s", yesNo ? "host question" : "host message", message.c_str());
    // Without a presenter every question counts as answered yes, which lets unattended runs go on.
    if (_options.presenter) return _options.presenter(message, yesNo);
    return true;
}

// ---- answers ----------------------------------------------------------------------

std::string DesktopHost::ratingMessage(const std::string& argument) {
    // title,message,link,flag: the message is what lies between the first comma and the
    // second-last one (it may hold commas of its own).
    const std::size_t first = argument.find(',');
    const std::size_t last = argument.rfind(',');
    // Searching before position last - 1 needs last to be above 0, otherwise the subtraction would
    // wrap round.
    const std::size_t link = last == std::string::npos || last == 0 ? std::string::npos : argument.rfind(',', last - 1);
    // With fewer than three commas the pattern does not fit and the whole argument is shown.
    // "Rate,Fun, yes?,link,1" gives "Fun, yes?".
    if (first == std::string::npos || link == std::string::npos || link <= first) return argument;
    return argument.substr(first + 1, link - first - 1);
}

void DesktopHost::handle(int action, int tag, const std::string& argument) {
    switch (action) {
        case kQXActionShowMessageYesNo:
            // The question is answered at once by present(), but the game hears of it through the
            // queue, under the tag it sent.
            later(0.0f, tag, present(argument, true) ? "Y" : "N", action);
            break;
        case kQXActionShowMessage:
            present(argument, false);
            break;
        case kQXActionQuitPrompt:
            // A "no" sends nothing back; the game only hears about a confirmed quit.
            if (present(kQuitQuestion, true)) later(0.0f, 0, "", kQXActionQuitPrompt);
            break;
        case kQXActionShowAds:
            _bannerVisible = true;
            break;
        case kQXActionHideAds:
        case kQXActionRemoveAds:
            _bannerVisible = false;
            break;
        case kQXActionAddPictureToAlbum:
            // A missing picture is only logged; nothing is copied in either case.
            if (!fs::exists(fs::path(argument)))
                ENG_LOGD(kTag, "%s: %s", "DesktopHost", ("album picture missing: " + argument).c_str());
            break;
        case kQXActionSendEMail:
            writeMail(argument);
            break;
        case kQXActionShowARCamera: {
            std::string photo = takePhoto();
            // When no picture could be written, no callback is sent at all.
            if (!photo.empty()) later(0.0f, tag, photo, action);
            break;
        }
        case kQXActionClearLocalNotifications:
            _notifications.clear();
            break;
        case kQXActionPlayRewardVideo:
            // These callbacks use fixed tags, not the one passed in. Completed and closed are
            // queued with the same delay, and the order of these two lines decides that completed
            // normally arrives first.
            later(0.0f, 0, "", kQXActionFullScreenOpened);
            later(_settings.rewardVideoSeconds, 1, "", kQXActionRewardVideoCompleted);
            later(_settings.rewardVideoSeconds, 0, "", kQXActionFullScreenClosed);
            break;
        case kQXActionTalkingStartRecord:
        case kQXActionTalkingStartPlayLast:
            // Recording and playback are both only simulated: the callback comes after the set
            // time and carries no value.
            later(_settings.voiceSeconds, tag, "", action);
            break;
        case kQXActionPromptForRating:
            // "message,store link,flag" after an empty title: the question is shown, the
            // store is never opened from here.
            present(ratingMessage(argument), true);
            break;
        case kQXActionShowMoreGameButton:
            _moreGameButtonVisible = true;
            break;
        case kQXActionHideMoreGameButton:
            _moreGameButtonVisible = false;
            break;
        case kQXActionOpenURL:
        case kQXActionFacebookUploadPhoto:
        case kQXActionSplashFinished:
        case kQXActionUpdateMoreGameData:
        case kQXActionCheckRatingOnStartup:
        case kQXActionSetMoreGameFolder:
        case kQXActionShowMoreGameDialog:
        case kQXActionShowAwardDialog:
        case kQXActionShowChartboost:
        case kQXActionPictureSaved:
        case kQXActionPrepareAdsFullScreen:
        case kQXActionShowAdsFullScreen:
        case kQXActionUmengEvent:
        case kQXActionTalkingStopRecord:
        case kQXActionTalkingStopPlaying:
        // The notification itself was stored by actionVoid(). Sent in the callback form, this
        // action is journalled and nothing more.
        case kQXActionAddLocalNotification:
        case kQXActionShowForParentDialog:
        case kQXActionSetMoreGameDialogClickCallback:
        case kQXActionSetRateClickCallback:
        case kQXActionSetChartboostParentControl:
            break;  // journalled; nothing to show on a desktop
        // An unknown action is still journalled, and the caller still gets true.
        default:
            ENG_LOGD(kTag, "%s: %s %d", "DesktopHost", "unknown action", action);
            break;
    }
}

std::string DesktopHost::answer(int action, const std::string& argument) {
    switch (action) {
        case kQXActionGetAlbumFolder: return albumFolder();
        case kQXActionGetVersion: return _settings.versionText;
        case kQXActionGetFolderFiles: return listPackageFolder(argument);
        case kQXActionBackPressed: return "0";
        case kQXActionGetDeviceType: return _settings.deviceType;
        // Both questions read the one flag that the show, hide and remove requests switch.
        case kQXActionIsAdsVisible:
        case kQXActionIsAdsReallyVisible: return _bannerVisible ? "Y" : "N";
        case kQXActionGetTemporaryFolder: return temporaryFolder();
        case kQXActionIsRewardVideoReady: return "1";
        case kQXActionIsNetworkAvailable: return "Y";
        case kQXActionGetPlatformStoreName: return _settings.storeName;
        case kQXActionIsMoreGameEnabled: return _settings.moreGamesEnabled ? "1" : "0";
        case kQXActionGetAdsSize: {
            auto it = _settings.bannerSizes.find(argument);
            // The argument is the key into the configured sizes; an unlisted one gets a zero size,
            // so the game always receives text of that shape.
            return it != _settings.bannerSizes.end() ? it->second : "{0,0}";
        }
        // An unknown action yields an empty string, which is journalled as its answer.
        default:
            ENG_LOGD(kTag, "%s: %s %d", "DesktopHost", "no answer for action", action);
            return {};
    }
}

// ---- folders and files ---------------------------------------------------------------

std::string DesktopHost::folder(const std::string& name, bool trailingSlash) {
    std::string path = _writable + name;
    std::error_code error;
    fs::create_directories(path, error);
    // The second test catches a plain file sitting at that path. Callers recognise failure by the
    // empty string.
    if (error || !fs::is_directory(path, error)) {
        ENG_LOGW(kTag, "%s: %s", "DesktopHost", ("cannot create folder " + path).c_str());
        return {};
    }
    return trailingSlash ? path + "/" : path;
}

// The slash at the end matters: takePhoto() appends its file name directly, whereas writeMail()
// adds a slash of its own to the outbox path.
std::string DesktopHost::temporaryFolder() { return folder("tmp", true); }

std::string DesktopHost::albumFolder() { return folder("album", false); }

std::string DesktopHost::outboxFolder() { return folder("outbox", false); }

void DesktopHost::writeMail(const std::string& argument) {
    // to|subject|body|attachment; the body may itself hold bars, so the
    // attachment is what follows the last one.
    std::size_t first = argument.find('|');
    std::size_t second = first == std::string::npos ? std::string::npos : argument.find('|', first + 1);
    std::size_t last = argument.rfind('|');
    // Without any bar, first is npos and the whole argument becomes the recipient.
    std::string to = argument.substr(0, first);
    std::string subject, body, attachment;
    if (first != std::string::npos) {
        subject = argument.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos) {
            // "to|Hi|One|two|pic.png" gives the body "One|two" and the attachment "pic.png". With
            // only two bars, last equals second: the rest is all body and there is no attachment.
            if (last > second) {
                body = argument.substr(second + 1, last - second - 1);
                attachment = argument.substr(last + 1);
            } else {
                body = argument.substr(second + 1);
            }
        }
    }
    std::string outbox = outboxFolder();
    if (outbox.empty()) return;
    // The counter keeps names apart when two mails fall in the same millisecond; takePhoto()
    // shares it.
    std::string path = outbox + "/mail-" + std::to_string(nowMillis()) + "-" + std::to_string(++_fileCounter) + ".eml";
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        ENG_LOGW(kTag, "%s: %s", "DesktopHost", ("cannot write mail " + path).c_str());
        return;
    }
    const std::string boundary = "tumblepaw-mail-boundary";
    out << "To: " << headerSafe(to) << "\r\n"
        << "Subject: " << headerSafe(subject) << "\r\n"
        << "MIME-Version: 1.0\r\n"
        << "Content-Type: multipart/mixed; boundary=\"" << boundary << "\"\r\n\r\n"
        << "--" << boundary << "\r\n"
        << "Content-Type: text/plain; charset=utf-8\r\n\r\n"
        << body << "\r\n";
    if (!attachment.empty()) {
        std::string bytes, error;
        // An unreadable attachment is logged and left out; the mail is still completed with its
        // text.
        if (eng::readWholeFile(attachment, bytes, error)) {
            out << "--" << boundary << "\r\n"
                << "Content-Type: application/octet-stream\r\n"
                << "Content-Transfer-Encoding: base64\r\n"
                << "Content-Disposition: attachment; filename=\""
                << headerSafe(fs::path(attachment).filename().string()) << "\"\r\n\r\n"
                << base64(bytes) << "\r\n";
        } else {
            ENG_LOGD(kTag, "%s: %s", "DesktopHost", ("mail attachment unreadable: " + error).c_str());
        }
    }
    // The closing boundary, with two more dashes at its end, is needed whether or not an
    // attachment was written.
    out << "--" << boundary << "--\r\n";
    ENG_LOGD(kTag, "%s: %s", "DesktopHost", ("mail written to " + path).c_str());
}

std::string DesktopHost::takePhoto() {
    std::string tmp = temporaryFolder();
    if (tmp.empty()) return {};
    const int w = _settings.cameraPhotoWidth;
    const int h = _settings.cameraPhotoHeight;
    // A sky-to-grass picture with a sun: recognisable as "a photo" in the booth.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4u];
            // The lower third is grass. For 400 x 300 the sun is centred at (300, 75) with a
            // radius of 37 pixels, all in whole-number arithmetic.
            bool ground = y > h * 2 / 3;
            int dx = x - w * 3 / 4, dy = y - h / 4, r = h / 8;
            bool sun = dx * dx + dy * dy < r * r;
            // The sky brightens downwards. Even at the last row the sums stay below 220 here and
            // 240 for green, so the cast to a byte loses nothing.
            p[0] = sun ? 255 : ground ? 90 : static_cast<uint8_t>(120 + 100 * y / h);
            p[1] = sun ? 220 : ground ? 180 : static_cast<uint8_t>(180 + 60 * y / h);
            p[2] = sun ? 60 : ground ? 70 : 250;
            p[3] = 255;
        }
    }
    std::string path = tmp + "camera-" + std::to_string(nowMillis()) + "-" + std::to_string(++_fileCounter) + ".png";
    eng::Image* image = eng::Image::createWithPixels(w, h, pixels.data(), false);
    if (!image || !image->saveToFile(path, eng::ImageFormat::Png)) {
        ENG_LOGW(kTag, "%s: %s", "DesktopHost", ("cannot write the camera picture " + path).c_str());
        return {};
    }
    return path;
}

std::string DesktopHost::listPackageFolder(const std::string& argument) {
    std::size_t bar = argument.rfind('|');
    // "sounds|.ogg" lists the files in sounds that end in .ogg. Without a bar the whole argument
    // is the folder, and the empty suffix matches every name.
    std::string folderName = argument.substr(0, bar);
    std::string suffix = bar == std::string::npos ? std::string() : argument.substr(bar + 1);
    // Checked before the name is joined to the asset root below, so a refused folder is never
    // opened.
    if (!isSafeRelativeFolder(folderName)) {
        ENG_LOGD(kTag, "%s: %s", "DesktopHost", ("folder outside the package: " + folderName).c_str());
        return {};
    }
    std::string root = _options.assetRoot.empty() ? eng::FileUtils::instance().assetRoot() : _options.assetRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    std::error_code error;
    fs::directory_iterator it(root + folderName, error);
    if (error) {
        ENG_LOGD(kTag, "%s: %s", "DesktopHost", ("cannot list package folder " + folderName).c_str());
        return {};
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        std::error_code typeError;
        // Hidden entries and subfolders are left out; the listing does not descend.
        if (name.empty() || name[0] == '.' || entry.is_directory(typeError)) continue;
        // The length test comes first because the subtraction would wrap round for a name shorter
        // than the suffix.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    // Directory order is unspecified, so sorting is what makes the answer repeatable.
    std::sort(names.begin(), names.end());
    std::string out;
    // Each name is followed by a bar, the last one too: "a.ogg|b.ogg|". A folder with no match
    // gives an empty string, the same as one that cannot be read.
    for (const std::string& name : names) out += name + "|";
    return out;
}
