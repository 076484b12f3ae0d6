// SPDX-License-Identifier: MIT
#include "App/Desktop/GlobalHotKey.hpp"
#include "App/Session/ScanSession.hpp"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

int main(int argc, char* argv[]) {
    // Widgets for the modal file panels; the windows themselves are Qt Quick.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mervane");
    QApplication::setOrganizationName("Ostrel");

    ScanSession session{SessionConfig{}};
    ScanSession::setShared(&session);
    GlobalHotKey::shared().install();

    QQmlApplicationEngine engine;
    // The modules' qmldir files live in the resources.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Mervane/Views/Window/Main.qml")));
    const int status = app.exec();
    ScanSession::setShared(nullptr);
    return status;
}
