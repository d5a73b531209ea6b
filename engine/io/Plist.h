// XML property lists: an immutable value tree and the reader that builds it.
//
// A PlistValue is null, a scalar, an array or a dictionary. Scalars keep their
// text; asInt/asFloat/asDouble take the leading number of the text (0 when it
// has none), asBool is false for "", "0" and "false" and true otherwise.
// <true/> and <false/> read as "1" and "0"; <date> and <data> elements are
// skipped (in a dictionary together with their key). Dictionary keys enumerate
// in document order; a repeated key keeps its first position and takes the
// later value.
//
// Values are handles to shared immutable nodes: a copy costs one reference
// count, and the tree may be read from several threads at once. References
// returned by the accessors stay valid while the value they came from lives.
// Lookups on the wrong kind of value answer a shared null, never assert, so
// chains like `plist["frames"]["a.png"]["frame"].asString()` are safe on bad
// data.
//
// Not here: writing property lists, binary plists, dates and data blobs.
//
//   eng::PlistValue sheet = eng::readPlistFile("sheets/map.plist");
//   for (const auto& entry : sheet["frames"].entries())
//       use(entry.key, entry.value["frame"].asString());
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class PlistValue;
struct PlistEntry;

enum class PlistType { Null, Scalar, Array, Dictionary };

class PlistValue {
public:
    PlistValue() = default;  // null

    static PlistValue scalar(std::string text);
    static PlistValue array(std::vector<PlistValue> items);
    // Repeated keys keep their first position and take the later value.
    static PlistValue dictionary(std::vector<PlistEntry> entries);

    PlistType type() const;
    bool isNull() const { return type() == PlistType::Null; }
    bool isScalar() const { return type() == PlistType::Scalar; }
    bool isArray() const { return type() == PlistType::Array; }
    bool isDictionary() const { return type() == PlistType::Dictionary; }

    // Scalar text; "" for anything else.
    const std::string& asString() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;

    // Items of an array or entries of a dictionary; 0 for anything else.
    std::size_t size() const;

    // Array item, or the value of the dictionary entry at that position;
    // null when out of range.
    const PlistValue& at(std::size_t index) const;
    // Dictionary value for key; null when absent or not a dictionary.
    const PlistValue& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;

    // Empty for anything but an array / a dictionary.
    const std::vector<PlistValue>& items() const;
    const std::vector<PlistEntry>& entries() const;
    // Dictionary keys in document order.
    std::vector<std::string> keys() const;

    static const PlistValue& null();

private:
    struct Node;
    explicit PlistValue(std::shared_ptr<const Node> node) : _node(std::move(node)) {}

    // Shared because values are handed out by copy from caches and readers
    // while the tree itself never changes after it is built.
    std::shared_ptr<const Node> _node;
};

struct PlistEntry {
    std::string key;
    PlistValue value;
};

// Leading-number and boolean rules shared with other text readers.
int plistTextToInt(std::string_view text);
double plistTextToDouble(std::string_view text);
bool plistTextToBool(std::string_view text);

// Reads an XML property list from an asset name or absolute path. A missing or
// malformed file, or a document whose root is not <plist>, gives an empty
// dictionary and one log line.
PlistValue readPlistFile(std::string_view name);
// The same for text in memory; sourceName only labels log lines.
PlistValue readPlistText(std::string_view xml, std::string_view sourceName = "<text>");

}  // namespace eng
