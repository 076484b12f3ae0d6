// SPDX-License-Identifier: MIT
#include "App/Desktop/OstrelQuor.hpp"

#include "Platform/Defaults.hpp"

#include <QJSEngine>
#include <QQmlEngine>

OstrelQuor::OstrelQuor(DefaultsStore& defaults, QObject* parent)
    : QObject(parent)
    , defaults_(defaults) {
    // The choices are read once, here. A later change to the defaults is not seen by this object.
    startHidden_ = defaults_.boolean("ostrel.startHidden");
    // Only a Boolean (or the numbers 0 and 1) switches the alerts off; anything else
    // leaves them on.
    const auto stored = defaults_.value("ostrel.diskAlerts");
    // The alerts are on when nothing is stored or the stored value has another type. For example,
    // a stored 0.0 turns them off, 1.0 on, and 0.5 or a string leaves them on.
    diskAlerts_ = true;
    if (stored) {
        if (const bool* b = std::get_if<bool>(&*stored)) diskAlerts_ = *b;
        if (const double* d = std::get_if<double>(&*stored); d && (*d == 0 || *d == 1))
            diskAlerts_ = *d == 1;
    }
}

OstrelQuor& OstrelQuor::shared() {
    // The instance is created on the heap and never deleted, so it outlives the QML engine.
    static OstrelQuor* instance = new OstrelQuor(Defaults::standard());
    return *instance;
}

OstrelQuor* OstrelQuor::create(QQmlEngine*, QJSEngine*) {
    OstrelQuor* instance = &shared();
    // With C++ ownership, the QML engine never deletes the shared instance it is handed.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void OstrelQuor::setStartHidden(bool value) {
    // Setters only change the value and notify; storing it is left to the caller.
    if (startHidden_ == value) return;
    startHidden_ = value;
    emit startHiddenChanged();
}

void OstrelQuor::setDiskAlerts(bool value) {
    if (diskAlerts_ == value) return;
    diskAlerts_ = value;
    emit diskAlertsChanged();
}

void OstrelQuor::showMainWindow() {
    // The static call emits on the shared instance, so only listeners connected to that instance
    // hear the request.
    emit shared().mainWindowRequested();
}
