// The JVM host: the three host methods are static methods of the Java class
// qx/utils/QXUtils, called through JNI.
//
//   cpp_actionvoid           (ILjava/lang/String;)V
//   cpp_actionvoid_callback  (IILjava/lang/String;)V
//   cpp_action_retstring     (ILjava/lang/String;)Ljava/lang/String;
//
// The class and the method are looked up on every send, so a host whose
// class is missing or lacks a method simply drops the request (the result
// form answers ""). Text crosses the boundary as UTF-16 (NewString,
// GetStringRegion), never as the JVM's modified UTF-8, so bytes that are not
// valid UTF-8 become U+FFFD instead of undefined behaviour inside the JVM. A
// Java exception thrown by a host method is logged and cleared.
//
// The shared library (libtumblepaw_jni.so) also exports the two native
// entry points of that class and a JNI_OnLoad that installs a JniHost as the
// channel's host when the JVM loads the library.
//
// Main thread only: the thread is attached to the JVM on first use.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string>

#include "host/Host.h"

class JniHost final : public Host {
public:
    static constexpr const char* kClassName = "qx/utils/QXUtils";

    explicit JniHost(JavaVM* vm, std::string className = kClassName);

    bool actionVoid(int action, const std::string& argument) override;
    bool actionVoidCallback(int action, int tag, const std::string& argument) override;
    std::string actionRetString(int action, const std::string& argument) override;

    // UTF-8 to a new local Java string; invalid sequences become U+FFFD.
    static jstring toJava(JNIEnv* env, const std::string& text);
    // A Java string as UTF-8, at most maxUnits UTF-16 units of it; "" for null.
    static std::string fromJava(JNIEnv* env, jstring text, std::size_t maxUnits = static_cast<std::size_t>(-1));

private:
    JNIEnv* env();
    // Finds the class and the static method; null (and the pending
    // exception cleared) when either is missing. The class is a local ref.
    jmethodID lookup(JNIEnv* env, const char* name, const char* signature, jclass* cls);
    bool clearException(JNIEnv* env, const char* where);

    JavaVM* _vm;
    std::string _className;
};
