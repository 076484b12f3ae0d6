// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What a search result row does with its path. The application's actions are the
// desktop's own (shared()); tests put a recording double in their place. Main thread.
class SearchRowActions {
public:
    virtual ~SearchRowActions() = default;

    virtual void quickLook(const std::string& path) = 0;
    virtual void open(const std::string& path) = 0;
    virtual void reveal(const std::string& path) = 0;
    virtual void copyPath(const std::string& path) = 0;
    virtual void openTerminal(const std::string& path) = 0;

    // The actions rows use: the one set with setShared, else the desktop's.
    static SearchRowActions& shared();
    static void setShared(SearchRowActions* actions);
};
