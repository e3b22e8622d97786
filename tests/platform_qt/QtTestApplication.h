#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

/// The application object the Qt tests share; made on first use on the test's main thread,
/// with HOME and the XDG folders in a temporary folder so that nothing touches the real home.
inline QApplication &QtTestApplication()
{
    static QTemporaryDir home;
    static const bool homeSet = [] {
        const QByteArray root = home.path().toLocal8Bit();
        setenv("HOME", root.constData(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        setenv("XDG_RUNTIME_DIR", root.constData(), 1);
        return true;
    }();
    static int argc = 1;
    static char name[] = "test_platform_qt";
    static char *argv[] = {name, nullptr};
    // Left to the end of the process: Qt cannot take an application object down after main.
    static QApplication *application = new QApplication(argc, argv);
    (void)homeSet;
    return *application;
}
