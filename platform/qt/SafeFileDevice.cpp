/*
 * Lets Qt code write to file_ as a device. The first write error is kept and blocks later writes,
 * and Commit throws it instead of committing.
 */
#include "platform/qt/SafeFileDevice.h"

#include <string_view>

SafeFileDevice::SafeFileDevice(const std::string &fileName, std::optional<mode_t> mode)
    : file_(fileName, mode)
{
    // Without Qt's buffer, a write reaches writeData, and its failure the writer, at once.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void SafeFileDevice::Commit()
{
    close();
    if (failure_)
        throw *failure_;
    file_.Commit();
}

qint64 SafeFileDevice::readData(char *, qint64)
{
    return -1;
}

qint64 SafeFileDevice::writeData(const char *data, qint64 size)
{
    if (failure_)
        return -1;
    try {
        file_.Write(std::string_view(data, static_cast<size_t>(size)));
        return size;
    } catch (const std::system_error &error) {
        failure_ = error;
        setErrorString(QString::fromLocal8Bit(error.what()));
        return -1;
    }
}
