/*
 * Checks the byte streams in memory and on disk: byte order, failure on short reads, refusal of
 * paths that are not regular files, and reads at an offset. The file tests work in a
 * ScratchFolder, and expected failures are told apart by exception type. What a failed or
 * positioned read does to the current position matters as much here as the bytes returned.
 */
#include "common/Stream.h"

#include "ScratchFolder.h"
#include "common/Exceptions.h"
#include "tests/support/WaitUntil.h"

#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(MemoryStream, IntegersAreLittleEndianAndReadBack)
{
    // -2 is stored in two's complement as FE FF FF FF, and 0x1234 with its low byte first as 34
    // 12.
    TMemoryStream stream;
    stream.WriteInt32(-2);
    stream.WriteUInt16(0x1234);
    EXPECT_EQ(stream.Data(), std::string("\xFE\xFF\xFF\xFF\x34\x12", 6));
    stream.Seek(0);
    EXPECT_EQ(stream.ReadInt32(), -2);
    EXPECT_EQ(stream.ReadUInt16(), 0x1234);
}

TEST(MemoryStream, ShortReadsFailInsteadOfInventingBytes)
{
    TMemoryStream stream(std::string("\x01\x02", 2));
    EXPECT_THROW(stream.ReadInt32(), EStreamError);
    stream.Seek(0);
    // No Seek follows this failure, so the next read proves that asking for too much consumed
    // nothing.
    EXPECT_THROW(stream.ReadBytes(3), EStreamError);
    EXPECT_EQ(stream.ReadBytes(2), std::string("\x01\x02", 2));
}

// Opening a pipe for reading normally blocks until a writer appears, so a plain open would hang
// here. Both modes must fail with the same message for a folder, a pipe and a device.
TEST(FileStream, RefusesWhatIsNotARegularFileWithoutWaitingForIt)
{
    streams_test::ScratchFolder folder;
    const std::string fifo = folder.File("pipe.qvn");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string others[] = {std::filesystem::temp_directory_path().string(), fifo,
                                  "/dev/null"};
    for (const std::string &path : others)
        for (const TFileStream::Mode mode :
             {TFileStream::Mode::Read, TFileStream::Mode::ReadWrite}) {
            // The open runs on its own thread so that the test can notice a hang instead of
            // hanging with it.
            auto opening = std::async(std::launch::async, [&] {
                try {
                    TFileStream stream(path, mode);
                } catch (const EFileError &error) {
                    return std::string(error.what());
                }
                return std::string("opened");
            });
            // Without the writer below, get() would wait for the blocked thread forever.
            if (opening.wait_for(test_support::PatientWait) != std::future_status::ready) {
                ADD_FAILURE() << path << " kept the opener waiting";
                // A writer lets the waiting reader go.
                ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            }
            const std::string message = opening.get();
            EXPECT_NE(message.find("is not a file"), std::string::npos) << path << ": " << message;
        }
}

TEST(FileStream, ReadingAtAPlaceLeavesTheStreamWhereItWas)
{
    streams_test::ScratchFolder folder;
    const std::string path = folder.File("bytes.bin");
    {
        // The block closes the writing stream, so its bytes are in the file before it is opened
        // again.
        TFileStream out(path, TFileStream::Mode::Create);
        out.WriteBytes("0123456789");
    }
    TFileStream file(path, TFileStream::Mode::Read);
    EXPECT_EQ(file.ReadBytes(2), "01");
    char piece[4] = {};
    // Offset 6 plus 4 bytes ends exactly at the file's length of 10. The later read at 8 would
    // need bytes up to 12 and fails.
    file.ReadExactAt(6, piece, 4);
    EXPECT_EQ(std::string(piece, 4), "6789");
    // The buffered stream goes on from where it was.
    EXPECT_EQ(file.ReadBytes(3), "234");
    EXPECT_THROW(file.ReadExactAt(8, piece, 4), EStreamError);
    EXPECT_THROW(file.ReadExactAt(-1, piece, 1), EStreamError);
    EXPECT_EQ(file.ReadBytes(1), "5");
}
