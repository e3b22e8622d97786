// The word tests keep the decoded copies of the lists they search in a cache folder of their
// own, never in the user's.

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

class TCacheFolderEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvcache-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        ::setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

private:
    std::filesystem::path folder_;
};

[[maybe_unused]] testing::Environment *const CacheFolder =
    testing::AddGlobalTestEnvironment(new TCacheFolderEnvironment);

} // namespace
