// CHSEATableData: an element that the data table window shows as pages of text cells. It adds
// a presentation code, the table interface (pages, counts, cell texts, cell edits, copy as text
// and paste from text), one undo record per edited cell and the link to the window that shows it.
//
// View coordinates count rows and columns from 1, with heading row 0 and heading column 0; the
// data operations (SetCellValue, the undo records) count from 0. A page is the automation's
// table index.
#pragma once

#include <memory>
#include <vector>

#include "core/MElement.h"

class CArchive;
class CHSEASubsystemTable;
class CWnd;
struct POINT;
struct RECT;

inline constexpr IID IID_ITableData = MakeGuid("{46B3974F-ECE7-4374-BAC5-DD8699A75952}");
inline constexpr IID DIID_TableData = MakeGuid("{8F94DF93-1B8A-4E52-9C28-82C2483B7837}");

class ITableData : public IDispatch {
public:
    STDMETHOD(get_TableDataType)(LONG* pType) PURE;
    STDMETHOD(put_TableDataType)(LONG type) PURE;
    STDMETHOD(get_TableIndexCount)(LONG* pCount) PURE;
    STDMETHOD(get_TableRowCount)(VARIANT page, LONG* pCount) PURE;
    STDMETHOD(get_TableColCount)(VARIANT page, LONG* pCount) PURE;
    STDMETHOD(get_TableIndexText)(LONG page, BSTR* pText) PURE;
    STDMETHOD(get_TableCellText)(LONG row, LONG column, VARIANT page, VARIANT precision, BSTR* pText) PURE;

protected:
    ~ITableData() = default;
};

// One edited cell and the value it held before the edit.
class CHSEAUndoData {
public:
    CHSEAUndoData(int nPage, int nRow, int nColumn, double dOldValue)
        : m_nPage(nPage), m_nRow(nRow), m_nColumn(nColumn), m_dOldValue(dOldValue) {}
    virtual ~CHSEAUndoData() = default;

    int GetPage() const { return m_nPage; }
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    double GetOldValue() const { return m_dOldValue; }

private:
    const int m_nPage;
    const int m_nRow;
    const int m_nColumn;
    const double m_dOldValue;
};

class CHSEATableData : public CMElement {
    DECLARE_SERIAL(CHSEATableData)
public:
    // How the data table window presents the element.
    enum {
        typePlain = 0,     // a table without page list or graph
        typePaged = 1,     // pages listed by their texts
        typeUnused = 2,
        typeSpectrum = 3,  // column 0 against each value column as a graph
        typeVector = 4,    // a spectrum per subsystem
        typeClf = 5,       // a CLF pair
    };

    CHSEATableData();
    CHSEATableData(LPCTSTR lpszName, CMElement* pParent, int nID);
    // Closes the window that shows the element before anything else goes.
    ~CHSEATableData() override;

    // ---- table interface (defaults: an empty table) --------------------------------------
    virtual int GetCellColor(int nRow, int nColumn, int nPage);
    // Appends the names of the subsystems that the cell concerns.
    virtual void GetCellSubsystems(int nRow, int nColumn, int nPage, CHSEASubsystemTable* pTable);
    // Record i, oldest first; null out of range.
    virtual CHSEAUndoData* GetUndoRecord(int i);
    virtual int GetUndoCount();
    // Puts the newest record's old value back and drops the record: the record's page, or -1
    // when there is none. There is no redo.
    virtual int Undo(BOOL bLog);
    // Stores one value (0-based row and column). Cells outside the current shape are ignored.
    virtual void SetCellValue(int nPage, int nRow, int nColumn, double dValue, BOOL bRecordUndo, BOOL bLog);
    virtual int SetTableDataType(int nType);
    virtual int GetTableDataType();
    // Writes cells as tab-separated lines ending "\r\n" with the archive's WriteString. The
    // range is a rectangle of view cells (left/right columns, top/bottom rows); null: all.
    virtual void WriteTableText(CArchive& ar, BOOL bHeadings, int nPage, const RECT* pRange);
    // Pastes tab-separated lines; ptStart is the view cell (x column, y row, both from 1) of
    // the first value.
    virtual void ReadTableText(CArchive& ar, int nPage, const POINT& ptStart);
    // What a paste did: the values it took (-1 where the element does not count them) and the
    // fields it could not read as numbers, with the first of them.
    struct CPasteReport {
        int nTaken = -1;
        int nRefused = 0;
        CString strFirstRefused;
    };
    // Pastes as ReadTableText does and tells what the paste did.
    CPasteReport PasteText(CArchive& ar, int nPage, const POINT& ptStart);
    virtual CWnd* SetViewWindow(CWnd* pWnd);
    virtual CWnd* GetViewWindow();
    virtual CString GetPageText(int nPage);
    virtual CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision);
    // View rows and columns, heading included.
    virtual int GetTableRowCount(int nPage);
    virtual int GetTableColCount(int nPage);
    virtual int GetPageCount();
    virtual void AddUndoRecord(int nPage, int nRow, int nColumn, double dOldValue);

    // Drops every undo record. Elements call it when their shape changes, so that no record
    // can put a value into a cell that now means something else.
    void ClearUndoRecords();

    // The element part only: the type, the undo records and the window link are not stored.
    void Serialize(CArchive& ar) override;

protected:
    // ---- automation (ITableData) ----------------------------------------------------------------
    // Optional page and precision: omitted 0 and 2; a given one must be a non-negative integer.
    LONG AutoGetTableDataType();
    void AutoSetTableDataType(LONG nType);
    LONG AutoGetTableIndexCount();
    LONG AutoGetTableRowCount(const VARIANT& page);
    LONG AutoGetTableColCount(const VARIANT& page);
    CString AutoGetTableIndexText(LONG nPage);
    CString AutoGetTableCellText(LONG nRow, LONG nColumn, const VARIANT& page, const VARIANT& precision);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEATableData, ITableData)
        STDMETHOD(get_TableDataType)(LONG* pType) override;
        STDMETHOD(put_TableDataType)(LONG type) override;
        STDMETHOD(get_TableIndexCount)(LONG* pCount) override;
        STDMETHOD(get_TableRowCount)(VARIANT page, LONG* pCount) override;
        STDMETHOD(get_TableColCount)(VARIANT page, LONG* pCount) override;
        STDMETHOD(get_TableIndexText)(LONG page, BSTR* pText) override;
        STDMETHOD(get_TableCellText)(LONG row, LONG column, VARIANT page, VARIANT precision, BSTR* pText) override;
    END_DUAL_INTERFACE_PART(DualHSEATableData)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ITableData)

    // The "Change value" line of the command log: element and parent names, the band
    // frequency as "%9.2f", the row and column subsystem texts, old and new value as "%e".
    void LogValueChange(double dFrequency, LPCTSTR lpszRowText, LPCTSTR lpszColText, double dOld, double dNew);
    // The report of the paste that runs (PasteText), for the paste to fill in.
    CPasteReport& PasteReport();

    int m_nTableDataType = typePlain;

private:
    // The window that shows the element and the undo records of its edits: made when a window
    // or an edit first comes, since most elements of a large model are never shown nor edited.
    struct SViewState {
        CWnd* pViewWnd = nullptr;  // not owned
        std::vector<std::unique_ptr<CHSEAUndoData>> undoList;
        CPasteReport paste;
    };
    SViewState& ViewState();
    std::unique_ptr<SViewState> m_pViewState;
};
