// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/BloatFilter.hpp"
#include "Engine/CloneEngine.hpp"
#include "Engine/DuplicateEngine.hpp"
#include "Engine/Models.hpp"
#include "Engine/SafeScore.hpp"
#include "Engine/ScanDiff.hpp"
#include "Engine/ScanInsights.hpp"
#include "Engine/ScanStore.hpp"

#include <QVariantList>
#include <QVariantMap>
#include <vector>

// The records as QML reads them: one map per record, keys named as the record's fields.
namespace RecordConvert {

// One overload per record type, chosen by the argument's type; toList relies on this overload set.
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

// Works for any record type with a toMap overload: one map per record in the vector's order, with
// the list sized once up front. An empty vector gives an empty list.
template <typename T> QVariantList toList(const std::vector<T>& records) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(records.size()));
    for (const T& record : records)
        list.append(toMap(record));
    return list;
}

} // namespace RecordConvert
