#pragma once

#include "core/Options.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace sonaris::test {

// Settings of a fresh data folder inside dir, with the music and download
// folders there too.
inline TOptions& InitTestOptions(const QTemporaryDir& dir) {
    TOptionsPlaces places = TOptionsPlaces::System();
    places.DataOverride = dir.path();
    places.SettingsFile = dir.filePath("Settings.ini");
    TOptions& options = InitAppOptions(places);
    options.AudioPath = dir.path() + "/Music/";
    options.DefaultPath = dir.path() + "/Downloads/";
    QDir().mkpath(options.AudioPath);
    QDir().mkpath(options.DefaultPath);
    return options;
}

// Runs fn on the modal window once it is up (for windows shown with exec()).
inline void WhenModal(std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, fn = std::move(fn)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            fn(modal);
        }
    });
    timer->start(10);
}

// Presses a push button of a window by its object name.
inline void Press(QWidget* window, const char* name) {
    if (auto* button = window->findChild<QPushButton*>(name))
        button->click();
}

} // namespace sonaris::test
