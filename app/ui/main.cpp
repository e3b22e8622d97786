#include "common/StrConst.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    InstallQtPlatform();
    QApplication::setApplicationName(QString::fromStdString(ProductName()));
    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QString::fromStdString(ProductName()));
    mainWindow.resize(800, 600);
    mainWindow.show();
    return QApplication::exec();
}
