// SPDX-License-Identifier: MIT
#include "App/Session/RecordConvert.hpp"

#include "App/Session/QtConvert.hpp"

#include <QStringList>

namespace RecordConvert {

// Byte counts go out as qint64 so QML gets one 64-bit integer type whatever each record field's
// own type is. Every name and path goes through toQString, so a path with bytes that are not UTF-8
// can come back from QML through toStd unchanged.
QVariantMap toMap(const VolumeMount& v) {
    return {{"name", toQString(v.name)},
            {"path", toQString(v.path)},
            {"total", qint64(v.total)},
            {"usedPercent", v.usedPercent}};
}

QVariantMap toMap(const BloatFilter& f) {
    // The patterns go out as a QStringList, which QML reads as an array of strings.
    QStringList patterns;
    for (const std::string& p : f.patterns)
        patterns.append(toQString(p));
    return {{"id", toQString(f.id)},         {"name", toQString(f.name)}, {"patterns", patterns},
            {"symbol", toQString(f.symbol)}, {"enabled", f.enabled},      {"skipScan", f.skipScan}};
}

QVariantMap toMap(const DiskUsage& u) {
    return {{"total", qint64(u.total)},
            {"used", qint64(u.used)},
            {"free", qint64(u.free)},
            {"usedPercent", u.usedPercent},
            {"purgeable", qint64(u.purgeable)}};
}

QVariantMap toMap(const ScanDelta& d) {
    return {{"name", toQString(d.name)},
            {"path", toQString(d.path)},
            {"before", qint64(d.before)},
            {"after", qint64(d.after)}};
}

QVariantMap toMap(const PathSize& p) {
    return {{"name", toQString(p.name)}, {"path", toQString(p.path)}, {"size", qint64(p.size)}};
}

// The files nest as a list of maps, each made by the toMap overload for the element type of
// g.files.
QVariantMap toMap(const DuplicateGroup& g) {
    return {
        {"digest", toQString(g.digest)}, {"bytes", qint64(g.bytes)}, {"files", toList(g.files)}};
}

QVariantMap toMap(const DeadLink& l) {
    return {{"name", toQString(l.name)},
            {"path", toQString(l.path)},
            {"destination", toQString(l.destination)},
            {"kind", toQString(l.kind)}};
}

QVariantMap toMap(const CloudItem& c) {
    return {{"name", toQString(c.name)}, {"path", toQString(c.path)}, {"size", qint64(c.size)}};
}

// inode and cloneId go out as decimal text, which keeps every digit. A JavaScript number is a
// double, so it is exact only up to 2^53.
QVariantMap toMap(const ShareRecord& r) {
    return {{"name", toQString(r.name)},
            {"path", toQString(r.path)},
            {"logical", qint64(r.logical)},
            {"allocated", qint64(r.allocated)},
            {"inode", QString::number(r.inode)},
            {"nlink", uint(r.nlink)},
            {"cloneId", QString::number(r.cloneId)}};
}

QVariantMap toMap(const ShareGroup& g) {
    return {{"id", toQString(g.id)},
            {"kind", toQString(g.kind)},
            {"files", toList(g.files)},
            {"logical", qint64(g.logical)},
            {"unique", qint64(g.unique)}};
}

QVariantMap toMap(const SafeItem& s) {
    return {{"name", toQString(s.name)},    {"path", toQString(s.path)},
            {"bytes", qint64(s.bytes)},     {"score", qint64(s.score)},
            {"label", toQString(s.label)},  {"caution", s.caution},
            {"reason", toQString(s.reason)}};
}

// The timestamp goes out in its own type, with no conversion here.
QVariantMap toMap(const HistoryPoint& h) {
    return {{"at", h.at}, {"bytes", qint64(h.bytes)}, {"files", qint64(h.files)}};
}

QVariantMap toMap(const FolderCompareRow& r) {
    return {
        {"relative", toQString(r.relative)}, {"left", qint64(r.left)}, {"right", qint64(r.right)}};
}

QVariantMap toMap(const TrashedItem& t) {
    return {{"original", toQString(t.original)}, {"trashPath", toQString(t.trashPath)}};
}

QVariantMap toMap(const ScanStats& s) {
    return {{"nodes", qint64(s.nodes)},
            {"files", qint64(s.files)},
            {"folders", qint64(s.folders)},
            {"duration", s.duration},
            {"bytes", qint64(s.bytes)}};
}

// The kind goes out as FileKinds::rawText, and kindSliceFrom reads that text back with
// FileKinds::fromRawText.
QVariantMap toMap(const KindSlice& k) {
    return {{"kind", toQString(FileKinds::rawText(k.kind))},
            {"bytes", qint64(k.bytes)},
            {"fraction", k.fraction}};
}

// Missing "bytes" or "fraction" keys read as 0, since an invalid QVariant converts to 0. The kind
// text goes through toStd before the lookup, so it is matched as the bytes toMap started from.
// Text that names no kind falls back to FileKind::other through value_or.
KindSlice kindSliceFrom(const QVariantMap& map) {
    return {FileKinds::fromRawText(toStd(map.value("kind").toString())).value_or(FileKind::other),
            map.value("bytes").toLongLong(), map.value("fraction").toDouble()};
}

} // namespace RecordConvert
