// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// Desktop programs started for the user: a terminal in a folder, a file in an editor.
// Each is planned first (what would run, testable without starting anything), then
// started detached. Arguments go to the program as they are; nothing passes a shell.
namespace Launcher {

struct Plan {
    std::string program;                // absolute path of the executable
    std::vector<std::string> arguments; // after argv[0]
    std::string workingFolder;          // empty: the application's own
    friend bool operator==(const Plan&, const Plan&) = default;
};

// The executable `name` found on $PATH, "" when there is none; a name with a "/" is
// checked as it stands.
std::string findProgram(const std::string& name);

// The folder a terminal opens for `path`: the path when it is a folder (links followed),
// else the folder that holds it, whether or not the path still exists.
std::string terminalFolder(const std::string& path);

// The file manager on the folder ("xdg-open"), then a terminal in it ($TERMINAL, else
// "x-terminal-emulator"); only the programs that are installed.
std::vector<Plan> terminalPlans(const std::string& path);

// The editors' command-line launchers ("cursor", "code"), then the desktop's default
// application ("xdg-open"), in the order to try; only those that are installed.
std::vector<Plan> editorPlans(const std::string& path);

// Starts the plan in a session of its own, standard streams on /dev/null, and does not
// wait for it to end. False when the program could not be executed.
bool startDetached(const Plan& plan);

} // namespace Launcher
