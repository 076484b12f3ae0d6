// SPDX-License-Identifier: MIT
#include "Engine/System/CriticalPaths.hpp"

#include <gtest/gtest.h>

namespace {

// One expectation. reason is the text that reason() must return. A null reason means isCritical
// must be false, and reason() is then not asked.
struct Case {
    std::string path;
    const char* reason; // nullptr: not protected
};

// Checks every case against the same home folder. The path is streamed into each expectation so
// that the report names the case that failed.
void check(const std::vector<Case>& cases, const std::string& home) {
    for (const Case& c : cases) {
        EXPECT_EQ(CriticalPaths::isCritical(c.path, home), c.reason != nullptr) << c.path;
        if (c.reason) {
            // reason() is asked only for critical paths, so these tests fix nothing about what it
            // returns for the rest.
            EXPECT_EQ(CriticalPaths::reason(c.path, home), c.reason) << c.path;
        }
    }
}

// Protection goes by whole components. /usr/local and everything below it are open, but
// /usr/localx is protected. Inside the home Library, Caches, Containers and DerivedData entries
// are open while Preferences.old and Application Support stay protected. /tmp/x is judged by its
// spelling and passes, though /private/tmp/x does not. Doubled and trailing slashes are collapsed,
// and the empty path is not critical.
TEST(CriticalPaths, SystemLocationsAndTheUsersLibrary) {
    check({{"/", "Startup disk root"},
           {"/System/Library/Fonts", "macOS system files"},
           {"/usr/bin", "Protected location"},
           {"/usr/local", nullptr},
           {"/usr/local/bin/tool", nullptr},
           {"/usr/localx", "Protected location"},
           {"/Applications", "Protected location"},
           {"/Applications/Some.app", nullptr},
           {"/Users", "Protected location"},
           {"/Users/Shared", nullptr},
           {"/Library/Caches", "Protected location"},
           {"/private/tmp/x", "Protected location"},
           {"/tmp/x", nullptr},
           {"/Users/me", "Your home folder"},
           {"/Users/me/", "Your home folder"},
           {"/Users/me/Documents", nullptr},
           {"/Users/me/Library", "User Library"},
           {"/Users/me/Library/Caches/com.example.app", nullptr},
           {"/Users/me/Library/Developer/Xcode/DerivedData/App-1", nullptr},
           {"/Users/me/Library/Application Support/App", "Protected location"},
           {"/Users/me/Library/Preferences.old", "Protected location"},
           {"/Users/me/Library/Containers/App", nullptr},
           {"//usr///bin/", "Protected location"},
           {"", nullptr}},
          "/Users/me");
}

// Some top folders protect everything they hold (/etc, /var, /boot, /proc, /snap, /lib64). Others,
// /opt, /srv and /home, protect only themselves. A home given with a trailing slash still matches
// /home/me. Under it, .config and .local/share are protected, but .configure and .local itself are
// not. /root/notes is protected because /root is not this home.
TEST(CriticalPaths, ThisPlatformsSystemTreesAndSettings) {
    check({{"/etc", "Protected location"},
           {"/etc/ssh/sshd_config", "Protected location"},
           {"/var/log/syslog", "Protected location"},
           {"/boot/vmlinuz", "Protected location"},
           {"/lib64/ld-linux-x86-64.so.2", "Protected location"},
           {"/libfoo", nullptr},
           {"/proc/1", "Protected location"},
           {"/snap/core/1", "Protected location"},
           {"/opt", "Protected location"},
           {"/opt/SomeApp", nullptr},
           {"/srv", "Protected location"},
           {"/srv/www", nullptr},
           {"/home", "Protected location"},
           {"/home/other", nullptr},
           {"/root/notes", "Protected location"},
           {"/media/me/USB/file", nullptr},
           {"/home/me", "Your home folder"},
           {"/home/me/.config", "Protected location"},
           {"/home/me/.config/app/settings.ini", "Protected location"},
           {"/home/me/.configure", nullptr},
           {"/home/me/.local", nullptr},
           {"/home/me/.local/share/app", "Protected location"},
           {"/home/me/.cache/app", nullptr},
           {"/home/me/Downloads/x.iso", nullptr}},
          "/home/me/");
}

// With /root as the home, /root gets the home reason rather than the generic one it has above. Its
// children follow the home rules: .config is protected, while .cache and Downloads are open.
TEST(CriticalPaths, TheSuperusersHomeFollowsTheHomeRules) {
    check({{"/root", "Your home folder"},
           {"/root/Downloads/x.iso", nullptr},
           {"/root/.cache/pip", nullptr},
           {"/root/.config/app", "Protected location"}},
          "/root");
}

} // namespace
