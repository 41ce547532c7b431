#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/MappedFile.h"

namespace {

class MappedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kvmapXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Put(const char* name, const std::string& data) const {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }
    // Maps the file and closes its descriptor, as a reader does.
    static bool MapFile(CMappedFile& mapped, const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool bMapped = mapped.Map(fd);
        ::close(fd);
        return bMapped;
    }
    std::string m_dir;
};

TEST_F(MappedFileTest, MapsARegularFileAndRefusesWhatItCannotMap) {
    const std::string text(3 * 4096 + 17, 'x');
    CMappedFile mapped;
    ASSERT_TRUE(MapFile(mapped, Put("a.txt", text)));
    EXPECT_EQ(mapped.Bytes(), text);
    EXPECT_FALSE(mapped.WasCutShort());
    // Mapping again replaces the mapping.
    ASSERT_TRUE(MapFile(mapped, Put("b.txt", "short")));
    EXPECT_EQ(mapped.Bytes(), "short");
    mapped.Unmap();
    EXPECT_FALSE(mapped.IsMapped());
    EXPECT_TRUE(mapped.Bytes().empty());

    // An empty file, a folder and a pipe are read by the caller instead.
    CMappedFile other;
    EXPECT_FALSE(MapFile(other, Put("empty.txt", "")));
    EXPECT_FALSE(MapFile(other, m_dir));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_FALSE(other.Map(fds[0]));
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_FALSE(other.IsMapped());
}

TEST_F(MappedFileTest, AFileCutShortWhileMappedReadsZeroBytesAndSaysSo) {
    std::string text(5 * 4096, 'a');
    text.replace(4096, 4096, std::string(4096, 'b'));
    const std::string path = Put("cut.txt", text);
    CMappedFile mapped, untouched;
    ASSERT_TRUE(MapFile(mapped, path));
    ASSERT_TRUE(MapFile(untouched, Put("other.txt", text)));
    // Another program cuts the file to one page and a half.
    ASSERT_EQ(::truncate(path.c_str(), 4096 + 2048), 0);
    const std::string_view bytes = mapped.Bytes();
    ASSERT_EQ(bytes.size(), text.size());
    // What the file still holds reads as before; the lost pages read as zero bytes, and the
    // program goes on.
    EXPECT_EQ(bytes.substr(0, 4096 + 2048), std::string_view(text).substr(0, 4096 + 2048));
    std::size_t nZero = 0;
    for (std::size_t i = 2 * 4096; i < bytes.size(); ++i) nZero += bytes[i] == 0;
    EXPECT_EQ(nZero, 3u * 4096);
    EXPECT_TRUE(mapped.WasCutShort());
    EXPECT_FALSE(untouched.WasCutShort());
    EXPECT_EQ(untouched.Bytes(), text);

    // A later mapping of the same record starts uncut.
    mapped.Unmap();
    ASSERT_TRUE(MapFile(mapped, Put("again.txt", "again")));
    EXPECT_FALSE(mapped.WasCutShort());
}

TEST_F(MappedFileTest, ASigbusOutsideEveryMappingStillEndsTheProgram) {
    CMappedFile mapped;
    ASSERT_TRUE(MapFile(mapped, Put("a.txt", "text")));  // the handler is installed
    // Handed on to the handler before it: the default action, or a sanitizer's report.
    EXPECT_DEATH(::raise(SIGBUS), "");
}

}  // namespace
