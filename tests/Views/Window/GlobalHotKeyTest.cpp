// SPDX-License-Identifier: MIT
// The system-wide hot key against a real X server (CTest runs this under xvfb-run): key
// presses come from xdotool, another client, and the main window is the application's
// own. The hot key is installed once per process, so each case runs in a process of its
// own (the case's name is the argument).
#include "App/Desktop/GlobalHotKey.hpp"
#include "App/Session/ScanSession.hpp"

#include "support/IsolatedHome.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/ScriptedServices.hpp"
#include "support/SettleWorkers.hpp"
#include "support/TempDir.hpp"

#include <QApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <X11/keysym.h>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

namespace {

// Another X client: a window of its own that can take the focus, and key grabs.
class OtherClient {
public:
    OtherClient()
        : c_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    ~OtherClient() { xcb_disconnect(c_); }

    // Grabs Ctrl+Shift+Space (no lock keys) on the root window; true when granted.
    bool grabHotKey() {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_space);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_generic_error_t* error = xcb_request_check(
            c_,
            xcb_grab_key_checked(c_, 0, screen_->root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                 code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return code != 0 && !error;
    }
    // Maps a window of this client and gives it the keyboard focus.
    void takeFocus() {
        const xcb_window_t window = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        xcb_map_window(c_, window);
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    // The key presses this client has received so far.
    int keyPresses() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) ++presses_;
            std::free(event);
        }
        return presses_;
    }

private:
    xcb_connection_t* c_;
    xcb_screen_t* screen_ = nullptr;
    int presses_ = 0;
};

bool press(const char* keys) {
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QString::fromLatin1(keys)}) == 0;
}

} // namespace

class GlobalHotKeyTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        SessionConfig config;
        config.defaults = &defaults_;
        config.supportDir = support_.path();
        config.services = &services_;
        session_ = std::make_unique<ScanSession>(config);
        session_->waitForIdle();
        ScanSession::setShared(session_.get());
    }
    void cleanup() {
        engine_.reset();
        ScanSession::setShared(nullptr);
        session_.reset();
    }

    void pressOpensTheSearch() {
        GlobalHotKey::shared().install();
        QVERIFY(GlobalHotKey::shared().registered());
        QQuickWindow* window = loadWindow();
        QVERIFY(window);

        // Another application is in front.
        OtherClient other;
        other.takeFocus();
        QTRY_VERIFY(!window->isActive());
        QSignalSpy requests(&GlobalHotKey::shared(), &GlobalHotKey::quickSearch);

        // Other combinations are not the hot key; Num Lock does not matter.
        QVERIFY(press("ctrl+space"));
        QVERIFY(press("alt+shift+space"));
        QVERIFY(press("Num_Lock"));
        QVERIFY(press("ctrl+shift+space"));
        QVERIFY(press("Num_Lock"));
        QTRY_VERIFY(session_->searchOpen());
        QTRY_VERIFY(window->isActive());
        QCOMPARE(requests.size(), 1);

        // Pressed again while open, the search stays open.
        QVERIFY(press("ctrl+shift+space"));
        QTRY_COMPARE(requests.size(), 2);
        QVERIFY(session_->searchOpen());
    }

    void keyHeldElsewhere() {
        OtherClient other;
        QVERIFY(other.grabHotKey());
        GlobalHotKey::shared().install();
        QVERIFY(!GlobalHotKey::shared().registered());
        QQuickWindow* window = loadWindow();
        QVERIFY(window);
        QSignalSpy requests(&GlobalHotKey::shared(), &GlobalHotKey::quickSearch);

        QVERIFY(press("ctrl+shift+space"));
        QTRY_COMPARE(other.keyPresses(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(requests.size(), 0);
        QVERIFY(!session_->searchOpen());
        // The application goes on as usual.
        QVERIFY(window->isVisible());
        session_->setPane(QStringLiteral("apps"));
        QCOMPARE(session_->pane(), QStringLiteral("apps"));
    }

private:
    QQuickWindow* loadWindow() {
        engine_ = std::make_unique<QQmlApplicationEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/"));
        engine_->load(QUrl(QStringLiteral("qrc:/Mervane/Views/Window/Main.qml")));
        if (engine_->rootObjects().isEmpty()) return nullptr;
        auto* window = qobject_cast<QQuickWindow*>(engine_->rootObjects().front());
        if (window && !QTest::qWaitForWindowExposed(window)) return nullptr;
        return window;
    }

    TempDir support_;
    MemoryDefaults defaults_;
    ScriptedServices services_;
    std::unique_ptr<ScanSession> session_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
};

int main(int argc, char** argv) {
    // Before Qt or any store reads the environment.
    static IsolatedHome home;
    QApplication app(argc, argv);
    GlobalHotKeyTest test;
    return settleDetachedWorkers(QTest::qExec(&test, argc, argv));
}

#include "GlobalHotKeyTest.moc"
