// SPDX-License-Identifier: MIT
#pragma once

#include "App/Screenshots/ScreenshotOCR.hpp"

#include "support/TempDir.hpp"

#include <QObject>
#include <memory>

// The screenshot watcher the view tests see as the shared one (until it is destroyed):
// over a Desktop of its own, reading no text from images, with jobs put in place by the
// tests.
class OcrFixture : public QObject {
    Q_OBJECT

public:
    explicit OcrFixture(DefaultsStore& defaults) {
        Fixture::makeDirs(desktop_.path());
        ScreenshotOCRConfig config;
        config.defaults = &defaults;
        config.folders = {desktop_.path()};
        config.recognize = [](const std::string&) { return std::string(); };
        config.frontApplication = [] { return std::string(); };
        ocr_ = std::make_unique<ScreenshotOCR>(std::move(config));
        ScreenshotOCR::setShared(ocr_.get());
    }

    // Two screenshots on the Desktop with their proposals, the one with a five-line text
    // in front and the other without text; nothing else pending.
    Q_INVOKABLE void fillJobs() {
        for (const OCRJob& job : std::vector<OCRJob>(ocr_->pending()))
            ocr_->skip(QString::fromStdString(job.id));
        addJob("Screenshot 2024-05-01 at 10.22.07.png", "Screenshot-Terminal", "");
        addJob("Screenshot 2024-05-01 at 10.20.31.png", "Invoice 2024 total-Firefox",
               "Invoice 2024 total\nAcme Supplies Ltd\n12 Harbour Road, Leeds\n"
               "Due 2024-05-31\nAmount 1,250.00 EUR");
    }
    // A job whose file is not there.
    Q_INVOKABLE void addMissingJob() {
        const std::string path = desktop_.path() + "/Screenshot gone.png";
        ocr_->addJob({path, path, "Screenshot gone.png", "", "Gone", ""});
    }
    Q_INVOKABLE void setWatching(bool on) {
        if (on)
            ocr_->start();
        else
            ocr_->stop();
        ocr_->waitForIdle();
    }
    Q_INVOKABLE bool desktopHas(const QString& name) const {
        return Fixture::exists(desktop_.path() + "/" + name.toStdString());
    }

private:
    void addJob(const std::string& name, const std::string& suggested, const std::string& text) {
        const std::string path = desktop_.path() + "/" + name;
        Fixture::writeText(path, "image");
        ocr_->addJob({path, path, name, text, suggested, ""});
    }

    TempDir desktop_;
    std::unique_ptr<ScreenshotOCR> ocr_;
};
