// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>

// Qt Test classes of the App layer share one executable: each registers itself here and
// `app_tests <Class> [qtest options]` runs one of them.
namespace AppTest {

using Factory = std::function<QObject*()>;
int add(const char* name, Factory factory);

} // namespace AppTest

#define MERVANE_APP_TEST(Class)                                                                    \
    static const int registered##Class = AppTest::add(#Class, [] { return new Class; })
