#pragma once
// A Unix socket in the file system, for tests of what is refused: the name
// stays after the socket that made it is closed.
//
//   ASSERT_TRUE(MakeSocketFile(dir_.Path("socket")));
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace tessera::files {

// False when path does not fit a socket address or the socket cannot be made.
inline bool MakeSocketFile(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

}  // namespace tessera::files
