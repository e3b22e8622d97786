/*
 * Tests how the shared cache opens, counts and releases files, and how clue database names turn
 * into paths and back. The fixture's opener takes the place of real file reading: it counts its
 * calls in opened_ and throws on paths holding "broken" or "unreadable". A test can thus tell a
 * cached object from a fresh one and provoke two kinds of failure.
 */
#include "app/ClueDatabaseCache.h"

#include "common/Exceptions.h"
#include "tests/support/AppTestFolder.h"

#include <gtest/gtest.h>

namespace {

/// Stands for a clue database: the cache holds its objects only by pointer.
struct TFakeDatabase
{
    std::string Path;
};

using app_test::TempHome;

class ClueDatabaseCacheTest : public testing::Test
{
protected:
    TSharedFileCache<TFakeDatabase> cache_{[this](const std::string &path, bool) {
        ++opened_;
        if (path.find("broken") != std::string::npos)
            throw EQvError("Not a clue database: " + path);
        if (path.find("unreadable") != std::string::npos)
            throw std::runtime_error("unreadable");
        return std::make_shared<TFakeDatabase>(TFakeDatabase{path});
    }};
    int opened_ = 0;
    TempHome home_;
};

TEST_F(ClueDatabaseCacheTest, SharedByUseCount)
{
    const std::string path = home_.Write("Clues.csv", "").string();
    TFakeDatabase *first = cache_.Open(path, true);
    TFakeDatabase *second = cache_.Open(home_.Path(".").string() + "/./Clues.csv", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(opened_, 1);
    // The count covers the uses beyond the first: two opens give 1, one release gives 0 with the
    // object still cached, and the second release empties the cache.
    EXPECT_EQ(cache_.UseCount(*first), 1);
    EXPECT_EQ(cache_.PathOf(*first), path);
    cache_.Release(first);
    EXPECT_EQ(cache_.UseCount(*first), 0);
    cache_.Release(first);
    EXPECT_TRUE(cache_.Empty());
    cache_.Release(nullptr);
}

TEST_F(ClueDatabaseCacheTest, NamesThatDifferInCaseAreTwoFiles)
{
    TFakeDatabase *lower = cache_.Open(home_.Write("clues.csv", "").string(), true);
    TFakeDatabase *upper = cache_.Open(home_.Write("CLUES.csv", "").string(), true);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(opened_, 2);
}

TEST_F(ClueDatabaseCacheTest, Failures)
{
    EXPECT_EQ(cache_.Open("/x/broken.csv", true), nullptr);
    // The flag decides only about EQvError: true turns it into a null pointer, false lets it
    // through. The std::runtime_error below gives null even with false.
    EXPECT_THROW(cache_.Open("/x/broken.csv", false), EQvError);
    EXPECT_EQ(cache_.Open("/x/unreadable.csv", false), nullptr);
    EXPECT_TRUE(cache_.Empty());
}

TEST(ClueDatabaseNamesTest, PathsAndDisplayNames)
{
    EXPECT_EQ(ClueDatabasePath("", "/d/"), "");
    EXPECT_EQ(ClueDatabasePath("Quotes", "/d/"), "/d/Quotes.csv");
    EXPECT_EQ(ClueDatabasePath("Old.cdb", "/d/"), "/d/Old.cdb");
    // A folder in the name wins over the default one, and .csv is added only where the name has no
    // extension.
    EXPECT_EQ(ClueDatabasePath("/elsewhere/Mine", "/d/"), "/elsewhere/Mine.csv");
    EXPECT_EQ(ClueDatabaseDisplayName("/d/Quotes.csv", "/d/"), "Quotes");
    EXPECT_EQ(ClueDatabaseDisplayName("/elsewhere/Mine.csv", "/d/"), "/elsewhere/Mine");
}

} // namespace
