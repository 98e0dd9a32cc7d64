/*
 * Drives the loopback HTTP server through plain sockets, so that the exact bytes of its answers
 * can be checked, including answers a well-behaved client would hide. A test starts a server,
 * gives it a route, sends one raw request per connection and reads until the server closes. The
 * parameterised suite covers single exchanges; the tests after it cover the request record, reuse
 * of a port and an answer held back until shutdown.
 */
#include "tools/loopbackhttp/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/loopbackhttp/FileDescriptor.h"

namespace winter::net {
namespace {

// A connection to the server with `request` sent as it stands; invalid when either failed.
FileDescriptor sendRequest(std::uint16_t port, const std::string& request) {
    // The descriptor is owned from here on, so the early return below closes the socket too.
    FileDescriptor client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A send that takes only part of the request counts as a failure. MSG_NOSIGNAL turns a
    // connection closed by the peer into an error return; without it SIGPIPE would end the whole
    // test program.
    if (::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::send(client.get(), request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size())) {
        return {};
    }
    return client;
}

// All the server sends until it closes the connection.
std::string readAll(const FileDescriptor& client) {
    std::string response;
    std::array<char, 1024> buffer{};
    // recv gives 0 when the peer has closed and -1 on an error, and both end the loop. Until then
    // it blocks, so a server that kept the connection open would hang the test.
    for (ssize_t received = 0; (received = ::recv(client.get(), buffer.data(), buffer.size(), 0)) > 0;) {
        response.append(buffer.data(), static_cast<std::size_t>(received));
    }
    return response;
}

// An empty result stands both for a failed connection and for a server that closed without a word,
// so callers that need an answer compare with the empty string.
std::string exchange(std::uint16_t port, const std::string& request) {
    const FileDescriptor client = sendRequest(port, request);
    return client.valid() ? readAll(client) : std::string();
}

// The body is three bytes long, which gives the lengths expected below: 3 for the plain answer,
// and 3 + 100 = 103 announced for the one cut off by 100.
const Answer kIcon = Answer::ok("png", "image/png");

// headLines are complete lines that must appear in the head, in any order; absentHeaders are bare
// names that must not. The body is compared whole, so an empty one means that nothing may follow
// the head.
struct ExchangeCase {
    const char* name;
    const char* request;
    Answer served;
    std::vector<std::string> headLines;
    std::vector<std::string> absentHeaders;
    std::string body;
};

class LoopbackExchangeTest : public ::testing::TestWithParam<ExchangeCase> {};

// The route is always /icon.png?v=1, query included: the same path without the query is an unknown
// target and gets 404. The function at the end turns the case name into the test name, so it may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Requests, LoopbackExchangeTest,
    ::testing::Values(
        ExchangeCase{"GetSendsHeadAndBody",
                     "GET /icon.png?v=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                     kIcon,
                     {"HTTP/1.1 200 OK", "Content-Type: image/png", "Content-Length: 3", "Connection: close"},
                     {},
                     "png"},
        ExchangeCase{"HeadSendsTheHeadAlone",
                     "HEAD /icon.png?v=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                     kIcon,
                     {"HTTP/1.1 200 OK", "Content-Type: image/png", "Content-Length: 3"},
                     {},
                     ""},
        ExchangeCase{"UnknownTargetIsNotFound",
                     "GET /icon.png HTTP/1.1\r\n\r\n",
                     kIcon,
                     {"HTTP/1.1 404 Not Found", "Content-Length: 9"},
                     {},
                     "not found"},
        ExchangeCase{"OtherMethodsAreNotAllowed",
                     "POST /icon.png?v=1 HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
                     kIcon,
                     {"HTTP/1.1 405 Method Not Allowed", "Allow: GET, HEAD"},
                     {},
                     "only GET and HEAD"},
        ExchangeCase{"GarbageIsAnsweredNotServed", "\r\n\r\n", kIcon, {"HTTP/1.1 400 Bad Request"}, {}, ""},
        ExchangeCase{"RedirectNamesItsTarget",
                     "GET /icon.png?v=1 HTTP/1.1\r\n\r\n",
                     Answer::redirect("/elsewhere"),
                     {"HTTP/1.1 302 Found", "Location: /elsewhere", "Content-Length: 0"},
                     {},
                     ""},
        ExchangeCase{"LengthlessBodyEndsWithTheConnection",
                     "GET /icon.png?v=1 HTTP/1.1\r\n\r\n",
                     kIcon.withoutLength(),
                     {"HTTP/1.1 200 OK", "Content-Type: image/png"},
                     {"Content-Length", "Transfer-Encoding"},
                     "png"},
        ExchangeCase{"CutOffBodyIsShorterThanAnnounced",
                     "GET /icon.png?v=1 HTTP/1.1\r\n\r\n",
                     kIcon.cutOff(100),
                     {"HTTP/1.1 200 OK", "Content-Length: 103"},
                     {},
                     "png"},
        ExchangeCase{"TrickledBodyArrivesWhole",
                     "GET /icon.png?v=1 HTTP/1.1\r\n\r\n",
                     kIcon.trickled(1, std::chrono::milliseconds(5)),
                     {"HTTP/1.1 200 OK", "Content-Length: 3"},
                     {"Transfer-Encoding"},
                     "png"}),
    [](const ::testing::TestParamInfo<ExchangeCase>& param) { return std::string(param.param.name); });

TEST_P(LoopbackExchangeTest, AnswerMatchesTheRequest) {
    const ExchangeCase& c = GetParam();
    LoopbackHttpServer server;
    server.route("/icon.png?v=1", c.served);

    const std::string response = exchange(server.port(), c.request);

    const std::size_t headEnd = response.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos) << response;
    // The head gets a line break in front and keeps the one after its last line, so every line is
    // enclosed on both sides. A search for "Content-Length: 3" then cannot succeed on
    // "Content-Length: 30", and the status line is found like any header.
    const std::string head = "\r\n" + response.substr(0, headEnd + 2);
    for (const std::string& line : c.headLines) {
        EXPECT_NE(head.find("\r\n" + line + "\r\n"), std::string::npos) << line << " in\n" << head;
    }
    for (const std::string& name : c.absentHeaders) {
        // The colon and the leading line break limit the match to a header of exactly this name.
        EXPECT_EQ(head.find("\r\n" + name + ":"), std::string::npos) << name << " in\n" << head;
    }
    // Skips the four bytes of the blank line that ends the head; what is left is the body as
    // received.
    EXPECT_EQ(response.substr(headEnd + 4), c.body);
}

TEST(LoopbackHttpServer, RecordsGetTargetsAndCountsEveryConnection) {
    LoopbackHttpServer server;
    server.route("/a", Answer::ok("a"));

    for (const char* request :
         {"GET /a HTTP/1.1\r\n\r\n", "HEAD /a HTTP/1.1\r\n\r\n", "GET /b HTTP/1.1\r\n\r\n",
          "DELETE /a HTTP/1.1\r\n\r\n", "GET /a HTTP/1.1\r\n\r\n"}) {
        // Waiting for each answer before the next request keeps the connections in sequence, so
        // the order of the record is fixed.
        ASSERT_NE(exchange(server.port(), request), "") << request;
    }

    // HEAD and DELETE leave no entry, while /b is recorded although it has no route, and /a
    // appears twice because repeats are kept. All five requests still count as connections.
    EXPECT_EQ(server.requestedTargets(), (std::vector<std::string>{"/a", "/b", "/a"}));
    EXPECT_EQ(server.connectionsAccepted(), 5u);
}

TEST(LoopbackHttpServer, ListensOnTheFixedPortAskedForOnceItIsFree) {
    // The optional lets the test destroy the first server midway; in_place constructs it right
    // inside.
    std::optional<LoopbackHttpServer> first(std::in_place);
    const std::uint16_t port = first->port();
    EXPECT_THROW(LoopbackHttpServer{port}, std::runtime_error) << "the port is taken";

    // Destroying the first server must release the port before the second one asks for it, or the
    // constructor would throw as it did above.
    first.reset();
    LoopbackHttpServer server(port);
    server.route("/ping", Answer::ok("pong"));

    EXPECT_EQ(server.port(), port);
    EXPECT_EQ(server.url("/ping"), "http://127.0.0.1:" + std::to_string(port) + "/ping");
    const std::string response = exchange(port, "GET /ping HTTP/1.1\r\n\r\n");
    EXPECT_EQ(response.substr(response.size() - 4), "pong") << response;
}

TEST(LoopbackHttpServer, SilentAnswerHoldsItsConnectionUntilTheServerStops) {
    std::optional<LoopbackHttpServer> server(std::in_place);
    server->route("/silent", Answer::silent());
    const FileDescriptor client = sendRequest(server->port(), "GET /silent HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(client.valid());
    while (server->requestedTargets().empty()) {
        std::this_thread::yield();  // the request has reached its answer
    }

    pollfd ready{client.get(), POLLIN, 0};
    // poll returns 0 only when the 200 ms pass without an event. A closed connection would also
    // count as readable, so this shows both that nothing was sent and that the connection is still
    // open.
    EXPECT_EQ(::poll(&ready, 1, 200), 0) << "nothing may arrive while the server runs";

    // Stopping the server is what releases the held answer. The client reads it afterwards from
    // its own socket, and rfind at position 0 tests that the response starts with the 503 line.
    server.reset();
    EXPECT_EQ(readAll(client).rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u);
}

}  // namespace
}  // namespace winter::net
