// SPDX-License-Identifier: MIT
#include "CommaLocale.hpp"

#include "TempDir.hpp"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Switches LC_NUMERIC and checks that 1.5 prints as "1,5": a name setlocale accepts may still lack
// a decimal comma, and a rejected name leaves the current locale as it was.
bool tryLocale(const char* name) {
    if (!std::setlocale(LC_NUMERIC, name)) return false;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    return buffer[1] == ',';
}

} // namespace

CommaLocale::CommaLocale() {
    // Copied into a string because the pointer setlocale returns may be overwritten by its next
    // call.
    previous_ = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (tryLocale(name)) {
            active_ = true;
            return;
        }
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the new folder's name.
    char pattern[] = "/tmp/mervane-locale-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    folder_ = pattern;
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + folder_ + "/de_DE.UTF-8' >/dev/null 2>&1";
    // Only a shell that cannot start ends here; a failing localedef shows up in the tryLocale
    // below as active_ false.
    if (std::system(command.c_str()) == -1) return;
    ::setenv("LOCPATH", folder_.c_str(), 1);
    active_ = tryLocale("de_DE.UTF-8");
}

CommaLocale::~CommaLocale() {
    // Restores the saved locale whether or not a switch happened.
    std::setlocale(LC_NUMERIC, previous_.c_str());
    if (!folder_.empty()) {
        ::unsetenv("LOCPATH");
        Fixture::removeTree(folder_);
    }
}
