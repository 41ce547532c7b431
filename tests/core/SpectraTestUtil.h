// Helpers of the spectra tests: archives in memory, clipboard text, text files, band sets, and a
// project with a command log window for the time of a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/ui/UiTypes.h"

class COctaveManager;

namespace spectra_test {

inline std::string Store(CObject& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
}

inline void Load(CObject& object, const std::string& bytes) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

// What a table writes to the clipboard.
template <class T>
std::string Copy(T& table, BOOL bHeadings, int nPage = 0, const RECT* pRange = nullptr) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        table.WriteTableText(ar, bHeadings, nPage, pRange);
        ar.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
}

template <class T>
void Paste(T& table, const std::string& text, int nCol, int nRow, int nPage = 0) {
    CMemFile file;
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    POINT pt{nCol, nRow};
    table.ReadTableText(ar, nPage, pt);
}

// In the process's own temporary folder: test binaries of several builds may run at once.
inline std::string TempPath(const char* name) { return (GetPrivateTempFolder() + name).str(); }

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Writes the element's text block to a file and gives the file's bytes.
template <class T>
std::string WriteBlock(T& element, int* pResult = nullptr) {
    std::string path = TempPath("spectra_block.txt");
    int n;
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        n = element.WriteText(file);
    }
    if (pResult) *pResult = n;
    return ReadFile(path);
}

template <class T>
int ReadBlock(T& element, const std::string& text) {
    std::string path = TempPath("spectra_block.txt");
    WriteFile(path, text);
    CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
    return element.ReadText(file);
}

// A new band set of the domain with the centres (limits left to the domain's rule).
COctaveManager* Bands(int nDomain, std::initializer_list<double> centres);
// Sets the domain of the project's own band set.
void SetProjectBandDomain(CHSEAProject* pProject, int nDomain);

inline CHSEASubsystemTable* Table(std::initializer_list<const char*> names) {
    auto* t = new CHSEASubsystemTable;
    for (const char* n : names) t->Add(n);
    return t;
}

template <class T>
void SetFrequencies(T& element, std::initializer_list<double> f) {
    UINT i = 0;
    for (double d : f) *element.GetFrequencyPtr(i++) = d;
}

// A current project (third-octave bands unless told) with a command log window.
class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        project = new CHSEAProject("p.hsea");
        SetProjectBandDomain(project, 0);
        log.CreatePane(nullptr);
        theApp.SetCommandLogWnd(&log);
    }
    void TearDown() override {
        theApp.SetCommandLogWnd(nullptr);
        project->ExternalRelease();
    }
    CHSEAProject* project = nullptr;
    CCommandLogWnd log;
};

} // namespace spectra_test
