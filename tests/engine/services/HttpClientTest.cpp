/*
 * Runs the HTTP client against a server on the loopback interface and checks what reaches the
 * response handlers. A case routes an answer, sends a request with a tag and a handler, blocks in
 * waitForResponse and then calls dispatchResponses, which runs the handler on the calling thread.
 * The fixture wraps this cycle: recorder stores each response, collect repeats wait and dispatch
 * until enough have come, and fetch does it all for one request. Timeouts and the size cap are set
 * on the client before the request is sent.
 */
#include "engine/services/HttpClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "tools/loopbackhttp/LoopbackHttpServer.h"
#include "tools/loopbackhttp/StalledListener.h"

namespace engine {
namespace {

using winter::net::Answer;
using winter::net::LoopbackHttpServer;

// Generous: a limit only for a broken client, never reached by a working one.
constexpr std::chrono::seconds kPatience{20};

class HttpClientTest : public ::testing::Test {
  protected:
    // Runs frames until `count` handlers have run (or the client stalls).
    std::vector<HttpResponse> collect(std::size_t count) {
        // The count is the total since the case began, not the number of new responses. A failed
        // wait ends the loop early, so callers must be ready for fewer than they asked for.
        while (m_received.size() < count && client.waitForResponse(kPatience)) {
            client.dispatchResponses();
        }
        return m_received;
    }
    // The handler captures the fixture, so it may run only while the fixture is alive.
    HttpClient::Callback recorder() {
        return [this](const HttpResponse& response) { m_received.push_back(response); };
    }
    HttpResponse fetch(const std::string& url, const std::string& tag = "t") {
        client.send({url, tag}, recorder());
        // Sending runs no handler, so the stored count is still the old one here and one more
        // means this request. That holds as long as no earlier request is still waiting for
        // delivery.
        const std::vector<HttpResponse> responses = collect(m_received.size() + 1);
        return responses.empty() ? HttpResponse{} : responses.back();
    }

    LoopbackHttpServer server;
    // Declared after the server, so it is destroyed first, while the server still exists.
    HttpClient client;
    LogCapture logs;

  private:
    std::vector<HttpResponse> m_received;
};

TEST_F(HttpClientTest, CatalogueRequestDeliversStatusBodyTagAndUrl) {
    // The query string is part of the route and must reach the server unchanged, as the check of
    // requested targets confirms.
    server.route("/goods/goodsinfo?platform=2", Answer::ok(R"({"code":"0"})", "application/json"));

    const HttpResponse response = fetch(server.url("/goods/goodsinfo?platform=2"), "List");

    EXPECT_TRUE(response.succeeded);
    EXPECT_EQ(response.responseCode, 200);
    EXPECT_EQ(response.body, R"({"code":"0"})");
    EXPECT_EQ(response.tag, "List");
    EXPECT_EQ(response.url, server.url("/goods/goodsinfo?platform=2"));
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(server.requestedTargets(), std::vector<std::string>{"/goods/goodsinfo?platform=2"});
}

struct AnswerCase {
    // Used as the generated test's name, so it has to be unique and free of spaces and
    // punctuation.
    const char* name;
    Answer served;
    bool succeeded;
    long responseCode;
    // What the handler must receive, which is not always what was served: an error status keeps
    // its body, while a transfer that broke off or exceeded the cap delivers none.
    std::string body;
    // Searched for inside the error text. Where it is empty on a failing row, any message will do,
    // because find of an empty string gives 0; the error itself must still not be empty.
    std::string errorFragment;
};

class HttpAnswerTest : public HttpClientTest, public ::testing::WithParamInterface<AnswerCase> {};

constexpr std::size_t kCap = 1024;
// Exactly 1024 bytes, which must still pass: the cap is inclusive.
const std::string kCapBody(kCap, 'x');
const std::string kOversizedBody(4 * kCap, 'x');

// The oversized body is served with and without an announced length, because in the second case
// the excess can be noticed only while data arrives. The refused redirect keeps its own status
// 302, since the file address behind it is never fetched.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpAnswerTest,
    ::testing::Values(
        AnswerCase{"NotFoundKeepsItsBody", Answer::status(404, "no such icon"), false, 404, "no such icon",
                   "HTTP status 404"},
        AnswerCase{"ServerErrorFails", Answer::status(500, "boom"), false, 500, "boom", "HTTP status 500"},
        AnswerCase{"BodyOfExactlyTheCapSucceeds", Answer::ok(kCapBody), true, 200, kCapBody, ""},
        AnswerCase{"OversizedAnnouncedBodyFails", Answer::ok(kOversizedBody), false, 200, "",
                   "larger than 1024 bytes"},
        AnswerCase{"OversizedUnannouncedBodyFails", Answer::ok(kOversizedBody).withoutLength(), false, 200,
                   "", "larger than 1024 bytes"},
        AnswerCase{"CutOffBodyFailsWithoutData", Answer::ok("partial").cutOff(100), false, 200, "", ""},
        AnswerCase{"RedirectToHttpIsFollowed", Answer::redirect("/target"), true, 200, "arrived", ""},
        AnswerCase{"RedirectToFileIsRefused", Answer::redirect("file:///etc/hostname"), false, 302, "",
                   "file"}),
    [](const ::testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.name); });

TEST_P(HttpAnswerTest, OutcomeMatchesTheAnswer) {
    const AnswerCase& answer = GetParam();
    client.setMaxResponseSize(kCap);
    server.route("/answer", answer.served);
    // Registered for every row, though only the redirect to HTTP leads here.
    server.route("/target", Answer::ok("arrived"));

    const HttpResponse response = fetch(server.url("/answer"), "icon");

    EXPECT_EQ(response.succeeded, answer.succeeded);
    EXPECT_EQ(response.responseCode, answer.responseCode);
    EXPECT_EQ(response.body, answer.body);
    EXPECT_EQ(response.tag, "icon");
    if (answer.succeeded) {
        EXPECT_EQ(response.error, "");
    } else {
        EXPECT_NE(response.error, "");
        EXPECT_NE(response.error.find(answer.errorFragment), std::string::npos) << response.error;
        // The log names the address that was requested, with the server's real port, and not just
        // the reason for the failure.
        EXPECT_TRUE(logs.contains("HttpClient: GET " + server.url("/answer")));
    }
}

TEST_F(HttpClientTest, SilentServerTimesOut) {
    // Far below kPatience, so it is the client's own limit that ends the wait and a response is
    // still delivered.
    client.setTimeout(std::chrono::milliseconds{200});
    server.route("/silent", Answer::silent());

    const HttpResponse response = fetch(server.url("/silent"));

    EXPECT_FALSE(response.succeeded);
    // No status line ever arrived, so there is no code to report.
    EXPECT_EQ(response.responseCode, 0);
    EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
}

TEST_F(HttpClientTest, UnansweredConnectionHitsTheConnectTimeout) {
    const winter::net::StalledListener stalled;
    // The connect limit is 50 times shorter than the limit for the whole transfer, so the two
    // cannot be confused about which one fired.
    client.setConnectTimeout(std::chrono::milliseconds{200});
    client.setTimeout(std::chrono::seconds{10});

    const HttpResponse response = fetch(stalled.url());

    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.responseCode, 0);
    // libcurl words it "Failed to connect ..." or "Connection timeout ...", depending on the moment
    // the handshake is given up; the whole-transfer limit would say "Operation timed out".
    EXPECT_NE(response.error.find("onnect"), std::string::npos) << response.error;
}

TEST_F(HttpClientTest, SchemeIsMatchedWithoutRegardToCase) {
    server.route("/ping", Answer::ok("pong"));

    // Drops the four letters of "http" and puts capitals in their place; the rest of the address
    // is unchanged.
    const HttpResponse response = fetch("HTTP" + server.url("/ping").substr(4));

    EXPECT_TRUE(response.succeeded) << response.error;
    EXPECT_EQ(response.body, "pong");
}

TEST_F(HttpClientTest, TimeoutsBelowOneMillisecondAreRaised) {
    // libcurl takes a zero timeout as a request for no limit or for its default, so zero and
    // negative values are raised to the smallest real limit instead.
    client.setTimeout(std::chrono::milliseconds{0});
    client.setConnectTimeout(std::chrono::milliseconds{-5});

    EXPECT_EQ(client.timeout(), std::chrono::milliseconds{1});
    EXPECT_EQ(client.connectTimeout(), std::chrono::milliseconds{1});
}

class RefusedUrlTest : public HttpClientTest, public ::testing::WithParamInterface<const char*> {};

// Some addresses point at the running server, whose port is known only at run time, hence the
// placeholder. An attempt to connect would then show up in the server's count. The row with no
// scheme matters because libcurl would otherwise guess one.
INSTANTIATE_TEST_SUITE_P(Urls, RefusedUrlTest,
                         ::testing::Values("file:///etc/hostname", "FILE:///etc/hostname",
                                           "ftp://127.0.0.1:{port}/x", "dict://127.0.0.1:{port}/x",
                                           "127.0.0.1:{port}/x", "not a url"));

TEST_P(RefusedUrlTest, FailsWithoutOpeningAnything) {
    std::string url = GetParam();
    if (const std::size_t at = url.find("{port}"); at != std::string::npos) {
        // 6 is the length of "{port}". Rows without the placeholder pass through unchanged.
        url.replace(at, 6, std::to_string(server.port()));
    }

    const HttpResponse response = fetch(url, "bad");

    // A refused address is still answered through the handler with its tag, so a caller waiting
    // for a response is not left hanging.
    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.tag, "bad");
    EXPECT_EQ(response.body, "");
    EXPECT_TRUE(logs.contains("HttpClient: refused \"" + url + "\""));
    EXPECT_EQ(server.connectionsAccepted(), 0u);
}

TEST_F(HttpClientTest, HandlerRunsOnlyInDispatchOnTheDispatchingThread) {
    server.route("/icon.png", Answer::ok("png"));
    // A plain bool is enough, as the handler is expected to run on this very thread.
    bool ran = false;
    std::thread::id handlerThread;
    client.send({server.url("/icon.png"), "icon"}, [&](const HttpResponse&) {
        ran = true;
        handlerThread = std::this_thread::get_id();
    });

    // Returns once a response is ready, but leaves the handler for the dispatch call.
    ASSERT_TRUE(client.waitForResponse(kPatience));
    EXPECT_FALSE(ran) << "a finished transfer must wait for the frame loop";

    client.dispatchResponses();
    EXPECT_TRUE(ran);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, ResponsesArriveInRequestOrderWithTheirTags) {
    server.route("/a", Answer::ok("A"));
    server.route("/b", Answer::status(404, "B"));
    server.route("/c", Answer::ok("C"));
    client.send({server.url("/a"), "first"}, recorder());
    client.send({server.url("/b"), "second"}, recorder());
    // Refused without any network traffic, so it could be finished before the two ahead of it. It
    // must still be delivered third, and it leaves no trace in the server's list of targets.
    client.send({"file:///etc/hostname", "third"}, recorder());
    client.send({server.url("/c"), "fourth"}, recorder());

    const std::vector<HttpResponse> responses = collect(4);

    ASSERT_EQ(responses.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"first", "A"}, {"second", "B"}, {"third", ""}, {"fourth", "C"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(responses[i].tag, expected[i].first);
        EXPECT_EQ(responses[i].body, expected[i].second);
    }
    EXPECT_EQ(server.requestedTargets(), (std::vector<std::string>{"/a", "/b", "/c"}));
}

TEST_F(HttpClientTest, RequestSentFromAHandlerCompletesInALaterDispatch) {
    server.route("/list", Answer::ok("list"));
    server.route("/icon", Answer::ok("icon"));
    std::vector<std::string> order;
    client.send({server.url("/list"), "List"}, [&](const HttpResponse&) {
        order.push_back("list");
        // Sent while a dispatch is in progress. Its handler must not run in that same dispatch, so
        // the order list holds only "list" until the second wait and dispatch.
        client.send({server.url("/icon"), "icon"}, [&](const HttpResponse&) { order.push_back("icon"); });
    });

    ASSERT_TRUE(client.waitForResponse(kPatience));
    client.dispatchResponses();
    EXPECT_EQ(order, std::vector<std::string>{"list"});

    ASSERT_TRUE(client.waitForResponse(kPatience));
    client.dispatchResponses();
    EXPECT_EQ(order, (std::vector<std::string>{"list", "icon"}));
}

// Records the thread that destroys the last copy of a handler's captures.
struct DestructionWitness {
    std::thread::id* destroyedOn;
    ~DestructionWitness() { *destroyedOn = std::this_thread::get_id(); }
};

TEST_F(HttpClientTest, HandlerCapturesAreReleasedOnTheDispatchingThread) {
    server.route("/icon", Answer::ok("icon"));
    std::thread::id destroyedOn;
    {
        // The local pointer ends with this block, which leaves the handler's copies as the last
        // owners. Whichever thread drops the final one writes its id.
        auto witness = std::make_shared<DestructionWitness>(DestructionWitness{&destroyedOn});
        client.send({server.url("/icon"), "icon"}, [witness](const HttpResponse&) {});
    }

    ASSERT_TRUE(client.waitForResponse(kPatience));
    client.dispatchResponses();

    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

TEST_F(HttpClientTest, ShutdownAbortsTheTransferAndDropsPendingHandlers) {
    server.route("/silent", Answer::silent());
    server.route("/after", Answer::ok("after"));
    int handlersRun = 0;
    // Copied into both handlers, so the use count tells whether they still exist: it returns to 1
    // only when each copy is gone.
    auto witness = std::make_shared<int>(0);
    client.send({server.url("/silent"), "stuck"},
                [&handlersRun, witness](const HttpResponse&) { ++handlersRun; });
    // Waits behind the silent request, because transfers run one after another. The server must
    // therefore never see its target before the shutdown.
    client.send({server.url("/after"), "queued"},
                [&handlersRun, witness](const HttpResponse&) { ++handlersRun; });
    // Without this wait the shutdown could come before the first transfer had begun, and then
    // nothing would be aborted.
    while (server.requestedTargets().empty()) {
        std::this_thread::yield();  // the stuck transfer is under way
    }

    client.shutdown();
    // Finds nothing to deliver: the shutdown has discarded the queued request and the aborted one
    // alike.
    client.dispatchResponses();

    EXPECT_EQ(handlersRun, 0);
    EXPECT_EQ(witness.use_count(), 1) << "dropped handlers must be destroyed";
    EXPECT_EQ(server.requestedTargets(), std::vector<std::string>{"/silent"});

    // A shutdown is not final, and the next send brings the client back into service.
    const HttpResponse response = fetch(server.url("/after"), "restarted");
    EXPECT_TRUE(response.succeeded);
    EXPECT_EQ(response.body, "after");
}

TEST(HttpClientInstance, SharedClientFetchesAndShutsDown) {
    LoopbackHttpServer server;
    server.route("/ping", Answer::ok("pong"));
    HttpClient& client = HttpClient::getInstance();
    EXPECT_EQ(&client, &HttpClient::getInstance());
    std::string body;
    client.send({server.url("/ping"), "ping"},
                [&body](const HttpResponse& response) { body = response.body; });

    ASSERT_TRUE(client.waitForResponse(kPatience));
    // Must come before the shutdown, which drops handlers that have not run yet and would leave
    // the body empty.
    client.dispatchResponses();
    // The shared client outlives this case, while the server and the string its handler refers to
    // do not, so its work is ended here.
    client.shutdown();

    EXPECT_EQ(body, "pong");
}

}  // namespace
}  // namespace engine
