/*
 * Parses XML property lists with pugixml into trees of shared, immutable nodes and answers lookups
 * on those trees. A file read hands its bytes to the text reader, which picks the first element
 * under the root and lets the converter recurse through it; children are finished before the
 * container that holds them is built. Scalars are stored as text, and numbers are parsed anew at
 * each numeric access. Problems are logged and either drop one element or, for malformed input or
 * excess nesting, replace the whole result with an empty dictionary.
 */
#include "engine/io/Plist.h"

#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <charconv>
#include <climits>
#include <cmath>
#include <unordered_map>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {

namespace {

constexpr const char* kTag = "Plist";

// Nesting beyond this is treated as broken data; it also bounds the recursion
// of the converter on hostile files.
constexpr int kMaxDepth = 256;

// Dictionaries at least this big get a hash index; smaller ones are searched
// in order, which is faster for the few keys a layout entry has.
constexpr std::size_t kIndexThreshold = 12;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the argument, so a caller passing a temporary must copy the result
// before the full expression ends.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// Only the member matching type is filled; the others stay empty. Handles hold the node as const,
// so its content is set in the three factories and nowhere else.
struct PlistValue::Node {
    PlistType type = PlistType::Null;
    std::string text;
    std::vector<PlistValue> items;
    std::vector<PlistEntry> entries;
    // Views into entries' keys; built once the entries are final and never
    // touched again, since the node is immutable from then on.
    std::unordered_map<std::string_view, std::size_t> index;
};

// ---- conversions ------------------------------------------------------------

int plistTextToInt(std::string_view text) {
    // Takes blanks, one optional sign, then digits up to the first other character: "  -12.9px"
    // gives -12, and "x5" gives 0 because no digit was seen.
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Saturate instead of overflowing; the clamp below picks the bound.
        if (value <= (LLONG_MAX - 9) / 10) value = value * 10 + (text[i] - '0');
        else value = LLONG_MAX;
    }
    if (!any) return 0;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double plistTextToDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    // The sign is taken by hand because from_chars accepts no leading plus. What follows must
    // begin with a digit, or with a point and a digit: "-.5x" gives -0.5, while "+-5" gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only decimal numbers: from_chars would also take "inf" and "nan", which
    // are not numbers a data file should hand to positions and scales.
    std::string_view rest = text.substr(i);
    bool startsWithDigit = !rest.empty() && rest[0] >= '0' && rest[0] <= '9';
    bool startsWithPoint = rest.size() > 1 && rest[0] == '.' && rest[1] >= '0' && rest[1] <= '9';
    if (!startsWithDigit && !startsWithPoint) return 0.0;
    double value = 0.0;
    auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return negative ? -value : value;
}

// The comparison is exact, without trimming or case folding: " 0", "0.0" and "False" all count as
// true.
bool plistTextToBool(std::string_view text) { return !(text.empty() || text == "0" || text == "false"); }

// ---- value ------------------------------------------------------------------

PlistValue PlistValue::scalar(std::string text) {
    auto node = std::make_shared<Node>();
    node->type = PlistType::Scalar;
    node->text = std::move(text);
    return PlistValue(std::move(node));
}

PlistValue PlistValue::array(std::vector<PlistValue> items) {
    auto node = std::make_shared<Node>();
    node->type = PlistType::Array;
    node->items = std::move(items);
    return PlistValue(std::move(node));
}

PlistValue PlistValue::dictionary(std::vector<PlistEntry> entries) {
    auto node = std::make_shared<Node>();
    node->type = PlistType::Dictionary;
    // Reserved up front so the key views in `seen` stay valid while entries are added.
    node->entries.reserve(entries.size());
    std::unordered_map<std::string_view, std::size_t> seen;
    for (PlistEntry& entry : entries) {
        auto found = seen.find(entry.key);
        if (found != seen.end()) {
            node->entries[found->second].value = std::move(entry.value);
            continue;
        }
        // The key is moved into the node first and the view is taken from there; a view of the
        // source entry's key would dangle once the argument vector is gone.
        node->entries.push_back(std::move(entry));
        seen.emplace(node->entries.back().key, node->entries.size() - 1);
    }
    // The size counts distinct keys, so 13 entries with two repeats leave 11 and no index. Lookups
    // take an empty index as the sign to search in order. Moving the map keeps its views valid,
    // because they point into node->entries, which stays where it is.
    if (node->entries.size() >= kIndexThreshold) node->index = std::move(seen);
    return PlistValue(std::move(node));
}

// Failed lookups need something to refer to that belongs to no tree; this static lets at() and
// operator[] return references that can be chained further.
const PlistValue& PlistValue::null() {
    static const PlistValue value;
    return value;
}

PlistType PlistValue::type() const { return _node ? _node->type : PlistType::Null; }

const std::string& PlistValue::asString() const {
    static const std::string empty;
    return _node && _node->type == PlistType::Scalar ? _node->text : empty;
}

int PlistValue::asInt() const { return plistTextToInt(asString()); }

float PlistValue::asFloat() const {
    double value = asDouble();
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

double PlistValue::asDouble() const { return plistTextToDouble(asString()); }

bool PlistValue::asBool() const { return plistTextToBool(asString()); }

std::size_t PlistValue::size() const {
    if (!_node) return 0;
    if (_node->type == PlistType::Array) return _node->items.size();
    if (_node->type == PlistType::Dictionary) return _node->entries.size();
    return 0;
}

const PlistValue& PlistValue::at(std::size_t index) const {
    if (!_node) return null();
    if (_node->type == PlistType::Array) return index < _node->items.size() ? _node->items[index] : null();
    if (_node->type == PlistType::Dictionary)
        return index < _node->entries.size() ? _node->entries[index].value : null();
    return null();
}

const PlistValue& PlistValue::operator[](std::string_view key) const {
    if (!_node || _node->type != PlistType::Dictionary) return null();
    // An index, when present, covers all entries, so a miss here is final and no scan follows.
    if (!_node->index.empty()) {
        auto found = _node->index.find(key);
        return found == _node->index.end() ? null() : _node->entries[found->second].value;
    }
    for (const PlistEntry& entry : _node->entries) {
        if (entry.key == key) return entry.value;
    }
    return null();
}

bool PlistValue::contains(std::string_view key) const {
    if (!_node || _node->type != PlistType::Dictionary) return false;
    if (!_node->index.empty()) return _node->index.count(key) != 0;
    for (const PlistEntry& entry : _node->entries) {
        if (entry.key == key) return true;
    }
    return false;
}

const std::vector<PlistValue>& PlistValue::items() const {
    static const std::vector<PlistValue> empty;
    return _node && _node->type == PlistType::Array ? _node->items : empty;
}

const std::vector<PlistEntry>& PlistValue::entries() const {
    static const std::vector<PlistEntry> empty;
    return _node && _node->type == PlistType::Dictionary ? _node->entries : empty;
}

std::vector<std::string> PlistValue::keys() const {
    std::vector<std::string> result;
    for (const PlistEntry& entry : entries()) result.push_back(entry.key);
    return result;
}

// ---- reader -----------------------------------------------------------------

namespace {

// Containers treat Skip and Bad alike and drop the child. Skip is silent, while Bad comes with a
// warning, for excess nesting only the first time.
enum class Convert { Value, Skip, Bad };

// Joins the direct text and CDATA children, since a comment or a CDATA section splits the text
// into several nodes. Text inside a nested element is left out.
std::string elementText(const pugi::xml_node& element) {
    std::string text;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

// Holds the state of one document: the name for log lines and the too-deep flag. The flag is never
// cleared, so each document needs its own converter, and the name must outlive it.
class Converter {
public:
    explicit Converter(std::string_view source) : _source(source) {}

    // A document nested beyond the limit is not data we wrote; none of it is used.
    bool tooDeep() const { return _tooDeep; }

    // Skip: an element the format defines but we ignore (date, data).
    // Bad: an element we do not know, or nesting beyond the limit.
    Convert convert(const pugi::xml_node& element, int depth, PlistValue* out) {
        std::string_view name = element.name();
        // The top value has depth 0, so depth 256 is still converted and 257 is refused. The flag
        // also keeps a file with many such branches to one warning.
        if (depth > kMaxDepth) {
            if (!_tooDeep) warn("nesting deeper than %d levels", kMaxDepth);
            _tooDeep = true;
            return Convert::Bad;
        }
        if (name == "dict") {
            *out = convertDictionary(element, depth);
        } else if (name == "array") {
            std::vector<PlistValue> items;
            for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                PlistValue item;
                // Dropped children leave no gap, so later items move up: with a date as the second
                // of three, the third lands at index 1.
                if (convert(child, depth + 1, &item) == Convert::Value) items.push_back(std::move(item));
            }
            *out = PlistValue::array(std::move(items));
        } else if (name == "string") {
            *out = PlistValue::scalar(elementText(element));
        } else if (name == "integer" || name == "real") {
            *out = PlistValue::scalar(std::string(trim(elementText(element))));
        } else if (name == "true") {
            *out = PlistValue::scalar("1");
        } else if (name == "false") {
            *out = PlistValue::scalar("0");
        } else if (name == "date" || name == "data") {
            return Convert::Skip;
        } else {
            std::string copy(name);
            warn("unknown element <%s> skipped", copy.c_str());
            return Convert::Bad;
        }
        return Convert::Value;
    }

private:
    // Walks the children once, with haveKey meaning that a key is waiting for its value. A value
    // element uses up the waiting key even when it is dropped itself, so the next element cannot
    // be stored under the wrong name. Of two keys in a row the first is lost: key a, key b, string
    // x stores b = x.
    PlistValue convertDictionary(const pugi::xml_node& element, int depth) {
        std::vector<PlistEntry> entries;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) == "key") {
                if (haveKey) warn("key \"%s\" without a value skipped", key.c_str());
                key = elementText(child);
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                std::string copy(child.name());
                warn("<%s> without a key skipped", copy.c_str());
                continue;
            }
            haveKey = false;
            PlistValue value;
            if (convert(child, depth + 1, &value) == Convert::Value)
                entries.push_back(PlistEntry{std::move(key), std::move(value)});
        }
        if (haveKey) warn("key \"%s\" without a value skipped", key.c_str());
        return PlistValue::dictionary(std::move(entries));
    }

    // The format attribute counts from 2 because the implicit object is argument 1. Text beyond
    // 511 characters is cut off by vsnprintf.
    __attribute__((format(printf, 2, 3))) void warn(const char* format, ...) {
        // One line per problem, prefixed with the file, so bad data is easy to find.
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        ENG_LOGW(kTag, "%.*s: %s", static_cast<int>(_source.size()), _source.data(), text);
    }

    std::string_view _source;
    bool _tooDeep = false;
};

PlistValue emptyDictionary() { return PlistValue::dictionary({}); }

}  // namespace

PlistValue readPlistText(std::string_view xml, std::string_view sourceName) {
    const int source = static_cast<int>(sourceName.size());
    pugi::xml_document document;
    // parse_ws_pcdata_single keeps blank text when it is an element's only child, so a string
    // holding one space stays a space instead of becoming empty.
    pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        ENG_LOGW(kTag, "%.*s: malformed XML at offset %lld: %s", source, sourceName.data(),
                 static_cast<long long>(parsed.offset), parsed.description());
        return emptyDictionary();
    }
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "plist") {
        ENG_LOGW(kTag, "%.*s: root element is <%s>, not <plist>", source, sourceName.data(), root.name());
        return emptyDictionary();
    }
    pugi::xml_node top;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            top = child;
            break;
        }
    }
    if (!top) {
        ENG_LOGW(kTag, "%.*s: empty property list", source, sourceName.data());
        return emptyDictionary();
    }
    Converter converter(sourceName);
    PlistValue value;
    // The return value alone is not enough: containers drop a Bad child and still answer Value, so
    // excess nesting below the top shows only in tooDeep(). A top element that is a date or data
    // also ends here.
    if (converter.convert(top, 0, &value) != Convert::Value || converter.tooDeep()) {
        ENG_LOGW(kTag, "%.*s: property list holds no usable value", source, sourceName.data());
        return emptyDictionary();
    }
    return value;
}

PlistValue readPlistFile(std::string_view name) {
    FileUtils& files = FileUtils::instance();
    // Checking first gives a missing file a single log line; going on with empty bytes would log
    // once for the read and again for the parse.
    if (!files.exists(name)) {
        ENG_LOGW(kTag, "property list not found: %.*s", static_cast<int>(name.size()), name.data());
        return emptyDictionary();
    }
    std::vector<uint8_t> bytes = files.readBytes(name);
    // The view borrows from bytes, which must stay alive until the reader returns; the resulting
    // tree holds its own copies of the text.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return readPlistText(text, name);
}

}  // namespace eng
