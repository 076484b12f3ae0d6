// SPDX-License-Identifier: MIT
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

QUICK_TEST_MAIN(views)
