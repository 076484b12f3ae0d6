// SPDX-License-Identifier: MIT
#include "Engine/Scan/DeepWalk.hpp"

#include <vector>

namespace DeepWalk {

namespace {

DirReader::Type typeOf(const struct stat& info) {
    // Built from lstat, so a symbolic link is reported as Symlink and never as its target's type.
    if (S_ISDIR(info.st_mode)) return DirReader::Type::Directory;
    if (S_ISREG(info.st_mode)) return DirReader::Type::Regular;
    if (S_ISLNK(info.st_mode)) return DirReader::Type::Symlink;
    return DirReader::Type::Other;
}

} // namespace

bool walk(const std::string& folder, const std::function<Next(const Entry&)>& visit, Look look) {
    auto root = DirReader::open(folder);
    if (!root) return false;

    struct Frame {
        DirReader reader;
        std::size_t pathLength; // of the folder's own path in `path`
    };
    std::string path = folder;
    // Trailing slashes are trimmed so each child gets exactly one "/" before its name.
    while (!path.empty() && path.back() == '/')
        path.pop_back(); // "/" becomes "", so children read "/name"
    std::vector<Frame> stack;
    stack.push_back(Frame{std::move(*root), path.size()});

    while (!stack.empty()) {
        Frame& top = stack.back();
        const auto entry = top.reader.next();
        if (!entry) {
            // Popping destroys the frame's DirReader, which closes that folder's descriptor.
            stack.pop_back();
            continue;
        }
        // Truncating to the folder's own length drops the previous sibling's name and anything
        // deeper appended after it.
        path.resize(top.pathLength);
        path += '/';
        path += entry->name;
        // The name inside `path` is NUL-terminated, which the *at calls need.
        const char* name = path.c_str() + top.pathLength + 1;
        const std::size_t nameLength = path.size() - top.pathLength - 1;
        std::optional<struct stat> info;
        if (look == Look::lstat) info = top.reader.statEntry(name);
        // The stack holds the root frame plus one per open subfolder, so the root's children get
        // depth 1.
        const int depth = static_cast<int>(stack.size());
        const Next next =
            visit(Entry{path, std::string_view(name, nameLength), info ? &*info : nullptr, depth,
                        top.reader.fd(), info ? typeOf(*info) : entry->type});
        if (next == Next::stop) break;
        // An entry at depth 256 is still visited but not opened, so at most 256 frames are ever
        // open.
        if (next != Next::descend || depth >= kMaxOpenDepth) continue;
        // Opened through the parent's descriptor with O_NOFOLLOW; a folder that fails to open is
        // passed over silently.
        if (auto child = DirReader::open(top.reader.fd(), name))
            stack.push_back(Frame{std::move(*child), path.size()});
    }
    // True after a `stop` as well; false only when `folder` could not be opened.
    return true;
}

} // namespace DeepWalk
