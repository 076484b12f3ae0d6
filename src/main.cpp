// SPDX-License-Identifier: MIT
#include "App/Session/DetachedWorkers.hpp"
#include "App/Shell/SingleInstance.hpp"
#include "Views/Shell/OstrelApp.hpp"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

namespace {

int run(int argc, char* argv[]) {
    // Widgets for the modal file panels and the tray menu; the windows are Qt Quick.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mervane");
    QApplication::setOrganizationName("Ostrel");

    // Before anything reads the user's state: a second launch only brings the first back.
    SingleInstance instance;
    if (!instance.claim()) return 0;

    // Closing the main window hides it while the tray icon is there; the delegate decides.
    QApplication::setQuitOnLastWindowClosed(false);
    OstrelApp ostrel(instance);
    if (!ostrel.start()) return 1;
    return app.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    const int code = run(argc, argv);
    // A preview or a recognition abandoned at quit may still run inside an image decoder
    // or the text engine; the usual exit would tear those libraries down under it. Every
    // file is written by now, so the process ends here without running their teardown.
    if (DetachedWorkers::liveThreads() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
