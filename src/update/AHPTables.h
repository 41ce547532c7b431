// The small tables the automatic hybrid process keeps while it works on a band: the stored
// error table of a source subsystem (a text file under the log folder), a byte status per
// layer and subsystem, the CLFs excluded from correction, flags of indirectly connected pairs,
// the owner of one dominant-path data object, and the CLFs that went up or down with their
// first old and latest new values.
#pragma once

#include <list>
#include <vector>

#include "core/MultiMatrixFunction.h"
#include "core/SubsystemTable.h"
#include "platform/base/String.h"

class CFile;
class CHSEADominantPathData;

// The text as one part of a file name: letters, digits, "-" and "_" stay, every other byte
// becomes "%XX" (two upper-case hex digits), so different texts never give the same part.
CString EncodeFileNamePart(LPCTSTR lpszText);

// The error table of one source subsystem at one band: one band row, one value per subsystem,
// stored in "<temporary-files folder>/AHP/<name>/<name>_<band>" (the name encoded by
// EncodeFileNamePart). The element name holds the file path.
class CAHPErrTbl : public CMultiVectorFunction {
public:
    CAHPErrTbl(LPCTSTR lpszSubsystem, int nBand);
    ~CAHPErrTbl() override;

    const CString& GetFilePath() const { return GetName(); }
    // The names, an empty line and the values; 0 on a file error, which pFailure (when given)
    // then names: the file and the cause.
    int Write(CString* pFailure = nullptr);
    // 0 on a file error or when the file ends before the empty line after the names.
    int Read();
    // The table takes the names and values of the given table, then writes (Write).
    int SaveFrom(const CSSTbl1D& table, CString* pFailure = nullptr);
    // The names of every non-empty table in order and their values, then writes.
    int SaveFromLayers(const std::vector<CSSTbl1D*>& layers);
    // Every name of the table gets its stored value (0 when not stored); all 0 when the file
    // cannot be read.
    void LoadInto(CSSTbl1D& table);
};

// Drops every row of a bare row table and sets its row count and row length to 0.
void FreePointerRows(int& nRows, int& nLength, std::vector<std::vector<BYTE>>& rows);

// A byte per row and subsystem; 255 means no status is set.
class CAHPSSStatus {
public:
    CAHPSSStatus() = default;
    CAHPSSStatus(const CAHPSSStatus& other) = default;
    CAHPSSStatus& operator=(const CAHPSSStatus& other);
    // Frees the rows (FreePointerRows) and forgets the subsystem table.
    virtual ~CAHPSSStatus();

    int Create(int nRows, CHSEASubsystemTable* pTable);
    void Fill(BYTE nValue);
    int FillRow(BYTE nValue) { return FillRowAt(m_nCurrentRow, nValue); }
    int FillRowAt(int nRow, BYTE nValue);
    int SetStatus(LPCTSTR lpszName, BYTE nValue) { return SetStatusAt(m_nCurrentRow, lpszName, nValue); }
    int SetStatusAt(int nRow, LPCTSTR lpszName, BYTE nValue);
    BYTE GetStatus(LPCTSTR lpszName) const { return GetStatusAt(m_nCurrentRow, lpszName); }
    BYTE GetStatusAt(int nRow, LPCTSTR lpszName) const;
    int IncrementStatus(LPCTSTR lpszName);
    int DecrementStatus(LPCTSTR lpszName);
    int MoveRowToLast(int nRow);

    int m_nCurrentRow = 0;
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nColumns; }

private:
    BYTE* Cell(int nRow, LPCTSTR lpszName);
    const BYTE* Cell(int nRow, LPCTSTR lpszName) const;

    CHSEASubsystemTable* m_pTable = nullptr;  // not owned
    int m_nRows = 0;
    int m_nColumns = 0;
    std::vector<std::vector<BYTE>> m_Rows;
};

// Keys "source->target" of the CLFs excluded from correction (ordered pairs).
class CAHPExcludedClf {
public:
    virtual ~CAHPExcludedClf() = default;
    int Add(LPCTSTR lpszSource, LPCTSTR lpszTarget);
    int IsExcluded(LPCTSTR lpszSource, LPCTSTR lpszTarget) const;
    void RemoveAll() { m_Keys.RemoveAll(); }
    int GetCount() const { return m_Keys.GetCount(); }
    // The key at the index, in the order added; empty out of range.
    CString GetKey(int nIndex) const { return m_Keys.GetName(nIndex); }

private:
    CHSEASubsystemTable m_Keys;
};

// One int per key "source->target(number)".
class CAHPIdcOkFlag {
public:
    virtual ~CAHPIdcOkFlag() = default;
    int Add(LPCTSTR lpszSource, LPCTSTR lpszTarget, int nNumber, int nValue);
    int Get(LPCTSTR lpszSource, LPCTSTR lpszTarget, int nNumber) const;

private:
    CHSEASubsystemTable m_Keys;
    std::vector<int> m_Values;
};

// Owns one dominant-path data object (null when empty).
class CAHPDpData {
public:
    explicit CAHPDpData(CHSEADominantPathData* pData = nullptr) : m_pData(pData) {}
    CAHPDpData(const CAHPDpData&) = delete;
    CAHPDpData& operator=(const CAHPDpData&) = delete;
    virtual ~CAHPDpData();

    CHSEADominantPathData* GetDominantPathData() const { return m_pData; }
    CHSEADominantPathData* PeekDominantPathData() const { return m_pData; }
    void SetDominantPathData(CHSEADominantPathData* pData);
    // The names other callers know this pair by.
    CHSEADominantPathData* GetPowerContribution() const { return GetDominantPathData(); }
    void SetPowerContribution(CHSEADominantPathData* pData) { SetDominantPathData(pData); }

private:
    CHSEADominantPathData* m_pData;
};

struct tagClfInfo {
    CString Source;
    CString Target;
    double OldValue = 0.0;
    double NewValue = 0.0;
};

// CLFs that went up or down, in insertion order: an entry keeps its first old value and its
// latest new value.
class CClfUpDownList {
public:
    // Replaces the new value of an existing entry and returns it; else appends and gives null.
    tagClfInfo* Set(LPCTSTR lpszSource, LPCTSTR lpszTarget, double dOld, double dNew);
    tagClfInfo* Find(LPCTSTR lpszSource, LPCTSTR lpszTarget);
    int IsDown(LPCTSTR lpszSource, LPCTSTR lpszTarget);
    int IsUp(LPCTSTR lpszSource, LPCTSTR lpszTarget);
    // 0 and the missing value in both outputs when there is no entry.
    int GetValues(LPCTSTR lpszSource, LPCTSTR lpszTarget, double& dOld, double& dNew);
    // One line per entry, only into a trace file (CDbgFile).
    void Dump(CFile* pFile);
    // The names other callers know these by.
    tagClfInfo* SetClf(LPCTSTR lpszSource, LPCTSTR lpszTarget, double dOld, double dNew) {
        return Set(lpszSource, lpszTarget, dOld, dNew);
    }
    int IsLowered(LPCTSTR lpszSource, LPCTSTR lpszTarget) { return IsDown(lpszSource, lpszTarget); }
    int GetCount() const { return static_cast<int>(m_Entries.size()); }

private:
    std::list<tagClfInfo> m_Entries;
};
