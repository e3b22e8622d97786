/*
 * Checks that what Qt writes through a SafeFileDevice replaces a file whole on Commit, and that a
 * failed write leaves the old file as it was. Both tests take each entry of writers through the
 * same steps: put "old" in the file, write through a device, commit, then look at the file and its
 * folder.
 */
#include "platform/qt/SafeFileDevice.h"

#include "QtTestApplication.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string contents(const std::string &fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The full-disk test needs encoded output above its 4096-byte limit; an evenly coloured picture
// could compress to less.
QImage noisyPicture()
{
    QImage image(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7919 + y * 31) % 256, (x * y) % 256, (x ^ y) % 256));
    return image;
}

void writePng(SafeFileDevice &device)
{
    QImageWriter writer(&device, "png");
    writer.write(noisyPicture());
}

void writePdf(SafeFileDevice &device)
{
    QPdfWriter writer(&device);
    // Declared after the writer and so destroyed before it: painting ends first, then the
    // document, and both before the caller commits.
    QPainter painter(&writer);
    painter.drawImage(QPoint(0, 0), noisyPicture());
}

struct Writer
{
    const char *name;
    std::function<void(SafeFileDevice &)> write;
    const char *magic;
};

const Writer writers[] = {{"png", writePng, "\x89PNG"}, {"pdf", writePdf, "%PDF"}};

TEST(SafeFileDevice, WhatQtWritesReplacesTheFileWhole)
{
    QtTestApplication();
    QTemporaryDir folder;
    for (const Writer &writer : writers) {
        const std::string file = QDir(folder.path()).filePath(writer.name).toStdString();
        std::ofstream(file, std::ios::binary) << "old";
        SafeFileDevice device(file);
        writer.write(device);
        device.Commit();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(contents(file).rfind(writer.magic, 0), 0u) << writer.name;
    }
    // One file per writer; hidden files are listed too, so a leftover temporary file would raise
    // the count.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(SafeFileDevice, AFullDiskKeepsTheOldFileAndIsReported)
{
    QtTestApplication();
    QTemporaryDir folder;
    for (const Writer &writer : writers) {
        const std::string file = QDir(folder.path()).filePath(writer.name).toStdString();
        std::ofstream(file, std::ios::binary) << "old";
        {
            // The inner block lifts the limit before the next pass writes its own "old" file.
            const test_support::FileSizeLimit limit(4096);
            SafeFileDevice device(file);
            writer.write(device);
            EXPECT_THROW(device.Commit(), std::system_error) << writer.name;
        }
        EXPECT_EQ(contents(file), "old") << writer.name;
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

} // namespace
