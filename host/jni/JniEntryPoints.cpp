// The native methods of the Java class qx.utils.QXUtils, and the library's
// load hook that makes the JVM the channel's host.
#include <jni.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "host/QXUtils.h"
#include "host/jni/JniHost.h"

namespace {

// The JVM's host lives as long as the library is loaded, across runtimes.
std::unique_ptr<JniHost>& loadedHost() {
    static std::unique_ptr<JniHost> host;
    return host;
}

// Every runtime starts with the JVM's host as the channel's host (after the
// channel's own state, which starts without one).
void installLoadedHost() {
    if (loadedHost()) QXUtils::setHost(loadedHost().get());
}
eng::RuntimeStatics g_jvmHost("JVM host", eng::RuntimeRank::kHost + 50, &installLoadedHost);

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    loadedHost() = std::make_unique<JniHost>(vm);
    QXUtils::setHost(loadedHost().get());
    ENG_LOGD("QXUtils", "%s: %s", "JNI_OnLoad", "JVM host installed");
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    if (QXUtils::getHost() == loadedHost().get()) QXUtils::setHost(nullptr);
    loadedHost().reset();
}

JNIEXPORT void JNICALL Java_qx_utils_QXUtils_cppcallback(JNIEnv* env, jclass, jint tag, jstring value, jint action) {
    if (!value) {
        QXUtils::nativeCallback(tag, nullptr, action);
        return;
    }
    // One unit more than the channel keeps, so it can tell a value was cut.
    std::string text = JniHost::fromJava(env, value, QXUtils::kMaxCallbackValue + 1);
    QXUtils::nativeCallback(tag, text.c_str(), action);
}

JNIEXPORT jstring JNICALL Java_qx_utils_QXUtils_javaActionRetString(JNIEnv* env, jclass, jint code) {
    return JniHost::toJava(env, QXUtils::nativeActionRetString(code));
}

}  // extern "C"
