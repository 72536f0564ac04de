/*
 * Fetches remote configuration on one worker thread and hands the results to the main thread.
 * FetchAsync queues a task and AddUpdateListener turns on polling; Run serves both by calling
 * FetchNow, which loads and parses the document, compares it with the last good one and stores it
 * as fetched. Fetched values show up in AllValues only after ActivateAsync copies them. mutex_
 * guards the state that both threads use, while the listener map belongs to the main thread, so
 * updates are posted there. The MainThreadQueue is held by reference and must outlive the client.
 */
#include "platform/services/desktop_remote_config_client.h"

#include <chrono>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/services/remote_config_source.h"

namespace dinosim {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "Unknown";
}

const char* RemoteConfigErrorName(RemoteConfigError error) {
    switch (error) {
        case RemoteConfigError::None:
            return "None";
        case RemoteConfigError::ConfigUpdateStreamError:
            return "ConfigUpdateStreamError";
        case RemoteConfigError::ConfigUpdateMessageInvalid:
            return "ConfigUpdateMessageInvalid";
        case RemoteConfigError::ConfigUpdateNotFetched:
            return "ConfigUpdateNotFetched";
        case RemoteConfigError::ConfigUpdateUnavailable:
            return "ConfigUpdateUnavailable";
    }
    return "Unknown";
}

DesktopRemoteConfigClient::DesktopRemoteConfigClient(MainThreadQueue& mainThread,
                                                     RemoteConfigSettings settings)
    : mainThread_(mainThread), settings_(std::move(settings)) {
    // Started in the body, so that the mutex, the queue and the flags that Run uses are
    // initialized first.
    worker_ = std::thread([this] { Run(); });
}

DesktopRemoteConfigClient::~DesktopRemoteConfigClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // The worker finishes the fetch in hand before it sees the flag, so the join can last as long
    // as that fetch. Tasks still queued are dropped and their callbacks do not run.
    wake_.notify_all();
    worker_.join();
}

void DesktopRemoteConfigClient::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> done) {
    // The desktop client needs nothing installed beyond the game itself.
    mainThread_.Post([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void DesktopRemoteConfigClient::FetchAsync(double, std::function<void(bool)> done) {
    std::lock_guard lock(mutex_);
    tasks_.push_back([this, done = std::move(done)] {
        // The status is set before the callback is posted, so the callback can read the outcome
        // from lastFetchStatus(). Its argument of true means that the fetch ended, not that it
        // succeeded.
        FetchNow(false);
        mainThread_.Post([done] {
            if (done) done(true);
        });
    });
    wake_.notify_all();
}

LastFetchStatus DesktopRemoteConfigClient::lastFetchStatus() const {
    std::lock_guard lock(mutex_);
    return lastFetchStatus_;
}

void DesktopRemoteConfigClient::ActivateAsync(std::function<void(const ActivationResult&)> done) {
    ActivationResult result;
    {
        std::lock_guard lock(mutex_);
        if (fetched_) {
            // The values switch inside this call; only the callback waits for the queue. fetched_
            // is kept because FetchNow compares the next document with it, so activating twice
            // without a new fetch reports no change the second time.
            result.changed = *fetched_ != active_;
            active_ = *fetched_;
        }
    }
    mainThread_.Post([done = std::move(done), result] {
        if (done) done(result);
    });
}

ConfigValues DesktopRemoteConfigClient::AllValues() const {
    std::lock_guard lock(mutex_);
    return active_;
}

int DesktopRemoteConfigClient::AddUpdateListener(UpdateListener listener) {
    const int id = nextListener_++;
    (*listeners_)[id] = std::move(listener);
    std::lock_guard lock(mutex_);
    polling_ = true;
    wake_.notify_all();
    return id;
}

void DesktopRemoteConfigClient::RemoveUpdateListener(int id) {
    listeners_->erase(id);
    std::lock_guard lock(mutex_);
    // No wake-up is needed here: a timed wait ends at nextPoll, and the loop then finds the flag
    // cleared and sleeps without a deadline.
    polling_ = !listeners_->empty();
}

void DesktopRemoteConfigClient::WaitForRequestedWork() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (tasks_.empty() && !taskRunning_); });
}

void DesktopRemoteConfigClient::Run() {
    using Clock = std::chrono::steady_clock;
    auto nextPoll = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(settings_.pollSeconds));
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const bool poll = polling_ && !settings_.location.empty();
        // Requested fetches go before a due poll. nextPoll counts from the worker's start even
        // with no listener: with 10-second polls and a first listener at 25 s, the worker polls at
        // once and is next due at 35 s.
        if (tasks_.empty() && poll && Clock::now() >= nextPoll) {
            nextPoll = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(settings_.pollSeconds));
            lock.unlock();
            FetchNow(true);
            lock.lock();
            continue;
        }
        if (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            // The deque may be empty while its last task still runs, so this flag is what keeps
            // WaitForRequestedWork blocked until the fetch has ended.
            taskRunning_ = true;
            lock.unlock();
            task();
            lock.lock();
            taskRunning_ = false;
            if (tasks_.empty()) idle_.notify_all();
            continue;
        }
        if (poll) {
            wake_.wait_until(lock, nextPoll);
        } else {
            wake_.wait(lock);
        }
    }
}

// Runs on the worker. A fetch asked for by the game reports success or failure through the
// fetch status; a poll reports changes (or a failing source, once per failure) as updates.
void DesktopRemoteConfigClient::FetchNow(bool fromPoll) {
    if (settings_.location.empty()) {
        std::lock_guard lock(mutex_);
        lastFetchStatus_ = LastFetchStatus::Failure;
        return;
    }
    // Loading and parsing happen without the mutex, so main-thread calls such as AllValues do not
    // stall behind a slow source.
    const FetchedDocument doc = FetchConfigDocument(settings_.location, settings_.timeoutSeconds);
    std::string parseError;
    std::optional<ConfigValues> values;
    if (doc.ok) values = ParseConfigDocument(doc.text, parseError);

    std::unique_lock lock(mutex_);
    if (!values) {
        if (!fromPoll) lastFetchStatus_ = LastFetchStatus::Failure;
        const bool badDocument = doc.ok;
        const std::string problem = badDocument ? "'" + RedactedLocation(settings_.location) +
                                                      "' is not a remote "
                                                      "configuration: " +
                                                      parseError
                                                : doc.error;
        // A poll reports a failing source once until it recovers, and each bad document once.
        const bool report =
            !fromPoll || (badDocument ? doc.text != lastBadDocument_ : !sourceFailing_);
        if (badDocument) {
            lastBadDocument_ = doc.text;
        } else {
            sourceFailing_ = true;
        }
        lock.unlock();
        if (!report) return;
        mainThread_.Post([problem] {
            Log::Warning("Remote configuration: " + problem + "; keeping the values in force");
        });
        if (fromPoll) {
            PostUpdate({badDocument ? RemoteConfigError::ConfigUpdateMessageInvalid
                                    : RemoteConfigError::ConfigUpdateStreamError,
                        {}});
        }
        return;
    }
    sourceFailing_ = false;
    lastBadDocument_.clear();
    if (!fromPoll) lastFetchStatus_ = LastFetchStatus::Success;
    if (fromPoll && doc.text == lastDocument_) return;
    // The comparison is with the last fetched values, not the active ones. From {a:1, b:2} to
    // {b:3, c:4}, the first loop adds b and c and the second adds the removed a. On the first good
    // fetch, every key counts as changed.
    const ConfigValues previous = fetched_.value_or(ConfigValues{});
    std::vector<std::string> changed;
    for (const auto& [key, value] : *values) {
        auto it = previous.find(key);
        if (it == previous.end() || it->second != value) changed.push_back(key);
    }
    for (const auto& [key, value] : previous) {
        if (!values->count(key)) changed.push_back(key);
    }
    fetched_ = std::move(*values);
    lastDocument_ = doc.text;
    lock.unlock();
    // A document whose text differs but whose values are equal, for example after a change of
    // spacing, sends no update.
    if (fromPoll && !changed.empty()) PostUpdate({RemoteConfigError::None, std::move(changed)});
}

void DesktopRemoteConfigClient::PostUpdate(ConfigUpdate update) {
    std::weak_ptr<std::map<int, UpdateListener>> weak = listeners_;
    mainThread_.Post([weak, update = std::move(update)] {
        const auto listeners = weak.lock();
        if (!listeners) return;
        // A listener may remove itself (or others) while this runs.
        std::vector<int> ids;
        for (const auto& [id, _] : *listeners) ids.push_back(id);
        for (int id : ids) {
            auto it = listeners->find(id);
            if (it != listeners->end() && it->second) {
                // The copy keeps the function alive while it runs, since a listener that removes
                // itself destroys the one in the map.
                UpdateListener copy = it->second;
                copy(update);
            }
        }
    });
}

}  // namespace dinosim
