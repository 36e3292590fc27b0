#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>

// Runs a job on a second thread beside the caller's, or right away when no thread is to be had
// or, given the size of its work, when that is too small to be worth one. wait() (or the end of
// its life) waits for it.
class BesideJob {
  public:
    template <typename Job> explicit BesideJob(Job&& job) { start(std::forward<Job>(job)); }
    template <typename Job> BesideJob(std::size_t size, Job&& job) {
        constexpr std::size_t kWorthAThread = std::size_t{1} << 16;
        if (size >= kWorthAThread)
            start(std::forward<Job>(job));
        else
            job();
    }
    BesideJob(const BesideJob&) = delete;
    BesideJob& operator=(const BesideJob&) = delete;
    ~BesideJob() { wait(); }
    void wait() {
        if (thread_.joinable())
            thread_.join();
    }

  private:
    template <typename Job> void start(Job&& job) {
        try {
            thread_ = std::thread(job); // a copy: the job itself stays for the fallback
            return;
        } catch (const std::system_error&) {
        }
        job();
    }

    std::thread thread_;
};
