// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Store/DefaultsStore.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The two application-wide choices: start as a tray-only application, and warn when the
// startup disk is nearly full. Read from the defaults once, at creation; whoever changes
// a choice stores it. Main thread only.
class OstrelQuor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool startHidden READ startHidden WRITE setStartHidden NOTIFY startHiddenChanged)
    Q_PROPERTY(bool diskAlerts READ diskAlerts WRITE setDiskAlerts NOTIFY diskAlertsChanged)

public:
    explicit OstrelQuor(DefaultsStore& defaults, QObject* parent = nullptr);

    // The process-wide instance over the standard defaults, made on first use.
    static OstrelQuor& shared();
    static OstrelQuor* create(class QQmlEngine*, class QJSEngine*);

    DefaultsStore& defaults() const { return defaults_; }
    bool startHidden() const { return startHidden_; }
    void setStartHidden(bool value);
    bool diskAlerts() const { return diskAlerts_; }
    void setDiskAlerts(bool value);

    // Brings the main window back (and no other) and leaves tray-only mode: asks whoever
    // owns the main window, through mainWindowRequested() of the shared instance.
    Q_INVOKABLE static void showMainWindow();

signals:
    void startHiddenChanged();
    void diskAlertsChanged();
    void mainWindowRequested();

private:
    DefaultsStore& defaults_;
    bool startHidden_ = false;
    bool diskAlerts_ = true;
};
