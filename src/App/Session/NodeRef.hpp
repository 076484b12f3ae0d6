// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Tree/DiskNode.hpp"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

// A finished tree is immutable and shared; a node is a pointer into it that keeps the
// whole tree alive (an aliasing shared_ptr), so handing nodes around copies nothing.
using NodePtr = std::shared_ptr<const DiskNode>;

// Shares `tree`'s ownership while pointing at `node`, which must lie inside it.
inline NodePtr nodeIn(const NodePtr& tree, const DiskNode& node) {
    return NodePtr(tree, &node);
}

// Takes a finished tree into shared ownership. Whichever holder lets go last, the tree is
// freed on a background thread: freeing hundreds of thousands of nodes takes long
// enough to be felt on the main thread.
NodePtr shareTree(DiskNode&& tree);

// A node as QML sees it: read-only fields, its children on request. A default NodeRef
// stands for "no node".
class NodeRef {
    Q_GADGET
    QML_VALUE_TYPE(nodeRef)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(qint64 size READ size CONSTANT)
    Q_PROPERTY(bool isDir READ isDir CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QVariant mtime READ mtime CONSTANT)
    Q_PROPERTY(int childCount READ childCount CONSTANT)

public:
    NodeRef() = default;
    explicit NodeRef(NodePtr node)
        : node_(std::move(node)) {}

    bool isValid() const { return node_ != nullptr; }
    QString name() const;
    QString path() const;
    qint64 size() const { return node_ ? node_->size : 0; }
    bool isDir() const { return node_ && node_->isDir; }
    QString kind() const;
    QVariant mtime() const; // undefined when absent
    int childCount() const { return node_ ? static_cast<int>(node_->children.size()) : 0; }

    // The children as nodeRef values, largest first.
    Q_INVOKABLE QVariantList children() const;
    // How the bytes below split by file kind (KindBreakdown::slices), largest first: one
    // map per kind with "kind" (raw text), "bytes" and "fraction". Walks the whole
    // subtree, so call it once per folder, not per frame.
    Q_INVOKABLE QVariantList kindSlices() const;

    const NodePtr& ptr() const { return node_; }
    const DiskNode* operator->() const { return node_.get(); }

    friend bool operator==(const NodeRef& a, const NodeRef& b) { return a.node_ == b.node_; }

    static QVariantList list(const std::vector<NodePtr>& nodes);
    // The valid nodes of a list QML passed in.
    static std::vector<NodePtr> fromList(const QVariantList& list);

private:
    NodePtr node_;
};

Q_DECLARE_METATYPE(NodeRef)

// The path bytes a QML caller means: a nodeRef's exact path (empty when invalid), a byte
// array as it is, anything else as text in UTF-8.
std::string pathBytesOf(const QVariant& target);
