/*
 * Gives each test its own new folder, made before the test body and deleted with all its content
 * afterwards, so tests cannot see each other's files.
 */
#pragma once
// Test helpers of the storage tests: a temporary data folder removed after each test, and
// small file helpers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine::testing
{

class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. The string must be writable, as mkdtemp replaces the X
        // characters in place with the name it chose.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/globkins-storage-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "mkdtemp failed";
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error code keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(dir, ec);
    }

    static void WriteText(const std::filesystem::path& p, const std::string& text)
    {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << text;
    }
    static std::string ReadText(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::filesystem::path dir;
};

} // namespace engine::testing
