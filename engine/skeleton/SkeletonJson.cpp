/*
 * Turns skeleton JSON into a SkeletonData, or returns null with an error text and a log line.
 * readFile() loads the text and hands it to readText(), which runs a fresh Reader per call. The
 * Reader first settles how curves and rotation keys are to be understood, then reads the sections
 * in a fixed order, because later ones look up names stored by earlier ones. A failing step
 * returns false up the chain, and the half-built data goes away with the Reader. Some features
 * that cannot be drawn are skipped with a warning; unsupported constraints fail the read.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/skeleton/Atlas.h"

namespace eng {

namespace {

constexpr const char* kTag = "Skeleton";

// Lets a unique_ptr own the parsed tree, so the early returns in read() free it too.
struct JsonDeleter {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};

// Brings an angle difference into [-180, 180). 340 becomes fmod(520, 360) - 180 = -20, the short
// way back. Exactly 180 becomes -180.
float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    // fmod keeps the sign of its first argument, so negative sums need one more turn: -340 gives
    // -160, then 200, and finally 20.
    if (degrees < 0.0f) degrees += 360.0f;
    return degrees - 180.0f;
}

// Float to int without undefined behaviour for values beyond int's range.
int clampToInt(float v) {
    // The bounds are the float neighbours just inside int's range, as 2147483647 itself has no
    // exact float. The comparisons are negated so that NaN, which fails any comparison, leaves
    // here with the minimum instead of reaching the cast.
    if (!(v > -2147483520.0f)) return std::numeric_limits<int>::min();
    if (!(v < 2147483520.0f)) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// JSON numbers are doubles; a value beyond float's range is bad data.
bool toFloat(double d, float& out) {
    // The range is checked on the double, before the cast, and out stays untouched on failure. NaN
    // and infinity are refused here, so later time comparisons and clamps can rely on finite
    // numbers.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// Names the attachment types that readAttachment() may skip with a warning. A type that is neither
// here nor a region fails the read, so a misspelt type is reported instead of quietly vanishing.
bool isUndrawnKind(std::string_view type) {
    static constexpr std::string_view kinds[] = {"mesh",       "linkedmesh", "skinnedmesh", "weightedmesh",
                                                 "weightedlinkedmesh", "boundingbox", "path", "point",
                                                 "clipping"};
    return std::find(std::begin(kinds), std::end(kinds), type) != std::end(kinds);
}

// The latest "time" of any key below a section that is read past: its keys
// still count towards the animation's duration.
double latestKeyTime(const cJSON* json) {
    double latest = 0.0;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, json) {
        // A "time" counts where its object is an element of an array, which is how keys are
        // stored. Objects inside other objects are maps of skins, slots or timelines, and are just
        // descended into. Keys at 0.5 and 2 under nested maps give 2, and a section without keys
        // gives 0.
        if (cJSON_IsObject(item) && cJSON_IsArray(json)) {
            const cJSON* time = cJSON_GetObjectItemCaseSensitive(item, "time");
            if (cJSON_IsNumber(time) && std::isfinite(time->valuedouble)) latest = std::max(latest, time->valuedouble);
        }
        if (cJSON_IsObject(item) || cJSON_IsArray(item)) latest = std::max(latest, latestKeyTime(item));
    }
    return latest;
}

// True when the text stops inside a string, an object or an array: the usual
// sign of a truncated file, worth saying in the error.
bool endsInsideAValue(std::string_view text) {
    // A small scan that tracks nesting and strings without parsing. For {"a":[1, the depth ends at
    // 2, so the answer is true.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash makes the next character plain text, so an escaped quote does not end
            // the string. Brackets inside strings never reach the depth count.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return inString || depth > 0;
}

// One read of one file. Every check that fails records the first error and
// answers false; the caller unwinds and drops everything built so far.
class Reader {
public:
    // Keeps a reference to the loader and a view of the source name, so both must stay valid until
    // read() has returned.
    Reader(AttachmentLoader& loader, float scale, std::string_view source)
        : _loader(loader), _scale(scale), _source(source) {}

    std::string error;

    std::unique_ptr<SkeletonData> read(std::string_view text);

private:
    // The format string is argument 2 for the attribute because the implicit this counts as
    // argument 1.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Typed member access: absent gives the default; a wrong type fails.
    bool number(const cJSON* obj, const char* key, float def, float& out, const char* where);
    bool boolean(const cJSON* obj, const char* key, bool def, bool& out, const char* where);
    // Absent or null gives nullptr (and true).
    bool string(const cJSON* obj, const char* key, const char*& out, const char* where);
    bool color(const char* hex, Color4F& out, const char* where);

    bool readBones(const cJSON* bones);
    bool readSlots(const cJSON* slots);
    bool readConstraints(const cJSON* root);
    bool readSkins(const cJSON* skins);
    bool readSkin(const char* skinName, const cJSON* slotMap);
    bool readAttachment(Skin& skin, int slotIndex, const char* key, const cJSON* json);
    bool readEvents(const cJSON* events);
    bool readAnimation(const cJSON* json);
    bool readBoneTimelines(Animation& anim, const cJSON* bones);
    bool readSlotTimelines(Animation& anim, const cJSON* slots);
    bool readCurveTimeline(Animation& anim, CurveTimeline::Property property, int target, const cJSON* keys,
                           const char* where, float valueScale);
    bool readCurves(const cJSON* key, CurveTimeline& timeline, size_t keyIndex, const char* where, float valueScale);
    bool readEventTimeline(Animation& anim, const cJSON* keys);
    bool readDrawOrderTimeline(Animation& anim, const cJSON* keys);
    bool readKeyTime(const cJSON* key, float& previous, float& time, const char* where);
    void detectGeneration(const cJSON* root);
    void noteSkipped(const char* what, const char* detail);

    AttachmentLoader& _loader;
    float _scale;
    std::string_view _source;
    // Holds the data while it is being built. read() moves it out on success; after a failure it
    // is destroyed with the Reader.
    std::unique_ptr<SkeletonData> _data;
    bool _absoluteCurves = false;    // 4.x: per-value handles in absolute units
    bool _wrapRotations = true;      // up to 3.8: rotate keys blend the shorter way
    // Kinds already warned about, so a file full of meshes logs one line and not hundreds.
    std::set<std::string> _skippedKinds;
};

// Returns false in every case, so callers can write "return fail(...)". A later call cannot
// replace the first message, which lets an outer step add a general complaint without hiding the
// precise one. Text beyond the buffer is cut off by vsnprintf.
bool Reader::fail(const char* format, ...) {
    if (!error.empty()) return false;
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    error = buf;
    return false;
}

bool Reader::number(const cJSON* obj, const char* key, float def, float& out, const char* where) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(obj, key);
    if (!item) {
        // The default is used for an absent key alone. A JSON null is present but not a number, so
        // it fails below, unlike in string().
        out = def;
        return true;
    }
    if (!cJSON_IsNumber(item)) return fail("%s: \"%s\" is not a number", where, key);
    if (!toFloat(item->valuedouble, out)) return fail("%s: \"%s\" is out of range", where, key);
    return true;
}

bool Reader::boolean(const cJSON* obj, const char* key, bool def, bool& out, const char* where) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(obj, key);
    if (!item) {
        out = def;
        return true;
    }
    if (!cJSON_IsBool(item)) return fail("%s: \"%s\" is not a boolean", where, key);
    out = cJSON_IsTrue(item);
    return true;
}

bool Reader::string(const cJSON* obj, const char* key, const char*& out, const char* where) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(obj, key);
    out = nullptr;
    if (!item || cJSON_IsNull(item)) return true;
    if (!cJSON_IsString(item)) return fail("%s: \"%s\" is not a string", where, key);
    // The pointer leads into the parsed tree and dies with it at the end of read(). Callers that
    // keep the text copy it into a std::string.
    out = item->valuestring;
    return true;
}

// Reads two hex digits per channel, high digit first. "ff8000" gives 255, 128 and 0, so about 1,
// 0.502 and 0. The out colour is written once all digits have passed, so a bad string leaves it as
// it was.
bool Reader::color(const char* hex, Color4F& out, const char* where) {
    size_t n = std::strlen(hex);
    if (n != 6 && n != 8) return fail("%s: colour \"%s\" is not RRGGBB or RRGGBBAA", where, hex);
    // Alpha starts at 1 and keeps that value when the text has six digits, because the loop then
    // stops after three channels.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[i * 2 + k];
            int d = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return fail("%s: colour \"%s\" is not hexadecimal", where, hex);
            v = v * 16 + d;
        }
        ch[i] = v / 255.0f;
    }
    out = Color4F(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

void Reader::noteSkipped(const char* what, const char* detail) {
    // insert() reports whether the name was new, so just the first case of each kind is logged.
    // The source is a view without a guaranteed terminator, hence the explicit length in the
    // format.
    if (_skippedKinds.insert(what).second)
        ENG_LOGW(kTag, "%.*s: %s are not drawn by this runtime and were skipped (first: %s)",
                 static_cast<int>(_source.size()), _source.data(), what, detail);
}

// Sets the two flags that decide how curve arrays are read and whether rotation keys are
// unwrapped. It has to run before the animations are read, and after _data exists, since it stores
// the version there.
void Reader::detectGeneration(const cJSON* root) {
    const cJSON* meta = cJSON_GetObjectItemCaseSensitive(root, "skeleton");
    const cJSON* editorVersion = meta ? cJSON_GetObjectItemCaseSensitive(meta, "spine") : nullptr;
    if (cJSON_IsString(editorVersion)) {
        _data->version = editorVersion->valuestring;
        // atoi takes the leading digits, so "3.8" gives 3. Text that starts with no digit gives 0
        // and is treated as the older form.
        int major = std::atoi(editorVersion->valuestring);
        _absoluteCurves = major >= 4;
        _wrapRotations = major < 4;
        return;
    }
    // No version: look for keys only 4.x writes.
    bool v4 = false;
    // These loops need no null checks: cJSON lookups on null give null, and iterating over null
    // runs zero times. Odd shapes are passed over here and reported by the section readers later.
    const cJSON* anims = cJSON_GetObjectItemCaseSensitive(root, "animations");
    const cJSON* anim = nullptr;
    cJSON_ArrayForEach(anim, anims) {
        const cJSON* slot = nullptr;
        cJSON_ArrayForEach(slot, cJSON_GetObjectItemCaseSensitive(anim, "slots")) {
            const cJSON* tl = nullptr;
            cJSON_ArrayForEach(tl, slot) {
                if (tl->string && (!std::strcmp(tl->string, "rgba") || !std::strcmp(tl->string, "rgb") ||
                                   !std::strcmp(tl->string, "alpha")))
                    v4 = true;
            }
        }
        const cJSON* bone = nullptr;
        cJSON_ArrayForEach(bone, cJSON_GetObjectItemCaseSensitive(anim, "bones")) {
            const cJSON* tl = nullptr;
            cJSON_ArrayForEach(tl, bone) {
                const cJSON* key = nullptr;
                cJSON_ArrayForEach(key, tl) {
                    // A key with "value" in a bone timeline marks the newer form; older rotation
                    // keys carry "angle" instead. If no such sign turns up, the file is taken as
                    // the older form.
                    if (cJSON_GetObjectItemCaseSensitive(key, "value")) v4 = true;
                }
            }
        }
    }
    _absoluteCurves = v4;
    _wrapRotations = !v4;
}

// Runs the whole read once. It returns null after recording an error, otherwise hands the finished
// data to the caller.
std::unique_ptr<SkeletonData> Reader::read(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        fail("the file is empty");
        return nullptr;
    }
    // Checking the first character that is not white space gives a clear message for a binary
    // file, instead of a confusing parse error.
    if (text[first] != '{') {
        fail("not a JSON skeleton (binary skeleton files are not supported)");
        return nullptr;
    }
    const char* end = nullptr;
    // The length is passed because a string_view need not end in a zero byte. The final 0 means
    // cJSON does not insist on a terminator after the value.
    std::unique_ptr<cJSON, JsonDeleter> root(cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, 0));
    if (!root) {
        size_t offset = end && end >= text.data() ? static_cast<size_t>(end - text.data()) : text.size();
        offset = std::min(offset, text.size());
        int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
        fail("malformed JSON near line %d (offset %zu)%s", line, offset,
             endsInsideAValue(text) ? ": the file ends early (truncated?)" : "");
        return nullptr;
    }
    if (!cJSON_IsObject(root.get())) {
        fail("the top level is not an object");
        return nullptr;
    }
    _data = std::make_unique<SkeletonData>();
    detectGeneration(root.get());

    const cJSON* meta = cJSON_GetObjectItemCaseSensitive(root.get(), "skeleton");
    if (meta && !cJSON_IsObject(meta)) {
        fail("\"skeleton\" is not an object");
        return nullptr;
    }
    // Both sizes default to 0 and stay in the file's units; _scale is not applied to them.
    if (meta && (!number(meta, "width", 0, _data->width, "skeleton") ||
                 !number(meta, "height", 0, _data->height, "skeleton")))
        return nullptr;

    // The order matters. Slots name bones, skins name slots, and animations name bones, slots and
    // events, each resolved by lookup in what is already stored. Moving a step ahead of the one it
    // depends on would turn valid files into "unknown" errors.
    if (!readBones(cJSON_GetObjectItemCaseSensitive(root.get(), "bones"))) return nullptr;
    if (!readConstraints(root.get())) return nullptr;
    if (!readSlots(cJSON_GetObjectItemCaseSensitive(root.get(), "slots"))) return nullptr;
    if (!readSkins(cJSON_GetObjectItemCaseSensitive(root.get(), "skins"))) return nullptr;
    if (!readEvents(cJSON_GetObjectItemCaseSensitive(root.get(), "events"))) return nullptr;

    const cJSON* anims = cJSON_GetObjectItemCaseSensitive(root.get(), "animations");
    if (anims) {
        if (!cJSON_IsObject(anims)) {
            fail("\"animations\" is not an object");
            return nullptr;
        }
        const cJSON* anim = nullptr;
        cJSON_ArrayForEach(anim, anims) {
            if (!readAnimation(anim)) return nullptr;
        }
    }

    // The explicit move is needed because _data is a member, and a return statement moves
    // implicitly from local variables alone.
    return std::move(_data);
}

bool Reader::readBones(const cJSON* bones) {
    if (!bones) return fail("no \"bones\" array");
    if (!cJSON_IsArray(bones)) return fail("\"bones\" is not an array");
    if (cJSON_GetArraySize(bones) == 0) return fail("\"bones\" is empty (a skeleton needs a root bone)");
    const cJSON* json = nullptr;
    cJSON_ArrayForEach(json, bones) {
        BoneData b;
        // The index equals the position the bone will have in the vector. Parents, slots and
        // timelines store this number, so bones may not be reordered or removed afterwards.
        b.index = static_cast<int>(_data->bones.size());
        char where[160];
        // Errors are labelled by number until the name is known, then by name.
        std::snprintf(where, sizeof where, "bone #%d", b.index);
        if (!cJSON_IsObject(json)) return fail("%s is not an object", where);
        const char* name = nullptr;
        if (!string(json, "name", name, where)) return false;
        if (!name) return fail("%s has no name", where);
        std::snprintf(where, sizeof where, "bone %s", name);
        if (_data->findBoneIndex(name) >= 0) return fail("%s: duplicate bone name", where);
        b.name = name;
        const char* parent = nullptr;
        if (!string(json, "parent", parent, where)) return false;
        if (parent) {
            // The lookup sees just the bones already stored, which is what guarantees parents
            // before children. A bone naming itself or a later bone fails here, and so does a
            // first bone that names any parent.
            b.parent = _data->findBoneIndex(parent);
            if (b.parent < 0) return fail("%s: unknown parent bone %s (parents must come first)", where, parent);
        } else if (b.index != 0) {
            return fail("%s has no parent (only the first bone is the root)", where);
        }
        if (!number(json, "length", 0, b.length, where) || !number(json, "x", 0, b.x, where) ||
            !number(json, "y", 0, b.y, where) || !number(json, "rotation", 0, b.rotation, where) ||
            !number(json, "scaleX", 1, b.scaleX, where) || !number(json, "scaleY", 1, b.scaleY, where) ||
            !number(json, "shearX", 0, b.shearX, where) || !number(json, "shearY", 0, b.shearY, where))
            return false;
        // Only lengths and positions follow the loader scale. Rotation, scale factors and shear do
        // not depend on the size of the artwork.
        b.length *= _scale;
        b.x *= _scale;
        b.y *= _scale;

        // There are two ways to state inheritance. The booleans are turned into a mode first:
        // inheritRotation false with inheritScale true gives NoRotationOrReflection. A mode
        // string, if present, then replaces that result.
        bool inheritRotation = true, inheritScale = true;
        if (!boolean(json, "inheritRotation", true, inheritRotation, where) ||
            !boolean(json, "inheritScale", true, inheritScale, where))
            return false;
        if (!inheritRotation && !inheritScale)
            b.inherit = InheritMode::OnlyTranslation;
        else if (!inheritRotation)
            b.inherit = InheritMode::NoRotationOrReflection;
        else if (!inheritScale)
            b.inherit = InheritMode::NoScale;
        const char* mode = nullptr;
        if (!string(json, "transform", mode, where)) return false;
        // "inherit" is looked at when "transform" is absent, so "transform" wins if a file has
        // both.
        if (!mode && !string(json, "inherit", mode, where)) return false;
        if (mode) {
            std::string_view m = mode;
            if (m == "normal") b.inherit = InheritMode::Normal;
            else if (m == "onlyTranslation") b.inherit = InheritMode::OnlyTranslation;
            else if (m == "noRotationOrReflection") b.inherit = InheritMode::NoRotationOrReflection;
            else if (m == "noScale") b.inherit = InheritMode::NoScale;
            else if (m == "noScaleOrReflection") b.inherit = InheritMode::NoScaleOrReflection;
            else return fail("%s: unknown inherit mode %s", where, mode);
        }
        bool flipX = false, flipY = false;
        if (!boolean(json, "flipX", false, flipX, where) || !boolean(json, "flipY", false, flipY, where))
            return false;
        // A flip written as false is harmless and passes; a true one would change the pose, so the
        // read stops.
        if (flipX || flipY) return fail("%s: bone flips are not supported", where);
        _data->bones.push_back(std::move(b));
    }
    return true;
}

// Constraints change where bones end up, so they are refused instead of skipped. An absent or
// empty section passes.
bool Reader::readConstraints(const cJSON* root) {
    for (const char* section : {"ik", "transform", "path", "physics"}) {
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, section);
        if (!item) continue;
        if (!cJSON_IsArray(item)) return fail("\"%s\" is not an array", section);
        if (cJSON_GetArraySize(item) > 0)
            return fail("%s constraints are not supported (the bones would be posed wrongly)", section);
    }
    return true;
}

bool Reader::readSlots(const cJSON* slots) {
    // Slots are optional, but a skin or animation that names one will then fail its lookup.
    if (!slots) return true;
    if (!cJSON_IsArray(slots)) return fail("\"slots\" is not an array");
    const cJSON* json = nullptr;
    cJSON_ArrayForEach(json, slots) {
        SlotData s;
        // The index is both the position in the vector and the place in the setup draw order.
        // readDrawOrderTimeline() counts its offsets from it.
        s.index = static_cast<int>(_data->slots.size());
        char where[160];
        std::snprintf(where, sizeof where, "slot #%d", s.index);
        if (!cJSON_IsObject(json)) return fail("%s is not an object", where);
        const char* name = nullptr;
        if (!string(json, "name", name, where)) return false;
        if (!name) return fail("%s has no name", where);
        std::snprintf(where, sizeof where, "slot %s", name);
        if (_data->findSlotIndex(name) >= 0) return fail("%s: duplicate slot name", where);
        s.name = name;
        const char* bone = nullptr;
        if (!string(json, "bone", bone, where)) return false;
        if (!bone) return fail("%s has no bone", where);
        s.bone = _data->findBoneIndex(bone);
        if (s.bone < 0) return fail("%s: unknown bone %s", where, bone);
        const char* hex = nullptr;
        if (!string(json, "color", hex, where)) return false;
        if (hex && !color(hex, s.color, where)) return false;
        const char* dark = nullptr;
        if (!string(json, "dark", dark, where)) return false;
        // A second tint colour is noted and dropped, and the slot keeps its normal colour. The
        // text is not checked as a colour.
        if (dark) noteSkipped("two-colour tints", where);
        const char* attachment = nullptr;
        if (!string(json, "attachment", attachment, where)) return false;
        // The key is stored unchecked, because the skins that could confirm it are read after the
        // slots.
        if (attachment) s.attachmentName = attachment;
        const char* blend = nullptr;
        if (!string(json, "blend", blend, where)) return false;
        bool additive = false;
        if (!boolean(json, "additive", false, additive, where)) return false;
        // The boolean form is applied first, so an explicit "blend" overrides it: additive true
        // with blend "normal" ends as Normal.
        if (additive) s.blend = BlendMode::Additive;
        if (blend) {
            std::string_view b = blend;
            if (b == "normal") s.blend = BlendMode::Normal;
            else if (b == "additive") s.blend = BlendMode::Additive;
            else if (b == "multiply") s.blend = BlendMode::Multiply;
            else if (b == "screen") s.blend = BlendMode::Screen;
            else return fail("%s: unknown blend mode %s", where, blend);
        }
        _data->slots.push_back(std::move(s));
    }
    return true;
}

bool Reader::readSkins(const cJSON* skins) {
    if (skins) {
        // Skins come in two layouts: an object whose member names are the skin names, or an array
        // of objects with "name" and "attachments". Both end in readSkin() with the same kind of
        // slot map.
        if (cJSON_IsObject(skins)) {
            const cJSON* skin = nullptr;
            cJSON_ArrayForEach(skin, skins) {
                if (!readSkin(skin->string, skin)) return false;
            }
        } else if (cJSON_IsArray(skins)) {
            const cJSON* skin = nullptr;
            int i = 0;
            cJSON_ArrayForEach(skin, skins) {
                char where[32];
                std::snprintf(where, sizeof where, "skin #%d", i++);
                if (!cJSON_IsObject(skin)) return fail("%s is not an object", where);
                const char* name = nullptr;
                if (!string(skin, "name", name, where)) return false;
                if (!name) return fail("%s has no name", where);
                for (const char* list : {"ik", "transform", "path", "physics"}) {
                    const cJSON* item = cJSON_GetObjectItemCaseSensitive(skin, list);
                    // cJSON_GetArraySize() gives 0 for null, so an absent list passes like an
                    // empty one.
                    if (cJSON_GetArraySize(item) > 0)
                        return fail("skin %s: %s constraints are not supported", name, list);
                }
                const cJSON* attachments = cJSON_GetObjectItemCaseSensitive(skin, "attachments");
                if (!readSkin(name, attachments)) return false;
            }
        } else {
            return fail("\"skins\" is neither an object nor an array");
        }
    }
    // Looked up after all skins are stored. Without a skin of that name the pointer stays null,
    // which is not an error.
    _data->defaultSkin = _data->findSkin("default");
    return true;
}

bool Reader::readSkin(const char* skinName, const cJSON* slotMap) {
    if (_data->findSkin(skinName)) return fail("skin %s: duplicate skin name", skinName);
    // The skin is stored before it is filled. A failure further down leaves it incomplete, but
    // then the whole data is dropped. The reference stays good because the vector holds pointers
    // to separately allocated skins.
    _data->skins.push_back(std::make_unique<Skin>(skinName));
    Skin& skin = *_data->skins.back();
    // A skin without attachments is valid and stays empty.
    if (!slotMap) return true;
    if (!cJSON_IsObject(slotMap)) return fail("skin %s: attachments are not an object", skinName);
    const cJSON* slot = nullptr;
    cJSON_ArrayForEach(slot, slotMap) {
        int slotIndex = _data->findSlotIndex(slot->string);
        if (slotIndex < 0) return fail("skin %s: unknown slot %s", skinName, slot->string);
        if (!cJSON_IsObject(slot)) return fail("skin %s, slot %s: not an object", skinName, slot->string);
        const cJSON* entry = nullptr;
        cJSON_ArrayForEach(entry, slot) {
            if (!readAttachment(skin, slotIndex, entry->string, entry)) return false;
        }
    }
    return true;
}

bool Reader::readAttachment(Skin& skin, int slotIndex, const char* key, const cJSON* json) {
    char where[256];
    std::snprintf(where, sizeof where, "skin %s, slot %s, attachment %s", skin.name().c_str(),
                  _data->slots[slotIndex].name.c_str(), key);
    if (!cJSON_IsObject(json)) return fail("%s: not an object", where);
    const char* type = nullptr;
    if (!string(json, "type", type, where)) return false;
    // A missing type means a region.
    std::string_view kind = type ? type : "region";
    // An old image sequence is a region that changes image over time: drawing
    // it as nothing would be wrong, so it fails the read like a region sequence.
    if (kind == "regionsequence") return fail("%s: image sequences are not supported", where);
    if (kind != "region") {
        if (!isUndrawnKind(kind)) return fail("%s: unknown attachment type %s", where, type);
        std::string what = std::string(kind) + " attachments";
        noteSkipped(what.c_str(), where);
        // Returning true lets the read go on. Nothing is stored under this key, so a lookup of it
        // in this skin finds no attachment.
        return true;
    }
    if (cJSON_GetObjectItemCaseSensitive(json, "sequence"))
        return fail("%s: image sequences are not supported", where);
    const char* name = nullptr;
    const char* path = nullptr;
    if (!string(json, "name", name, where) || !string(json, "path", path, where)) return false;
    // Names fall back step by step: the name defaults to the key, and the path to the name. Key
    // "head" with path "img/head" gives name "head" and looks for the image "img/head".
    if (!name) name = key;
    if (!path) path = name;

    // The loader creates the region and the unique_ptr owns it, so a failure below frees it. Null
    // means the image was not found.
    std::unique_ptr<RegionAttachment> region = _loader.newRegionAttachment(&skin, name, path);
    if (!region) return fail("%s: region not found in atlas: %s", where, path);
    float w = 0, h = 0;
    if (!number(json, "x", 0, region->x, where) || !number(json, "y", 0, region->y, where) ||
        !number(json, "rotation", 0, region->rotation, where) ||
        !number(json, "scaleX", 1, region->scaleX, where) || !number(json, "scaleY", 1, region->scaleY, where) ||
        !number(json, "width", -1, w, where) || !number(json, "height", -1, h, where))
        return false;
    region->x *= _scale;
    region->y *= _scale;
    if (w < 0 || h < 0) {
        const AtlasRegion* r = region->region();
        ENG_LOGW(kTag, "%.*s: %s has no width or height; using the image's original size",
                 static_cast<int>(_source.size()), _source.data(), where);
        // Just the missing side is filled in. With width 40 given, height missing, an original
        // height of 60 and scale 0.5, the region becomes 20 by 30.
        if (w < 0) w = r ? r->originalWidth : 0;
        if (h < 0) h = r ? r->originalHeight : 0;
    }
    // Given or taken from the image, both are lengths the loader scale multiplies.
    region->width = w * _scale;
    region->height = h * _scale;
    const char* hex = nullptr;
    if (!string(json, "color", hex, where)) return false;
    if (hex && !color(hex, region->color, where)) return false;
    // Comes after the last change to placement and size, so it works from the final, scaled
    // values.
    region->updateOffsets();
    // Stored under the key, not the name, since slots and attachment timelines refer to keys. The
    // skin owns the region from here on.
    skin.setAttachment(slotIndex, key, std::move(region));
    return true;
}

// Stores the event definitions, whose values serve as defaults for the event keys of animations.
// The section may be absent.
bool Reader::readEvents(const cJSON* events) {
    if (!events) return true;
    if (!cJSON_IsObject(events)) return fail("\"events\" is not an object");
    const cJSON* json = nullptr;
    cJSON_ArrayForEach(json, events) {
        char where[160];
        std::snprintf(where, sizeof where, "event %s", json->string);
        if (!cJSON_IsObject(json)) return fail("%s: not an object", where);
        auto e = std::make_unique<EventData>();
        e->name = json->string;
        float i = 0;
        const char* s = nullptr;
        if (!number(json, "int", 0, i, where) || !number(json, "float", 0, e->floatValue, where) ||
            !string(json, "string", s, where))
            return false;
        // The number arrives as a float, so a fraction is cut off (2.7 gives 2) and a huge value
        // ends at int's limit.
        e->intValue = clampToInt(i);
        if (s) {
            e->stringValue = s;
            // The flag tells an event with an empty string from one that has none.
            e->hasString = true;
        }
        _data->events.push_back(std::move(e));
    }
    return true;
}

// Reads and checks one key's time, then moves previous forward. A missing time is 0. Equal times
// are accepted, so 0.5, 0.5 passes while 0.5, 0.4 fails. Callers start previous at 0 for each
// timeline and rely on the resulting order for durations and curve clamping.
bool Reader::readKeyTime(const cJSON* key, float& previous, float& time, const char* where) {
    if (!cJSON_IsObject(key)) return fail("%s: a key is not an object", where);
    if (!number(key, "time", 0, time, where)) return false;
    if (time < 0) return fail("%s: negative key time %g", where, time);
    if (time < previous) return fail("%s: key at %g comes after a later key", where, time);
    previous = time;
    return true;
}

bool Reader::readAnimation(const cJSON* json) {
    char where[160];
    std::snprintf(where, sizeof where, "animation %s", json->string);
    if (!cJSON_IsObject(json)) return fail("%s: not an object", where);
    if (_data->findAnimation(json->string)) return fail("%s: duplicate animation name", where);
    // The duration is a placeholder until the sections have been read and their last keys are
    // known.
    auto anim = std::make_unique<Animation>(json->string, 0.0f);
    float skippedUntil = 0.0f;  // latest key of the sections read past
    const cJSON* section = nullptr;
    cJSON_ArrayForEach(section, json) {
        std::string_view name = section->string;
        bool ok = true;
        if (name == "bones") {
            ok = readBoneTimelines(*anim, section);
        } else if (name == "slots") {
            ok = readSlotTimelines(*anim, section);
        } else if (name == "events") {
            ok = readEventTimeline(*anim, section);
        } else if (name == "drawOrder" || name == "draworder") {
            // Both spellings occur and mean the same section.
            ok = readDrawOrderTimeline(*anim, section);
        } else if (name == "deform" || name == "ffd" || name == "attachments") {
            // These key mesh vertices and image sequences, which are skipped too.
            noteSkipped("mesh deformation timelines", where);
            float latest = 0.0f;
            // If the latest time does not fit a float, it is ignored and the read goes on, as the
            // section is not used otherwise.
            if (toFloat(latestKeyTime(section), latest)) skippedUntil = std::max(skippedUntil, latest);
        } else if (name == "ik" || name == "transform" || name == "path" || name == "physics") {
            // An empty constraint section changes nothing and passes, matching readConstraints().
            if (cJSON_GetArraySize(section) > 0)
                ok = fail("%s timelines are not supported", section->string);
        } else {
            ok = fail("%s: unknown section %s", where, section->string);
        }
        if (!ok) {
            // The section readers know their bone or slot but not the animation, so its name is
            // put in front here. The member is assigned directly because fail() would keep the old
            // message.
            error = std::string(where) + ": " + error;
            return false;
        }
    }
    // The duration is the latest of three ends. Timelines ending at 1.0, a last event at 1.2 and a
    // skipped section ending at 2.0 give 2.0. The event list is in time order, so its last entry
    // is enough.
    float duration = skippedUntil;
    for (const auto& t : anim->timelines()) duration = std::max(duration, t->lastTime());
    if (!anim->events().empty()) duration = std::max(duration, anim->events().back().time);
    anim->setDuration(duration);
    _data->animations.push_back(std::move(anim));
    return true;
}

// Maps each timeline name to a curve property and leaves the keys to readCurveTimeline(). An
// unknown name fails, since dropping it would change the motion.
bool Reader::readBoneTimelines(Animation& anim, const cJSON* bones) {
    if (!cJSON_IsObject(bones)) return fail("\"bones\" is not an object");
    const cJSON* bone = nullptr;
    cJSON_ArrayForEach(bone, bones) {
        int index = _data->findBoneIndex(bone->string);
        if (index < 0) return fail("unknown bone %s", bone->string);
        if (!cJSON_IsObject(bone)) return fail("bone %s: not an object", bone->string);
        const cJSON* tl = nullptr;
        cJSON_ArrayForEach(tl, bone) {
            using P = CurveTimeline::Property;
            std::string_view type = tl->string;
            char where[192];
            std::snprintf(where, sizeof where, "bone %s, %s timeline", bone->string, tl->string);
            P property;
            // Translations are lengths and take the loader scale; the rest keep 1. With _scale
            // 0.5, a translation of 10 becomes 5 while a rotation of 90 stays 90.
            float valueScale = 1.0f;
            if (type == "rotate") property = P::Rotate;
            else if (type == "translate") property = P::Translate, valueScale = _scale;
            else if (type == "translatex") property = P::TranslateX, valueScale = _scale;
            else if (type == "translatey") property = P::TranslateY, valueScale = _scale;
            else if (type == "scale") property = P::Scale;
            else if (type == "scalex") property = P::ScaleX;
            else if (type == "scaley") property = P::ScaleY;
            else if (type == "shear") property = P::Shear;
            else if (type == "shearx") property = P::ShearX;
            else if (type == "sheary") property = P::ShearY;
            else return fail("%s: unsupported timeline type", where);
            if (!readCurveTimeline(anim, property, index, tl, where, valueScale)) return false;
        }
    }
    return true;
}

// Attachment timelines are read here because their keys hold names and have no curve. Colour
// timelines go through readCurveTimeline() with a value scale of 1.
bool Reader::readSlotTimelines(Animation& anim, const cJSON* slots) {
    if (!cJSON_IsObject(slots)) return fail("\"slots\" is not an object");
    const cJSON* slot = nullptr;
    cJSON_ArrayForEach(slot, slots) {
        int index = _data->findSlotIndex(slot->string);
        if (index < 0) return fail("unknown slot %s", slot->string);
        if (!cJSON_IsObject(slot)) return fail("slot %s: not an object", slot->string);
        const cJSON* tl = nullptr;
        cJSON_ArrayForEach(tl, slot) {
            std::string_view type = tl->string;
            char where[192];
            std::snprintf(where, sizeof where, "slot %s, %s timeline", slot->string, tl->string);
            if (!cJSON_IsArray(tl)) return fail("%s: not an array", where);
            using P = CurveTimeline::Property;
            if (type == "attachment") {
                auto timeline = std::make_unique<AttachmentTimeline>(index);
                float previous = 0;
                const cJSON* key = nullptr;
                cJSON_ArrayForEach(key, tl) {
                    float time = 0;
                    const char* name = nullptr;
                    if (!readKeyTime(key, previous, time, where) || !string(key, "name", name, where)) return false;
                    // A null or absent name is stored as nullopt, which stays distinct from an
                    // empty string.
                    timeline->addKey(time, name ? std::optional<std::string>(name) : std::nullopt);
                }
                anim.addTimeline(std::move(timeline));
            } else if (type == "color" || type == "rgba") {
                if (!readCurveTimeline(anim, P::Rgba, index, tl, where, 1.0f)) return false;
            } else if (type == "rgb") {
                if (!readCurveTimeline(anim, P::Rgb, index, tl, where, 1.0f)) return false;
            } else if (type == "alpha") {
                if (!readCurveTimeline(anim, P::Alpha, index, tl, where, 1.0f)) return false;
            } else if (type == "twoColor" || type == "rgba2" || type == "rgb2") {
                // Unlike a slot's fixed dark colour, which is skipped with a warning, an animated
                // second tint fails the read.
                return fail("%s: two-colour tint timelines are not supported", where);
            } else {
                return fail("%s: unsupported timeline type", where);
            }
        }
    }
    return true;
}

// Works in two passes: first the times and values of all keys, then the curves between them. A
// curve needs the time and value of the key after it, so it cannot be read in the first pass.
bool Reader::readCurveTimeline(Animation& anim, CurveTimeline::Property property, int target, const cJSON* keys,
                               const char* where, float valueScale) {
    using P = CurveTimeline::Property;
    if (!cJSON_IsArray(keys)) return fail("%s: not an array", where);
    auto timeline = std::make_unique<CurveTimeline>(property, target);
    const int channels = timeline->channels();
    float previous = 0;
    // Used for values a key leaves out: a scale of 1 or an offset of 0, both meaning no change.
    float defaultValue = (property == P::Scale || property == P::ScaleX || property == P::ScaleY) ? 1.0f : 0.0f;
    std::vector<const cJSON*> jsonKeys;
    const cJSON* key = nullptr;
    cJSON_ArrayForEach(key, keys) {
        float time = 0;
        if (!readKeyTime(key, previous, time, where)) return false;
        float v[4] = {defaultValue, defaultValue, defaultValue, defaultValue};
        switch (property) {
            case P::Rotate:
                // Rotation is stored under "value" or "angle" depending on the form of the file.
                // Either is accepted whatever detectGeneration() decided, and a key with neither
                // counts as 0.
                if (cJSON_GetObjectItemCaseSensitive(key, "value")) {
                    if (!number(key, "value", 0, v[0], where)) return false;
                } else if (!number(key, "angle", 0, v[0], where)) {
                    return false;
                }
                break;
            case P::Translate:
            case P::Scale:
            case P::Shear:
                if (!number(key, "x", defaultValue, v[0], where) || !number(key, "y", defaultValue, v[1], where))
                    return false;
                break;
            case P::Rgba:
            case P::Rgb: {
                const char* hex = nullptr;
                if (!string(key, "color", hex, where)) return false;
                // Colour has no sensible default, so a key without one is an error.
                if (!hex) return fail("%s: a key has no colour", where);
                Color4F c;
                if (!color(hex, c, where)) return false;
                v[0] = c.r;
                v[1] = c.g;
                v[2] = c.b;
                v[3] = c.a;
                break;
            }
            case P::Alpha:
                // A missing alpha means opaque. The shared default would be 0 here and hide the
                // slot.
                if (!number(key, "value", 1, v[0], where)) return false;
                break;
            default:  // single-axis forms
                if (!number(key, "value", defaultValue, v[0], where)) return false;
                break;
        }
        for (int ch = 0; ch < channels; ++ch) v[ch] *= valueScale;
        // Each key starts with default curves; readCurves() overwrites them where the file gives
        // one.
        Curve linear[4];
        timeline->addKey(time, v, linear);
        // Kept for the second pass, one entry per stored key, so index i means the same key in
        // both. The nodes belong to the tree that read() holds.
        jsonKeys.push_back(key);
    }
    if (jsonKeys.empty()) return true;  // an empty timeline changes nothing

    if (property == P::Rotate && _wrapRotations) {
        // Older files blend rotation keys the shorter way round: make the key
        // values continuous so plain interpolation does that.
        std::vector<float> unwrapped(timeline->keyCount());
        // The first key keeps its value and each later one adds the wrapped step from the key
        // before. Keys 10, 350, 20 become 10, -10, 20: first -20, then +30.
        unwrapped[0] = timeline->keyValue(0, 0);
        for (size_t i = 1; i < unwrapped.size(); ++i)
            unwrapped[i] = unwrapped[i - 1] + wrap180(timeline->keyValue(i, 0) - timeline->keyValue(i - 1, 0));
        // The timeline is built anew with the continuous values. This must come before the curves
        // are read: they are computed from the key values, and the new timeline starts without
        // them.
        auto rebuilt = std::make_unique<CurveTimeline>(property, target);
        Curve linear[4];
        for (size_t i = 0; i < unwrapped.size(); ++i) rebuilt->addKey(timeline->keyTime(i), &unwrapped[i], linear);
        timeline = std::move(rebuilt);
    }
    // The last key has no successor, so a curve on it is ignored.
    for (size_t i = 0; i + 1 < jsonKeys.size(); ++i) {
        if (!readCurves(jsonKeys[i], *timeline, i, where, valueScale)) return false;
    }
    anim.addTimeline(std::move(timeline));
    return true;
}

// Fills the curves between key i and key i + 1, one per channel. The caller must make sure that
// key i + 1 exists. Without "curve" the defaults set by addKey() stay.
bool Reader::readCurves(const cJSON* key, CurveTimeline& timeline, size_t i, const char* where, float valueScale) {
    const cJSON* curve = cJSON_GetObjectItemCaseSensitive(key, "curve");
    if (!curve) return true;
    const int channels = timeline.channels();
    Curve* out = timeline.curvesOf(i);
    float t0 = timeline.keyTime(i), t1 = timeline.keyTime(i + 1);
    if (cJSON_IsString(curve)) {
        if (std::strcmp(curve->valuestring, "stepped") != 0)
            return fail("%s: unknown curve \"%s\"", where, curve->valuestring);
        // Stepping applies to all channels of the key at once.
        for (int ch = 0; ch < channels; ++ch) out[ch].kind = Curve::Stepped;
        return true;
    }
    // These handles, (0, 0) and (1, 1), lie on the straight line between the keys, so a number
    // form that gives just some of them starts from linear.
    float h[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool normalised = true;
    if (cJSON_IsNumber(curve)) {
        // One normalised curve for all values: curve = cx1, c2..c4 the rest.
        if (!toFloat(curve->valuedouble, h[0])) return fail("%s: curve value out of range", where);
        // The number form is normalised whatever the file's generation. "curve" 0.25 with "c3"
        // 0.75 gives the handles (0.25, 0) and (0.75, 1).
        if (!number(key, "c2", 0, h[1], where) || !number(key, "c3", 1, h[2], where) ||
            !number(key, "c4", 1, h[3], where))
            return false;
    } else if (cJSON_IsArray(curve)) {
        int n = cJSON_GetArraySize(curve);
        std::vector<float> values;
        for (const cJSON* item = curve->child; item; item = item->next) {
            float f = 0;
            if (!cJSON_IsNumber(item)) return fail("%s: a curve value is not a number", where);
            if (!toFloat(item->valuedouble, f)) return fail("%s: curve value out of range", where);
            values.push_back(f);
        }
        if (_absoluteCurves) {
            // Each channel brings its own four numbers, in channel order. A two-channel timeline
            // such as translate needs eight: four for x, then four for y.
            if (n != 4 * channels)
                return fail("%s: curve has %d numbers, expected %d", where, n, 4 * channels);
            normalised = false;
            for (int ch = 0; ch < channels; ++ch) {
                out[ch].kind = Curve::Bezier;
                out[ch].cx1 = values[ch * 4];
                // The handle's value is in the same units as the keys, so it takes the same scale.
                // The handle's time does not.
                out[ch].cy1 = values[ch * 4 + 1] * valueScale;
                out[ch].cx2 = values[ch * 4 + 2];
                out[ch].cy2 = values[ch * 4 + 3] * valueScale;
                // Keeping both handle times between the two keys stops the curve from running
                // backwards in time, so each moment has one value. clamp needs t0 <= t1, which
                // readKeyTime() has ensured.
                out[ch].cx1 = std::clamp(out[ch].cx1, t0, t1);
                out[ch].cx2 = std::clamp(out[ch].cx2, t0, t1);
            }
        } else {
            if (n != 4) return fail("%s: curve has %d numbers, expected 4", where, n);
            for (int k = 0; k < 4; ++k) h[k] = values[k];
        }
    } else {
        return fail("%s: curve is neither \"stepped\", a number nor an array", where);
    }
    if (normalised) {
        // The same normalised shape is fitted to each channel's own start and end value. Those
        // values were scaled when the keys were added, so valueScale must not be applied again.
        for (int ch = 0; ch < channels; ++ch)
            out[ch] = Curve::normalisedBezier(h[0], h[1], h[2], h[3], t0, timeline.keyValue(i, ch), t1,
                                              timeline.keyValue(i + 1, ch));
    }
    return true;
}

// Builds the animation's events in time order. Each starts from the definition of that name and
// may override its int, float and string.
bool Reader::readEventTimeline(Animation& anim, const cJSON* keys) {
    const char* where = "event timeline";
    if (!cJSON_IsArray(keys)) return fail("%s: not an array", where);
    float previous = 0;
    const cJSON* key = nullptr;
    cJSON_ArrayForEach(key, keys) {
        Event e;
        if (!readKeyTime(key, previous, e.time, where)) return false;
        const char* name = nullptr;
        if (!string(key, "name", name, where)) return false;
        if (!name) return fail("%s: a key has no event name", where);
        // The event keeps a pointer to the definition, so the SkeletonData must live as long as
        // the event is used. readEvents() has already run, so any valid name can be found.
        e.data = _data->findEvent(name);
        if (!e.data) return fail("%s: unknown event %s", where, name);
        float i = 0;
        const char* s = nullptr;
        // The definition's numbers serve as defaults: an event defined with int 3 fires with 3
        // unless the key says otherwise.
        if (!number(key, "int", static_cast<float>(e.data->intValue), i, where) ||
            !number(key, "float", e.data->floatValue, e.floatValue, where) || !string(key, "string", s, where))
            return false;
        e.intValue = clampToInt(i);
        if (s) {
            e.stringValue = s;
            e.hasString = true;
        } else {
            // The string is copied together with its flag, so an event defined without one stays
            // without one.
            e.stringValue = e.data->stringValue;
            e.hasString = e.data->hasString;
        }
        anim.addEvent(std::move(e));
    }
    return true;
}

// Turns each key's list of moved slots into a full order, in which order[place] is the index of
// the slot drawn there. With slots a, b, c, d and a moved by +2, a takes place 2 and the others
// fill the gaps in setup order, giving b, c, a, d.
bool Reader::readDrawOrderTimeline(Animation& anim, const cJSON* keys) {
    const char* where = "draw-order timeline";
    if (!cJSON_IsArray(keys)) return fail("%s: not an array", where);
    const int slotCount = static_cast<int>(_data->slots.size());
    auto timeline = std::make_unique<DrawOrderTimeline>();
    float previous = 0;
    const cJSON* key = nullptr;
    cJSON_ArrayForEach(key, keys) {
        float time = 0;
        if (!readKeyTime(key, previous, time, where)) return false;
        const cJSON* offsets = cJSON_GetObjectItemCaseSensitive(key, "offsets");
        std::vector<int> order;
        // Absent or null offsets leave the order empty, while an empty array produces the setup
        // order written out in full.
        if (offsets && !cJSON_IsNull(offsets)) {
            if (!cJSON_IsArray(offsets)) return fail("%s: offsets are not an array", where);
            order.assign(slotCount, -1);
            std::vector<bool> listed(slotCount, false);
            const cJSON* entry = nullptr;
            cJSON_ArrayForEach(entry, offsets) {
                const char* slot = nullptr;
                float offset = 0;
                if (!cJSON_IsObject(entry) || !string(entry, "slot", slot, where) ||
                    !number(entry, "offset", 0, offset, where))
                    return fail("%s: malformed offset entry", where);
                int index = slot ? _data->findSlotIndex(slot) : -1;
                if (index < 0) return fail("%s: unknown slot %s", where, slot ? slot : "(none)");
                // An offset counts from the slot's setup place, not from where an earlier key or
                // entry put it.
                long place = static_cast<long>(index) + clampToInt(offset);
                // Refuses a slot listed twice, a place outside the list and a place already taken.
                // The filling below depends on these checks.
                if (listed[index] || place < 0 || place >= slotCount || order[place] != -1)
                    return fail("%s: slot %s cannot move by %d", where, slot, clampToInt(offset));
                listed[index] = true;
                order[place] = index;
            }
            // Each listed slot took exactly one place, so there are as many free places as
            // unlisted slots. That is why the inner loop finds a free one before running off the
            // end. next never goes back, so the pass is linear.
            int next = 0;
            for (int s = 0; s < slotCount; ++s) {
                if (listed[s]) continue;
                while (order[next] != -1) ++next;
                order[next] = s;
            }
        }
        timeline->addKey(time, std::move(order));
    }
    anim.addTimeline(std::move(timeline));
    return true;
}

}  // namespace

// Builds and owns a loader that takes its images from the atlas. _loader points at it, so reading
// works the same way for both constructors.
SkeletonJson::SkeletonJson(const Atlas& atlas)
    : _ownLoader(std::make_unique<AtlasAttachmentLoader>(atlas)), _loader(_ownLoader.get()) {}

// Borrows the caller's loader, which must stay alive for as long as this object reads.
SkeletonJson::SkeletonJson(AttachmentLoader& loader) : _loader(&loader) {}

SkeletonJson::~SkeletonJson() = default;

// Checks for the file first so that a missing one gets its own message instead of being reported
// as empty. The path also serves as the source name in log lines.
std::unique_ptr<SkeletonData> SkeletonJson::readFile(std::string_view file) {
    FileUtils& files = FileUtils::instance();
    if (!files.exists(file)) {
        _error = "file not found";
        ENG_LOGE(kTag, "%.*s: skeleton file not found", static_cast<int>(file.size()), file.data());
        return nullptr;
    }
    std::string text = files.readText(file);
    return readText(text, file);
}

std::unique_ptr<SkeletonData> SkeletonJson::readText(std::string_view json, std::string_view sourceName) {
    // A new Reader for each call means no flags, warnings or errors carry over from an earlier
    // read.
    Reader reader(*_loader, _scale, sourceName);
    std::unique_ptr<SkeletonData> data = reader.read(json);
    // Success clears the error of an earlier call, so the text always describes the latest read.
    _error = data ? std::string() : reader.error;
    if (!data)
        ENG_LOGE(kTag, "%.*s: %s", static_cast<int>(sourceName.size()), sourceName.data(), _error.c_str());
    return data;
}

}  // namespace eng
