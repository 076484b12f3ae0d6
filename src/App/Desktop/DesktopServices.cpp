// SPDX-License-Identifier: MIT
#include "App/Desktop/DesktopServices.hpp"

#include "Engine/System/PathResolve.hpp"
#include "Platform/Launcher.hpp"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QUrl>
#include <QWindow>

namespace {

// An empty choice yields no path. encodeName turns the dialog's text into the local file-system
// bytes.
std::optional<std::string> localPath(const QString& chosen) {
    if (chosen.isEmpty()) return std::nullopt;
    return QFile::encodeName(chosen).toStdString();
}

// The desktop's opener (xdg-open) with the path's exact bytes; Qt's opener when there
// is none.
void openWithDefault(const std::string& path) {
    // xdg-open is started directly with the path as a single argument. If it is not found or fails
    // to start, Qt's opener is used.
    if (const std::string opener = Launcher::findProgram("xdg-open"); !opener.empty())
        if (Launcher::startDetached({opener, {path}, {}})) return;
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

} // namespace

DesktopServices& DesktopServices::shared() {
    // Built on first use from the session bus and kept for the life of the process.
    static DesktopServices services(QDBusConnection::sessionBus());
    return services;
}

DesktopServices::DesktopServices(QDBusConnection bus)
    : bus_(std::move(bus)) {}

QString DesktopServices::fileUri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QString uri = QStringLiteral("file://");
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            uri.append(QLatin1Char(c));
        } else {
            uri.append(QLatin1Char('%'));
            uri.append(QLatin1Char(hex[byte >> 4]));
            uri.append(QLatin1Char(hex[byte & 15]));
        }
    }
    return uri;
}

std::optional<std::string> DesktopServices::chooseFolder(const QString& prompt,
                                                         const QString& message) {
    // exec() runs the dialog's own event loop and returns only after the user closes it.
    QFileDialog dialog(nullptr, message);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    dialog.setDirectory(QDir::homePath());
    // Cancelling, or accepting with nothing selected, gives no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return localPath(dialog.selectedFiles().constFirst());
}

std::optional<std::string> DesktopServices::chooseSaveLocation(const QString& suggestedName,
                                                               const QString& extension) {
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.") + extension);
    // A name typed without an extension gets this one appended.
    dialog.setDefaultSuffix(extension);
    dialog.setDirectory(QDir::homePath());
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return localPath(dialog.selectedFiles().constFirst());
}

void DesktopServices::reveal(const std::string& path) {
    // The path is made absolute first, so both the file-manager URI and the fallback folder are
    // complete paths.
    const std::string absolute = PathResolve::absolute(path);
    const std::string folder = PathResolve::deletingLastComponent(absolute);
    // Without a bus connection, the folder is opened straight away.
    if (!bus_.isConnected()) {
        openWithDefault(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, which is sent empty.
    call << QStringList{fileUri(absolute)} << QString();
    // Asked without waiting: the main thread never blocks on the bus. Without a file
    // manager that answers, the folder holding the item opens instead.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 3000), &context_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_,
                     [folder](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) openWithDefault(folder);
                         finished->deleteLater();
                     });
}

void DesktopServices::open(const std::string& path) {
    openWithDefault(path);
}

void DesktopServices::copyText(const QString& text) {
    // Without a GUI application there is no clipboard, and nothing is copied.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

void DesktopServices::requestAttention() {
    // alert(0) keeps the window alerting until it is activated. Only visible windows are asked.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible()) window->alert(0);
}
