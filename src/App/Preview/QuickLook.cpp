// SPDX-License-Identifier: MIT
#include "App/Preview/QuickLook.hpp"

#include "App/Session/DetachedWorkers.hpp"
#include "App/Session/MainThreadPost.hpp"
#include "App/Session/NodeRef.hpp"
#include "App/Session/QtConvert.hpp"
#include "Engine/System/PathResolve.hpp"

#include <QCoreApplication>
#include <QJSEngine>

QuickLook::QuickLook(QObject* parent, Loader loader)
    : QObject(parent)
    , loader_(loader ? std::move(loader) : Loader(&PreviewLoader::load))
    , post_(std::make_shared<MainThreadPost>(this))
    // Only the latest show() waits: an older one would be dropped when it ended.
    , reads_(std::make_unique<DetachedWorkers>(1, kMaxReads)) {}

// Never waits: a read under way finishes on its own and its result goes nowhere.
QuickLook::~QuickLook() {
    post_->close();
    reads_->close();
}

QuickLook& QuickLook::shared() {
    // A function-local static, so the first call makes the one instance. It is parented to the
    // application object.
    static QuickLook* instance = new QuickLook(QCoreApplication::instance());
    return *instance;
}

QuickLook* QuickLook::create(QQmlEngine*, QJSEngine*) {
    QuickLook* instance = &shared();
    // CppOwnership keeps the QML engine from deleting the shared instance.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void QuickLook::show(const std::string& path) {
    // pathChanged fires only when the bytes differ, but the window is opened, raised and the
    // preview reread on every call, even for the same path.
    const bool changed = path_ != path;
    path_ = path;
    if (changed) emit pathChanged();
    setOpen(true);
    emit raiseRequested();

    // Each show() takes a new generation, and a posted result is applied only if its generation is
    // still current. After show(a) then show(b), generations 1 and 2, a's result arriving later is
    // discarded.
    const std::int64_t generation = ++generation_;
    loading_ = true;
    // Clears the old preview at once, keeping only the new name, so the old file's content never
    // shows under the new path.
    preview_ = PreviewData{};
    preview_.name = toQString(PathResolve::lastComponent(path));
    emit previewChanged();
    // Copied now, so a later setImageBounds does not change a read already queued.
    const QSize bounds = imageBounds_;
    reads_->push([this, post = post_, load = loader_, path, bounds, generation] {
        auto data = std::make_shared<PreviewData>(load(path, bounds));
        post->post([this, data, generation] {
            if (generation != generation_) return;
            // Moved out of the shared holder on the main thread, so the image and text are not
            // copied again.
            preview_ = std::move(*data);
            loading_ = false;
            emit previewChanged();
        });
    });
}

void QuickLook::show(const QVariant& target) {
    const std::string path = pathBytesOf(target);
    if (!path.empty()) show(path);
}

void QuickLook::close() {
    setOpen(false);
}

std::string QuickLook::previewItem(int) const {
    // The index is ignored.
    return path_ ? *path_ : std::string("/");
}

QString QuickLook::pathText() const {
    return path_ ? toQString(*path_) : QString();
}

QString QuickLook::face() const {
    if (!path_ || loading_) return {};
    switch (preview_.face) {
    case PreviewData::Face::missing:
        return QStringLiteral("missing");
    case PreviewData::Face::image:
        return QStringLiteral("image");
    case PreviewData::Face::text:
        return QStringLiteral("text");
    case PreviewData::Face::folder:
        return QStringLiteral("folder");
    case PreviewData::Face::info:
        return QStringLiteral("info");
    }
    // Reached only for a value outside the enum.
    return {};
}

void QuickLook::setImageBounds(QSize bounds) {
    if (imageBounds_ == bounds) return;
    imageBounds_ = bounds;
    emit imageBoundsChanged();
}

void QuickLook::setOpen(bool open) {
    if (open_ == open) return;
    open_ = open;
    emit openChanged();
}
