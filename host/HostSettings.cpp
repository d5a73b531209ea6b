/*
 * Builds a HostSettings by starting from the struct's defaults and overwriting the fields that a
 * JSON text supplies with the right type. On first use shared() runs loadFile(), which reads the
 * text and hands it to parse(). An unreadable file or a root that is not an object logs a warning
 * and gives plain defaults, while a single bad field is passed over silently. The result stays in
 * a per-runtime slot, and setShared() can fill that slot beforehand, in which case shared() reads
 * no file.
 */
#include "host/HostSettings.h"

#include <cjson/cJSON.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/io/FileUtils.h"

#ifndef TP_SETTINGS_FILE
// Applies only when the build does not define the path itself.
#define TP_SETTINGS_FILE "settings/build.json"
#endif

namespace {

const char* kTag = "QXUtils";

// Leaves out untouched unless the key holds a string, so "deviceType": 5 keeps "Desktop". An empty
// string in the file does count and replaces the default.
void readString(const cJSON* object, const char* key, std::string& out) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (cJSON_IsString(item) && item->valuestring) out = item->valuestring;
}

// Numbers are not taken as booleans: "enabled": 0 leaves the default true in place.
void readBool(const cJSON* object, const char* key, bool& out) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (cJSON_IsBool(item)) out = cJSON_IsTrue(item);
}

// Accepts 0 up to but not including 3600 and ignores the rest without clamping: 4000 for
// rewardVideoSeconds leaves 1.5.
void readFloat(const cJSON* object, const char* key, float& out) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (cJSON_IsNumber(item) && item->valuedouble >= 0.0 && item->valuedouble < 3600.0)
        out = static_cast<float>(item->valuedouble);
}

// Read from the settings file on first use in each runtime.
struct SharedSettings {
    // Empty means not loaded yet. Defaults after a failed read fill it too, so the file is not
    // tried again.
    std::optional<HostSettings> settings;
};
eng::RuntimeSlot<SharedSettings> g_shared("HostSettings", eng::RuntimeRank::kHost);

std::optional<HostSettings>& sharedSlot() { return g_shared.get().settings; }

}  // namespace

HostSettings HostSettings::parse(std::string_view json, std::string_view sourceName) {
    HostSettings settings;
    // The length is passed because a string_view need not end in a null character. The tree is
    // freed on each return, so strings are copied out of it.
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_ParseWithLength(json.data(), json.size()),
                                                        &cJSON_Delete);
    if (!root || !cJSON_IsObject(root.get())) {
        ENG_LOGW(kTag, "%s: %s", "HostSettings", ("not a JSON object, using defaults: " + std::string(sourceName)).c_str());
        return settings;
    }
    const cJSON* r = root.get();
    readString(r, "versionText", settings.versionText);
    readString(r, "deviceType", settings.deviceType);
    readString(r, "storeName", settings.storeName);
    readString(r, "storeUrl", settings.storeUrl);
    readString(r, "storeSearchUrl", settings.storeSearchUrl);
    readString(r, "feedbackAddress", settings.feedbackAddress);
    readString(r, "makerPageUrl", settings.makerPageUrl);
    readString(r, "packageId", settings.packageId);
    readString(r, "facebookAppId", settings.facebookAppId);
    if (const cJSON* ads = cJSON_GetObjectItemCaseSensitive(r, "ads"); cJSON_IsObject(ads)) {
        readString(ads, "bannerUnitId", settings.bannerUnitId);
        readString(ads, "fullScreenUnitId", settings.fullScreenUnitId);
        const cJSON* sizes = cJSON_GetObjectItemCaseSensitive(ads, "bannerSizes");
        if (cJSON_IsObject(sizes)) {
            // The member name becomes the map key. If a name occurs twice the later one wins here,
            // since each assignment overwrites the last.
            for (const cJSON* item = sizes->child; item; item = item->next) {
                if (item->string && cJSON_IsString(item) && item->valuestring)
                    settings.bannerSizes[item->string] = item->valuestring;
            }
        }
    }
    if (const cJSON* more = cJSON_GetObjectItemCaseSensitive(r, "moreGames"); cJSON_IsObject(more)) {
        readBool(more, "enabled", settings.moreGamesEnabled);
        readString(more, "serviceId", settings.moreGamesServiceId);
    }
    if (const cJSON* desktop = cJSON_GetObjectItemCaseSensitive(r, "desktop"); cJSON_IsObject(desktop)) {
        readFloat(desktop, "rewardVideoSeconds", settings.rewardVideoSeconds);
        readFloat(desktop, "voiceSeconds", settings.voiceSeconds);
        const cJSON* size = cJSON_GetObjectItemCaseSensitive(desktop, "cameraPhotoSize");
        // Width and height are taken together or not at all: [800] or [800, 0] leaves 640 by 480.
        if (cJSON_IsArray(size) && cJSON_GetArraySize(size) == 2) {
            const cJSON* w = cJSON_GetArrayItem(size, 0);
            const cJSON* h = cJSON_GetArrayItem(size, 1);
            // Bounded so a typo cannot ask the camera for a gigapixel picture.
            if (cJSON_IsNumber(w) && cJSON_IsNumber(h) && w->valueint > 0 && h->valueint > 0 &&
                w->valueint <= 4096 && h->valueint <= 4096) {
                settings.cameraPhotoWidth = w->valueint;
                settings.cameraPhotoHeight = h->valueint;
            }
        }
    }
    return settings;
}

HostSettings HostSettings::loadFile(const std::string& path) {
    std::string text, error;
    if (!eng::readWholeFile(path, text, error)) {
        ENG_LOGW(kTag, "%s: %s", "HostSettings", ("cannot read settings file, using defaults: " + error).c_str());
        return HostSettings{};
    }
    return parse(text, path);
}

std::string HostSettings::defaultPath() { return TP_SETTINGS_FILE; }

const HostSettings& HostSettings::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = loadFile(defaultPath());
    return *slot;
}

// Assigning to a filled slot changes the object in place, so references from an earlier shared()
// see the new values.
void HostSettings::setShared(const HostSettings& settings) { sharedSlot() = settings; }
