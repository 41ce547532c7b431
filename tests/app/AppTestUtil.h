// Shared set-up of the application tests: an empty settings store of the test's own, a fixed
// clock, and the application state put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Time.h"
#include "solver/ASEAModelData.h"
#include "support/MeasuredExampleCopy.h"

namespace apptest {

// 2024-03-05 06:07:08 UTC.
inline constexpr LONGLONG kFixedTime = 1709618828;

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The lines of a text file without their line ends (LF or CR LF).
inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The measured example copied into a folder of the test (support/MeasuredExampleCopy.h).
using kvtest::CopyMeasuredExample;

// A new project has its experimental data; a test of a project without them (an older one)
// takes them out, announced as removed.
inline void RemoveExpData(COrvaneDoc* pDoc) {
    CHSEAProject* pProject = pDoc ? pDoc->GetProject() : nullptr;
    CHSEAData* pData = pProject ? pProject->GetDAQData(FALSE) : nullptr;
    if (!pData) return;
    pDoc->UpdateAllViews(nullptr, COrvaneDoc::kHintRemoved, pData);
    pProject->RemoveChild(pData, TRUE);
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Every test gets an empty configuration folder (the settings store) and a folder for files.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadOld = old != nullptr;
        if (old) m_old = old;
        std::string templ = std::filesystem::temp_directory_path().string() + "/kvapp-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(templ.data()));
        m_home = templ;
        setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
        AfxSetTimeClock([] { return kFixedTime; });
    }
    void TearDown() override {
        AfxSetTimeClock({});
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        theApp.SetProjectName("");
        theApp.SetProjectDir("");
        theApp.SetLogFilesFolder("");
        theApp.SetExpDataFolder("");
        theApp.SetWorkFilesFolder("");
        theApp.SetTemporalFilesFolder("");
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    std::string Path(const std::string& name) const { return m_home + "/" + name; }

    std::string m_home;

private:
    bool m_hadOld = false;
    std::string m_old;
};

// Tests of project documents: files are read once the program's start is over, and every
// document made is closed at the end.
class ProjectDocTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_bWasStarting = theApp.IsStartingUp();
        theApp.SetStartingUp(FALSE);
    }
    void TearDown() override {
        for (COrvaneDoc* doc : m_docs) doc->OnCloseDocument();
        CAppSystemContext::Get().ClearPresetModelSource();
        theApp.SetStartingUp(m_bWasStarting);
        AppTest::TearDown();
    }
    COrvaneDoc* NewDoc() {
        m_docs.push_back(new COrvaneDoc);
        return m_docs.back();
    }
    // A new project made as an automation request makes it: quietly, from the example model.
    COrvaneDoc* NewProject(const char* name) {
        theApp.SetProjectName(name);
        theApp.SetProjectDir(m_home.c_str());
        CPresetModelSource source;
        source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
        CAppSystemContext::Get().SetPresetModelSource(source);
        CQuietRequest quiet;
        COrvaneDoc* doc = NewDoc();
        return doc->OnNewDocument() ? doc : nullptr;
    }
    std::string ProjectFolder() const { return m_home + "/KELVOR Project"; }

    std::vector<COrvaneDoc*> m_docs;
    BOOL m_bWasStarting = FALSE;
};

} // namespace apptest

namespace apptest {

// Bytes of an archive written by hand, as the class library lays them out.
class ArchiveBytes {
public:
    ArchiveBytes& Byte(BYTE v) { return Raw(&v, 1); }
    ArchiveBytes& Word(WORD v) { return Raw(&v, 2); }
    ArchiveBytes& Dword(DWORD v) { return Raw(&v, 4); }
    ArchiveBytes& Int(int v) { return Raw(&v, 4); }
    ArchiveBytes& Double(double v) { return Raw(&v, 8); }
    ArchiveBytes& Str(const std::string& s) {
        Byte(static_cast<BYTE>(s.size()));  // short strings only
        m_bytes += s;
        return *this;
    }
    // A new class: 0xFFFF, schema, name length, name. Classes and objects share one index count
    // from 1: a new class takes one index and the object another.
    ArchiveBytes& NewClass(const std::string& name, WORD schema) {
        Word(0xFFFF).Word(schema).Word(static_cast<WORD>(name.size()));
        m_bytes += name;
        m_nextIndex += 2;
        return *this;
    }
    // An object of a class met before (its index).
    ArchiveBytes& OldClass(WORD classIndex) {
        m_nextIndex += 1;
        return Word(static_cast<WORD>(0x8000 | classIndex));
    }
    ArchiveBytes& Null() { return Word(0); }
    ArchiveBytes& Append(const ArchiveBytes& other) {
        m_bytes += other.m_bytes;
        return *this;
    }
    // The index the next new class gets.
    WORD NextIndex() const { return m_nextIndex; }
    const std::string& Bytes() const { return m_bytes; }

private:
    ArchiveBytes& Raw(const void* p, std::size_t n) {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string m_bytes;
    WORD m_nextIndex = 1;
};

} // namespace apptest
