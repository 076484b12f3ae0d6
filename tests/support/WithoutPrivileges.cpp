// SPDX-License-Identifier: MIT
#include "support/WithoutPrivileges.hpp"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

std::optional<bool> withoutPrivileges(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups are dropped first, then the group, then the user, since after setuid the process
        // could no longer change its group. Exit 77 reports that this failed.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(77);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait or a child killed by a signal all give nothing.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::nullopt;
    if (WEXITSTATUS(status) == 77) return std::nullopt;
    return WEXITSTATUS(status) == 0;
}
