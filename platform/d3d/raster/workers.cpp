#include "platform/d3d/raster/workers.h"

#include "platform/d3d/raster/rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::d3d::raster {
namespace {

// How long an idle worker spins before it sleeps: longer than the gap
// between the draws of a frame, shorter than the gap between frames.
constexpr std::chrono::microseconds kSpinTime{50};
// A bound on the setting only: by default every processor takes part.
constexpr int kMostThreads = 256;

class Workers {
public:
    Workers() { StartThreads(DefaultThreads()); }
    ~Workers() {
        Wait();
        StopThreads();
    }

    int Threads() const { return static_cast<int>(threads_.size()) + 1; }

    void Resize(int threads) {
        threads = std::clamp(threads, 1, kMostThreads);
        if (threads == Threads())
            return;
        Wait();
        StopThreads();
        StartThreads(threads);
    }

    // Starts a job on the workers and returns; Wait, or the next job, sees
    // it done. One thread alone, or a job of one part, runs it in Wait.
    void Start(PartJob job, void *context, int parts) {
        Wait();
        job_ = job;
        context_ = context;
        parts_.store(parts, std::memory_order_relaxed);
        started_ = true;
        if (Threads() == 1 || parts <= 1)
            return;
        done_.store(0, std::memory_order_relaxed);
        const uint64_t generation = generation_.load(std::memory_order_relaxed) + 1;
        claims_.store(generation << 32, std::memory_order_release);
        {
            // Under the lock, so that a worker about to sleep sees the job.
            std::lock_guard<std::mutex> lock(mutex_);
            generation_.store(generation, std::memory_order_release);
        }
        wake_.notify_all();
    }

    // Returns when the started job is done, taking its unclaimed parts.
    void Wait() {
        if (!started_)
            return;
        started_ = false;
        const int parts = parts_.load(std::memory_order_relaxed);
        if (Threads() == 1 || parts <= 1) {
            for (int part = 0; part < parts; ++part)
                job_(context_, part);
            return;
        }
        ClaimParts(generation_.load(std::memory_order_relaxed));
        // Parts still running on workers: wait, giving way to them should
        // they share this processor.
        for (int spins = 0; done_.load(std::memory_order_acquire) != parts; ++spins) {
            if (spins < 1024)
                _mm_pause();
            else
                std::this_thread::yield();
        }
    }

    bool Started() const { return started_; }

private:
    // The processors of this machine, or BOBLING_RASTER_THREADS.
    static int DefaultThreads() {
        if (const char *setting = std::getenv("BOBLING_RASTER_THREADS")) {
            const int threads = std::atoi(setting);
            if (threads > 0)
                return std::min(threads, kMostThreads);
        }
        return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads);
    }

    void StartThreads(int threads) {
        stopping_ = false;
        // A worker waits for jobs after the one current now, even if it
        // starts running only after the next one was posted.
        const uint64_t current = generation_.load(std::memory_order_acquire);
        for (int worker = 1; worker < threads; ++worker)
            threads_.emplace_back([this, current] { Work(current); });
    }

    void StopThreads() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread &thread : threads_)
            thread.join();
        threads_.clear();
    }

    void Work(uint64_t seen) {
        for (;;) {
            const auto spinUntil = std::chrono::steady_clock::now() + kSpinTime;
            while (generation_.load(std::memory_order_acquire) == seen &&
                   std::chrono::steady_clock::now() < spinUntil) {
                for (int i = 0; i < 64; ++i)
                    _mm_pause();
            }
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] {
                    return stopping_ || generation_.load(std::memory_order_acquire) != seen;
                });
                if (stopping_)
                    return;
            }
            seen = generation_.load(std::memory_order_acquire);
            ClaimParts(seen);
        }
    }

    // Claims and runs parts of the job of `generation` while there are any. A
    // worker that wakes late finds the claims moved on to a later job and
    // leaves that job's parts alone until it has seen its generation.
    void ClaimParts(uint64_t generation) {
        uint64_t claims = claims_.load(std::memory_order_acquire);
        while ((claims >> 32) == generation) {
            const auto part = static_cast<int>(claims & 0xFFFFFFFFu);
            // A worker late for a job may read the next job's count here:
            // its claim then fails, as the claims have moved on.
            if (part >= parts_.load(std::memory_order_relaxed))
                return;
            if (!claims_.compare_exchange_weak(claims, claims + 1, std::memory_order_acq_rel))
                continue;
            job_(context_, part);
            done_.fetch_add(1, std::memory_order_release);
            claims = claims_.load(std::memory_order_acquire);
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<uint64_t> generation_{0};
    // The job's generation (high half) and its next unclaimed part.
    std::atomic<uint64_t> claims_{0};
    std::atomic<int> done_{0}; // parts finished
    // The job being run, written before claims_ moves to its generation.
    PartJob job_ = nullptr;
    void *context_ = nullptr;
    std::atomic<int> parts_{1};
    bool started_ = false; // a job was started and not yet waited for
};

Workers &TheWorkers() {
    static Workers workers;
    return workers;
}

} // namespace

int WorkerThreads() {
    return TheWorkers().Threads();
}

void SetWorkerThreads(int threads) {
    FinishDrawing(); // queued with the old number of threads
    TheWorkers().Resize(threads);
}

void RunInParts(PartJob job, void *context, int parts) {
    StartInParts(job, context, parts);
    WaitForParts();
}

void StartInParts(PartJob job, void *context, int parts) {
    TheWorkers().Start(job, context, parts);
}

void WaitForParts() {
    TheWorkers().Wait();
}

bool PartsUnderway() {
    return TheWorkers().Started();
}

} // namespace platform::d3d::raster
