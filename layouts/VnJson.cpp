/*
 * Reads values out of a parsed cJSON tree by name or by position. The typed getters share one
 * linear search over the object's child list and then sort the outcome into absent, wrong type or
 * usable. The position functions take objects as well as arrays, because cJSON keeps both as a
 * linked list of children.
 */
#include "layouts/VnJson.h"

#include <cjson/cJSON.h>

#include <climits>
#include <cmath>

#include "engine/base/Numeric.h"

namespace vn {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The loop ends at the first difference or at the end of the shorter string. The last comparison
// is true only if both strings ended together, so "scale" does not match "scaleX".
bool equalsIgnoringAsciiCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b)) return false;
    return *a == *b;
}

}  // namespace

const cJSON* Json_getItem(const cJSON* object, const char* name) {
    if (!object || !name || !(cJSON_IsObject(object) || cJSON_IsArray(object))) return nullptr;
    // Entries of a parsed array have no key, so the check on item->string must come before the
    // comparison.
    for (const cJSON* item = object->child; item; item = item->next)
        if (item->string && equalsIgnoringAsciiCase(item->string, name)) return item;
    return nullptr;
}

const char* Json_getString(const cJSON* object, const char* name, const char* defaultValue) {
    const cJSON* item = Json_getItem(object, name);
    if (!item) return defaultValue;
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

float Json_getFloat(const cJSON* object, const char* name, float defaultValue) {
    const cJSON* item = Json_getItem(object, name);
    if (!item) return defaultValue;
    return cJSON_IsNumber(item) ? static_cast<float>(item->valuedouble) : 0.0f;
}

int Json_getInt(const cJSON* object, const char* name, int defaultValue) {
    const cJSON* item = Json_getItem(object, name);
    if (!item) return defaultValue;
    if (!cJSON_IsNumber(item)) return 0;
    return eng::checkedCast<int>(item->valuedouble, name);
}

bool Json_getBool(const cJSON* object, const char* name, bool defaultValue) {
    const cJSON* item = Json_getItem(object, name);
    if (!item) return defaultValue;
    return cJSON_IsTrue(item);
}

int Json_getSize(const cJSON* array) {
    if (!array || !(cJSON_IsArray(array) || cJSON_IsObject(array))) return 0;
    return cJSON_GetArraySize(array);
}

const cJSON* Json_getItemAt(const cJSON* array, int index) {
    if (!array || index < 0 || !(cJSON_IsArray(array) || cJSON_IsObject(array))) return nullptr;
    return cJSON_GetArrayItem(array, index);
}

}  // namespace vn
