/*
 * Tests the bridge from game code to static Java methods against a recording host that plays the
 * Java VM. Each test registers the classes and methods the host should know, calls through the
 * wrappers, then reads back the recorded requests and the captured log. Answers, throws and
 * missing methods are scripted per registration, so the tests cover what a caller gets back, what
 * is logged, and that neither a pending exception nor a local reference is left behind. The shared
 * fixture installs the host before each test and checks for leaked references and JNI misuse after
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "Classes/FollowRead/SKRecordManagerAndroid.h"
#include "Classes/JNItools.h"
#include "Classes/UMengAnalytics.h"
#include "engine/backend/headless/RecordingJavaHost.h"
#include "engine/core/Log.h"
#include "engine/services/JniHelper.h"

namespace {

using engine::JavaValue;
using engine::RecordingJavaHost;

// Written with slashes, the form JNI's FindClass takes. The name-only wrappers are given no class,
// so registering methods here also checks that they look in this one.
constexpr const char* kActivity = "com/zelkoria/english/winter/QuobiGameActivity";

class JNItoolsTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::JniHelper::setJavaVM(host.vm()); }
    void TearDown() override {
        // Emptied while the VM is still set: the next test builds a new host, to which a class
        // cached from this one would mean nothing.
        engine::JniHelper::clearClassCache();
        engine::JniHelper::setJavaVM(nullptr);
        EXPECT_EQ(host.outstandingLocalRefs(), 0u);
        EXPECT_TRUE(host.misuses().empty());
    }

    RecordingJavaHost host;
    engine::LogCapture log;
};

TEST_F(JNItoolsTest, EachWrapperCallsTheHostWithItsSignatureAndArguments) {
    host.addStaticMethod(kActivity, "sendMSG_PlayVedio", "()V");
    host.addStaticMethod(kActivity, "setLevel", "(I)V");
    host.addStaticMethod(kActivity, "sendMSG_UpdateMediaImages", "(Ljava/lang/String;)V");
    host.addStaticMethod(kActivity, "isNetWorkOk", "()Z").returns(true);

    JNItools::callJavaStaticVoidMathod("sendMSG_PlayVedio");
    JNItools::callJavaStaticIntegerMathod("setLevel", 7);
    JNItools::callJavaStaticStringMathod("sendMSG_UpdateMediaImages", "/data/雪人/quobiabc.png");
    EXPECT_TRUE(JNItools::callJavaStaticGetbool("isNetWorkOk"));

    const auto requests = host.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "sendMSG_PlayVedio");
    EXPECT_EQ(requests[0].signature, "()V");
    EXPECT_TRUE(requests[0].arguments.empty());
    EXPECT_EQ(requests[1].arguments, (std::vector<JavaValue>{jint{7}}));
    EXPECT_EQ(requests[2].arguments, (std::vector<JavaValue>{std::string("/data/雪人/quobiabc.png")}));
    EXPECT_EQ(requests[3].signature, "()Z");
    for (const auto& request : requests) {
        EXPECT_EQ(request.className, kActivity);
    }
}

TEST_F(JNItoolsTest, MissingMethodsAreLoggedAndSkipped) {
    // The class is known but has no methods, so the lookup gets past the class and fails at the
    // method. Each of the three calls then logs one line, and the bool call falls back to false.
    host.addClass(kActivity);
    JNItools::callJavaStaticVoidMathod("sendMSG_ColoseAPPDialog");
    JNItools::callJavaStaticStringMathod("sendMSG_UpdateMediaImages", "x");
    EXPECT_FALSE(JNItools::callJavaStaticGetbool("isNetWorkOk"));
    EXPECT_EQ(log.count("jni:此方法不存在"), 3u);
    EXPECT_TRUE(host.requests().empty());
    EXPECT_FALSE(host.exceptionPending());
}

TEST_F(JNItoolsTest, IntegerWrapperAlwaysEndsWithItsCompletionLine) {
    const std::string done = "jni:jni-java \xD6\xB4执行完毕！";
    // Nothing is registered yet, so this call fails and logs both lines; once the method exists,
    // the second call adds only the completion line, leaving one failure and two completions.
    JNItools::callJavaStaticIntegerMathod("setLevel", 1);
    EXPECT_EQ(log.count("jni:没有执行"), 1u);
    EXPECT_EQ(log.count(done), 1u);
    host.addStaticMethod(kActivity, "setLevel", "(I)V");
    JNItools::callJavaStaticIntegerMathod("setLevel", 2);
    EXPECT_EQ(log.count("jni:没有执行"), 1u);
    EXPECT_EQ(log.count(done), 2u);
    // The completion line follows the failure line.
    const auto lines = log.lines();
    const auto failure = std::find(lines.begin(), lines.end(), "jni:没有执行");
    ASSERT_NE(failure, lines.end());
    EXPECT_EQ(*(failure + 1), done);
}

struct AnalyticsCase {
    const char* name;
    UMengEventType kind;
    // The number the host must receive: the enumerator goes over as a plain Java int, so the
    // values 0, 1 and 2 are part of the contract with the Java side.
    jint sent;
};

class SendUmengMsgTest : public JNItoolsTest, public ::testing::WithParamInterface<AnalyticsCase> {};

TEST_P(SendUmengMsgTest, SendsNameAndKindAsJavaInt) {
    host.addStaticMethod(kActivity, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V");
    sendUmengMsg(GetParam().name, GetParam().kind);
    const auto requests = host.requestsTo("sendMSG_UmengAnalytics");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].arguments, (std::vector<JavaValue>{std::string(GetParam().name), GetParam().sent}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SendUmengMsgTest,
                         ::testing::Values(AnalyticsCase{"unit_ClickFlashCard", UMENG_EVENT_CLICK, 0},
                                           AnalyticsCase{"ZWMainScene", UMENG_PAGE_START, 1},
                                           AnalyticsCase{"ZWMainScene", UMENG_PAGE_END, 2}));

// A failed GetStaticMethodID leaves a NoSuchMethodError pending in JNI, so dropping the event
// quietly still has to clear it; unlike the wrappers above, no line is logged.
TEST_F(JNItoolsTest, AnalyticsWithoutHostMethodIsDroppedSilently) {
    host.addClass(kActivity);
    sendUmengMsg("ZWMainScene", UMENG_PAGE_START);
    EXPECT_TRUE(host.requests().empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(host.exceptionPending());
}

// A host method that throws must not leave its exception pending: the next JNI call on the engine
// thread would be undefined.
TEST_F(JNItoolsTest, AHostMethodThatThrowsIsLoggedAndTheGameCarriesOn) {
    host.addStaticMethod(kActivity, "sendMSG_PlayVedio", "()V").throws("java/lang/IllegalStateException");
    host.addStaticMethod(kActivity, "setLevel", "(I)V").throws("java/lang/IllegalStateException");
    host.addStaticMethod(kActivity, "sendMSG_UpdateMediaImages", "(Ljava/lang/String;)V")
        .throws("java/lang/IllegalStateException");
    // Scripted both to answer true and to throw, so the false expected below can only come from
    // the wrapper discarding an answer that came with an exception.
    host.addStaticMethod(kActivity, "isNetWorkOk", "()Z")
        .returns(true)
        .throws("java/lang/IllegalStateException");
    host.addStaticMethod(kActivity, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V")
        .throws("java/lang/IllegalStateException");

    JNItools::callJavaStaticVoidMathod("sendMSG_PlayVedio");
    JNItools::callJavaStaticIntegerMathod("setLevel", 3);
    JNItools::callJavaStaticStringMathod("sendMSG_UpdateMediaImages", "/tmp/quobiabc.png");
    EXPECT_FALSE(JNItools::callJavaStaticGetbool("isNetWorkOk"));  // no answer was given
    sendUmengMsg("ZWMainScene", UMENG_PAGE_START);

    EXPECT_FALSE(host.exceptionPending());
    EXPECT_EQ(host.requests().size(), 5u);
    for (const char* method : {"sendMSG_PlayVedio", "setLevel", "sendMSG_UpdateMediaImages", "isNetWorkOk",
                               "sendMSG_UmengAnalytics"}) {
        EXPECT_EQ(log.count(std::string("jni: ") + method + " threw; the game carries on"), 1u) << method;
    }
    // The bridge still works afterwards.
    host.addStaticMethod(kActivity, "sendMSG_MoreAPPClick", "()V");
    JNItools::callJavaStaticVoidMathod("sendMSG_MoreAPPClick");
    EXPECT_EQ(host.requestsTo("sendMSG_MoreAPPClick").size(), 1u);
}

// The one call path itself, on a host method that takes every kind of argument the game passes.
constexpr JNItools::HostMethod kMixed{kActivity, "report", "(ILjava/lang/String;Ljava/lang/String;)V"};
// Takes its string before its int where kMixed has the int first, so the two together would show
// arguments being reordered by type.
constexpr JNItools::HostMethod kAsk{kActivity, "isAllowed", "(Ljava/lang/String;I)Z"};

TEST_F(JNItoolsTest, ArgumentsReachTheHostInOrderAndTheAnswerComesBack) {
    host.addStaticMethod(kActivity, kMixed.name, kMixed.signature);
    host.addStaticMethod(kActivity, kAsk.name, kAsk.signature).returns(true);

    // The result says the method was found, while callStaticBool returns the host's answer. A
    // literal and a std::string both arrive as Java strings.
    EXPECT_TRUE(JNItools::callStaticVoid(kMixed, JNItools::IfMissing::Log, 4, "雪人", std::string("snow")));
    EXPECT_TRUE(JNItools::callStaticBool(kAsk, JNItools::IfMissing::Log, std::string("child"), 9));

    const auto requests = host.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].arguments,
              (std::vector<JavaValue>{jint{4}, std::string("雪人"), std::string("snow")}));
    EXPECT_EQ(requests[1].arguments, (std::vector<JavaValue>{std::string("child"), jint{9}}));
    EXPECT_TRUE(log.lines().empty());
}

// How a call with strings ends, and what it leaves behind: never a local reference.
struct EndingCase {
    const char* name;
    bool registered;
    const char* throwable;  // empty: the method returns
    // Null is the text the VM cannot turn into a string; it comes second so that one reference
    // already exists when the failure happens.
    const char* secondText;
    // Expected from callStaticVoid: whether the method exists, not whether it ran, so it stays
    // true for a throw or an unmade string.
    bool found;
    std::size_t requests;
    // Expected from callStaticBool; a registered method is scripted to answer true, so false means
    // the call threw, was skipped or found no method.
    bool answer;
};

class CallEndingTest : public JNItoolsTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(CallEndingTest, NoLocalReferenceOutlivesTheCall) {
    const EndingCase& ending = GetParam();
    if (ending.registered) {
        host.addStaticMethod(kActivity, kMixed.name, kMixed.signature).throws(ending.throwable);
        host.addStaticMethod(kActivity, "isAllowedBoth", "(Ljava/lang/String;Ljava/lang/String;)Z")
            .returns(true)
            .throws(ending.throwable);
    } else {
        host.addClass(kActivity);
    }

    EXPECT_EQ(JNItools::callStaticVoid(kMixed, JNItools::IfMissing::Log, 1, "first", ending.secondText),
              ending.found);
    // Checked after each call, not just in TearDown, so a leak is pinned to the void or the bool
    // path.
    EXPECT_EQ(host.outstandingLocalRefs(), 0u);
    const JNItools::HostMethod both{kActivity, "isAllowedBoth", "(Ljava/lang/String;Ljava/lang/String;)Z"};
    EXPECT_EQ(
        JNItools::callStaticBool(both, JNItools::IfMissing::Log, std::string("first"), ending.secondText),
        ending.answer);
    EXPECT_EQ(host.outstandingLocalRefs(), 0u);

    EXPECT_EQ(host.requests().size(), ending.requests);
    EXPECT_FALSE(host.exceptionPending());
}

// In the Threw case both calls reach the host, giving 2 requests and found true, but the exception
// turns the answer to false. The lambda's names end up in the test names, where GoogleTest accepts
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Endings, CallEndingTest,
    ::testing::Values(EndingCase{"Returned", true, "", "second", true, 2, true},
                      EndingCase{"Threw", true, "java/lang/IllegalStateException", "second", true, 2, false},
                      // A string the VM cannot make skips the call; the one made before it is freed.
                      EndingCase{"StringNotMade", true, "", nullptr, true, 0, false},
                      EndingCase{"MethodMissing", false, "", "second", false, 0, false}),
    [](const auto& ending) { return std::string(ending.param.name); });

TEST_F(JNItoolsTest, TheSilentFormLogsNothingWhereTheOtherLogsTheMissingMethodOnce) {
    host.addClass(kActivity);
    EXPECT_FALSE(JNItools::callStaticVoid(kMixed, JNItools::IfMissing::Silent, 1, "a", "b"));
    EXPECT_FALSE(JNItools::callStaticBool(kAsk, JNItools::IfMissing::Silent, "a", 1));
    EXPECT_TRUE(log.lines().empty());

    EXPECT_FALSE(JNItools::callStaticVoid(kMixed, JNItools::IfMissing::Log, 1, "a", "b"));
    EXPECT_FALSE(JNItools::callStaticBool(kAsk, JNItools::IfMissing::Log, "a", 1));
    // Compares the whole log: one line from each of the two Log calls and nothing left by the
    // Silent pair.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{JNItools::kMissingMethod, JNItools::kMissingMethod}));
}

// The recording manager's requests go to a class of their own, with the same missing-method line.
TEST_F(JNItoolsTest, EveryCallerThatLogsAMissingMethodWritesTheSameLine) {
    host.addClass(kActivity);
    host.addClass("com/zelkoria/english/winter/RecordManager");
    // Lambdas put off each call until the loop has cleared the log. startRecord goes through the
    // form taking a bool, because the one without arguments returns null until a manager has been
    // made.
    const std::vector<std::pair<const char*, std::function<void()>>> callers{
        {"void", [] { JNItools::callJavaStaticVoidMathod("sendMSG_PlayVedio"); }},
        {"string", [] { JNItools::callJavaStaticStringMathod("sendMSG_UpdateMediaImages", "x"); }},
        {"bool", [] { JNItools::callJavaStaticGetbool("isNetWorkOk"); }},
        {"startRecord", [] { SKRecordManagerAndroid::shareRecordManager(true)->startRecord(); }},
        {"play", [] { play("/tmp/x.wav"); }},
    };
    for (const auto& [name, call] : callers) {
        log.clear();
        call();
        EXPECT_EQ(log.count(JNItools::kMissingMethod), 1u) << name;
    }
    EXPECT_TRUE(host.requests().empty());
}

TEST_F(JNItoolsTest, ALocalStringDeletesItsReferenceOnceWhereverItWasMovedTo) {
    JNIEnv* env = host.env();
    {
        JNItools::LocalString made(env, "雪");
        ASSERT_NE(made.get(), nullptr);
        // Both objects are destroyed at the end of this block but only the new one still holds the
        // reference, so the count is 1 after the move and 0 after the block.
        const JNItools::LocalString moved(std::move(made));
        EXPECT_EQ(host.outstandingLocalRefs(), 1u);
    }
    EXPECT_EQ(host.outstandingLocalRefs(), 0u);
}

// JNI allows no call with an exception pending, as after an earlier string the VM could not make.
TEST_F(JNItoolsTest, ALocalStringIsNotMadeWhileAnExceptionIsPending) {
    JNIEnv* env = host.env();
    // Looking up a class the host does not know leaves an exception pending, which sets up the
    // state under test.
    ASSERT_EQ(env->FindClass("com/zelkoria/english/winter/Absent"), nullptr);
    ASSERT_TRUE(host.exceptionPending());
    {
        const JNItools::LocalString text(env, "x");
        EXPECT_EQ(text.get(), nullptr);
    }
    env->ExceptionClear();
    EXPECT_TRUE(host.misuses().empty());
}

}  // namespace
