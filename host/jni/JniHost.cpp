/*
 * Carries host requests into static Java methods and brings string answers back. Every request
 * takes the same path: get the thread's environment, open a local reference frame, look up class
 * and method, convert the argument, call, then check for an exception. That check has to come
 * before further JNI work, because most JNI functions must not be called while an exception is
 * pending. Text is converted by hand between UTF-8 and UTF-16 in both directions.
 */
#include "host/jni/JniHost.h"

#include <vector>

#include "engine/base/Log.h"

namespace {

const char* kTag = "QXUtils";

// One code point from UTF-8 at text[i]; advances i. Malformed input gives
// U+FFFD and skips one byte.
char32_t decodeUtf8(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = -1;
    // C0 and C1 could only start overlong forms, 80 to BF are continuation bytes, and leads above
    // F4 would exceed U+10FFFF; all of them leave extra at -1.
    if (lead >= 0xC2 && lead <= 0xDF) extra = 1;
    else if (lead >= 0xE0 && lead <= 0xEF) extra = 2;
    else if (lead >= 0xF0 && lead <= 0xF4) extra = 3;
    // The last continuation byte sits at i + extra, so a sequence cut off by the end of the text
    // is rejected before it is read.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves the lead's payload bits: 1F, 0F or 07 for one, two or three extra bytes.
    // For C3 A9 the lead gives 3, and 3 << 6 combined with 29 hex is U+00E9.
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80) {
            // Only the lead is skipped, so a valid character right behind a broken sequence is
            // still decoded.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not text.
    static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Expects a code point that is already valid; fromJava replaces lone surrogates before it calls
// this.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Keeps the local references of one call from piling up on a long-lived
// main thread that never returns to Java.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env) : _env(env), _ok(env->PushLocalFrame(8) == 0) {}
    ~LocalFrame() {
        // Frees the references made since the push and passes none of them on. A frame that was
        // not pushed must not be popped, or the caller's would go.
        if (_ok) _env->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* _env;
    bool _ok;
};

}  // namespace

JniHost::JniHost(JavaVM* vm, std::string className) : _vm(vm), _className(std::move(className)) {}

// Returns null when the JVM cannot create the string; the callers then clear the exception and
// give up the request.
jstring JniHost::toJava(JNIEnv* env, const std::string& text) {
    std::vector<jchar> units;
    // UTF-16 never needs more units than UTF-8 has bytes, so this is an upper bound.
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = decodeUtf8(text, i);
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two halves: U+1F600 leaves F600,
            // which gives D83D and DE00.
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string JniHost::fromJava(JNIEnv* env, jstring text, std::size_t maxUnits) {
    if (!text) return {};
    jsize length = env->GetStringLength(text);
    std::size_t count = static_cast<std::size_t>(length < 0 ? 0 : length);
    // The cut can fall inside a surrogate pair; the half that remains then comes out as U+FFFD.
    if (count > maxUnits) count = maxUnits;
    std::vector<jchar> units(count);
    // The region call copies into our buffer, so there are no string characters to release
    // afterwards.
    if (count) env->GetStringRegion(text, 0, static_cast<jsize>(count), units.data());
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // The reverse of the split in toJava: D83D and DE00 give 10000 + F400 + 200, which is
            // U+1F600. The extra step of i skips the low half.
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;  // a lone surrogate is not text
        }
        appendUtf8(out, u);
    }
    return out;
}

JNIEnv* JniHost::env() {
    if (!_vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // A thread attached here is not detached again by this class, so later calls find it through
    // GetEnv.
    if (rc == JNI_EDETACHED) {
        if (_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) env = nullptr;
    } else if (rc != JNI_OK) {
        env = nullptr;
    }
    if (!env) ENG_LOGW(kTag, "%s: %s", "JniHost", "no JNI environment on this thread");
    return env;
}

// True means that an exception was pending and the call's result must not be used.
bool JniHost::clearException(JNIEnv* env, const char* where) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    ENG_LOGW(kTag, "%s: %s", where, "the host threw an exception; request dropped");
    return true;
}

// The class reference lands in the caller's local frame, so the frame has to be open before this
// runs and outlive the call made with cls.
jmethodID JniHost::lookup(JNIEnv* env, const char* name, const char* signature, jclass* cls) {
    *cls = env->FindClass(_className.c_str());
    if (!*cls) {
        // A failed lookup leaves an exception pending, which would spoil the next JNI call.
        env->ExceptionClear();
        ENG_LOGD(kTag, "%s: %s", name, "host class not found");
        return nullptr;
    }
    jmethodID method = env->GetStaticMethodID(*cls, name, signature);
    if (!method) {
        env->ExceptionClear();
        ENG_LOGD(kTag, "%s: %s", name, "host method not found");
    }
    return method;
}

bool JniHost::actionVoid(int action, const std::string& argument) {
    JNIEnv* e = env();
    if (!e) return false;
    LocalFrame frame(e);
    jclass cls = nullptr;
    jmethodID method = lookup(e, "cpp_actionvoid", "(ILjava/lang/String;)V", &cls);
    if (!method) return false;
    jstring arg = toJava(e, argument);
    if (!arg) {
        clearException(e, "cpp_actionvoid");
        return false;
    }
    e->CallStaticVoidMethod(cls, method, static_cast<jint>(action), arg);
    // True says only that the Java method returned without throwing, not that it knew the action.
    return !clearException(e, "cpp_actionvoid");
}

bool JniHost::actionVoidCallback(int action, int tag, const std::string& argument) {
    JNIEnv* e = env();
    if (!e) return false;
    LocalFrame frame(e);
    jclass cls = nullptr;
    // The two integers are action and tag in that order, and the call below must pass them the
    // same way.
    jmethodID method = lookup(e, "cpp_actionvoid_callback", "(IILjava/lang/String;)V", &cls);
    if (!method) return false;
    jstring arg = toJava(e, argument);
    if (!arg) {
        clearException(e, "cpp_actionvoid_callback");
        return false;
    }
    e->CallStaticVoidMethod(cls, method, static_cast<jint>(action), static_cast<jint>(tag), arg);
    return !clearException(e, "cpp_actionvoid_callback");
}

std::string JniHost::actionRetString(int action, const std::string& argument) {
    JNIEnv* e = env();
    if (!e) return {};
    LocalFrame frame(e);
    jclass cls = nullptr;
    jmethodID method = lookup(e, "cpp_action_retstring", "(ILjava/lang/String;)Ljava/lang/String;", &cls);
    if (!method) return {};
    jstring arg = toJava(e, argument);
    if (!arg) {
        clearException(e, "cpp_action_retstring");
        return {};
    }
    auto answer = static_cast<jstring>(e->CallStaticObjectMethod(cls, method, static_cast<jint>(action), arg));
    // Checked before the answer is touched, since a call that threw has no usable result.
    if (clearException(e, "cpp_action_retstring")) return {};
    // The text is copied out before the frame's destructor frees the answer; a null answer becomes
    // "".
    return fromJava(e, answer);
}
