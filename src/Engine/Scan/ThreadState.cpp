// SPDX-License-Identifier: MIT
#include "Engine/Scan/ThreadState.hpp"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

ThreadState::~ThreadState() {
    if (fd_ >= 0) ::close(fd_);
}

pid_t ThreadState::currentId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

void ThreadState::follow(pid_t id) {
    if (id == id_) return;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    id_ = id;
    if (id <= 0) return;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(id));
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
}

std::optional<bool> ThreadState::isAsleep() {
    if (fd_ < 0) return std::nullopt;
    // "id (name) S ...": the name is at most 15 bytes, so the state lies in the first 64;
    // the name may hold ')' itself, the fields after it never do.
    char text[64];
    const ssize_t bytes = ::pread(fd_, text, sizeof text, 0);
    if (bytes <= 0) return std::nullopt;
    const char* close = static_cast<const char*>(::memrchr(text, ')', static_cast<size_t>(bytes)));
    if (!close || close + 2 >= text + bytes) return std::nullopt;
    // S: sleeping, D: waiting without interruption (a disk read), the rest run or stop.
    const char state = close[2];
    return state == 'S' || state == 'D';
}
