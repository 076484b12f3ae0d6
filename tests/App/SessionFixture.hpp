// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/ScanSession.hpp"

#include "support/MemoryDefaults.hpp"
#include "support/ScriptedServices.hpp"
#include "support/TempDir.hpp"

#include <QSignalSpy>
#include <memory>

// A session over its own support folder, defaults and scripted services. Messages stay
// up for a minute unless a test asks otherwise, so a busy machine cannot make a test
// miss one; the watch polls every 300 ms.
struct SessionFixture {
    TempDir support;
    MemoryDefaults defaults;
    ScriptedServices services;

    SessionConfig config(int toastMs = 60000, int watchIntervalMs = 300) {
        SessionConfig c;
        c.defaults = &defaults;
        c.supportDir = support.path();
        c.services = &services;
        c.toastMs = toastMs;
        c.watchIntervalMs = watchIntervalMs;
        return c;
    }

    std::unique_ptr<ScanSession> make(int toastMs = 60000, int watchIntervalMs = 300) {
        auto session = std::make_unique<ScanSession>(config(toastMs, watchIntervalMs));
        session->waitForIdle();
        return session;
    }

    // Scans and waits until the result is published (false on a time-out).
    static bool scanAndWait(ScanSession& session, const std::string& path) {
        QSignalSpy applied(&session, &ScanSession::scanApplied);
        session.scanPath(path);
        return applied.wait(20000);
    }
};
