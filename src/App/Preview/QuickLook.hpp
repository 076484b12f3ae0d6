// SPDX-License-Identifier: MIT
#pragma once

#include "App/Preview/PreviewLoader.hpp"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class DetachedWorkers;
class MainThreadPost;

// The one source of the preview window: it remembers the last path shown and publishes
// its preview, which is read on a worker (PreviewLoader) so the main thread never waits
// on the file. Every show() previews its own path, also while the window is open; of
// overlapping reads the latest show() wins, and a read not yet begun when a newer show()
// comes is dropped. The window (QuickLookWindow in the views) follows `open` and comes to
// the front on raiseRequested(). Reads run on threads no one waits for: destroying the
// object (quitting) abandons a read stuck on a hung file system, and its result is
// dropped.
//
// QML (singleton `QuickLook`): QuickLook.show(node) or QuickLook.show(path), like
// NodeActions.quickLook. Main thread only.
class QuickLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString path READ pathText NOTIFY pathChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY previewChanged)
    // "missing", "image", "text", "folder" or "info"; "" before the first show() and
    // while a preview is read.
    Q_PROPERTY(QString face READ face NOTIFY previewChanged)
    Q_PROPERTY(QString name READ name NOTIFY previewChanged)
    Q_PROPERTY(QString typeText READ typeText NOTIFY previewChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY previewChanged)
    Q_PROPERTY(QString modifiedText READ modifiedText NOTIFY previewChanged)
    Q_PROPERTY(QString createdText READ createdText NOTIFY previewChanged)
    Q_PROPERTY(QString text READ text NOTIFY previewChanged)
    Q_PROPERTY(bool textTruncated READ textTruncated NOTIFY previewChanged)
    Q_PROPERTY(QImage image READ image NOTIFY previewChanged)
    // The size, in pixels, images are decoded to fit; the window sets its own.
    Q_PROPERTY(QSize imageBounds READ imageBounds WRITE setImageBounds NOTIFY imageBoundsChanged)

public:
    // Reads the preview of a path; PreviewLoader::load unless a test gives another.
    using Loader = std::function<PreviewData(const std::string& path, QSize imageBounds)>;
    // At most this many reads at once; further ones wait for a free thread.
    static constexpr int kMaxReads = 2;

    // Not default-constructible on purpose: QML then takes the shared instance from
    // create() instead of making one of its own that NodeActions never shows.
    explicit QuickLook(QObject* parent, Loader loader = {});
    ~QuickLook() override;

    // The process-wide instance, made on first use and kept for the life of the process.
    static QuickLook& shared();
    static QuickLook* create(class QQmlEngine*, class QJSEngine*);

    // Remembers `path` (its bytes; it need not exist), opens the window, brings it to the
    // front and reads the preview.
    void show(const std::string& path);
    // A nodeRef, a path string or a byte array, as NodeActions takes them.
    Q_INVOKABLE void show(const QVariant& target);
    // The window closed; the remembered path stays.
    Q_INVOKABLE void close();

    // What a preview panel asks of its data source: 1 item once a path was shown, else 0;
    // the item at any index is the last path shown, or "/" before the first.
    int numberOfPreviewItems() const { return path_ ? 1 : 0; }
    std::string previewItem(int index) const;

    const std::optional<std::string>& path() const { return path_; }
    QString pathText() const;
    bool isOpen() const { return open_; }
    bool loading() const { return loading_; }
    const PreviewData& preview() const { return preview_; }
    QString face() const;
    QString name() const { return preview_.name; }
    QString typeText() const { return preview_.typeText; }
    QString sizeText() const { return preview_.sizeText; }
    QString modifiedText() const { return preview_.modifiedText; }
    QString createdText() const { return preview_.createdText; }
    QString text() const { return preview_.text; }
    bool textTruncated() const { return preview_.textTruncated; }
    QImage image() const { return preview_.image; }
    QSize imageBounds() const { return imageBounds_; }
    void setImageBounds(QSize bounds);

signals:
    void pathChanged();
    void openChanged();
    void previewChanged();
    void imageBoundsChanged();
    void raiseRequested();

private:
    void setOpen(bool open);

    std::optional<std::string> path_;
    bool open_ = false;
    bool loading_ = false;
    PreviewData preview_;
    QSize imageBounds_{1440, 1080};
    std::int64_t generation_ = 0;
    Loader loader_;
    std::shared_ptr<MainThreadPost> post_;
    std::unique_ptr<DetachedWorkers> reads_;
};
