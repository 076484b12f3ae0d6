// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Analyses/CloneEngine.hpp"
#include "Engine/Analyses/DuplicateEngine.hpp"
#include "Engine/Analyses/SafeScore.hpp"
#include "Engine/Analyses/ScanDiff.hpp"
#include "Engine/Analyses/ScanInsights.hpp"
#include "Engine/Scan/BloatFilter.hpp"
#include "Engine/Store/ScanStore.hpp"
#include "Engine/Tree/Models.hpp"

#include <QVariantList>
#include <QVariantMap>
#include <vector>

// The records as QML reads them: one map per record, keys named as the record's fields.
namespace RecordConvert {

QVariantMap toMap(const VolumeMount& v);
QVariantMap toMap(const BloatFilter& f);
QVariantMap toMap(const DiskUsage& u);
QVariantMap toMap(const ScanDelta& d);
QVariantMap toMap(const PathSize& p);
QVariantMap toMap(const DuplicateGroup& g);
QVariantMap toMap(const DeadLink& l);
QVariantMap toMap(const CloudItem& c);
QVariantMap toMap(const ShareRecord& r);
QVariantMap toMap(const ShareGroup& g);
QVariantMap toMap(const SafeItem& s);
QVariantMap toMap(const HistoryPoint& h);
QVariantMap toMap(const FolderCompareRow& r);
QVariantMap toMap(const TrashedItem& t);
QVariantMap toMap(const ScanStats& s);
QVariantMap toMap(const KindSlice& k);
// A map as toMap(KindSlice) makes it; an unknown kind reads as "other".
KindSlice kindSliceFrom(const QVariantMap& map);

template <typename T> QVariantList toList(const std::vector<T>& records) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(records.size()));
    for (const T& record : records)
        list.append(toMap(record));
    return list;
}

} // namespace RecordConvert
