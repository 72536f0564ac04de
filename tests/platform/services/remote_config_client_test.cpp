// The desktop remote-configuration client against cpp-httplib's own server on the loopback
// address: good values, an update, a bad document, a slow answer and no answer; and a file.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/core/main_thread.h"
#include "platform/services/desktop_remote_config_client.h"
#include "platform/services/remote_config_source.h"

namespace dinosim {
namespace {

using namespace std::chrono_literals;

// A configuration server on 127.0.0.1 whose document and answer delay the test sets.
class ConfigServer {
  public:
    // The handler runs on the server's own threads, so it takes mutex_ before touching the state
    // that the test changes. The constructor returns only once the server is running, so a test
    // can fetch at once.
    ConfigServer() {
        server_.Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            ++requests_;
            lastAuthorization_ = req.get_header_value("Authorization");
            // The wait gives up the mutex, so the test can still call SetDocument and SetSlow
            // meanwhile. The document is read after the wait, so a late change is what gets sent.
            // Five seconds is the longest an answer is held.
            if (slow_) release_.wait_for(lock, 5s, [this] { return !slow_; });
            res.set_content(document_, "application/json");
        });
        // Binding happens before the thread starts, so port_ is set by the time Url() can be
        // called, and a port picked by the system avoids clashes between parallel runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    // The order matters: a handler still held by slow_ is released first, or the shutdown could
    // wait out its five seconds. The thread is joined before the mutex and the condition variable
    // it uses are destroyed.
    ~ConfigServer() {
        SetSlow(false);
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    void SetDocument(std::string doc) {
        std::lock_guard lock(mutex_);
        document_ = std::move(doc);
    }
    void SetSlow(bool slow) {
        {
            std::lock_guard lock(mutex_);
            slow_ = slow;
        }
        // Notified after the lock is released, so a woken handler can take the mutex straight
        // away.
        release_.notify_all();
    }
    // Counted when a request arrives, before any delay, so the number rises even while an answer
    // is held back.
    int requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string lastAuthorization() {
        std::lock_guard lock(mutex_);
        return lastAuthorization_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable release_;
    std::string document_ = "{}";
    bool slow_ = false;
    int requests_ = 0;
    std::string lastAuthorization_;
};

// Runs the main-thread queue until `done` or a few seconds have passed.
template <class Pred>
bool PumpUntil(MainThreadQueue& queue, Pred done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds returns true without
    // draining the queue.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Callbacks run here, on the test's own thread, which is why the tests read the captured
        // variables without a lock.
        queue.Drain();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Fetch, then activate; the fetch status.
LastFetchStatus FetchAndActivate(MainThreadQueue& queue, RemoteConfigClient& client) {
    // The callbacks write to these locals, so both must have run before the function returns.
    // EXPECT is used because gtest's ASSERT macros cannot appear in a function that returns a
    // value.
    bool fetched = false, activated = false;
    client.FetchAsync(0, [&](bool) { fetched = true; });
    EXPECT_TRUE(PumpUntil(queue, [&] { return fetched; }));
    // Activation follows a failed fetch too; that is how the tests see that activating without new
    // values leaves the old ones in force.
    client.ActivateAsync([&](const ActivationResult&) { activated = true; });
    EXPECT_TRUE(PumpUntil(queue, [&] { return activated; }));
    return client.lastFetchStatus();
}

TEST(RemoteConfigClient, FetchesActivatesAndKeepsLastGoodValuesOnBadOrMissingAnswers) {
    ConfigServer server;
    server.SetDocument(R"({"IsAdShowInterstitial": false, "AdTimer": 45, "Name": "dino"})");
    MainThreadQueue queue;
    DesktopRemoteConfigClient client(queue, {server.Url(), 0.3, 60});

    ASSERT_EQ(FetchAndActivate(queue, client), LastFetchStatus::Success);
    ConfigValues values = client.AllValues();
    EXPECT_EQ(values["IsAdShowInterstitial"].BooleanValue(), false);
    EXPECT_EQ(values["AdTimer"].LongValue(), 45);
    EXPECT_EQ(values["Name"].StringValue(), "dino");

    // A bad document: the fetch fails and the values in force stay.
    server.SetDocument("[1, 2");
    EXPECT_EQ(FetchAndActivate(queue, client), LastFetchStatus::Failure);
    EXPECT_EQ(client.AllValues()["AdTimer"].LongValue(), 45);

    // A slow answer: the fetch gives up after the timeout instead of hanging.
    server.SetDocument(R"({"AdTimer": 99})");
    server.SetSlow(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FetchAndActivate(queue, client), LastFetchStatus::Failure);
    // Three seconds lies between the client's 0.3 and the server's five: a client that waited for
    // the held answer would miss this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    server.SetSlow(false);
    EXPECT_EQ(client.AllValues()["AdTimer"].LongValue(), 45);
}

TEST(RemoteConfigClient, NoAnswerAndNoSourceFailTheFetch) {
    // A port nothing listens on.
    int closedPort = 0;
    {
        httplib::Server probe;
        closedPort = probe.bind_to_any_port("127.0.0.1");
    }
    MainThreadQueue queue;
    DesktopRemoteConfigClient unreachable(
        queue, {"http://127.0.0.1:" + std::to_string(closedPort) + "/config", 0.3, 60});
    EXPECT_EQ(FetchAndActivate(queue, unreachable), LastFetchStatus::Failure);
    // No fetch has succeeded before, so there are no last good values to fall back on and the set
    // stays empty.
    EXPECT_TRUE(unreachable.AllValues().empty());

    DesktopRemoteConfigClient none(queue, {});
    // Even without a source the fetch has to call back, since FetchAndActivate waits for it and
    // would report a timeout.
    EXPECT_EQ(FetchAndActivate(queue, none), LastFetchStatus::Failure);
}

TEST(RemoteConfigClient, PollingReportsChangedKeysOnceAndABadDocumentAsAnError) {
    ConfigServer server;
    server.SetDocument(R"({"AdTimer": 70, "IsAdShowBanner": true})");
    MainThreadQueue queue;
    // The last value is 0.05 here against 60 in the first test: several polls must fit into the
    // five seconds that PumpUntil allows.
    DesktopRemoteConfigClient client(queue, {server.Url(), 0.5, 0.05});
    ASSERT_EQ(FetchAndActivate(queue, client), LastFetchStatus::Success);

    std::vector<ConfigUpdate> updates;
    client.AddUpdateListener([&](const ConfigUpdate& u) { updates.push_back(u); });
    // Only AdTimer differs from the first document; IsAdShowBanner is repeated unchanged, so it
    // must be missing from updatedKeys.
    server.SetDocument(R"({"AdTimer": 30, "IsAdShowBanner": true})");
    ASSERT_TRUE(PumpUntil(queue, [&] { return !updates.empty(); }));
    EXPECT_EQ(updates[0].error, RemoteConfigError::None);
    EXPECT_EQ(updates[0].updatedKeys, std::vector<std::string>{"AdTimer"});
    // Fetched, not active until activated.
    EXPECT_EQ(client.AllValues()["AdTimer"].LongValue(), 70);
    bool activated = false;
    // Waits for r.changed rather than for the callback alone, so an activation that brought
    // nothing new would time out.
    client.ActivateAsync([&](const ActivationResult& r) { activated = r.changed; });
    ASSERT_TRUE(PumpUntil(queue, [&] { return activated; }));
    EXPECT_EQ(client.AllValues()["AdTimer"].LongValue(), 30);

    // Unchanged polls say nothing; a bad document is reported once, as an error.
    const int before = server.requests();
    // Silence cannot be waited for directly, so three more requests serve as proof that polling
    // went on while updates stayed at one.
    ASSERT_TRUE(PumpUntil(queue, [&] { return server.requests() >= before + 3; }));
    EXPECT_EQ(updates.size(), 1u);
    server.SetDocument("not json");
    ASSERT_TRUE(PumpUntil(queue, [&] { return updates.size() == 2; }));
    EXPECT_EQ(updates[1].error, RemoteConfigError::ConfigUpdateMessageInvalid);
    const int later = server.requests();
    ASSERT_TRUE(PumpUntil(queue, [&] { return server.requests() >= later + 3; }));
    // PumpUntil returns as soon as the count is reached, without draining again, so a last drain
    // delivers a repeated error that may still be queued.
    queue.Drain();
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_EQ(client.AllValues()["AdTimer"].LongValue(), 30);
}

TEST(RemoteConfigSource, ReadsFilesAndKeepsSecretsOutOfMessages) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("dinosim-remote-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"AdTimer": 12, "Ratio": 0.5, "Off": false, "Gone": null})";
    const FetchedDocument doc = FetchConfigDocument(file.string(), 1);
    ASSERT_TRUE(doc.ok) << doc.error;
    std::string error;
    const auto values = ParseConfigDocument(doc.text, error);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->at("AdTimer").LongValue(), 12);
    EXPECT_EQ(values->at("Ratio").DoubleValue(), 0.5);
    EXPECT_EQ(values->at("Off").BooleanValue(), false);
    // A null member is left out of the result instead of becoming an empty value.
    EXPECT_FALSE(values->count("Gone"));
    std::filesystem::remove(file);

    EXPECT_FALSE(FetchConfigDocument(file.string(), 1).ok);
    // A FIFO is refused at once, never waited on.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until someone opens it for writing, which nobody
    // does here.
    EXPECT_FALSE(FetchConfigDocument(file.string(), 1).ok);
    std::filesystem::remove(file);
    // Valid JSON, but the top level has to be an object.
    EXPECT_FALSE(ParseConfigDocument("[1]", error));
    // User, password and query are dropped; scheme, host, port and path stay, enough to recognise
    // the address in a message.
    EXPECT_EQ(RedactedLocation("https://user:pw@config.example:8443/v1/values?token=abc"),
              "https://config.example:8443/v1/values");

    // Credentials in the address are sent as basic authentication, never shown.
    ConfigServer server;
    const std::string url = server.Url();
    const std::string withUser = "http://player:s3cret@" + url.substr(7) + "?key=k";
    const FetchedDocument fetched = FetchConfigDocument(withUser, 1);
    ASSERT_TRUE(fetched.ok) << fetched.error;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(server.lastAuthorization().rfind("Basic ", 0), 0u);
}

TEST(ConfigValue, ReadsTheTypesTheGameAsksFor) {
    EXPECT_EQ(ConfigValue("true").BooleanValue(), true);
    EXPECT_EQ(ConfigValue("0").BooleanValue(), false);
    EXPECT_EQ(ConfigValue("maybe").BooleanValue(), std::nullopt);
    EXPECT_EQ(ConfigValue("9223372036854775807").LongValue(), INT64_MAX);
    EXPECT_EQ(ConfigValue("1.5").LongValue(), std::nullopt);
    EXPECT_EQ(ConfigValue(" 2.25 ").DoubleValue(), 2.25);
    EXPECT_EQ(ConfigValue("inf").DoubleValue(), std::nullopt);
}

}  // namespace
}  // namespace dinosim
