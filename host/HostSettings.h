// The deployment settings of the build, read from one file (settings/build.json).
//
// Advertisement unit ids, the more-games service id, the Facebook app id,
// store links and addresses are properties of a deployment, not of the code,
// so they live in that file and nowhere else. Fields the file does not give
// keep the defaults below, which are deliberately empty for every identifier:
// a build without a settings file sends empty ids rather than someone's real
// ones. A missing or malformed file gives one log line and the defaults.
//
// Not here: anything secret. The file is plain data shipped with the program.
//
//   const HostSettings& settings = HostSettings::shared();
//   QXUtils::showAds(settings.bannerUnitId, '0', -1, -1, 0, 0, QXAlignmentDesign, {0, 0});
#pragma once

#include <map>
#include <string>
#include <string_view>

struct HostSettings {
    std::string versionText;
    std::string deviceType = "Desktop";
    std::string storeName;
    std::string storeUrl;
    std::string storeSearchUrl;
    std::string feedbackAddress;
    // The maker's own page (the title's "like us" button opens it).
    std::string makerPageUrl;
    std::string packageId;
    std::string bannerUnitId;
    std::string fullScreenUnitId;
    // Banner sizes in screen pixels by advertisement type character, as the
    // point strings the host answers ("{728,90}").
    std::map<std::string, std::string> bannerSizes;
    bool moreGamesEnabled = true;
    std::string moreGamesServiceId;
    std::string facebookAppId;
    // Behaviour of the desktop host.
    float rewardVideoSeconds = 1.5f;
    float voiceSeconds = 1.0f;
    int cameraPhotoWidth = 640;
    int cameraPhotoHeight = 480;

    // Reads a settings file (an absolute path). Missing or malformed: the
    // defaults and one log line. Fields of the wrong type keep their default.
    static HostSettings loadFile(const std::string& path);
    static HostSettings parse(std::string_view json, std::string_view sourceName);

    // The settings of this run: set by the program at start-up, otherwise
    // loaded once from the build's settings file.
    static const HostSettings& shared();
    static void setShared(const HostSettings& settings);
    // Where the build's settings file is (settings/build.json of the tree).
    static std::string defaultPath();
};
