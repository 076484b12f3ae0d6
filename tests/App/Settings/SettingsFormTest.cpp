// SPDX-License-Identifier: MIT
#include "App/Settings/SettingsForm.hpp"
#include "App/Desktop/KeyStore.hpp"
#include "App/Desktop/OstrelQuor.hpp"
#include "App/Screenshots/ScreenshotOCR.hpp"

#include "AppTest.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/MemorySecrets.hpp"
#include "support/TempDir.hpp"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The keychain item name as a QString, to look up entries in the in-memory secrets.
const QString kItem = QString::fromLatin1(KeyStore::kItem);

// A form over its own defaults, keychain, screenshot watcher and autostart folder.
struct Form {
    TempDir dir;
    MemoryDefaults defaults;
    MemorySecrets secrets;
    OstrelQuor quor{defaults};
    KeyStore keys{secrets, defaults};
    std::unique_ptr<ScreenshotOCR> ocr;
    std::unique_ptr<SettingsForm> form;

    // `before` runs after the screenshot watcher exists but before the form is built, so anything
    // it seeds is what the form reads when it is constructed.
    explicit Form(const std::function<void(Form&)>& before = {}) {
        Fixture::makeDirs(dir / "Desktop");
        ScreenshotOCRConfig config;
        config.defaults = &defaults;
        config.folders = {dir / "Desktop"};
        // Recognition and front-application lookups return empty strings, so no real text
        // recognition runs.
        config.recognize = [](const std::string&) { return std::string(); };
        config.frontApplication = [] { return std::string(); };
        ocr = std::make_unique<ScreenshotOCR>(std::move(config));
        if (before) before(*this);
        form = std::make_unique<SettingsForm>(
            quor, *ocr, keys, LoginItem::Place{dir / "autostart/mervane.desktop", dir / "Desktop"});
        // Lets the form's start-up work, such as loading or moving the key, finish before a test
        // asserts on it.
        form->waitForIdle();
    }
    // True when the defaults hold any value under `key`, whatever its type.
    bool stored(const char* key) const { return defaults.value(key).has_value(); }
};

} // namespace

class SettingsFormTest : public QObject {
    Q_OBJECT

private slots:
    void switchesAreSetAndStored() {
        Form f;
        // Out of the box: not started hidden, disk alerts on, screenshot recognition off.
        QVERIFY(!f.form->startHidden());
        QVERIFY(f.form->diskAlerts());
        QVERIFY(!f.form->ocrEnabled());

        f.form->setStartHidden(true);
        f.form->setDiskAlerts(false);
        QVERIFY(f.quor.startHidden());
        QVERIFY(!f.quor.diskAlerts());
        QCOMPARE(f.defaults.value("ostrel.startHidden"), std::optional<DefaultsStore::Value>(true));
        QCOMPARE(f.defaults.value("ostrel.diskAlerts"), std::optional<DefaultsStore::Value>(false));
        // Read back as the next launch would.
        OstrelQuor next(f.defaults);
        QVERIFY(next.startHidden());
        QVERIFY(!next.diskAlerts());

        QSignalSpy ocrChanged(f.form.get(), &SettingsForm::ocrEnabledChanged);
        f.form->setOcrEnabled(true);
        // Turning the switch on both stores it and starts the watcher; turning it off stores false
        // and stops it.
        QVERIFY(f.defaults.boolean("ostrel.ocr.enabled"));
        QVERIFY(f.ocr->watching());
        QVERIFY(f.form->ocrEnabled());
        f.form->setOcrEnabled(false);
        QCOMPARE(f.defaults.value("ostrel.ocr.enabled"),
                 std::optional<DefaultsStore::Value>(false));
        QVERIFY(!f.ocr->watching());
        QVERIFY(ocrChanged.count() >= 2);
    }

    void everyEditOfTheKeyIsStoredWhole() {
        Form f([](Form& f) { f.secrets.items.insert(kItem, "xai-old"); });
        QCOMPARE(f.form->apiKey(), QStringLiteral("xai-old"));
        // Each keystroke is a separate edit; after waiting, the keychain holds the last whole key,
        // not a partial one.
        f.form->setApiKey("x");
        f.form->setApiKey("xa");
        f.form->setApiKey("xai-new");
        QVERIFY(f.form->waitForIdle());
        QCOMPARE(f.secrets.items.value(kItem), QStringLiteral("xai-new"));
        // Clearing the key stores an empty string under the item rather than removing it, and is
        // no problem.
        f.form->setApiKey("");
        QVERIFY(f.form->waitForIdle());
        QVERIFY(f.secrets.items.contains(kItem));
        QCOMPARE(f.secrets.items.value(kItem), QString());
        QCOMPARE(f.form->keyProblem(), QString());
        // The key never lands in the plain defaults.
        QVERIFY(!f.stored(KeyStore::kLegacyKey));
    }

    void aKeyLeftInClearMovesIntoTheKeychain() {
        Form f(
            [](Form& f) { f.defaults.setValue(KeyStore::kLegacyKey, std::string("xai-legacy")); });
        // At construction the plain-text key is copied into the keychain and then removed from the
        // defaults.
        QCOMPARE(f.form->apiKey(), QStringLiteral("xai-legacy"));
        QCOMPARE(f.secrets.items.value(kItem), QStringLiteral("xai-legacy"));
        QVERIFY(!f.stored(KeyStore::kLegacyKey));
    }

    void aRefusingKeychainIsToldAndNothingGoesInClear() {
        Form f([](Form& f) {
            f.secrets.refuseWrites = true;
            f.defaults.setValue(KeyStore::kLegacyKey, std::string("xai-legacy"));
        });
        // The old key still shows (and is still used), where it was.
        QCOMPARE(f.form->apiKey(), QStringLiteral("xai-legacy"));
        QVERIFY(!f.form->keyProblem().isEmpty());
        // Counting writes shows that the typed key, refused by the keychain, is not written to the
        // defaults instead.
        const int writesBefore = f.defaults.writes();

        f.form->setApiKey("xai-typed");
        QVERIFY(f.form->waitForIdle());
        QVERIFY(f.form->keyProblem().startsWith(QStringLiteral("Key not saved: ")));
        QCOMPARE(f.form->apiKey(), QStringLiteral("xai-typed"));
        QCOMPARE(f.defaults.writes(), writesBefore);
        QCOMPARE(f.defaults.string(KeyStore::kLegacyKey), std::optional<std::string>("xai-legacy"));
        QVERIFY(!f.secrets.items.contains(kItem));

        // Once the keychain takes a key, the form says so.
        f.secrets.refuseWrites = false;
        // An edit made once writes are allowed again is saved and clears the reported problem.
        f.form->setApiKey("xai-typed!");
        QVERIFY(f.form->waitForIdle());
        QCOMPARE(f.form->keyProblem(), QString());
    }

    void aRefusedLoginItemLeavesTheSwitchOff() {
        Form f;
        // A file named autostart stands where the folder must be created, so registering at login
        // fails.
        Fixture::writeText(f.dir / "autostart", "in the way");
        QSignalSpy changed(f.form.get(), &SettingsForm::loginOnChanged);
        f.form->setLoginOn(true);
        QVERIFY(!f.form->loginOn());
        QCOMPARE(changed.count(), 1); // told, so a flipped switch goes back
    }
};

MERVANE_APP_TEST(SettingsFormTest);
#include "SettingsFormTest.moc"
