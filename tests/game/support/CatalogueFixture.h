#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Classes/JNItools.h"
#include "Classes/MD5.h"
#include "Classes/ZWHttpSingleton.h"
#include "engine/backend/headless/HeadlessHarness.h"
#include "engine/services/HttpClient.h"
#include "tools/catalogueserver/SampleCatalogue.h"
#include "tools/loopbackhttp/LoopbackHttpServer.h"

namespace winter::test {

// A headless session whose host reports a network, beside a sample catalogue server on the
// loopback interface. The engine's HTTP client gets short limits so that faults show quickly.
class CatalogueFixture : public ::testing::Test {
  protected:
    static constexpr std::chrono::milliseconds kTestTimeout{1500};

    void SetUp() override {
        harness.addHostMethod(JNItools::kActivityClass, "isNetWorkOk", "()Z").returns(true);
        http().setTimeout(kTestTimeout);
        http().setConnectTimeout(kTestTimeout);
    }
    void TearDown() override {
        http().shutdown();
        http().setTimeout(engine::HttpClient::kDefaultTimeout);
        http().setConnectTimeout(engine::HttpClient::kDefaultConnectTimeout);
        http().setMaxResponseSize(engine::HttpClient::kDefaultMaxResponseSize);
    }

    static engine::HttpClient& http() { return engine::HttpClient::getInstance(); }

    [[nodiscard]] engine::RefPtr<ZWHttpSingleton> startClient() {
        return ZWHttpSingleton::create(harness.writablePath(), server.baseUrl());
    }

    // Runs frames, delivering HTTP completions, until `done` holds; false after ten seconds.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            (void)http().waitForResponse(std::chrono::milliseconds(20));
            harness.advanceFrames(1);
        }
        return true;
    }
    bool pumpUntilIdle(const ZWHttpSingleton& client) {
        return pumpUntil([&client] { return !client.isBusy(); });
    }
    bool pumpUntilLogged(const std::string& fragment) {
        return pumpUntil([this, &fragment] { return harness.logs().contains(fragment); });
    }

    // Waits until every request sent so far has been answered: the client's worker takes requests
    // in order, so once a request sent now completes, none of the earlier ones is still pending.
    bool drainRequests() {
        bool answered = false;
        http().send({server.url("/drain"), "drain"},
                    [&answered](const engine::HttpResponse&) { answered = true; });
        return pumpUntil([&answered] { return answered; });
    }

    [[nodiscard]] std::filesystem::path cacheDir() const {
        return std::filesystem::path(harness.writablePath()) / "imageCache";
    }
    [[nodiscard]] static std::string nameOf(const std::string& url) { return MD5(url).md5() + ".png"; }
    // Puts a file into the cache as an earlier run would have left it.
    void writeCached(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories(cacheDir());
        std::ofstream(cacheDir() / name, std::ios::binary) << content;
    }
    [[nodiscard]] bool isCached(const std::string& name) const {
        return std::filesystem::is_regular_file(cacheDir() / name);
    }
    void serveCatalogue(const std::vector<std::string>& urls) {
        server.route(catalogue::kCatalogueTarget,
                     net::Answer::ok(catalogue::catalogueJson(urls), "application/json"));
    }

    engine::HeadlessHarness harness;
    net::LoopbackHttpServer server;
};

}  // namespace winter::test
