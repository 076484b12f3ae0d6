// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>

// Runs `check` in a child process without root's privileges (as "nobody" when the test
// runs as root, whom permissions do not stop) and gives its answer; nothing when
// privileges cannot be dropped here, so the test should skip. The child shares nothing
// with the test but the file system.
std::optional<bool> withoutPrivileges(const std::function<bool()>& check);
