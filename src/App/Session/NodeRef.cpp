// SPDX-License-Identifier: MIT
#include "App/Session/NodeRef.hpp"

#include "App/Session/QtConvert.hpp"
#include "App/Session/RecordConvert.hpp"
#include "Engine/Analyses/KindBreakdown.hpp"
#include "Platform/Heap.hpp"

#include <thread>

namespace {

// Trees from this many nodes up (a few MB) hand their pages back when freed; for smaller
// ones a walk of every heap costs more than it gives.
constexpr std::size_t kGiveBackNodes = 10000;

// Counts `node`'s subtree down from `left`, stopping at zero: true when it got there.
bool atLeast(const DiskNode& node, std::size_t& left) {
    if (--left == 0) return true;
    for (const DiskNode& child : node.children)
        if (atLeast(child, left)) return true;
    return false;
}

} // namespace

NodePtr shareTree(DiskNode&& tree) {
    return NodePtr(new DiskNode(std::move(tree)), [](const DiskNode* node) {
        if (node->children.empty()) {
            delete node;
            return;
        }
        std::thread([node] {
            std::size_t left = kGiveBackNodes;
            const bool large = atLeast(*node, left);
            delete node;
            // The tree's nodes lay scattered among others in the heaps of the threads
            // that made it, so their pages stay with the process when they are freed.
            if (large) Heap::giveBackFree();
        }).detach();
    });
}

QString NodeRef::name() const {
    return node_ ? toQString(node_->name) : QString();
}
QString NodeRef::path() const {
    return node_ ? toQString(node_->path) : QString();
}
QString NodeRef::kind() const {
    return node_ ? toQString(FileKinds::rawText(node_->kind)) : QString();
}

QVariant NodeRef::mtime() const {
    if (!node_ || !node_->mtime) return {};
    return *node_->mtime;
}

QVariantList NodeRef::kindSlices() const {
    return node_ ? RecordConvert::toList(KindBreakdown::slices(*node_)) : QVariantList();
}

QVariantList NodeRef::children() const {
    QVariantList result;
    if (!node_) return result;
    result.reserve(static_cast<qsizetype>(node_->children.size()));
    for (const DiskNode& child : node_->children)
        result.append(QVariant::fromValue(NodeRef(nodeIn(node_, child))));
    return result;
}

QVariantList NodeRef::list(const std::vector<NodePtr>& nodes) {
    QVariantList result;
    result.reserve(static_cast<qsizetype>(nodes.size()));
    for (const NodePtr& node : nodes)
        result.append(QVariant::fromValue(NodeRef(node)));
    return result;
}

std::vector<NodePtr> NodeRef::fromList(const QVariantList& list) {
    std::vector<NodePtr> nodes;
    nodes.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& value : list) {
        const NodeRef ref = qvariant_cast<NodeRef>(value);
        if (ref.isValid()) nodes.push_back(ref.ptr());
    }
    return nodes;
}

std::string pathBytesOf(const QVariant& target) {
    if (target.metaType() == QMetaType::fromType<NodeRef>()) {
        const NodeRef node = target.value<NodeRef>();
        return node.isValid() ? node->path : std::string();
    }
    if (target.metaType() == QMetaType::fromType<QByteArray>())
        return target.toByteArray().toStdString();
    return toStd(target.toString());
}
