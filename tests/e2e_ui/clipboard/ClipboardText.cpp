// Prints the text on the X server's clipboard: the desktop road reads with it what a message box
// or the installer's last page copies there on Ctrl+C.

#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return 0;
}
