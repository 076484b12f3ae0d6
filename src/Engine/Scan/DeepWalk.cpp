// SPDX-License-Identifier: MIT
#include "Engine/Scan/DeepWalk.hpp"

#include "Engine/Scan/DirReader.hpp"

#include <vector>

namespace DeepWalk {

bool walk(const std::string& folder, const std::function<Next(const Entry&)>& visit) {
    auto root = DirReader::open(folder);
    if (!root) return false;

    struct Frame {
        DirReader reader;
        std::size_t pathLength; // of the folder's own path in `path`
    };
    std::string path = folder;
    while (!path.empty() && path.back() == '/')
        path.pop_back(); // "/" becomes "", so children read "/name"
    std::vector<Frame> stack;
    stack.push_back(Frame{std::move(*root), path.size()});

    while (!stack.empty()) {
        Frame& top = stack.back();
        const auto entry = top.reader.next();
        if (!entry) {
            stack.pop_back();
            continue;
        }
        path.resize(top.pathLength);
        path += '/';
        path += entry->name;
        // The name inside `path` is NUL-terminated, which the *at calls need.
        const char* name = path.c_str() + top.pathLength + 1;
        const auto info = top.reader.statEntry(name);
        const int depth = static_cast<int>(stack.size());
        const Next next = visit(Entry{path, entry->name, info ? &*info : nullptr, depth});
        if (next == Next::stop) break;
        if (next != Next::descend || depth >= kMaxOpenDepth) continue;
        if (auto child = DirReader::open(top.reader.fd(), name))
            stack.push_back(Frame{std::move(*child), path.size()});
    }
    return true;
}

} // namespace DeepWalk
