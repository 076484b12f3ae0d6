// SPDX-License-Identifier: MIT
#include "AppTest.hpp"

#include "support/IsolatedHome.hpp"
#include "support/SettleWorkers.hpp"

#include <QApplication>
#include <QTest>
#include <map>
#include <memory>
#include <string>

namespace AppTest {

// A function-local static, so registrations made from other files' static initializers find the
// map built, whatever the order.
std::map<std::string, Factory>& registry() {
    static std::map<std::string, Factory> tests;
    return tests;
}

int add(const char* name, Factory factory) {
    registry().emplace(name, std::move(factory));
    return 0;
}

} // namespace AppTest

int main(int argc, char** argv) {
    // Before Qt or any store reads the environment.
    static IsolatedHome home;
    QApplication app(argc, argv);
    // A first argument not starting with '-' names the one class to run and is kept from QTest;
    // anything else goes to every class.
    const std::string only = argc > 1 && argv[1][0] != '-' ? argv[1] : std::string();
    std::vector<char*> args{argv[0]};
    for (int i = only.empty() ? 1 : 2; i < argc; ++i)
        args.push_back(argv[i]);
    int failures = 0;
    // std::map runs the classes sorted by name.
    for (const auto& [name, factory] : AppTest::registry()) {
        if (!only.empty() && name != only) continue;
        std::unique_ptr<QObject> test(factory());
        failures += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
    }
    // The exit code is 1 if any class had a failing function.
    return settleDetachedWorkers(failures == 0 ? 0 : 1);
}
