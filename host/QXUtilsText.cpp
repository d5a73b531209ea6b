// Strings and file names: replace, prefix and suffix tests, splitting, point,
// colour and integer lists, numbered picture names and file-name parts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/QXUtils.h"

namespace {

// "%02d"-style pattern for the given number of digits, as "%%%02dd" builds it.
std::string paddedPattern(int digits) {
    // Three digits give "%03d", so 7 prints as "007". A negative count becomes 0, because a minus
    // sign in the pattern would be read as the left-justify flag.
    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "%%%02dd", digits < 0 ? 0 : digits);
    return pattern;
}

// The width is a minimum, so no digit is dropped: 1234 with two digits stays "1234".
std::string padded(int value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, paddedPattern(digits).c_str(), value);
    return text;
}

}  // namespace

// ---- strings ---------------------------------------------------------------

bool QXUtils::replace(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text would match at position 0 and insert the replacement there, so it
    // counts as not found.
    if (from.empty()) return false;
    std::size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// Works on a copy and changes the first occurrence at most; the unnamed int is not read and only
// selects this overload.
std::string QXUtils::replace(const std::string& text, const std::string& from, const std::string& to, int) {
    std::string copy = text;
    replace(copy, from, to);
    return copy;
}

void QXUtils::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // A replacement that contains the searched text would never finish;
    // that is a caller's mistake, answered by replacing each occurrence once.
    if (from.empty()) return;
    if (to.find(from) != std::string::npos) {
        std::size_t at = 0;
        while ((at = text.find(from, at)) != std::string::npos) {
            text.replace(at, from.size(), to);
            // Continuing behind the inserted text keeps it from being searched again: "a" to "aa"
            // turns "aba" into "aabaa".
            at += to.size();
        }
        return;
    }
    // Each pass searches from the beginning, so a match formed by an earlier replacement is found
    // too: removing "ab" from "aabb" leaves "ab", then nothing.
    while (replace(text, from, to)) {
    }
}

// An empty prefix matches every text.
bool QXUtils::startWith(const std::string& text, const std::string& prefix) { return text.find(prefix) == 0; }

bool QXUtils::startWith(const char* text, const char* prefix) {
    if (!text || !prefix) return false;
    return startWith(std::string(text), std::string(prefix));
}

bool QXUtils::endWith(const std::string& text, const std::string& suffix) {
    // The first occurrence must be the one at the end.
    std::size_t at = text.find(suffix);
    // With ".png", "a.png" passes and "a.png.png" does not, since the first match ends at 5 of 9
    // characters. An empty suffix matches only an empty text.
    return at != std::string::npos && at + suffix.size() == text.size();
}

bool QXUtils::endWith(const char* text, const char* suffix) {
    if (!text || !suffix) return false;
    return endWith(std::string(text), std::string(suffix));
}

// Two null pointers are equal; a null and a string are not, not even an empty one.
bool QXUtils::equals(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

// Each character of delimiters separates on its own, and tokens are appended without clearing out.
// With ",", the text ",a,,b," gives "", "a" and "b".
void QXUtils::split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    std::size_t start = 0;
    // A leading delimiter gives an empty first token; later runs of
    // delimiters separate tokens, and trailing ones give none.
    if (!text.empty() && delimiters.find(text[0]) != std::string::npos) {
        out.emplace_back();
        start = text.find_first_not_of(delimiters);
        // A text made only of delimiters ends here with its one empty token.
        if (start == std::string::npos) return;
    }
    while (start < text.size()) {
        std::size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(delimiters, end);
        if (start == std::string::npos) return;
    }
}

// The array borrows the strings' own buffers: out needs room for list.size() pointers, and they
// hold only while the list and its strings stay unchanged.
void QXUtils::vectorToArray(const std::vector<std::string>& list, const char** out) {
    for (std::size_t i = 0; i < list.size(); ++i) out[i] = list[i].c_str();
}

// A null entry becomes an empty string, so the positions of the entries behind it do not shift.
void QXUtils::arrayToVector(const char* const* array, int count, std::vector<std::string>& list) {
    for (int i = 0; i < count; ++i) list.emplace_back(array[i] ? array[i] : "");
}

void QXUtils::vectorCopy(const std::vector<std::string>& from, std::vector<std::string>& to, bool append) {
    // Inserting a vector's own range into itself is undefined, because the insertion can move the
    // elements being read. The temporary copy avoids that, and the list ends up doubled.
    if (&from == &to) {
        std::vector<std::string> copy = from;
        vectorCopy(copy, to, append);
        return;
    }
    // Neither mode drops what the target holds: {a, b} into {c} gives {c, a, b} when appending and
    // {a, b, c} otherwise.
    if (append)
        to.insert(to.end(), from.begin(), from.end());
    else
        to.insert(to.begin(), from.begin(), from.end());
}

// Reads "{10,20}" as 10 and 20. The first and last characters are dropped without a look at what
// they are, so the text must carry an enclosing pair. Without a comma, x and y keep their values.
void QXUtils::parsePositionCString(const char* text, float& x, float& y) {
    if (!text) return;
    const char* comma = std::strchr(text, ',');
    if (!comma || text[0] == '\0') return;
    // x: between the opening character and the comma; y: after the comma,
    // without the closing character. A comma in the first place leaves no
    // characters for x (it reads as 0).
    std::string xs = comma > text ? std::string(text + 1, comma) : std::string();
    std::string ys(comma + 1);
    if (!ys.empty()) ys.pop_back();
    x = static_cast<float>(std::strtod(xs.c_str(), nullptr));
    y = static_cast<float>(std::strtod(ys.c_str(), nullptr));
}

void QXUtils::parsePositionString(const std::string& text, float& x, float& y) {
    parsePositionCString(text.c_str(), x, y);
}

// Expects "red|green|blue", as in "255|128|0"; with fewer than two bars the result is black.
eng::Color3B QXUtils::parseColorString(const std::string& text) {
    std::size_t first = text.find('|');
    std::size_t second = first == std::string::npos ? std::string::npos : text.find('|', first + 1);
    if (second == std::string::npos) return eng::Color3B{0, 0, 0};
    // Only the low eight bits are kept, so 256 becomes 0 and -1 becomes 255; text that is no
    // number reads as 0.
    auto byte = [](const std::string& part) { return static_cast<uint8_t>(std::atoi(part.c_str()) & 0xFF); };
    return eng::Color3B{byte(text.substr(0, first)), byte(text.substr(first + 1, second - first - 1)),
                        byte(text.substr(second + 1))};
}

// Appends to out without clearing it. A trailing comma adds no entry, so "4,5," gives 4 and 5.
void QXUtils::parseIntString(const std::string& text, std::vector<int>& out) {
    std::size_t start = 0;
    while (start < text.size()) {
        // Every field is at least one character long.
        std::size_t comma = text.find(',', start + 1);
        out.push_back(std::atoi(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str()));
        if (comma == std::string::npos) return;
        start = comma + 1;
    }
}

// ---- numbered file names ----------------------------------------------------

std::string** QXUtils::createFileList(const std::string& prefix, int count, int firstNumber, int digits) {
    // The caller owns the array and its strings and must release both through deleteFileList with
    // the same count; for no names there is no array.
    if (count <= 0) return nullptr;
    auto** list = new std::string*[static_cast<std::size_t>(count)];
    char pattern[32];
    // Two digits give the pattern "%02d.png", so numbers from 1 on become "01.png", "02.png" and
    // so forth.
    std::snprintf(pattern, sizeof pattern, "%%%02dd.png", digits < 0 ? 0 : digits);
    for (int i = 0; i < count; ++i) {
        char number[100];
        std::snprintf(number, sizeof number, pattern, firstNumber + i);
        std::string name = prefix + number;
        // The limit covers the whole name, so a very long prefix pushes the number and the ending
        // out.
        if (name.size() > 99) name.resize(99);
        list[i] = new std::string(std::move(name));
    }
    return list;
}

// The count must be the one given to createFileList, since the array does not carry its length.
void QXUtils::deleteFileList(std::string** list, int count) {
    if (!list) return;
    for (int i = 0; i < count; ++i) delete list[i];
    delete[] list;
}

std::string QXUtils::createFileName(const std::string& prefix, int number, int digits, const char* ending) {
    // The ending is appended, never used as a pattern, so a "%" in it is text.
    std::string tail = padded(number, digits) + (ending ? ending : ".png");
    // The limit applies to number and ending together; the prefix is added afterwards at full
    // length.
    if (tail.size() > 29) tail.resize(29);
    return prefix + tail;
}

// Prefix "a" with 1, 2 and two digits gives "a01-02.png".
std::string QXUtils::createFileNameSuffix(const std::string& prefix, int a, int b, int digits) {
    return prefix + padded(a, digits) + "-" + padded(b, digits) + ".png";
}

void QXUtils::stringAddInt(std::string& text, int value, int digits) { text += padded(value, digits); }

// Unlike the overload above, this one leaves its input alone and adds the number without padding.
std::string QXUtils::stringAddInt(const std::string& prefix, int value) { return prefix + std::to_string(value); }

// Cuts from the last separator up to the last dot and keeps the extension: "hero-hd.png" with "-"
// becomes "hero.png".
std::string QXUtils::removeFileSuffix(const std::string& file, const std::string& separator) {
    if (separator.empty()) return file;
    std::size_t sep = file.rfind(separator);
    std::size_t dot = file.rfind('.');
    if (sep == std::string::npos || dot == std::string::npos || dot < sep) return file;
    // A slash behind the separator means that it belongs to a folder name, as in
    // "my-dir/hero.png", and the path stays whole.
    if (file.find('/', sep) != std::string::npos) return file;
    return file.substr(0, sep) + file.substr(dot);
}

std::string QXUtils::addFileSuffix(const std::string& file, const std::string& separator, const std::string& suffix) {
    // Taking off a present suffix first makes this a swap: "hero-sd.png" with "-" and "hd" becomes
    // "hero-hd.png", not "hero-sd-hd.png".
    std::string base = removeFileSuffix(file, separator);
    std::size_t dot = base.rfind('.');
    if (dot == std::string::npos) return base + separator + suffix;
    return base.substr(0, dot) + separator + suffix + base.substr(dot);
}

std::string QXUtils::addFileSuffix(const std::string& file, const std::string& separator, int suffix) {
    return addFileSuffix(file, separator, std::to_string(suffix));
}

// The slash stays with the path, so getFilePath and getFileName joined give the input again:
// "a/b.png" splits into "a/" and "b.png".
std::string QXUtils::getFilePath(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string QXUtils::getFileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the number between the last slash and the last dot, so "img/12.png" gives 12. A path
// without a slash gives -1, and a name that does not begin with a number gives 0.
int QXUtils::getFileNameNo(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return -1;
    return std::atoi(path.substr(slash + 1, dot - slash - 1).c_str());
}
