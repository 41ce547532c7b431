/*
 * Compares the running program's version with the one recorded in a project and collects the
 * version texts that go with the result. ParseVersion splits both texts into four numbers, with -1
 * for a part that is absent, and CheckProjectVersion judges by the first two only. The database
 * versions come from the project's attribute trees and the titles from the database files;
 * whatever cannot be found there reads "N/A" and does not stop the check.
 */
#include "app/ProjectVersion.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/HSEAProject.h"
#include "app/ModuleFileInfo.h"
#include "core/TreeNode.h"
#include "platform/base/Path.h"
#include "solver/HSEAModelData.h"
#include "update/CreateInitModel.h"

namespace {

// Reads leading digits and ignores what follows: "12b" gives 12, "x" gives 0, and a number too
// large for an int gives INT_MAX.
int ToInt(const std::string& s) {
    // strtol sets errno on failure but does not clear it on success, so an old ERANGE would be
    // mistaken for an overflow here.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str()) return 0;
    if (errno == ERANGE || v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

// ---- version helpers ------------------------------------------------------------------------------

CString GetProjectExeVersion(const CHSEAProject* pProject) {
    if (!pProject) return CString();
    // The info text is a list of pieces separated by semicolons, and the first piece with the key
    // wins: "A=1;EXE_FILE_VERSION=5.1.2 build(34);B=2" gives "5.1.2 build(34)". Without the key
    // the result is empty, which ParseVersion turns into four times -1.
    const std::string text = pProject->GetInfoText().GetString();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        // Only the first 255 characters of a piece are looked at.
        const std::string piece = text.substr(start, std::min<std::size_t>(end - start, 255));
        if (piece.find("EXE_FILE_VERSION=") != std::string::npos) return CString(piece.substr(piece.find('=') + 1).c_str());
        start = end + 1;
    }
    return CString();
}

// Takes the first word as the dotted numbers and the second, if it begins with "build(", as the
// build: "5.1.2 build(34)" gives 5, 1, 2 and 34, while "5.1" leaves release and build at -1. Null
// and blank text leave all four at -1.
void ParseVersion(LPCTSTR lpszText, int& nMajor, int& nMinor, int& nRelease, int& nBuild) {
    nMajor = nMinor = nRelease = nBuild = -1;
    const std::string text = lpszText ? lpszText : "";
    const char* const ws = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(ws);
    if (first == std::string::npos) return;
    std::size_t firstEnd = text.find_first_of(ws, first);
    if (firstEnd == std::string::npos) firstEnd = text.size();
    const std::string dotted = text.substr(first, firstEnd - first);

    // " build(" and the build word, its closing parentheses trimmed.
    const std::size_t next = text.find_first_not_of(ws, firstEnd);
    if (next != std::string::npos && text.compare(next, 6, "build(") == 0) {
        const std::size_t wordStart = next + 6;
        std::size_t wordEnd = text.find_first_of(ws, wordStart);
        if (wordEnd == std::string::npos) wordEnd = text.size();
        std::string word = text.substr(wordStart, wordEnd - wordStart);
        while (!word.empty() && word.back() == ')') word.pop_back();
        // The test uses the word's length before trimming, so "build()" gives 0, while "build("
        // with nothing after it leaves -1.
        if (wordEnd > wordStart) nBuild = ToInt(word);
    }

    int* parts[3] = {&nMajor, &nMinor, &nRelease};
    std::size_t pos = 0;
    for (int i = 0; i < 3 && pos <= dotted.size(); i++) {
        std::size_t dot = dotted.find('.', pos);
        if (dot == std::string::npos) dot = dotted.size();
        // An empty part counts as 0 only when a dot follows it: "5..2" gives 5, 0, 2, but "5."
        // leaves the minor number at -1.
        if (dot > pos || dot < dotted.size()) *parts[i] = ToInt(dotted.substr(pos, dot - pos));
        if (dot >= dotted.size()) break;
        pos = dot + 1;
    }
}

// ---- the project's version check ------------------------------------------------------------------

namespace {

// Absent parts are printed as they are, so an unknown version reads " -1.-1.-1 (-1)". The text
// begins with a space.
CString FormatVersionFields(int nMajor, int nMinor, int nRelease, int nBuild) {
    CString s;
    s.Format(" %d.%d.%d (%d)", nMajor, nMinor, nRelease, nBuild);
    return s;
}

// The value of a node below a path of an element's attribute tree, looked up without creating
// anything and ignoring case at every step; "N/A" when any part is missing.
CString TreeValue(CMElement* pElement, LPCTSTR lpszPath, LPCTSTR lpszKey) {
    // A cast of a null pointer gives null, so an element that FindByName did not find also ends as
    // "N/A".
    auto* pAccessor = dynamic_cast<ITreeNodeAccessor*>(pElement);
    CTreeNode* pRoot = pAccessor ? pAccessor->GetTreeNode() : nullptr;
    CTreeNode* pNode = pRoot ? pRoot->GetNode(lpszPath, TRUE, FALSE, nullptr) : nullptr;
    CTreeNode* pItem = pNode ? pNode->FindChild(lpszKey, TRUE) : nullptr;
    return pItem ? pItem->GetValue() : CString("N/A");
}

// The title on the first line of a database file ("#@" and the title), "N/A" otherwise; the
// file is the one the initial-model tool reads.
CString DatabaseTitle(LPCTSTR lpszFile) {
    std::ifstream in((CCreateInitModel::DatabaseFolderFor(lpszFile) + lpszFile).GetString());
    std::string line;
    if (!in || !std::getline(in, line)) return "N/A";
    // getline leaves the carriage return of a Windows line end in the text, where it would become
    // part of the title.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.compare(0, 2, "#@") == 0 ? CString(line.substr(2).c_str()) : CString("N/A");
}

} // namespace

// Returns TRUE when the versions differ in a way that matters. The texts in check are filled in
// whatever the answer, unless the project is null; then they stay at their defaults.
BOOL CheckProjectVersion(CHSEAProject* pProject, CProjectVersionCheck& check) {
    check = CProjectVersionCheck();
    if (!pProject) return FALSE;
    int p[4], q[4];
    ParseVersion(CModuleFileInfo().GetVersion(), p[0], p[1], p[2], p[3]);
    ParseVersion(GetProjectExeVersion(pProject), q[0], q[1], q[2], q[3]);
    check.strProgramVersion = FormatVersionFields(p[0], p[1], p[2], p[3]);
    check.strProjectVersion = FormatVersionFields(q[0], q[1], q[2], q[3]);
    // The first child that has both the model class and its id supplies the setting version;
    // without one the field keeps its default.
    for (int i = 0; i < pProject->GetChildCount(); i++) {
        if (auto* pModel = dynamic_cast<CHSEAModelData*>(pProject->GetChild(i));
            pModel && pModel->GetID() == CHSEAModelData::kID) {
            check.strAhpSettingVersion = pModel->GetAhpVersion();
            break;
        }
    }
    check.strErDatabaseVersion =
        TreeValue(pProject->FindByName("ER Database"), "IMPORTED FILE\\TEXT DATA", "IMPORTED FILE VERSION");
    check.strTdlfDatabaseVersion =
        TreeValue(pProject->FindByName("TDLF Database"), "IMPORTED FILE\\TEXT DATA", "IMPORTED FILE VERSION");
    check.strErFileTitle = DatabaseTitle("EXP_ER.txt");
    check.strTdlfFileTitle = DatabaseTitle("HSEA_TDLF.txt");
    // A number absent on either side counts as no difference. For program 5.1.2, a project of
    // 5.1.9 gives FALSE and one of 5.2.0 gives TRUE; a project with no recorded version gives
    // FALSE.
    if (p[0] != -1 && q[0] != -1 && p[0] != q[0]) return TRUE;
    return p[1] != -1 && q[1] != -1 && p[1] != q[1];
}
