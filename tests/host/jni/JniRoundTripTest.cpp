// Sends and callbacks both ways through a real JVM: the Java class
// qx.utils.QXUtils loads libtumblepaw_jni.so, whose load hook installs the
// JVM host; the channel's sends reach the Java methods with their exact
// arguments, and the Java side calls back through the native entry points.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "host/QXUtils.h"
#include "host/jni/JniHost.h"

namespace {

JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;
jclass g_class = nullptr;

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + TP_JNI_CLASSES;
        std::string library = std::string("-Dtumblepaw.native=") + TP_JNI_LIBRARY;
        JavaVMOption options[3];
        options[0].optionString = classPath.data();
        options[1].optionString = library.data();
        options[2].optionString = const_cast<char*>("-Xrs");  // leave the process signals alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK);
        jclass local = g_env->FindClass("qx/utils/QXUtils");  // runs System.load, hence JNI_OnLoad
        ASSERT_NE(local, nullptr);
        g_class = static_cast<jclass>(g_env->NewGlobalRef(local));
        g_env->DeleteLocalRef(local);
    }
    // The JVM cannot be created twice in a process; it ends with the program.
};

// The Java side's record of host calls since the last drain.
std::string drainJavaCalls() {
    jmethodID drain = g_env->GetStaticMethodID(g_class, "drainCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(g_env->CallStaticObjectMethod(g_class, drain));
    std::string out = JniHost::fromJava(g_env, text);
    g_env->DeleteLocalRef(text);
    return out;
}

void postFromJava(int tag, const char* value, int action) {
    jmethodID post = g_env->GetStaticMethodID(g_class, "postFromHost", "(ILjava/lang/String;I)V");
    jstring text = value ? g_env->NewStringUTF(value) : nullptr;
    g_env->CallStaticVoidMethod(g_class, post, tag, text, action);
    if (text) g_env->DeleteLocalRef(text);
}

class Receiver : public eng::Ref {
public:
    void onCallback(int tag, const char* value) { got.emplace_back(tag, value); }
    std::vector<std::pair<int, std::string>> got;
};

class JniRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_class, nullptr);
        drainJavaCalls();
    }
    void TearDown() override { ASSERT_FALSE(g_env->ExceptionCheck()); }
    void frame() { eng::Director::instance().mainLoop(1.0f / 60.0f); }

    eng::Runtime runtime;  // each test starts with the JVM host and nothing else
};

}  // namespace

TEST_F(JniRoundTrip, LoadingTheLibraryInstallsTheJvmHost) {
    EXPECT_NE(dynamic_cast<JniHost*>(QXUtils::getHost()), nullptr);
}

TEST_F(JniRoundTrip, SendsReachTheJavaMethodsWithTheirArguments) {
    QXUtils::sendEMail("a@b.c", "Hi", "Body", "/tmp/x.png");
    QXUtils::umengEvent1("luckyWheel", "Grüße 🎡");
    QXUtils::showMessage("Saved");
    QXUtils::callaction_void(1, nullptr);
    EXPECT_EQ(drainJavaCalls(),
              "void 2 a@b.c|Hi|Body|/tmp/x.png\n"
              "void 43 luckyWheel,Grüße 🎡\n"
              "callback 7 -1 Saved\n"
              "void 1 ");
}

TEST_F(JniRoundTrip, ResultsComeBackAsText) {
    EXPECT_EQ(QXUtils::getDeviceType(), "JvmDevice");
    EXPECT_EQ(QXUtils::callaction_retstr(18, "é"), "answer 18:é");
    EXPECT_EQ(QXUtils::callaction_retstr(40, ""), "");  // a null answer counts as empty
    eng::LogCapture log;
    EXPECT_EQ(QXUtils::callaction_retstr(41, ""), "");  // the host threw
    EXPECT_TRUE(log.contains("exception"));
    EXPECT_FALSE(g_env->ExceptionCheck());
    EXPECT_EQ(QXUtils::callaction_retstr(18, "after"), "answer 18:after");  // still usable
    EXPECT_EQ(drainJavaCalls(), "result 33 \nresult 18 é\nresult 40 \nresult 41 \nresult 18 after");
}

TEST_F(JniRoundTrip, InvalidUtf8IsSentAsReplacementCharacters) {
    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* sent;
        std::string received;
    };
    for (const Case& c : {Case{"\xff\xc3 ok \xe2\x82", bad + bad + " ok " + bad + bad},
                          Case{"\xf8\x80\x80", bad + bad + bad},         // no such lead byte
                          Case{"\xc0\xaf", bad + bad},                    // overlong "/"
                          Case{"\xed\xa0\x80", bad + bad + bad},         // a surrogate
                          Case{"\xf0\x9f\x8e\xa1", "\xf0\x9f\x8e\xa1"}}) {  // a real 4-byte character
        QXUtils::callaction_void(1, c.sent);
        EXPECT_EQ(drainJavaCalls(), "void 1 " + c.received);
    }
}

TEST_F(JniRoundTrip, HostAnswersInsideTheSendAreDeliveredOnTheNextTick) {
    eng::RefPtr<Receiver> r(new Receiver());
    r->release();  // the RefPtr holds the only reference
    QXUtils::showMessageYesNo("Sure?", 7, r.get(), qxcallback_selector(Receiver::onCallback));
    EXPECT_EQ(drainJavaCalls(), "callback 3 7 Sure?");
    EXPECT_TRUE(r->got.empty());
    frame();
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0], std::make_pair(7, std::string("Y:Sure?")));

    // A null value from Java arrives as "".
    QXUtils::talkingStartRecord(1, 1, 1, true, 1, 2, r.get(), qxcallback_selector(Receiver::onCallback));
    frame();
    ASSERT_EQ(r->got.size(), 2u);
    EXPECT_EQ(r->got[1], std::make_pair(2, std::string("")));
}

TEST_F(JniRoundTrip, JavaCallbacksReachTheChannelsNativeHandling) {
    std::vector<std::string> seen;
    eng::RefPtr<Receiver> observer(new Receiver());
    observer->release();
    eng::NotificationCenter::instance().addObserverFunction(
        observer.get(),
        [&seen](eng::Ref* object) {
            auto* text = dynamic_cast<eng::BoxedString*>(object);
            seen.push_back(text ? text->value() : "<none>");
        },
        "goldChanged");
    postFromJava(0, "goldChanged,12", 56);
    postFromJava(0, ",12", 56);
    postFromJava(15, "goldChanged,13", 56);  // tag 15 only purges textures
    EXPECT_EQ(seen, std::vector<std::string>{"12"});

    postFromJava(0, nullptr, 16);
    EXPECT_TRUE(eng::Director::instance().isEnding());
    eng::NotificationCenter::instance().removeAllObservers(observer.get());
}

TEST_F(JniRoundTrip, TheJavaSideAsksTheNativeSideForText) {
    jmethodID ask = g_env->GetStaticMethodID(g_class, "askNative", "(I)Ljava/lang/String;");
    auto answer = static_cast<jstring>(g_env->CallStaticObjectMethod(g_class, ask, 18));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(JniHost::fromJava(g_env, answer), "");
    g_env->DeleteLocalRef(answer);
}

TEST_F(JniRoundTrip, AMissingClassOrMethodDropsTheRequest) {
    JniHost missingClass(g_vm, "qx/utils/NoSuchClass");
    EXPECT_FALSE(missingClass.actionVoid(1, "x"));
    EXPECT_FALSE(missingClass.actionVoidCallback(3, 1, "x"));
    EXPECT_EQ(missingClass.actionRetString(18, "x"), "");
    JniHost wrongClass(g_vm, "java/lang/Object");  // exists, lacks the methods
    EXPECT_FALSE(wrongClass.actionVoid(1, "x"));
    EXPECT_EQ(wrongClass.actionRetString(18, "x"), "");
    EXPECT_FALSE(g_env->ExceptionCheck());
    EXPECT_EQ(drainJavaCalls(), "");
}

// The JVM handles its own SIGSEGV (implicit null checks, safepoints) and
// keeps its start-up allocations for the life of the process.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}

int main(int argc, char** argv) {
    eng::setStderrLogLevel(eng::LogLevel::Warning);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment());
    return RUN_ALL_TESTS();
}
