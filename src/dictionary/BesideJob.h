#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

// Runs a job on a second thread beside the caller's, or right away when no thread is to be had
// or, given the size of its work, when that is too small to be worth one. wait() waits for it
// and throws what the job threw, on the caller's thread, as if the job had run there: nothing
// escapes a second thread, where it would end the program. The end of its life waits too, but
// drops what the job threw: the caller is then leaving with an error of its own.
class BesideJob {
  public:
    // Work below this size (in entries, units or pieces, as the caller counts it) is done on the
    // caller's thread.
    static constexpr std::size_t kWorthAThread = std::size_t{1} << 16;

    template <typename Job> explicit BesideJob(Job&& job) { start(std::forward<Job>(job)); }
    template <typename Job> BesideJob(std::size_t size, std::size_t worthAThread, Job&& job) {
        if (size >= worthAThread)
            start(std::forward<Job>(job));
        else
            job();
    }
    BesideJob(const BesideJob&) = delete;
    BesideJob& operator=(const BesideJob&) = delete;
    ~BesideJob() {
        if (thread_.joinable())
            thread_.join();
    }
    void wait() {
        if (thread_.joinable())
            thread_.join();
        if (failed_)
            std::rethrow_exception(std::exchange(failed_, nullptr));
    }

  private:
    template <typename Job> void start(Job&& job) {
        try {
            // A copy of the job: the job itself stays for the fallback.
            thread_ = std::thread([this, job]() mutable {
                try {
                    job();
                } catch (...) {
                    failed_ = std::current_exception(); // read after the join
                }
            });
            return;
        } catch (const std::system_error&) {
        }
        job();
    }

    std::thread thread_;
    std::exception_ptr failed_;
};
