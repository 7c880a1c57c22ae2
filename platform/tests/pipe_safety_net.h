#pragma once
// A safety net for a test that must not wait for a named pipe: after a
// delay, unless released first, it opens the pipe for reading and writing
// at once, which never waits itself and ends an open of either side that
// waits for a partner (a read that then waits ends when it closes the pipe
// again). A regression then fails the test instead of hanging it:
//
//   PipeSafetyNet net(path, std::chrono::seconds(5));
//   ... what must not wait ...
//   EXPECT_FALSE(net.Release()) << "it waited for a reader of the pipe";
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tessera::platform {

class PipeSafetyNet {
public:
    PipeSafetyNet(std::string path, std::chrono::seconds delay)
        : thread_([this, path = std::move(path), delay] {
              std::unique_lock lock(mutex_);
              if (released_.wait_for(lock, delay, [this] { return done_; })) return;
              needed_ = true;
              const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0) ::close(fd);
          }) {}
    ~PipeSafetyNet() { Release(); }
    PipeSafetyNet(const PipeSafetyNet&) = delete;
    PipeSafetyNet& operator=(const PipeSafetyNet&) = delete;

    // Stops the net; true when it had to open the pipe.
    bool Release() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_one();
        if (thread_.joinable()) thread_.join();
        return needed_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    bool needed_ = false;
    std::thread thread_;
};

}  // namespace tessera::platform
