// CAHPSetting: the settings of an automatic hybrid process as read from the worksheet
// "AHP_PARAMS" of a ".xls" workbook: the bands, the targets, the repeat counts, the slave mode,
// the AC frequency, the target error, the source groups with their target values, and the file
// version of cell A1 ("#@<version>").
//
// The sheet is a key column: a key in column A, its values to the right. Every key search starts
// at row 1 and stops at the first empty cell of column A; texts that are no key (comments, the
// version cell) are passed over. Cells are read as texts the way the automation variant
// conversion gives them (a number 2.0 reads "2", 31.5 reads "31.5"). The import runs on the
// user-interface thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/SubsystemTable.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"

class CExcelWrapper;
class CStringArray;

class CAHPSetting : public CObject {
public:
    enum : UINT {
        IDS_EXCEL_NOT_STARTED = 7595,
        IDS_DEFAULT_FILE_VERSION = 7602,
        IDS_CANNOT_OPEN = 8053,  // %s: path
        IDS_NO_FILE = 8099,      // %s: path
        IDS_NO_SHEET = 8147,     // %s: path
        IDS_BAD_SHEET = 8148,    // %s: path, %s: the key (and its cell) that failed
        IDS_NOT_XLS = 8157,      // %s: path
        IDS_NO_PATH = 9056,      // no workbook named
        IDS_IS_FOLDER = 9057,    // %s: path
        IDS_LINK_LOOP = 9058,    // %s: path
        IDS_CANNOT_READ = 9420,  // %s: why the workbook cannot be read (naming it)
    };
    enum : short { kStructureKind = 5, kAcousticKind = 8 };
    // The largest process option the driver defines: 0 to 3 run the stages, 4 and 5 the
    // post-process alone.
    static constexpr int kLastProcessOption = 5;

    // One source subsystem of a group: kind 5 structure or 8 acoustic, the group number
    // (0-based after an import) and its target value.
    class CGroup : public CObject {
    public:
        CGroup(LPCTSTR lpszName, short nKind, short nNumber, double dValue)
            : m_strName(lpszName ? lpszName : ""), m_nKind(nKind), m_nNumber(nNumber), m_dValue(dValue) {}
        const CString& GetName() const { return m_strName; }
        short GetKind() const { return m_nKind; }
        short GetNumber() const { return m_nNumber; }
        double GetValue() const { return m_dValue; }
        void SetName(LPCTSTR lpszName) { m_strName = lpszName ? lpszName : ""; }
        void SetKind(short nKind) { m_nKind = nKind; }
        void SetNumber(short nNumber) { m_nNumber = nNumber; }
        void SetValue(double dValue) { m_dValue = dValue; }

    private:
        CString m_strName;
        short m_nKind;
        short m_nNumber;
        double m_dValue;
    };

    // The groups, each subsystem name at most once whatever its kind. In the searches a negative
    // kind, number or value and a null name match anything.
    class CGroupList {
    public:
        int GetSize() const { return static_cast<int>(m_Groups.size()); }
        CGroup* GetAt(int nIndex) const;
        // The new group, or null when a group of that name exists. A negative kind becomes 5 for
        // a structural subsystem of the project and 8 otherwise, a negative number 0 and a
        // negative value 1.0.
        CGroup* AddGroup(LPCTSTR lpszName, int nKind, int nNumber, double dValue);
        CGroup* FindGroup(LPCTSTR lpszName) const;
        // The index of the first matching group at or after the start; -1 when none.
        int FindMatch(LPCTSTR lpszName, int nKind, int nNumber, double dValue, int nStart = 0) const;
        // Appends the matching groups (not owned) in list order; gives the out list's count.
        int SelectGroups(LPCTSTR lpszName, int nKind, int nNumber, double dValue, std::vector<CGroup*>& out) const;
        // The number of distinct group numbers among the groups of the kind.
        int CountGroupNumbers(int nKind) const;
        void RemoveAll() { m_Groups.clear(); }

    private:
        std::vector<std::unique_ptr<CGroup>> m_Groups;
    };

    // An importer bound to the setting it fills.
    class CImpBase : public CObject {
    public:
        explicit CImpBase(CAHPSetting* pSetting) : m_pSetting(pSetting) {}
        // 1 when the path was imported (its version text in strVersion), 0 otherwise.
        virtual int Import(LPCTSTR lpszPath, CString& strVersion) = 0;

    protected:
        CAHPSetting* m_pSetting;
    };

    // The importer of the workbook engine, which it starts for one import and quits after it.
    class CImpExcel : public CImpBase {
    public:
        explicit CImpExcel(CAHPSetting* pSetting);
        ~CImpExcel() override;
        // Resets the setting, opens the workbook and its sheet and reads it; every failure shows
        // its message (7595; 9420 with the reason the workbook cannot be read, which names it,
        // also a cell whose text holds a NUL; 8147 with the path; 8148 with the path and the key
        // that failed with its cell) and gives 0.
        int Import(LPCTSTR lpszPath, CString& strVersion) override;

        // The texts of the count cells right of the key's first row at or after nRow in the key
        // column (empty ones included); nRow becomes the key's row, or the first empty row of the
        // column when the key is absent. Gives the number of texts.
        int ReadKeyRow(LPCTSTR lpszKey, int nCount, CStringArray& texts, int& nRow, int nCol = 1);
        // The first value of the key's first row from nRow on; empty when absent.
        CString ReadKeyValue(LPCTSTR lpszKey, int nRow = 1, int nCol = 1);

    private:
        void ResetSetting();
        BOOL StartExcel();
        // FALSE with the engine's reason, which names the file.
        BOOL OpenWorkbook(LPCTSTR lpszPath, CString& strCause);
        BOOL OpenSheet();
        void ReadFileVersion(CString& strVersion);
        // FALSE with the key that is missing or invalid (with its cell when the key is there).
        BOOL ReadParams(CString& strFailed);
        void RenumberGroups();
        // The cell's text; an error value, and a text the workbook layer refuses (a NUL in it:
        // the first such refusal is kept), reads as an error value.
        CString CellText(int nRow, int nCol);
        // The rows of the group key: the number of groups added, or -1 with the cell at fault of
        // the first row that cannot be used in nBadRow and nBadCol.
        int ReadGroups(LPCTSTR lpszKey, short nKind, int& nBadRow, int& nBadCol);
        void QuitExcel();

        std::unique_ptr<CExcelWrapper> m_pExcel;
        CString m_strCellRefusal;
        // The group numbers of the sheet (an int each) until the renumbering.
        std::map<const CGroup*, int> m_sheetNumbers;
    };

    CAHPSetting();
    ~CAHPSetting() override;
    CAHPSetting(const CAHPSetting&) = delete;
    CAHPSetting& operator=(const CAHPSetting&) = delete;

    // 1 when the workbook was imported. 0 with message 8099 when the path does not exist, 8157
    // when its extension is not exactly ".xls", or the message of the import.
    int ImportFile(LPCTSTR lpszPath);

    // The targets, the groups of a kind (one table per group number, in order) and the target
    // value of every group row (the target error when the row's value is not above 0; a later
    // row of a name replaces an earlier one), named as a run names them: with wave signs.
    void GetRunTargets(CHSEASubsystemTable& table) const;
    void GetRunGroups(short nKind, std::vector<std::unique_ptr<CHSEASubsystemTable>>& groups) const;
    void GetRunTargetValues(std::map<CString, double>& values) const;

    std::vector<WORD>& GetBands() { return m_arrBands; }
    CHSEASubsystemTable& GetTargets() { return m_tblTargets; }
    int GetStRepeatCount() const { return m_nStRepeatCount; }
    int GetAcRepeatCount() const { return m_nAcRepeatCount; }
    int GetTargetRepeatCount() const { return m_nTargetRepeatCount; }
    int GetAS2ClfCorrection() const { return m_nAS2ClfCorrection; }
    int GetSlaveMode() const { return m_nSlaveMode; }
    int GetAcFreq() const { return m_nAcFreq; }
    int GetProcessOption() const { return m_nProcessOption; }
    CGroupList* GetGroupList() const { return m_pGroups.get(); }
    const CString& GetFileVersion() const { return m_strFileVersion; }
    double GetTargetError() const { return m_dTargetError; }
    void SetStRepeatCount(int n) { m_nStRepeatCount = n; }
    void SetAcRepeatCount(int n) { m_nAcRepeatCount = n; }
    void SetTargetRepeatCount(int n) { m_nTargetRepeatCount = n; }
    void SetAS2ClfCorrection(int n) { m_nAS2ClfCorrection = n; }
    void SetSlaveMode(int n) { m_nSlaveMode = n; }
    void SetAcFreq(int n) { m_nAcFreq = n; }
    void SetProcessOption(int n) { m_nProcessOption = n; }
    void SetFileVersion(const CString& s) { m_strFileVersion = s; }
    void SetTargetError(double d) { m_dTargetError = d; }

private:
    std::vector<WORD> m_arrBands;
    CHSEASubsystemTable m_tblTargets;
    int m_nStRepeatCount = -1;
    int m_nAcRepeatCount = -1;
    int m_nTargetRepeatCount = -1;
    int m_nAS2ClfCorrection = 0;
    int m_nSlaveMode = 0;
    int m_nAcFreq = -1;
    int m_nProcessOption = -1;
    std::unique_ptr<CGroupList> m_pGroups;
    CString m_strFileVersion;
    double m_dTargetError = -1.0;
};
