/*
 * Drives the icon catalogue client against a loopback HTTP server and a cache directory on disk,
 * and checks the digests that name the cached files. A typical test sets up routes and cached
 * files, starts a client, pumps until it is idle, and then compares the offered icons, the cache,
 * the log and the targets the server was asked for. The set-up has to come first, because the
 * client reads the cache and asks the host about the network while it starts. The server's request
 * list and the cache outlive a client, so a test that starts several clients has to allow for
 * earlier rounds.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/game/support/CatalogueFixture.h"
#include "tests/game/support/IconImages.h"

namespace {

using winter::catalogue::iconPng;
using winter::catalogue::iconTarget;
using winter::catalogue::kCatalogueTarget;
using winter::net::Answer;

class CatalogueClientTest : public winter::test::CatalogueFixture {
  protected:
    // Keeps the order of the URLs, because getIconsArray() is compared with the result element by
    // element.
    [[nodiscard]] std::vector<std::string> namesOf(const std::vector<std::string>& urls) const {
        std::vector<std::string> names;
        for (const std::string& url : urls) {
            names.push_back(nameOf(url));
        }
        return names;
    }
    // Counts over the life of the server, not of one client. rfind with position 0 matches only at
    // the start, so this is a prefix test: /icons/1.png?v=1 counts, /bad.png does not.
    [[nodiscard]] std::size_t iconRequests() const {
        const std::vector<std::string> targets = server.requestedTargets();
        return static_cast<std::size_t>(std::count_if(
            targets.begin(), targets.end(), [](const std::string& t) { return t.rfind("/icons/", 0) == 0; }));
    }
    // Counts exact matches since the server started, so a loop must take the value before its
    // round and compare the difference.
    [[nodiscard]] std::size_t catalogueRequests() const {
        const std::vector<std::string> targets = server.requestedTargets();
        return static_cast<std::size_t>(std::count(targets.begin(), targets.end(), kCatalogueTarget));
    }
};

// The 80-character text and the million letters exceed MD5's 64-byte block, so they also check
// that the state carries over from one block to the next.
TEST(MD5Test, GivesTheRfc1321DigestsAsLowercaseHex) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1'000'000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters go into the failure message; the last case would print a
        // million.
        EXPECT_EQ(MD5(c.text).md5(), c.digest) << c.text.substr(0, 20);
    }
}

TEST_F(CatalogueClientTest, FetchesTheCatalogueAndCachesEveryIconUnderItsDigest) {
    const std::vector<std::string> urls = winter::catalogue::serveSample(server, 3);
    const auto client = startClient();
    ASSERT_TRUE(pumpUntilIdle(*client));

    EXPECT_EQ(client->getIconsArray(), namesOf(urls));
    // The exact list also fixes the order: one catalogue request, then the icons one by one as
    // listed, each asked for once.
    EXPECT_EQ(server.requestedTargets(),
              (std::vector<std::string>{kCatalogueTarget, iconTarget(1), iconTarget(2), iconTarget(3)}));
    for (int number = 1; number <= 3; ++number) {
        // Icon numbers start at 1 and the URL vector at 0, so icon 3 is urls[2].
        const std::string name = nameOf(urls[static_cast<std::size_t>(number - 1)]);
        std::ifstream file(cacheDir() / name, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, iconPng(number)) << name;
        EXPECT_EQ(client->getImageIconFullPath(name), (cacheDir() / name).string());
        EXPECT_TRUE(client->isFileExist(name.c_str()));
    }
    // A name of the right form without a file behind it must give false, otherwise the checks in
    // the loop would prove little.
    EXPECT_FALSE(client->isFileExist("0123456789abcdef0123456789abcdef.png"));
    EXPECT_TRUE(harness.logs().contains("netwwork is ok!!!"));
    EXPECT_TRUE(harness.logs().contains("md5:" + nameOf(urls[0])));
    EXPECT_TRUE(harness.logs().contains("imagePath download:" + urls[0]));
    EXPECT_TRUE(harness.logs().contains("download image:" + urls[2]));
    // Logged once for the whole chain, not once per icon.
    EXPECT_EQ(harness.logs().count("image download over!!!"), 1U);
    EXPECT_FALSE(client->isBusy());

    // umask() can only be read by setting it, so it is set to 0 and put back at once. The mask
    // belongs to the whole process.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(cacheDir().c_str(), &info), 0);
    // The directory is expected to have 0775 less the mask: a mask of 022 leaves 0755. The & 0777
    // drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0775 & ~mask);
}

TEST_F(CatalogueClientTest, CachedIconsAreOfferedFirstAndNotFetchedAgain) {
    const std::vector<std::string> urls = winter::catalogue::serveSample(server, 3);
    writeCached(nameOf(urls[1]), iconPng(2));
    writeCached(nameOf(urls[2]), iconPng(3));
    const auto client = startClient();
    ASSERT_TRUE(pumpUntilIdle(*client));

    // Cached icons 2 and 3 come before icon 1, which joins the list only after its download, so
    // the result is not in catalogue order.
    EXPECT_EQ(client->getIconsArray(),
              (std::vector<std::string>{nameOf(urls[1]), nameOf(urls[2]), nameOf(urls[0])}));
    EXPECT_EQ(server.requestedTargets(), (std::vector<std::string>{kCatalogueTarget, iconTarget(1)}));
    EXPECT_TRUE(harness.logs().contains("imagePath exist: "));
    EXPECT_TRUE(harness.logs().contains("folder list size:2"));

    // A later run finds everything cached and downloads nothing.
    const auto again = startClient();
    ASSERT_TRUE(pumpUntilIdle(*again));
    // With nothing left to download, the list is in catalogue order again.
    EXPECT_EQ(again->getIconsArray(),
              (std::vector<std::string>{nameOf(urls[0]), nameOf(urls[1]), nameOf(urls[2])}));
    // The count spans both clients: the one request is the first client's, so the second made
    // none.
    EXPECT_EQ(iconRequests(), 1U);
}

// The cache name is the digest of the whole URL, query included. If the query were dropped, both
// icons would share one file and the second would be taken for the first.
TEST_F(CatalogueClientTest, UrlsDifferingOnlyInTheQueryAreTwoIcons) {
    const std::vector<std::string> urls = {server.url("/icons/1.png?v=1"), server.url("/icons/1.png?v=2")};
    server.route("/icons/1.png?v=1", Answer::ok(iconPng(1), "image/png"));
    server.route("/icons/1.png?v=2", Answer::ok(iconPng(2), "image/png"));
    serveCatalogue(urls);
    const auto client = startClient();
    ASSERT_TRUE(pumpUntilIdle(*client));

    ASSERT_NE(nameOf(urls[0]), nameOf(urls[1]));
    EXPECT_EQ(client->getIconsArray(), namesOf(urls));
    EXPECT_TRUE(isCached(nameOf(urls[0])));
    EXPECT_TRUE(isCached(nameOf(urls[1])));
}

TEST_F(CatalogueClientTest, TenIconsWithTheFourthFailingLeaveNine) {
    std::vector<std::string> urls = winter::catalogue::serveSample(server, 10);
    // Replaces the answer serveSample() gave this target, so icon 4 stays in the catalogue but
    // fails.
    server.route(iconTarget(4), Answer::status(404, "gone"));
    const auto client = startClient();
    ASSERT_TRUE(pumpUntilIdle(*client));

    // Index 3 is icon 4; the other nine keep their order.
    urls.erase(urls.begin() + 3);
    EXPECT_EQ(client->getIconsArray(), namesOf(urls));
    // Ten requests for ten icons: the failed one was tried once and not repeated.
    EXPECT_EQ(iconRequests(), 10U);
    EXPECT_EQ(harness.logs().count("error response: HTTP status 404"), 1U);
    EXPECT_EQ(harness.logs().count("image download over!!!"), 1U);
    EXPECT_FALSE(isCached(nameOf(server.url(iconTarget(4)))));
}

// Each icon fault costs only that icon; the chain goes on to the last one.
TEST_F(CatalogueClientTest, AFaultyIconIsSkippedAndTheChainGoesOn) {
    const struct {
        const char* what;
        Answer answer;
        const char* logged;
    } cases[] = {
        {"server error", Answer::status(500, "oops"), "error response: HTTP status 500"},
        {"cut-off body", Answer::ok(iconPng(1), "image/png").cutOff(500), "error response: "},
        {"no answer", Answer::silent(), "error response: "},
        {"not a picture", Answer::ok("<html>sorry</html>", "text/html"), "is not a PNG image; skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own server, so the client is created with that server's address
        // instead of through startClient().
        winter::net::LoopbackHttpServer faulty;
        faulty.route("/bad.png", c.answer);
        faulty.route("/good.png", Answer::ok(iconPng(2), "image/png"));
        const std::vector<std::string> urls = {faulty.url("/bad.png"), faulty.url("/good.png")};
        faulty.route(kCatalogueTarget,
                     Answer::ok(winter::catalogue::catalogueJson(urls), "application/json"));
        // Messages of the previous case could otherwise satisfy the check on c.logged; three of
        // the four expected texts begin alike.
        harness.logs().clear();
        const auto client = ZWHttpSingleton::create(harness.writablePath(), faulty.baseUrl());
        ASSERT_TRUE(pumpUntilIdle(*client));
        EXPECT_EQ(client->getIconsArray(), std::vector<std::string>{nameOf(urls[1])});
        EXPECT_TRUE(harness.logs().contains(c.logged));
        EXPECT_FALSE(isCached(nameOf(urls[0])));
        // Neither the icon nor a temporary beside it may stay behind after a failed download.
        EXPECT_FALSE(isCached(nameOf(urls[0]) + ".tmp"));
        // Runs before client and faulty are destroyed at the end of the round. The next round
        // sends requests again, so the HTTP side must be able to start after a shutdown.
        http().shutdown();
    }
}

// Only a whole, small picture is cached: the header is read before anything is decoded, and a
// refused icon is not fetched again when the catalogue is asked again.
TEST_F(CatalogueClientTest, AnIconThatIsTooLargeOrDoesNotDecodeIsRefused) {
    const std::string png = iconPng(1);
    // The first 8 bytes of a PNG file are its fixed signature; with filler behind them they make a
    // body that starts like a PNG but has no valid header.
    const std::string signature = png.substr(0, 8);
    // logged is the reason expected in the log. The limit of 1024 holds for each side by itself:
    // 1025 x 1 is refused although it has few pixels. Decoding 20000 x 20000 at four bytes a pixel
    // would take 1.6 GB, so that refusal has to come from the header alone. A header of 0 x 0
    // counts as no PNG, while a cut-off picture passes the header check and fails in the decoder.
    const struct {
        const char* what;
        std::string body;
        const char* logged;
    } cases[] = {
        {"20000 x 20000", winter::test::blankPng(20000, 20000), "is 20000 x 20000 pixels, larger than 1024"},
        {"1025 wide", winter::test::blankPng(1025, 1), "is 1025 x 1 pixels, larger than 1024"},
        {"1025 tall", winter::test::blankPng(1, 1025), "is 1 x 1025 pixels, larger than 1024"},
        {"random tail", signature + std::string(4000, '\x5a'), "is not a PNG image"},
        {"cut in half", png.substr(0, png.size() / 2), "does not decode"},
        {"0 x 0 header", winter::test::blankPng(0, 0), "is not a PNG image"},
        {"JPEG cut in half", winter::test::jpegIcon().substr(0, 300), "does not decode"},
    };
    server.route(iconTarget(2), Answer::ok(iconPng(2), "image/png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.route(iconTarget(1), Answer::ok(c.body, "image/png"));
        const std::vector<std::string> urls = {server.url(iconTarget(1)), server.url(iconTarget(2))};
        serveCatalogue(urls);
        // The URLs are the same in each round, so icon 2 would otherwise be found in the cache and
        // the request count below would be one short.
        std::filesystem::remove_all(cacheDir());
        harness.logs().clear();
        const std::size_t before = iconRequests();
        const auto client = startClient();
        ASSERT_TRUE(pumpUntilIdle(*client));
        EXPECT_EQ(client->getIconsArray(), std::vector<std::string>{nameOf(urls[1])});
        EXPECT_FALSE(isCached(nameOf(urls[0])));
        const std::string name = nameOf(urls[0]);
        EXPECT_TRUE(harness.logs().contains("(" + name + ") " + c.logged + "; skipped"));

        // The catalogue now lists only the refused icon, and the same client asks again.
        serveCatalogue({urls[0]});
        client->downloadTheIcons();
        ASSERT_TRUE(pumpUntilIdle(*client));
        // Both requests come from the first catalogue, one for each icon; the second asking adds
        // none. A new client does fetch the refused URL again, as the next round shows, so the
        // refusal is remembered per client.
        EXPECT_EQ(iconRequests(), before + 2);
        // Icon 2 stays on offer although the latest catalogue no longer lists it.
        EXPECT_EQ(client->getIconsArray(), std::vector<std::string>{nameOf(urls[1])});
    }
}

TEST_F(CatalogueClientTest, IconsUpToTheLimitAndJpegIconsAreCached) {
    // A side of exactly 1024 is still allowed; the test above has 1025 refused.
    const std::vector<std::pair<const char*, std::string>> bodies = {
        {"/icons/square.png", winter::test::blankPng(1024, 1024)},
        {"/icons/wide.png", winter::test::blankPng(1024, 16)},
        {"/icons/photo.jpg", winter::test::jpegIcon()},
    };
    std::vector<std::string> urls;
    for (const auto& [target, body] : bodies) {
        // The two PNG bodies are sent as image/jpeg as well, so the declared type must not decide
        // whether an icon is accepted.
        server.route(target, Answer::ok(body, "image/jpeg"));
        urls.push_back(server.url(target));
    }
    serveCatalogue(urls);
    const auto client = startClient();
    ASSERT_TRUE(pumpUntilIdle(*client));

    EXPECT_EQ(client->getIconsArray(), namesOf(urls));
    for (const std::string& url : urls) {
        EXPECT_TRUE(isCached(nameOf(url))) << url;
    }
}

// The board cycles through a handful; the rest of a long list is not even queued.
TEST_F(CatalogueClientTest, OneReplyGivesAtMostTwentyIcons) {
    // Two sample icons plus numbers 3 to 1000 make a list of 1000 URLs, 980 beyond the limit.
    std::vector<std::string> urls = winter::catalogue::serveSample(server, 2);
    // Of the first twenty icons one is cached and one will fail, and both use up a place.
    writeCached(nameOf(urls[0]), iconPng(1));
    for (int number = 3; number <= 1000; ++number) {
        urls.push_back(server.url(iconTarget(number)));
    }
    server.route(iconTarget(2), Answer::status(404, "gone"));
    // Icons 21 to 30 are served too, so a download past the limit would succeed and show up in the
    // counts.
    for (int number = 3; number <= 30; ++number) {
        server.route(iconTarget(number), Answer::ok(iconPng(1, 16), "image/png"));
    }
    serveCatalogue(urls);
    const auto client = startClient();
    ASSERT_TRUE(pumpUntilIdle(*client));

    // Icons 2 to 20 are requested, 19 in all, since icon 1 is cached. Icon 2 fails, which leaves
    // icon 1 and icons 3 to 20, again 19. The failure does not let icon 21 move up: the last one
    // offered is urls[19], which is icon 20.
    EXPECT_EQ(iconRequests(), 19U);
    EXPECT_EQ(client->getIconsArray().size(), 19U);
    EXPECT_EQ(client->getIconsArray().back(), nameOf(urls[19]));
    EXPECT_TRUE(
        harness.logs().contains("the catalogue lists 980 more icon URLs; only the first 20 icons are taken"));
}

TEST_F(CatalogueClientTest, OnlyHttpAndHttpsIconsAreFetched) {
    // Four of the five are refused. The third has its http after two spaces: the text is not
    // trimmed, so it does not count as an http address.
    const std::vector<std::string> urls = {"file:///etc/passwd", "ftp://127.0.0.1/icon.png",
                                           "  http://x/y.png", "javascript:alert(1)",
                                           server.url(iconTarget(1))};
    server.route(iconTarget(1), Answer::ok(iconPng(1), "image/png"));
    serveCatalogue(urls);
    const auto client = startClient();
    ASSERT_TRUE(pumpUntilIdle(*client));

    EXPECT_EQ(client->getIconsArray(), std::vector<std::string>{nameOf(urls[4])});
    EXPECT_EQ(harness.logs().count("only http and https are fetched"), 4U);
    EXPECT_TRUE(harness.logs().contains("skipped icon \"file:///etc/passwd\""));
    EXPECT_EQ(server.requestedTargets(), (std::vector<std::string>{kCatalogueTarget, iconTarget(1)}));
}

TEST_F(CatalogueClientTest, AnIconListedTwiceIsFetchedOnce) {
    const std::string url = server.url(iconTarget(1));
    server.route(iconTarget(1), Answer::ok(iconPng(1), "image/png"));
    serveCatalogue({url, url});
    const auto client = startClient();
    ASSERT_TRUE(pumpUntilIdle(*client));

    EXPECT_EQ(client->getIconsArray(), std::vector<std::string>{nameOf(url)});
    // The second mention neither starts another download nor gives a second entry.
    EXPECT_EQ(iconRequests(), 1U);
}

// A reply of the wrong shape: nothing is downloaded, and the catalogue is not asked again.
TEST_F(CatalogueClientTest, AnUnusableReplyStopsTheRunsCatalogueRequests) {
    // A usable entry whose icon is served, so where only the wrapping around it is wrong,
    // accepting the reply by mistake would show up as an icon request.
    const std::string icon = "{\"image_path\":\"" + server.url(iconTarget(1)) + "\"}";
    // A usable reply needs the string 0 as its code, not the number, and under obj an array at the
    // exact category key whose elements are objects with a string image_path. One bad element
    // rejects the whole reply, even after a good one. Text after the closing brace is an error
    // too, and 200,000 open brackets must not exhaust the stack.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"numeric code", "{\"code\":0,\"obj\":{\"7:新品上线\":[" + icon + "]}}"},
        {"code not \"0\"", "{\"code\":\"1\",\"obj\":{\"7:新品上线\":[" + icon + "]}}"},
        {"no code", "{\"obj\":{\"7:新品上线\":[" + icon + "]}}"},
        {"missing category", "{\"code\":\"0\",\"obj\":{\"8:热门\":[" + icon + "]}}"},
        {"obj an array", "{\"code\":\"0\",\"obj\":[" + icon + "]}"},
        {"category an object", "{\"code\":\"0\",\"obj\":{\"7:新品上线\":" + icon + "}}"},
        {"image_path a number",
         "{\"code\":\"0\",\"obj\":{\"7:新品上线\":[" + icon + ",{\"image_path\":7}]}}"},
        {"element a string", "{\"code\":\"0\",\"obj\":{\"7:新品上线\":[" + icon + ",\"x\"]}}"},
        {"root an array", "[{\"code\":\"0\"}]"},
        {"not JSON", "<html><body>maintenance</body></html>"},
        {"trailing text", "{\"code\":\"0\",\"obj\":{\"7:新品上线\":[" + icon + "]}} and more"},
        {"deeply nested", std::string(200'000, '[') + std::string(200'000, ']')},
        {"empty", ""},
    };
    server.route(iconTarget(1), Answer::ok(iconPng(1), "image/png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.route(kCatalogueTarget, Answer::ok(c.body, "application/json"));
        const std::size_t before = catalogueRequests();
        harness.logs().clear();
        const auto client = startClient();
        // Waits for the message and not for idleness: after an unusable reply the client stays
        // busy, so pumpUntilIdle() would not succeed.
        ASSERT_TRUE(pumpUntilLogged("the catalogue reply is not usable"));
        EXPECT_TRUE(client->isBusy());
        client->downloadTheIcons();
        // Gives a wrongly sent request the chance to reach the server; without it the count below
        // could pass just because it was taken too early.
        ASSERT_TRUE(drainRequests());
        EXPECT_EQ(catalogueRequests(), before + 1);
        EXPECT_TRUE(client->getIconsArray().empty());
    }
    // Holds over all thirteen cases, although the icon has a good answer ready.
    EXPECT_EQ(iconRequests(), 0U);
}

// A failed request frees the client: the board's next ask sends the catalogue request again.
TEST_F(CatalogueClientTest, AFailedCatalogueRequestMayBeRepeated) {
    // Over 100,000 bytes, above the limit of 65536 set below.
    const std::string big = "{\"code\":\"0\",\"pad\":\"" + std::string(100'000, 'x') + "\"}";
    const struct {
        const char* what;
        Answer answer;
        const char* logged;
    } cases[] = {
        {"server error", Answer::status(500, "{\"code\":\"0\"}"), "error response: HTTP status 500"},
        {"timeout", Answer::silent(), "error response: "},
        {"cut-off body", Answer::ok(winter::catalogue::catalogueJson({}), "application/json").cutOff(40),
         "error response: "},
        {"oversize body", Answer::ok(big, "application/json"),
         "error response: response larger than 65536 bytes"},
    };
    // Set once for all cases; the sample catalogue used for the repeat fits below it.
    http().setMaxResponseSize(65536);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round left a good catalogue on this target, so the failing answer has to be
        // set anew.
        server.route(kCatalogueTarget, c.answer);
        const std::size_t before = catalogueRequests();
        harness.logs().clear();
        const auto client = startClient();
        ASSERT_TRUE(pumpUntilIdle(*client));
        EXPECT_TRUE(harness.logs().contains(c.logged));
        // From the second round on, the icon of the round before is already in the cache. It is
        // still not offered: with a network, cached files count only once a catalogue names them.
        EXPECT_TRUE(client->getIconsArray().empty());

        winter::catalogue::serveSample(server, 1);
        client->downloadTheIcons();
        ASSERT_TRUE(pumpUntilIdle(*client));
        // One failed request and one repeated by the call above; the client sends no retry of its
        // own.
        EXPECT_EQ(catalogueRequests(), before + 2);
        EXPECT_EQ(client->getIconsArray().size(), 1U);
        http().shutdown();
    }
}

TEST_F(CatalogueClientTest, WithoutANetworkTheCacheIsOfferedInDirectoryOrder) {
    // Has to precede startClient(), because the host is asked during start-up. ()Z is the JNI
    // signature of a method without parameters that returns a boolean.
    harness.addHostMethod(JNItools::kActivityClass, "isNetWorkOk", "()Z").returns(false);
    // stale-icon.png is no digest, yet it is expected in the list: a name has to look like an
    // icon's, not belong to a known URL.
    const std::vector<std::string> icons = {nameOf("http://a/1.png"), nameOf("http://a/2.png"),
                                            "stale-icon.png"};
    for (const std::string& name : icons) {
        writeCached(name, iconPng(1));
    }
    writeCached("short.png", iconPng(1));                        // 9 characters: not an icon
    writeCached("abcdefghij", iconPng(1));                       // 10 characters: not an icon
    writeCached(nameOf("http://a/3.png") + ".tmp", iconPng(1));  // an unfinished write
    std::filesystem::create_directories(cacheDir() / "a-directory-name");
    const auto client = startClient();

    // Read without pumping: offline, the list is complete once the client has started.
    std::vector<std::string> offered = client->getIconsArray();
    // directory_iterator promises no fixed order, so the expected list is built by reading the
    // same directory, filtered to the three icons.
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(cacheDir())) {
        const std::string name = entry.path().filename().string();
        if (std::find(icons.begin(), icons.end(), name) != icons.end()) {
            listed.push_back(name);
        }
    }
    EXPECT_EQ(offered, listed);
    EXPECT_FALSE(client->isBusy());
    EXPECT_FALSE(harness.logs().contains("netwwork is ok!!!"));
    ASSERT_TRUE(drainRequests());
    // The one request is sent by drainRequests() itself, so the client sent none.
    EXPECT_EQ(server.requestedTargets(), std::vector<std::string>{"/drain"});
}

// A download killed while its icon was being written leaves the temporary; the next start
// removes it, fetches the icon again and keeps what is not its own (links, other names).
TEST_F(CatalogueClientTest, TemporariesOfKilledIconWritesAreRemovedAtStartUp) {
    const std::vector<std::string> urls = winter::catalogue::serveSample(server, 1);
    const std::string png = iconPng(1);
    // The temporary of an icon write is the icon name, a dot, twelve hex digits and .tmp.
    const std::string unfinished = nameOf(urls[0]) + ".0123456789ab.tmp";
    writeCached(unfinished, png.substr(0, png.size() / 2));
    // Without the twelve digits the name does not fit that pattern, so this file must survive.
    writeCached(nameOf(urls[0]) + ".tmp", png);
    // The link's own name fits the pattern and its target is a regular file, so it survives only
    // if the clean-up looks at the entry itself and leaves links alone.
    std::filesystem::create_symlink(cacheDir() / (nameOf(urls[0]) + ".tmp"),
                                    cacheDir() / (nameOf("http://a/1.png") + ".00000000abcd.tmp"));

    const auto client = startClient();
    // Checked before pumping: the clean-up belongs to start-up, not to the download.
    EXPECT_FALSE(std::filesystem::exists(cacheDir() / unfinished));
    ASSERT_TRUE(pumpUntilIdle(*client));
    EXPECT_EQ(client->getIconsArray(), namesOf(urls));
    // A set, because the directory order is not fixed; the comparison below also fails on extra
    // entries.
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(cacheDir())) {
        entries.insert(entry.path().filename().string());
    }
    EXPECT_EQ(entries, (std::set<std::string>{nameOf(urls[0]), nameOf(urls[0]) + ".tmp",
                                              nameOf("http://a/1.png") + ".00000000abcd.tmp"}));
}

// A file where the cache directory belongs: nothing can be listed or written, whatever the rights.
TEST_F(CatalogueClientTest, AnUnusableCacheOffersNothingAndTheChainStillEnds) {
    // A plain file at this path makes an open below it fail even for a user whom permission bits
    // do not stop.
    std::ofstream(cacheDir()) << "not a directory";
    winter::catalogue::serveSample(server, 2);
    const auto client = startClient();
    ASSERT_TRUE(pumpUntilIdle(*client));

    EXPECT_TRUE(client->getIconsArray().empty());
    EXPECT_TRUE(harness.logs().contains("cannot list the icon cache"));
    // Both icons get as far as the write and fail there, one message each, without ending the
    // chain.
    EXPECT_EQ(harness.logs().count("could not be cached; skipped"), 2U);
    EXPECT_EQ(harness.logs().count("image download over!!!"), 1U);
}

TEST_F(CatalogueClientTest, WithoutAServerTheHostIsNotAskedAndTheCacheIsUsed) {
    writeCached(nameOf("http://a/1.png"), iconPng(1));
    const auto client = ZWHttpSingleton::create(harness.writablePath(), "");
    EXPECT_EQ(client->getIconsArray(), std::vector<std::string>{nameOf("http://a/1.png")});
    EXPECT_TRUE(harness.javaHost().requestsTo("isNetWorkOk").empty());
    client->downloadTheIcons();
    // The call returns without leaving the client busy, so a caller waiting for idleness is not
    // held up.
    EXPECT_FALSE(client->isBusy());
    EXPECT_TRUE(harness.logs().contains("no catalogue server configured"));
}

TEST_F(CatalogueClientTest, TheServerAddressMayBeABareHostOrEndInASlash) {
    const std::string port = std::to_string(server.port());
    const std::string expected = server.baseUrl() + kCatalogueTarget;
    // A bare host gains the scheme, and a trailing slash must not double the one at the start of
    // the target.
    for (const std::string& address : {server.baseUrl(), server.baseUrl() + "/", "127.0.0.1:" + port}) {
        SCOPED_TRACE(address);
        // Keeps the client from sending a catalogue request; only the address it builds is
        // compared.
        harness.addHostMethod(JNItools::kActivityClass, "isNetWorkOk", "()Z").returns(false);
        EXPECT_EQ(ZWHttpSingleton::create(harness.writablePath(), address)->getCatalogueUrl(), expected);
    }
}

}  // namespace
