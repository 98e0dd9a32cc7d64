/*
 * Exercises the lookup of static Java methods, and the calls made with its result, against a
 * recording host in place of a real VM. A test registers the methods the host should know, has
 * JniHelper fill a JniMethodInfo, calls through the JNIEnv in it, and then reads back the host's
 * requests. The VM pointer and the class cache are static state in JniHelper, so the fixture sets
 * the VM before a test and resets both afterwards. Its teardown also checks that references and
 * borrowed characters were given back. The last tests do without the fixture, to look at JniHelper
 * without a VM and at the host's own checks.
 */
#include "engine/services/JniHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/backend/headless/RecordingJavaHost.h"
#include "engine/core/Log.h"
#include "engine/services/Clock.h"

namespace engine {
namespace {

constexpr const char* kActivity = "com/zelkoria/english/winter/QuobiGameActivity";
constexpr const char* kRecorder = "com/zelkoria/english/winter/RecordManager";

class JniHelperTest : public ::testing::Test {
  protected:
    void SetUp() override { JniHelper::setJavaVM(host.vm()); }
    void TearDown() override {
        // The cache goes first, while the VM is still set: cached classes are global references,
        // and deleting those needs an environment, which getEnv() cannot give once the VM is null.
        JniHelper::clearClassCache();
        JniHelper::setJavaVM(nullptr);
        // The counts are read after the cache is cleared, since each class still cached would show
        // up as an outstanding global reference.
        EXPECT_EQ(host.outstandingLocalRefs(), 0u);
        EXPECT_EQ(host.outstandingGlobalRefs(), 0u);
        EXPECT_EQ(host.outstandingUtfChars(), 0u);
        EXPECT_EQ(host.misuses(), std::vector<std::string>{});
    }

    // The host bridge's sequence for a string argument: look up, convert, call, delete.
    bool sendString(const char* classPath, const char* method, const char* text) {
        JniMethodInfo info;
        // A failed lookup returns before the string is made, so this path has no local reference
        // to delete.
        if (!JniHelper::getStaticMethodInfo(info, classPath, method, "(Ljava/lang/String;)V")) {
            return false;
        }
        jstring argument = info.env->NewStringUTF(text);
        info.env->CallStaticVoidMethod(info.classID, info.methodID, argument);
        // NewStringUTF returned a local reference that the call does not consume. Left alone, it
        // would fail the count in TearDown.
        info.env->DeleteLocalRef(argument);
        // True means that the method was found and called; a void method has no result of its own
        // to report.
        return true;
    }

    RecordingJavaHost host;
};

TEST_F(JniHelperTest, FoundMethodIsCalledAndRecorded) {
    host.addStaticMethod(kActivity, "sendMSG_PlayVedio", "()V");

    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kActivity, "sendMSG_PlayVedio", "()V"));
    EXPECT_EQ(info.env, host.env());
    ASSERT_NE(info.classID, nullptr);
    ASSERT_NE(info.methodID, nullptr);
    info.env->CallStaticVoidMethod(info.classID, info.methodID);

    const std::vector<JavaHostRequest> requests = host.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Numbering starts at 1, which lets requestsAfter(0) stand for all requests.
    EXPECT_EQ(requests[0].sequence, 1u);
    EXPECT_EQ(requests[0].className, kActivity);
    EXPECT_EQ(requests[0].method, "sendMSG_PlayVedio");
    EXPECT_EQ(requests[0].signature, "()V");
    EXPECT_TRUE(requests[0].arguments.empty());
}

TEST_F(JniHelperTest, RequestsAfterASequenceAreTheLaterOnesInOrder) {
    host.addStaticMethod(kActivity, "sendMSG_UpdateMediaImages", "(Ljava/lang/String;)V");
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_TRUE(sendString(kActivity, "sendMSG_UpdateMediaImages", text));
    }
    // The bound is exclusive: of the requests numbered 1, 2 and 3, this returns 2 and 3.
    const std::vector<JavaHostRequest> later = host.requestsAfter(1);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].sequence, 2u);
    EXPECT_EQ(std::get<std::string>(later[1].arguments.at(0)), "three");
    EXPECT_EQ(host.requestsAfter(0).size(), 3u);
    EXPECT_TRUE(host.requestsAfter(3).empty());
}

// One lookup that must fail. The name becomes part of the test's name, so it must be unique in the
// suite and hold just characters googletest accepts there.
struct MissingCase {
    const char* name;
    const char* classPath;
    const char* method;
    const char* signature;
};

// WithParamInterface adds the parameter without a second testing::Test base, so the host and the
// teardown checks of JniHelperTest apply to each case.
class JniMissingMethodTest : public JniHelperTest, public ::testing::WithParamInterface<MissingCase> {};

INSTANTIATE_TEST_SUITE_P(
    Lookups, JniMissingMethodTest,
    ::testing::Values(MissingCase{"UnknownMethod", kActivity, "sendMSG_Nothing", "()V"},
                      MissingCase{"WrongSignature", kActivity, "sendMSG_UmengAnalytics", "(I)V"},
                      MissingCase{"UnknownClass", "com/example/Missing", "play", "()V"}),
    [](const ::testing::TestParamInfo<MissingCase>& param) { return std::string(param.param.name); });

TEST_P(JniMissingMethodTest, FailsQuietlyWithTheExceptionCleared) {
    const MissingCase& missing = GetParam();
    // Registering a method also makes its class known. UnknownMethod and WrongSignature therefore
    // get past the class and fail at the method, the latter by its descriptor alone, while
    // UnknownClass fails at the class itself.
    host.addStaticMethod(kActivity, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V");
    const LogCapture logs;

    JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, missing.classPath, missing.method, missing.signature));

    // A failed lookup must leave nulls behind, so that no caller can go on with a half-filled
    // result such as a class without a method.
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_EQ(info.methodID, nullptr);
    // FindClass and GetStaticMethodID leave a Java exception pending when they fail. Most JNI
    // functions must not be called in that state, so the lookup has to clear it before returning.
    EXPECT_FALSE(host.exceptionPending());
    EXPECT_TRUE(logs.lines().empty()) << "a missing analytics method must stay silent";
    EXPECT_TRUE(host.requests().empty());
}

TEST_F(JniHelperTest, ArgumentsAreRecordedByTypeForEveryCallForm) {
    host.addStaticMethod(kActivity, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V");
    host.addStaticMethod(kActivity, "flag", "(ZLjava/lang/String;)V");
    JniMethodInfo analytics;
    JniMethodInfo flag;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(analytics, kActivity, "sendMSG_UmengAnalytics",
                                               "(Ljava/lang/String;I)V"));
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(flag, kActivity, "flag", "(ZLjava/lang/String;)V"));
    JNIEnv* env = analytics.env;
    jstring page = env->NewStringUTF("ZWMainScene");
    jstring chinese = env->NewStringUTF("执行完毕");

    env->CallStaticVoidMethod(analytics.classID, analytics.methodID, page, 1);
    // The array form has no types of its own: the host picks the union member by the signature, so
    // .l must stand for the string and .i for the int, in parameter order.
    const jvalue values[] = {{.l = chinese}, {.i = -2}};
    env->CallStaticVoidMethodA(analytics.classID, analytics.methodID, values);
    // A null string is a valid argument and is recorded as std::monostate, which keeps it apart
    // from an empty string.
    env->CallStaticVoidMethod(flag.classID, flag.methodID, JNI_TRUE, static_cast<jstring>(nullptr));
    const jvalue flagValues[] = {{.z = JNI_FALSE}, {.l = page}};
    env->CallStaticVoidMethodA(flag.classID, flag.methodID, flagValues);
    // Both strings are deleted after the last call that passes them; page serves two calls. The
    // recorded requests are compared later, so they must hold the text rather than the reference.
    env->DeleteLocalRef(page);
    env->DeleteLocalRef(chinese);

    // The alternative counts as well as the value: a jboolean must arrive as bool, so recording
    // JNI_TRUE as jint 1 would not compare equal to true.
    const std::vector<std::vector<JavaValue>> expected{
        {std::string("ZWMainScene"), jint{1}},
        {std::string("执行完毕"), jint{-2}},
        {true, std::monostate{}},
        {false, std::string("ZWMainScene")},
    };
    const std::vector<JavaHostRequest> requests = host.requests();
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].arguments, expected[i]) << "call " << i;
        EXPECT_EQ(requests[i].sequence, i + 1);
    }
}

TEST_F(JniHelperTest, BooleanMethodReturnsTheHostsAnswer) {
    host.addStaticMethod(kActivity, "isNetWorkOk", "()Z");
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kActivity, "isNetWorkOk", "()Z"));

    // A method registered without an answer returns JNI_FALSE, and the call is still recorded,
    // hence three requests at the end.
    EXPECT_EQ(info.env->CallStaticBooleanMethod(info.classID, info.methodID), JNI_FALSE);
    // Registering the same method again changes its answer, while the IDs already looked up in
    // info stay usable.
    host.addStaticMethod(kActivity, "isNetWorkOk", "()Z").returns(true);
    EXPECT_EQ(info.env->CallStaticBooleanMethod(info.classID, info.methodID), JNI_TRUE);
    EXPECT_EQ(info.env->CallStaticBooleanMethodA(info.classID, info.methodID, nullptr), JNI_TRUE);
    EXPECT_EQ(host.requestsTo("isNetWorkOk").size(), 3u);
}

TEST_F(JniHelperTest, HandlerRepliesThroughNativeCodeThatCallsTheHostAgain) {
    std::string playedPath;
    host.addStaticMethod(kRecorder, "startRecord", "()V");
    // The handler runs inside CallStaticVoidMethod, on the caller's stack, so playedPath is set by
    // the time sendString returns and the host has to cope with a call made from within a call.
    host.addStaticMethod(kRecorder, "play", "(Ljava/lang/String;)V")
        .onCall([&](const JavaHostRequest& request) {
            playedPath = std::get<std::string>(request.arguments.at(0));
            // What the playback-finished callback leads to: the next request of the follow-read round.
            JniMethodInfo info;
            // In a lambda this ASSERT leaves just the handler, not the test. The request count
            // checked at the end would then be 1 instead of 2.
            ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kRecorder, "startRecord", "()V"));
            info.env->CallStaticVoidMethod(info.classID, info.methodID);
        });

    ASSERT_TRUE(sendString(kRecorder, "play", "/data/tempoutputwavfile.wav"));

    EXPECT_EQ(playedPath, "/data/tempoutputwavfile.wav");
    const std::vector<JavaHostRequest> requests = host.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The outer request is recorded before its handler runs, so play comes ahead of the
    // startRecord it leads to.
    EXPECT_EQ(requests[0].method, "play");
    EXPECT_EQ(requests[1].method, "startRecord");
}

TEST_F(JniHelperTest, CachedClassIsFoundFromANativeThread) {
    host.addStaticMethod(kRecorder, "play", "(Ljava/lang/String;)V");
    host.addStaticMethod(kActivity, "sendMSG_MoreAPPClick", "()V");
    // Caching happens on the test's own thread, where FindClass sees application classes. The
    // global reference it keeps can be used from other threads, which a local reference cannot.
    ASSERT_TRUE(JniHelper::cacheClass(kRecorder));
    JNIEnv* mainEnv = host.env();

    // Each starting value is the opposite of what is expected, so a step the thread did not reach
    // shows up as a failure.
    bool cachedFound = false;
    bool uncachedFound = true;
    bool exceptionLeft = true;
    JNIEnv* threadEnv = nullptr;
    std::thread native([&] {
        cachedFound = sendString(kRecorder, "play", "/data/a.wav");
        threadEnv = host.env();
        JniMethodInfo info;
        uncachedFound = JniHelper::getStaticMethodInfo(info, kActivity, "sendMSG_MoreAPPClick", "()V");
        exceptionLeft = host.exceptionPending();
    });
    // Joining makes the thread's writes readable here. It must also come before the detach count
    // is checked, as detaching happens when the thread ends.
    native.join();

    EXPECT_TRUE(cachedFound);
    EXPECT_FALSE(uncachedFound) << "FindClass on a native thread does not see application classes";
    EXPECT_FALSE(exceptionLeft);
    EXPECT_NE(threadEnv, nullptr);
    EXPECT_NE(threadEnv, mainEnv);
    EXPECT_EQ(host.threadsAttached(), 1u);
    EXPECT_EQ(host.threadsDetached(), 1u) << "an attached thread is detached when it ends";
    ASSERT_EQ(host.requests().size(), 1u);
    EXPECT_EQ(host.requests()[0].arguments, std::vector<JavaValue>{std::string("/data/a.wav")});
}

TEST_F(JniHelperTest, UncachedClassIsCachedOnFirstLookup) {
    host.addStaticMethod(kActivity, "sendMSG_ColoseAPPDialog", "()V");
    JniMethodInfo first;
    JniMethodInfo second;

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(first, kActivity, "sendMSG_ColoseAPPDialog", "()V"));
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(second, kActivity, "sendMSG_ColoseAPPDialog", "()V"));

    // The second lookup returns the cached global reference instead of making another, so one
    // global reference is outstanding. The local one from FindClass has already been deleted.
    EXPECT_EQ(first.classID, second.classID);
    EXPECT_EQ(host.outstandingGlobalRefs(), 1u);
    EXPECT_EQ(host.outstandingLocalRefs(), 0u);
}

TEST_F(JniHelperTest, RequestsCarryTheEngineClock) {
    host.addStaticMethod(kActivity, "sendMSG_MoreAPPClick", "()V");
    // The half second shows that fractions survive, and the value is exact in a double.
    Clock::getInstance().setTime(1'700'000'000.5);
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kActivity, "sendMSG_MoreAPPClick", "()V"));
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    // The clock is a singleton outside the fixture, so a fixed time would carry over into later
    // tests. The request keeps the time stamped during the call, so switching back does not
    // disturb the check below.
    Clock::getInstance().useSystemClock();

    ASSERT_EQ(host.requests().size(), 1u);
    EXPECT_DOUBLE_EQ(host.requests()[0].time, 1'700'000'000.5);
}

TEST_F(JniHelperTest, StringContentsAreLentAndTakenBack) {
    JNIEnv* env = host.env();
    jstring text = env->NewStringUTF("snowman");
    jboolean isCopy = JNI_FALSE;

    const char* chars = env->GetStringUTFChars(text, &isCopy);
    EXPECT_STREQ(chars, "snowman");
    // The length counts bytes without the terminating zero.
    EXPECT_EQ(env->GetStringUTFLength(text), 7);
    EXPECT_EQ(host.outstandingUtfChars(), 1u);
    // Release needs the string as well as the very pointer that was lent, so it comes before the
    // reference is deleted.
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
}

TEST(JniHelperWithoutVm, HasNoEnvironmentAndFindsNothing) {
    JniHelper::setJavaVM(nullptr);
    JniMethodInfo info;

    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kActivity, "sendMSG_PlayVedio", "()V"));
    EXPECT_FALSE(JniHelper::cacheClass(kActivity));
}

// The host's own bookkeeping must catch what a real VM would punish.
TEST(RecordingJavaHostChecks, LeaksAndMisusesAreReported) {
    // A host of its own instead of the fixture's, whose teardown would fail on the misuses
    // provoked here.
    RecordingJavaHost host;
    host.addClass(kActivity);
    JNIEnv* env = host.env();
    const LogCapture logs;

    jclass leaked = env->FindClass(kActivity);
    EXPECT_EQ(host.outstandingLocalRefs(), 1u);
    env->DeleteLocalRef(leaked);
    // Deleting the same reference twice is the first misuse. It must not lower the count again.
    env->DeleteLocalRef(leaked);
    // The failed lookup leaves an exception pending, which makes the NewStringUTF call below the
    // second misuse. ExceptionOccurred is allowed in that state and returns a new local reference.
    EXPECT_EQ(env->FindClass("com/example/Missing"), nullptr);
    jthrowable error = env->ExceptionOccurred();
    EXPECT_NE(error, nullptr);
    (void)env->NewStringUTF("while pending");

    const std::vector<std::string> misuses = host.misuses();
    ASSERT_EQ(misuses.size(), 2u);
    EXPECT_NE(misuses[0].find("DeleteLocalRef"), std::string::npos);
    EXPECT_NE(misuses[1].find("NewStringUTF called with a Java exception pending"), std::string::npos);
    // The class reference is gone, so what remains is 1 throwable plus 1 string: the misused
    // NewStringUTF is reported but still hands out a reference.
    EXPECT_EQ(host.outstandingLocalRefs(), 2u) << "the throwable and the string";
    env->ExceptionClear();
    EXPECT_FALSE(host.exceptionPending());
}

TEST(RecordingJavaHostChecks, MalformedSignatureIsRejected) {
    RecordingJavaHost host;
    // In order: nothing at all, no parameter list, an unclosed list, an unknown type letter, a
    // class name without its semicolon, no return type, two return types, and an empty class name.
    for (const char* signature : {"", "V", "(I", "(Q)V", "(Ljava/lang/String)V", "()", "()VV", "(L;)V"}) {
        EXPECT_THROW(host.addStaticMethod(kActivity, "m", signature), std::invalid_argument) << signature;
    }
    EXPECT_NO_THROW(host.addStaticMethod(kActivity, "m", "([I[[Ljava/lang/String;JD)Ljava/lang/Object;"));
}

}  // namespace
}  // namespace engine
