#include "common/Stream.h"

#include "common/Exceptions.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(MemoryStream, IntegersAreLittleEndianAndReadBack)
{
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
    EXPECT_THROW(stream.ReadBytes(3), EStreamError);
    EXPECT_EQ(stream.ReadBytes(2), std::string("\x01\x02", 2));
}

TEST(FileStream, RefusesAFolder)
{
    EXPECT_THROW(
        TFileStream(std::filesystem::temp_directory_path().string(), TFileStream::Mode::Read),
        EFileError);
}
