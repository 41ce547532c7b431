#include "ahp/AHPSetting.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "ahp/AHPRequest.h"
#include "automation/ExcelWrapper.h"
#include "core/AutomationArgs.h"
#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "core/TextChecks.h"
#include "core/OctaveManager.h"
#include "platform/base/Collections.h"
#include "platform/base/Exception.h"

#include <sys/stat.h>

namespace {

void ShowSettingMessage(UINT nID, LPCTSTR lpszPath, LPCTSTR lpszDetail = nullptr) {
    CString s;
    if (lpszPath && lpszDetail)
        s.Format(nID, lpszPath, lpszDetail);
    else if (lpszPath)
        s.Format(nID, lpszPath);
    else
        s.LoadString(nID);
    // A request of another program is refused with the message (its script gets it as the call's
    // error); a box would wait for a person nobody asked for. The Output pane keeps it.
    if (CAHPRequestScope::Current()) {
        NoteAHPRequestMessage(nID, s);
        GetSystemContext().Output(s);
        return;
    }
    GetSystemContext().ShowMessage(nID, s);
}

// The key and, when the key was found, the cell that failed in its row, by default that of its
// first value ("ST_REPEAT_COUNT (B7)").
CString SettingFailedKey(LPCTSTR lpszKey, int nRow, bool bFound, int nCol = 2) {
    CString s(lpszKey);
    if (bFound) s.AppendFormat(" (%s)", CExcelWrapper::CellAddress(nRow, nCol).GetString());
    return s;
}

// The extension of the path's file name with its dot, as the C library's path splitter gives it.
CString SettingFileExtension(const CString& strPath) {
    const char* p = strPath.GetString();
    const char* pName = p;
    for (const char* q = p; *q; ++q)
        if (*q == '/' || *q == '\\') pName = q + 1;
    const char* pDot = std::strrchr(pName, '.');
    return pDot ? CString(pDot) : CString();
}

// The band of the project whose centre is exactly the text's leading number (above 0); -1.
int SettingBandOf(const CString& strText) {
    const double f = std::atof(strText);
    COctaveManager* pBands = GetSystemContext().GetProjectBands();
    if (!(f > 0.0) || !pBands) return -1;
    return pBands->FindFrequency(f);
}

BOOL IsProjectSubsystemName(const CString& strName) {
    CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems();
    return !strName.IsEmpty() && pTable && pTable->Index(strName, 0) >= 0;
}

constexpr const char kSheetName[] = "AHP_PARAMS";

// A text of digits whose value an int holds; false for any other text, a larger number too.
bool SettingWholeNumber(const CString& strText, int& n) {
    if (!IsIntegerText(strText)) return false;
    errno = 0;
    const unsigned long long v = std::strtoull(strText, nullptr, 10);
    if (errno == ERANGE || v > static_cast<unsigned long long>(INT_MAX)) return false;
    n = static_cast<int>(v);
    return true;
}

// A number of the C run time's syntax whose value is finite (1e400 overflows, and a cell whose
// number is not one reads as an error value, which is no number).
bool SettingFiniteNumber(const CString& strText, double& d) {
    if (!IsNumberText(strText)) return false;
    d = std::atof(strText);
    return std::isfinite(d);
}

// What the import reads from a cell whose value is an error value (#NUM!, #N/A, ...).
constexpr const char kSettingErrorCell[] = "#VALUE!";

}  // namespace

// ---- CGroupList ---------------------------------------------------------------------------------

CAHPSetting::CGroup* CAHPSetting::CGroupList::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) return nullptr;
    return m_Groups[static_cast<std::size_t>(nIndex)].get();
}

CAHPSetting::CGroup* CAHPSetting::CGroupList::AddGroup(LPCTSTR lpszName, int nKind, int nNumber, double dValue) {
    if (!lpszName || FindGroup(lpszName)) return nullptr;
    if (nKind < 0) {
        CString strName(lpszName);
        const int nType = GetSystemContext().GetSubsystemType(strName, FALSE);
        nKind = nType >= 0 && nType <= 4 ? kStructureKind : kAcousticKind;
    }
    if (nNumber < 0) nNumber = 0;
    if (dValue < 0) dValue = 1.0;
    m_Groups.push_back(std::make_unique<CGroup>(lpszName, static_cast<short>(nKind), static_cast<short>(nNumber), dValue));
    return m_Groups.back().get();
}

CAHPSetting::CGroup* CAHPSetting::CGroupList::FindGroup(LPCTSTR lpszName) const {
    return GetAt(FindMatch(lpszName ? lpszName : "", -1, -1, -1.0));
}

int CAHPSetting::CGroupList::FindMatch(LPCTSTR lpszName, int nKind, int nNumber, double dValue, int nStart) const {
    for (int i = std::max(nStart, 0); i < GetSize(); ++i) {
        const CGroup& g = *m_Groups[static_cast<std::size_t>(i)];
        if (lpszName && std::strcmp(g.GetName(), lpszName) != 0) continue;
        if (nKind >= 0 && g.GetKind() != nKind) continue;
        if (nNumber >= 0 && g.GetNumber() != nNumber) continue;
        if (dValue >= 0 && g.GetValue() != dValue) continue;
        return i;
    }
    return -1;
}

int CAHPSetting::CGroupList::SelectGroups(LPCTSTR lpszName, int nKind, int nNumber, double dValue,
                                          std::vector<CGroup*>& out) const {
    for (int i = FindMatch(lpszName, nKind, nNumber, dValue, 0); i >= 0; i = FindMatch(lpszName, nKind, nNumber, dValue, i + 1))
        out.push_back(GetAt(i));
    return static_cast<int>(out.size());
}

int CAHPSetting::CGroupList::CountGroupNumbers(int nKind) const {
    std::set<short> numbers;
    for (const auto& g : m_Groups)
        if (g->GetKind() == nKind) numbers.insert(g->GetNumber());
    return static_cast<int>(numbers.size());
}

// ---- CAHPSetting --------------------------------------------------------------------------------

CAHPSetting::CAHPSetting() : m_pGroups(std::make_unique<CGroupList>()) {}

CAHPSetting::~CAHPSetting() = default;

int CAHPSetting::ImportFile(LPCTSTR lpszPath) {
    const CString strPath(lpszPath ? lpszPath : "");
    if (strPath.IsEmpty()) {
        ShowSettingMessage(IDS_NO_PATH, nullptr);
        return 0;
    }
    if (IsPathTooLong(strPath)) {
        ShowSettingMessage(kIdsPathTooLong, PathForMessage(strPath));
        return 0;
    }
    if (!CGfxUtil::FileExists(strPath)) {
        // What is there when it is no file: a folder (or a link to one), a link that leads in a
        // circle, or nothing.
        struct stat st {};
        UINT nID = IDS_NO_FILE;
        if (::stat(strPath, &st) == 0 && S_ISDIR(st.st_mode))
            nID = IDS_IS_FOLDER;
        else if (errno == ELOOP)
            nID = IDS_LINK_LOOP;
        ShowSettingMessage(nID, strPath);
        return 0;
    }
    // The workbook layer reads both kinds, whatever the case of the extension.
    const CString strExtension = SettingFileExtension(strPath);
    if (strExtension.CompareNoCase(".xls") != 0 && strExtension.CompareNoCase(".xlsx") != 0) {
        ShowSettingMessage(IDS_NOT_XLS, strPath);
        return 0;
    }
    CImpExcel importer(this);
    CString strVersion;
    const int nResult = importer.Import(strPath, strVersion);
    m_strFileVersion = strVersion;
    return nResult;
}

void CAHPSetting::GetRunTargets(CHSEASubsystemTable& table) const {
    ISystemContext& context = GetSystemContext();
    table.RemoveAll();
    for (int i = 0; i < m_tblTargets.GetCount(); ++i) table.Add(context.GetNameWithWaveSign(m_tblTargets.GetName(i)));
}

void CAHPSetting::GetRunGroups(short nKind, std::vector<std::unique_ptr<CHSEASubsystemTable>>& groups) const {
    ISystemContext& context = GetSystemContext();
    groups.clear();
    const int nCount = m_pGroups->CountGroupNumbers(nKind);
    for (int g = 0; g < nCount; ++g) {
        std::vector<CGroup*> rows;
        m_pGroups->SelectGroups(nullptr, nKind, g, -1.0, rows);
        auto pTable = std::make_unique<CHSEASubsystemTable>();
        for (const CGroup* pRow : rows) pTable->Add(context.GetNameWithWaveSign(pRow->GetName()));
        groups.push_back(std::move(pTable));
    }
}

void CAHPSetting::GetRunTargetValues(std::map<CString, double>& values) const {
    ISystemContext& context = GetSystemContext();
    values.clear();
    for (int i = 0; i < m_pGroups->GetSize(); ++i) {
        const CGroup* pRow = m_pGroups->GetAt(i);
        if (pRow->GetKind() != kStructureKind && pRow->GetKind() != kAcousticKind) continue;
        values[context.GetNameWithWaveSign(pRow->GetName())] = pRow->GetValue() > 0.0 ? pRow->GetValue() : m_dTargetError;
    }
}

// ---- CImpExcel ----------------------------------------------------------------------------------

CAHPSetting::CImpExcel::CImpExcel(CAHPSetting* pSetting) : CImpBase(pSetting) {}

CAHPSetting::CImpExcel::~CImpExcel() { QuitExcel(); }

void CAHPSetting::CImpExcel::QuitExcel() {
    if (!m_pExcel) return;
    try {
        m_pExcel->Quit();
    } catch (const CException&) {
        // The engine has let go of the workbook either way.
    }
    m_pExcel.reset();
}

int CAHPSetting::CImpExcel::Import(LPCTSTR lpszPath, CString& strVersion) {
    ResetSetting();
    int nResult = 0;
    if (!StartExcel()) {
        ShowSettingMessage(IDS_EXCEL_NOT_STARTED, nullptr);
    } else if (CString strCause; !OpenWorkbook(lpszPath, strCause)) {
        if (strCause.IsEmpty())
            ShowSettingMessage(IDS_CANNOT_OPEN, lpszPath);
        else
            ShowSettingMessage(IDS_CANNOT_READ, strCause);
    } else if (!OpenSheet()) {
        ShowSettingMessage(IDS_NO_SHEET, lpszPath);
    } else {
        ReadFileVersion(strVersion);
        CString strFailed;
        const BOOL bRead = ReadParams(strFailed);
        if (!m_strCellRefusal.IsEmpty()) {
            // A text cut short would be read as another one: the cell is named, not passed over.
            ShowSettingMessage(IDS_CANNOT_READ, m_strCellRefusal);
        } else if (!bRead) {
            ShowSettingMessage(IDS_BAD_SHEET, lpszPath, strFailed);
        } else {
            RenumberGroups();
            nResult = 1;
        }
    }
    QuitExcel();
    return nResult;
}

void CAHPSetting::CImpExcel::ResetSetting() {
    m_strCellRefusal.Empty();
    CAHPSetting& s = *m_pSetting;
    s.m_arrBands.clear();
    s.m_tblTargets.RemoveAll();
    s.m_pGroups->RemoveAll();
    s.m_nStRepeatCount = -1;
    s.m_nAcRepeatCount = -1;
    s.m_nTargetRepeatCount = -1;
    s.m_dTargetError = -1.0;
    s.m_nSlaveMode = 0;
    s.m_nAS2ClfCorrection = 0;
    s.m_nAcFreq = -1;
    s.m_nProcessOption = -1;
}

BOOL CAHPSetting::CImpExcel::StartExcel() {
    m_pExcel = std::make_unique<CExcelWrapper>();
    try {
        return m_pExcel->CreateApplication(FALSE);
    } catch (const CException&) {
        return FALSE;
    }
}

BOOL CAHPSetting::CImpExcel::OpenWorkbook(LPCTSTR lpszPath, CString& strCause) {
    // The engine's reason names the file and what is wrong with it.
    return m_pExcel->OpenWorkbook(lpszPath, strCause);
}

BOOL CAHPSetting::CImpExcel::OpenSheet() {
    try {
        return m_pExcel->ActivateSheet(kSheetName);
    } catch (const CException&) {
        return FALSE;
    }
}

CString CAHPSetting::CImpExcel::CellText(int nRow, int nCol) {
    try {
        return m_pExcel->GetCellText(nRow, nCol);
    } catch (const COleDispatchException& e) {
        if (m_strCellRefusal.IsEmpty()) m_strCellRefusal = e.ErrorText().c_str();
        return CString(kSettingErrorCell);
    } catch (const CException&) {
        // An error value is a text that no rule takes.
        return CString(kSettingErrorCell);
    }
}

void CAHPSetting::CImpExcel::ReadFileVersion(CString& strVersion) {
    strVersion.LoadString(IDS_DEFAULT_FILE_VERSION);
    const CString strA1 = CellText(1, 1);
    if (strA1.GetLength() >= 2 && std::strncmp(strA1, "#@", 2) == 0) strVersion = strA1.Mid(2);
}

int CAHPSetting::CImpExcel::ReadKeyRow(LPCTSTR lpszKey, int nCount, CStringArray& texts, int& nRow, int nCol) {
    texts.RemoveAll();
    if (nRow < 1) nRow = 1;
    if (nCol < 1) nCol = 1;
    for (;; ++nRow) {
        const CString strText = CellText(nRow, nCol);
        if (strText.IsEmpty()) break;
        if (lpszKey && std::strcmp(strText, lpszKey) == 0) {
            for (int i = 1; i <= nCount; ++i) texts.Add(CellText(nRow, nCol + i));
            break;
        }
    }
    return static_cast<int>(texts.GetSize());
}

CString CAHPSetting::CImpExcel::ReadKeyValue(LPCTSTR lpszKey, int nRow, int nCol) {
    CStringArray texts;
    return ReadKeyRow(lpszKey, 1, texts, nRow, nCol) > 0 ? texts[0] : CString();
}

BOOL CAHPSetting::CImpExcel::ReadParams(CString& strFailed) {
    CAHPSetting& s = *m_pSetting;
    CStringArray texts;
    strFailed.Empty();
    const auto failed = [&strFailed](const CString& strKey) {
        if (strFailed.IsEmpty()) strFailed = strKey;
    };

    // The rows of a repeated key, each value handed to take: an empty value ends the list. A row
    // that cannot be used (take says no) is refused with its cell, and so is a row of the key
    // after the end, which the list would drop. TRUE when there was at least one and none was
    // refused; bRefused tells a refused row from no row.
    const auto readList = [&](LPCTSTR lpszKey, const auto& take, bool& bRefused) {
        BOOL bAny = FALSE;
        bRefused = false;
        for (int nRow = 1; ReadKeyRow(lpszKey, 1, texts, nRow) > 0; ++nRow) {
            if (texts[0].IsEmpty()) {
                int nNext = nRow + 1;
                bRefused = ReadKeyRow(lpszKey, 1, texts, nNext) > 0;
                if (bRefused) failed(SettingFailedKey(lpszKey, nNext, true));
                break;
            }
            if (!take(texts[0])) {
                bRefused = true;
                failed(SettingFailedKey(lpszKey, nRow, true));
                break;
            }
            bAny = TRUE;
        }
        return bAny && !bRefused;
    };
    bool bRefused = false;
    const BOOL bFreq = readList("FREQ", [&s](const CString& strValue) {
        const int nBand = SettingBandOf(strValue);
        if (nBand >= 0) s.m_arrBands.push_back(static_cast<WORD>(nBand));
        return nBand >= 0;
    }, bRefused);
    if (!bFreq && !bRefused) failed("FREQ");
    // A target the project does not hold, or one named twice, is refused.
    const BOOL bTarget = readList("TARGET_SUBSYSTEM", [&s](const CString& strValue) {
        if (!IsProjectSubsystemName(strValue) || s.m_tblTargets.Index(strValue, 0) >= 0) return false;
        s.m_tblTargets.Add(strValue);
        return true;
    }, bRefused);
    if (!bTarget && !bRefused) failed("TARGET_SUBSYSTEM");
    auto readCount = [&](LPCTSTR lpszKey, int& nField) {
        int nRow = 1;
        const bool bFound = ReadKeyRow(lpszKey, 1, texts, nRow) > 0;
        const CString v = bFound ? texts[0] : CString();
        // Digits only, and no more than an int holds: a larger count is refused, not cut.
        if (!SettingWholeNumber(v, nField)) {
            failed(SettingFailedKey(lpszKey, nRow, bFound));
            return FALSE;
        }
        return TRUE;
    };
    const BOOL bTargetRepeat = readCount("TARGET_REPEAT_COUNT", s.m_nTargetRepeatCount);
    const BOOL bStRepeat = readCount("ST_REPEAT_COUNT", s.m_nStRepeatCount);
    const BOOL bAcRepeat = readCount("AC_REPEAT_COUNT", s.m_nAcRepeatCount);

    // An optional key may be absent or empty; a value it cannot take is refused with its cell.
    BOOL bOptional = TRUE;
    const auto readOptional = [&](LPCTSTR lpszKey, const auto& take) {
        int nRow = 1;
        if (ReadKeyRow(lpszKey, 1, texts, nRow) == 0 || texts[0].IsEmpty() || take(texts[0])) return;
        failed(SettingFailedKey(lpszKey, nRow, true));
        bOptional = FALSE;
    };
    readOptional("AS2_CLF_CORRECTION", [&s](const CString& v) {
        if (v != "0" && v != "1") return false;
        s.m_nAS2ClfCorrection = std::atoi(v);
        return true;
    });
    // "1" is slave mode and any other text is not; an error value (a number that is none) is
    // refused.
    readOptional("SLAVE_MODE", [&s](const CString& v) {
        s.m_nSlaveMode = v == "1" ? 1 : 0;
        return v != kSettingErrorCell;
    });
    readOptional("AC_FREQ", [&s](const CString& v) {
        if (const int nBand = SettingBandOf(v); nBand >= 0)
            s.m_nAcFreq = nBand;
        else if (v == "0")
            s.m_nAcFreq = -1;
        else
            return false;
        return true;
    });
    // An option the driver defines (0 to 3 run the stages, 4 and 5 the post-process alone); the
    // settings take 0, 1 and 2. A number the driver does not define is refused.
    readOptional("PROCESS_OPTION", [&s](const CString& v) {
        int nOption = -1;
        if (!SettingWholeNumber(v, nOption) || nOption > kLastProcessOption) return false;
        if (nOption <= 2) s.m_nProcessOption = nOption;
        return true;
    });

    BOOL bTargetError = FALSE;
    int nErrorRow = 1;
    const bool bErrorFound = ReadKeyRow("TARGET_ERROR", 1, texts, nErrorRow) > 0;
    const CString strError = bErrorFound ? texts[0] : CString();
    if (double d = 0; SettingFiniteNumber(strError, d) && d >= 0.0) {
        s.m_dTargetError = d;
        bTargetError = TRUE;
    } else {
        failed(SettingFailedKey("TARGET_ERROR", nErrorRow, bErrorFound));
    }
    int nBadRow = 0, nBadCol = 0;
    const int nSt = ReadGroups("ST_SRC_GROUP", kStructureKind, nBadRow, nBadCol);
    if (nSt < 0) failed(SettingFailedKey("ST_SRC_GROUP", nBadRow, true, nBadCol));
    const int nAc = nSt < 0 ? 0 : ReadGroups("AC_SRC_GROUP", kAcousticKind, nBadRow, nBadCol);
    if (nAc < 0) failed(SettingFailedKey("AC_SRC_GROUP", nBadRow, true, nBadCol));
    if (nSt == 0 && nAc == 0) failed("ST_SRC_GROUP / AC_SRC_GROUP");
    return bFreq && bTarget && bTargetRepeat && bStRepeat && bAcRepeat && bTargetError && bOptional && nSt >= 0 &&
           nAc >= 0 && (nSt > 0 || nAc > 0);
}

int CAHPSetting::CImpExcel::ReadGroups(LPCTSTR lpszKey, short nKind, int& nBadRow, int& nBadCol) {
    CGroupList& groups = *m_pSetting->m_pGroups;
    CStringArray texts;
    int nAdded = 0;
    for (int nRow = 1; ReadKeyRow(lpszKey, 3, texts, nRow) > 0; ++nRow) {
        // A row that cannot be used is refused with the cell at fault, not dropped: a group
        // number that is not a whole number of 0 or more (an empty cell is group 0), a subsystem
        // the project does not hold, a target value that is not a finite number of 0 or more
        // (an empty cell is 1.0).
        const auto refuse = [&](int nCol) {
            nBadRow = nRow;
            nBadCol = nCol;
            return -1;
        };
        int nNumber = 0;
        if (!texts[0].IsEmpty() && !SettingWholeNumber(texts[0], nNumber)) return refuse(2);
        const CString strName = texts[1];
        if (!IsProjectSubsystemName(strName)) return refuse(3);
        double dValue = 1.0;
        if (!texts[2].IsEmpty() && (!SettingFiniteNumber(texts[2], dValue) || dValue < 0.0)) return refuse(4);
        // A subsystem in a group already keeps that group: the structure rows are read first, so
        // a source listed in both stays a structure one.
        if (groups.FindGroup(strName)) continue;
        // Group numbers are 16-bit; larger sheet numbers keep their order through the renumbering.
        if (groups.AddGroup(strName, nKind, 0, dValue)) ++nAdded;
        m_sheetNumbers[groups.GetAt(groups.GetSize() - 1)] = nNumber;
    }
    return nAdded;
}

void CAHPSetting::CImpExcel::RenumberGroups() {
    CGroupList& groups = *m_pSetting->m_pGroups;
    for (const short nKind : {kStructureKind, kAcousticKind}) {
        // The distinct sheet numbers of the kind, in their order, become 0, 1, 2, ...
        std::map<int, short> renumbered;
        for (int i = 0; i < groups.GetSize(); ++i)
            if (groups.GetAt(i)->GetKind() == nKind) renumbered.emplace(m_sheetNumbers[groups.GetAt(i)], 0);
        short k = 0;
        for (auto& [nSheet, nNew] : renumbered) nNew = k++;
        for (int i = 0; i < groups.GetSize(); ++i)
            if (CGroup* g = groups.GetAt(i); g->GetKind() == nKind) g->SetNumber(renumbered[m_sheetNumbers[g]]);
    }
    m_sheetNumbers.clear();
}
