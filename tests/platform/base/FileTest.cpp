/*
 * Exercises CFile, CStdioFile, CMemFile and CSharedFile against real files and memory blocks. The
 * disk tests share a fixture that gives each test a fresh folder, and plain C++ streams prepare
 * the input and read back the result, so line ends and truncation are checked on the raw bytes and
 * not through the class under test. Many checks sit after an inner block because leaving the block
 * destroys the file object and closes the file first. The memory tests follow who owns a buffer as
 * it is attached, grown and detached.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/File.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kvfileXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    // Binary mode keeps CR bytes visible to the comparison. A file that cannot be opened yields an
    // empty string, not an error.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& path, const std::string& data) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the caller opens it.
        std::ofstream(path, std::ios::binary) << data;
    }
    static std::vector<std::string> Lines(CStdioFile& f) {
        std::vector<std::string> lines;
        CString line;
        // The CString form strips the line end and returns false once nothing is left, so an empty
        // line is still collected as "".
        while (f.ReadString(line))
            lines.push_back(line.str());
        return lines;
    }
    std::string m_dir;
};

TEST_F(FileTest, TextModeWritesCrLfAndReadsEitherLineEnd) {
    std::string path = Path("t.txt");
    {
        CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString("a\n");
        f.WriteString("b\n");
    }
    EXPECT_EQ(Contents(path), "a\r\nb\r\n");
    {
        CStdioFile f(path.c_str(), CFile::modeRead | CFile::typeText);
        EXPECT_EQ(Lines(f), (std::vector<std::string>{"a", "b"}));
        CString line = "x";
        EXPECT_FALSE(f.ReadString(line));
    }
    struct Case {
        const char* data;
        UINT type;
        std::vector<std::string> lines;
    };
    // CR LF is stripped even in binary mode, a last line without a line end still counts, and an
    // empty file gives no lines instead of one empty line. Type 0 shows that text reading needs no
    // flag.
    const Case cases[] = {
        {"a\nb\n", CFile::typeText, {"a", "b"}},
        {"a\r\nb", CFile::typeText, {"a", "b"}},
        {"a\r\nb\r\n", CFile::typeBinary, {"a", "b"}},
        {"\n\nlast", 0, {"", "", "last"}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        Put(path, c.data);
        CStdioFile f(path.c_str(), CFile::modeRead | c.type);
        EXPECT_EQ(Lines(f), c.lines) << c.data;
    }

    // The buffer form keeps the line end as "\n"; Read converts CR LF in text mode only.
    Put(path, "ab\r\ncd");
    CStdioFile f(path.c_str(), CFile::modeRead);
    char buf[8];
    // The size of 8 includes the terminator. The file's four bytes "ab\r\n" arrive as three
    // characters.
    EXPECT_STREQ(f.ReadString(buf, 8), "ab\n");
    EXPECT_STREQ(f.ReadString(buf, 8), "cd");
    EXPECT_EQ(f.ReadString(buf, 8), nullptr);
    f.SeekToBegin();
    // The file holds 6 bytes; folding CR LF into one "\n" leaves 5. The count returned is that of
    // the converted bytes.
    EXPECT_EQ(f.Read(buf, 8), 5u);
    EXPECT_EQ(std::string(buf, 5), "ab\ncd");
    CStdioFile bin(path.c_str(), CFile::modeRead | CFile::typeBinary);
    EXPECT_EQ(bin.Read(buf, 8), 6u);

    {
        // The readers f and bin are still open here. They were opened without share flags, so they
        // must not block this create.
        CStdioFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        out.WriteString("a\nb\n");
    }
    EXPECT_EQ(Contents(path), "a\nb\n");
}

TEST_F(FileTest, StdioModesAppendAsTheRunTimeDid) {
    std::string path = Path("log.txt");
    CFileException e;
    CStdioFile f;
    // Write without create needs the file to exist; it then appends.
    EXPECT_FALSE(f.Open(path.c_str(), CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    // The first pass creates the file. The second finds it there, and modeNoTruncate keeps "first"
    // in place.
    for (int i = 0; i < 2; ++i) {
        CStdioFile log(path.c_str(),
                       CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone);
        log.SeekToBegin(); // every write still goes to the end
        log.WriteString(i ? "second\n" : "first\n");
    }
    {
        // No type flag is given, yet "\n" is expected on disk as CR LF: for CStdioFile, text is
        // the default.
        CStdioFile more(path.c_str(), CFile::modeWrite);
        more.WriteString("third\n");
    }
    EXPECT_EQ(Contents(path), "first\r\nsecond\r\nthird\r\n");
    {
        CStdioFile trunc(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        trunc.WriteString("x");
    }
    EXPECT_EQ(Contents(path), "x");
}

TEST_F(FileTest, ReadWriteSeekAndLength) {
    std::string path = Path("data.bin");
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    EXPECT_EQ(f.GetFilePath(), path);
    EXPECT_EQ(f.GetFileName(), "data.bin");
    EXPECT_EQ(f.GetFileTitle(), "data");
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.GetPosition(), 11u);
    // Seek returns the new absolute position: 11 - 5 = 6, the start of "world".
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    // Zero-filled and larger than the data, so the 5 bytes read are already terminated for the
    // string comparison.
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "world");
    // Reading at the end reports 0 bytes and does not throw.
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    f.SetLength(5);
    f.SeekToBegin();
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    // A target before the start of the file is an error, not a move clamped to 0.
    EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
    f.Close();
    EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    EXPECT_EQ(Contents(path), "hello");

    // Create keeps the contents only with modeNoTruncate.
    { CFile keep(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite); }
    EXPECT_EQ(Contents(path), "hello");
    { CFile trunc(path.c_str(), CFile::modeCreate | CFile::modeWrite); }
    EXPECT_EQ(Contents(path), "");
}

TEST_F(FileTest, ErrorsNameTheFile) {
    std::string missing = Path("missing.orv");
    CFile f;
    CFileException e;
    // Open reports failure by its return value and fills e, whereas the constructor further down
    // throws the same exception type.
    EXPECT_FALSE(f.Open(missing.c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, missing);
    EXPECT_NE(e.ErrorText().find("missing.orv"), std::string::npos);
    // Opening a folder as a file counts as denied, not as missing. The reused e must have its
    // earlier cause overwritten.
    EXPECT_FALSE(f.Open(m_dir.c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    try {
        // modeCreate makes the file but not its parent folders, so a missing folder gives
        // fileNotFound even when creating.
        CFile bad(Path("no/such/folder/x").c_str(), CFile::modeCreate | CFile::modeWrite);
        // Reached only if the constructor fails to throw.
        ADD_FAILURE();
    } catch (CFileException& ex) {
        EXPECT_EQ(ex.m_cause, CFileException::fileNotFound);
    }
    try {
        CFile::Remove(missing.c_str());
        ADD_FAILURE();
    } catch (CFileException& ex) {
        EXPECT_EQ(ex.m_cause, CFileException::fileNotFound);
    }
}

TEST_F(FileTest, RenameDoesNotReplace) {
    std::string a = Path("a.daq"), b = Path("b.daq"), c = Path("c.daq");
    Put(a, "A");
    Put(b, "B");
    try {
        // POSIX rename would silently replace an existing target, so Rename has to refuse this
        // case itself and leave b untouched.
        CFile::Rename(a.c_str(), b.c_str());
        ADD_FAILURE();
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }
    EXPECT_EQ(Contents(b), "B");
    CFile::Rename(a.c_str(), c.c_str());
    EXPECT_EQ(Contents(c), "A");
    EXPECT_FALSE(std::filesystem::exists(a));
    CFile::Remove(c.c_str());
    EXPECT_FALSE(std::filesystem::exists(c));
}

TEST_F(FileTest, StatusGivesTimesSizeAndAttributes) {
    std::string path = Path("status.dat");
    Put(path, "12345");
    // Five seconds of slack, so that a file time rounded down to a coarser step does not fall
    // before the bound.
    CTime before = CTime::GetCurrentTime() - CTimeSpan(5);
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), st));
    EXPECT_EQ(st.m_size, 5u);
    EXPECT_EQ(st.m_szFullName, path);
    EXPECT_GE(st.m_mtime, before);
    EXPECT_LE(st.m_mtime, CTime::GetCurrentTime());
    EXPECT_EQ(st.m_attribute, CFile::normal);
    // Taking away the owner's write permission is what turns the reported attribute from normal
    // into readOnly.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    CFile f(path.c_str(), CFile::modeRead);
    CFileStatus st2;
    ASSERT_TRUE(f.GetStatus(st2));
    EXPECT_EQ(st2.m_size, 5u);
    EXPECT_EQ(st2.m_attribute, CFile::readOnly);
    EXPECT_EQ(st2.m_mtime, st.m_mtime);

    ASSERT_TRUE(CFile::GetStatus(m_dir.c_str(), st));
    // Tested as a bit, since other attributes may be set beside it.
    EXPECT_TRUE(st.m_attribute & CFile::directory);
    EXPECT_FALSE(CFile::GetStatus(Path("none").c_str(), st));
}

TEST_F(FileTest, SharingModes) {
    std::string path = Path("shared.orv");
    Put(path, "data");
    struct Case {
        UINT first;
        UINT second;
        bool secondOpens;
    };
    // A conflict needs a claim by the first file: an exclusive writer shuts out a reader, and a
    // reader that denies writing shuts out a writer. Two such readers coexist, and a shareDenyNone
    // reader claims nothing, so even an exclusive writer gets in.
    const Case cases[] = {
        {CFile::modeWrite | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyWrite, false},
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareExclusive, false},
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true},
        {CFile::modeRead | CFile::shareDenyNone, CFile::modeWrite | CFile::shareExclusive, true},
    };
    for (const Case& c : cases) {
        // Both files are opened by one process, so claims must belong to the open file. Record
        // locks owned by the process would not conflict with each other here.
        CFile first(path.c_str(), c.first);
        CFile second;
        CFileException e;
        EXPECT_EQ(second.Open(path.c_str(), c.second, &e), c.secondOpens ? TRUE : FALSE)
            << c.first << " " << c.second;
        if (!c.secondOpens) {
            EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
        }
        // Both are closed before the next case, or a leftover claim would decide its result. Close
        // also runs on a second file whose Open was refused.
        first.Close();
        second.Close();
    }
    // A refused create does not truncate the file first.
    CFile holder(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CFile writer;
    // Truncating as part of the system's open call would empty the file before the sharing check
    // could refuse, so the check has to come first.
    EXPECT_FALSE(writer.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
    EXPECT_EQ(Contents(path), "data");
}

TEST(CMemFile, GrowsInStepsAndReadsBack) {
    CMemFile f; // grows by 1024
    f.Write("x", 1);
    EXPECT_EQ(f.GetBufferSize(), 1024u);
    std::string expected = "x";
    // The chunks add 1890 bytes (10 of 2, 90 of 3, 400 of 4) to the first one, so the buffer has
    // to grow past 1024 and keep what it held.
    for (int i = 0; i < 500; ++i) {
        std::string chunk = std::to_string(i) + ",";
        f.Write(chunk.data(), static_cast<UINT>(chunk.size()));
        expected += chunk;
    }
    EXPECT_EQ(f.GetLength(), expected.size());
    EXPECT_EQ(f.GetBufferSize() % 1024, 0u);
    EXPECT_GE(f.GetBufferSize(), expected.size());
    f.SeekToBegin();
    std::string back(expected.size(), '\0');
    // Asks for 10 bytes more than exist. Read must stop at the file's length, because back has no
    // room for the rest.
    EXPECT_EQ(f.Read(back.data(), static_cast<UINT>(back.size() + 10)), expected.size());
    EXPECT_EQ(back, expected);
    EXPECT_EQ(f.Read(back.data(), 1), 0u);

    // Writing past the end leaves zeros in the gap.
    f.Seek(4, CFile::end);
    // The position is 4 past the end, so this one byte adds 5 to the length.
    f.Write("y", 1);
    EXPECT_EQ(f.GetLength(), expected.size() + 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.GetData()) + expected.size(), 5),
              std::string("\0\0\0\0y", 5));
    f.SetLength(3);
    // Shortening the file pulls back a position that lay beyond the new end.
    EXPECT_EQ(f.GetPosition(), 3u);
    EXPECT_THROW(f.Seek(-4, CFile::current), CFileException);

    // A caller's buffer without growth holds exactly its bytes.
    BYTE fixed[4] = {1, 2, 3, 4};
    CMemFile g(fixed, 4);
    EXPECT_EQ(g.GetLength(), 4u);
    g.Seek(0, CFile::end);
    // The position is 4 in a 4-byte buffer; a fifth byte would need growth, which the default step
    // does not allow.
    EXPECT_THROW(g.Write("z", 1), CMemoryException);
    // With growth it moves to its own memory and leaves the caller's buffer alone.
    CMemFile h(fixed, 4, 16);
    // Eight bytes do not fit in four, so the file must change memory before it copies anything;
    // fixed[0] would otherwise become 'a'.
    h.Write("abcdefgh", 8);
    EXPECT_EQ(fixed[0], 1);
    // Detach hands the memory to the caller, who must release it with free, and leaves the file
    // empty.
    BYTE* p = h.Detach();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p), 8), "abcdefgh");
    EXPECT_EQ(h.GetLength(), 0u);
    std::free(p);
}

TEST(CSharedFile, GlobalBlockGrowsBy4096AndChangesHands) {
    CSharedFile f;
    f.Write("text", 4);
    // The block now belongs to the test until SetHandle passes it on to g.
    HGLOBAL h = f.Detach();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 4096u);
    const char* p = static_cast<const char*>(GlobalLock(h));
    EXPECT_STREQ(p, "text"); // zero-filled after the data
    GlobalUnlock(h);
    EXPECT_EQ(f.GetLength(), 0u);

    CSharedFile g;
    // FALSE forbids growth, which is why the write at the end throws below.
    g.SetHandle(h, FALSE);
    // The handle carries the size of the block but not how much was written, so the length is 4096
    // and not 4.
    EXPECT_EQ(g.GetLength(), 4096u);
    char buf[5] = {};
    EXPECT_EQ(g.Read(buf, 4), 4u);
    EXPECT_STREQ(buf, "text");
    g.Seek(0, CFile::end);
    EXPECT_THROW(g.Write("x", 1), CMemoryException);
    // g owns the block now and frees it when it closes.
}

} // namespace
