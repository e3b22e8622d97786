#pragma once

#include <QApplication>
#include <cstdlib>

namespace install_ui_test {

/// The one application of the installer's window tests: offscreen, on one screen of 1,280 by
/// 1,024 pixels (the desktop road's X server), so that a window is measured against a screen of
/// a known size.
inline QApplication &Application()
{
    static QApplication *const application = [] {
        ::setenv("QT_QPA_PLATFORM",
                 "offscreen:configfile=" QV_TEST_SOURCE_DIR "/screen-1280x1024.json", 1);
        static int argc = 1;
        static char name[] = "test_install_ui";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *application;
}

} // namespace install_ui_test
