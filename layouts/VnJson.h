// Lookups in a parsed JSON tree with the layout file's rules.
//
// Member names match ignoring ASCII letter case ("ScaleX" finds "scaleX");
// the first match in document order wins. An absent (null) object acts as an
// empty one everywhere, so lookups chain without checks. Defaults apply only
// to absent members; a present member of the wrong type gives the type's
// empty value (no text, 0, false), never the default, exactly as the editor's
// own reader does.
//
// The DOM is cJSON's; these functions only read it.
//
//   const cJSON* options = vn::Json_getItem(widget, "options");
//   float x = vn::Json_getFloat(options, "x", 0.0f);
#pragma once

struct cJSON;

namespace vn {

// The member of that name (ASCII case ignored), or null.
const cJSON* Json_getItem(const cJSON* object, const char* name);
// The member's text; `defaultValue` when absent; null when present but not a string.
const char* Json_getString(const cJSON* object, const char* name, const char* defaultValue);
// The member's number; `defaultValue` when absent; 0 for a non-number.
float Json_getFloat(const cJSON* object, const char* name, float defaultValue);
// The member's number truncated toward zero (clamped to the int range);
// `defaultValue` when absent; 0 for a non-number.
int Json_getInt(const cJSON* object, const char* name, int defaultValue);
// True only for a JSON true; false for any other present value; `defaultValue` when absent.
bool Json_getBool(const cJSON* object, const char* name, bool defaultValue);
// Number of entries of an array or members of an object; 0 for anything else.
int Json_getSize(const cJSON* array);
// The entry at index in document order, or null.
const cJSON* Json_getItemAt(const cJSON* array, int index);

}  // namespace vn
