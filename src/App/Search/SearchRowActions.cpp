// SPDX-License-Identifier: MIT
#include "App/Search/SearchRowActions.hpp"

#include "App/Desktop/DesktopServices.hpp"
#include "Platform/Launcher.hpp"
#include "Platform/Trash.hpp"

#include <QFile>

namespace {

// The desktop's file actions: the file manager through DesktopServices, the default
// application through xdg-open (started detached, no shell), a terminal through Trash.
class DesktopRowActions final : public SearchRowActions {
public:
    // Until a preview window exists, a preview shows the file in its own application.
    void quickLook(const std::string& path) override { open(path); }
    void open(const std::string& path) override {
        const std::string program = Launcher::findProgram("xdg-open");
        if (!program.empty()) Launcher::startDetached(Launcher::Plan{program, {path}, {}});
    }
    void reveal(const std::string& path) override { DesktopServices::shared().reveal(path); }
    void copyPath(const std::string& path) override {
        DesktopServices::shared().copyText(QFile::decodeName(QByteArray::fromStdString(path)));
    }
    void openTerminal(const std::string& path) override { Trash::openTerminal(path); }
};

SearchRowActions* override_ = nullptr;

} // namespace

SearchRowActions& SearchRowActions::shared() {
    static DesktopRowActions desktop;
    return override_ ? *override_ : desktop;
}

void SearchRowActions::setShared(SearchRowActions* actions) {
    override_ = actions;
}
