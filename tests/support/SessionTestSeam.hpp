// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/ScanSession.hpp"

#include <QString>

// Puts a session's published state where a view test needs it, without a scan: a scan
// in flight over the map on screen, a failed first scan, a restore in progress. Each
// change is announced as the session announces its own.
class SessionTestSeam {
public:
    static void setStatus(ScanSession& session, ScanStatus status) { session.setStatus(status); }
    static void setProgress(ScanSession& session, const QString& text, double fraction) {
        session.setProgress(text);
        session.setScanPercent(fraction);
    }
    static void setErrorMessage(ScanSession& session, const QString& text) {
        session.setErrorMessage(text);
    }
    static void setRestoring(ScanSession& session, bool restoring) {
        if (session.restoring_ == restoring) return;
        session.restoring_ = restoring;
        emit session.restoringChanged();
    }
    static void setVolumes(ScanSession& session, std::vector<VolumeMount> volumes) {
        session.setVolumes(std::move(volumes));
    }
    static void setLastTrashed(ScanSession& session, std::vector<TrashedItem> items) {
        session.setLastTrashed(std::move(items));
    }
    static void setScanStats(ScanSession& session, std::optional<ScanStats> stats) {
        session.scanStats_ = stats;
        emit session.scanStatsChanged();
    }
    static void clearMap(ScanSession& session) { session.setStack({}); }
};
