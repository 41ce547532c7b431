// CHSEAFunctionElement: the base of every spectrum-like element. It keeps an ascending list of
// frequency points (normally the centres of the project's bands), stores it, writes its header
// line "[name]\tkind" in the data sets' text files, inserts, removes and finds points, and keeps
// the points in step with a band set.
//
// It also holds what the value-carrying subclasses share: the band synchronisation that carries
// their values along, the paste of tab-separated text into cells, the number format of their
// text blocks and the bounded reading of value arrays from archives.
#pragma once

#include <functional>
#include <vector>

#include "core/HSEATableData.h"

class CArchive;
class CFileException;
class COctaveManager;
class CStdioFile;

inline constexpr IID IID_IFuncElement = MakeGuid("{3DDE837B-C888-4284-B511-B27BAE267DD0}");
inline constexpr IID DIID_FuncElement = MakeGuid("{52BC2350-7814-490B-822D-94B3375248C7}");

class IFuncElement : public IDispatch {
public:
    STDMETHOD(get_DataCount)(LONG* pCount) PURE;
    STDMETHOD(get_DataIndex)(LONG index, double* pFrequency) PURE;
    STDMETHOD(put_DataIndex)(LONG index, double frequency) PURE;
    STDMETHOD(FindDataIndex)(double frequency, LONG* pIndex) PURE;

protected:
    ~IFuncElement() = default;
};

class CHSEAFunctionElement : public CHSEATableData {
    DECLARE_SERIAL(CHSEAFunctionElement)
public:
    // For loading: empty name, no parent, kind -1, no points.
    CHSEAFunctionElement();
    // nCount zeroed points; the caller fills them.
    CHSEAFunctionElement(LPCTSTR lpszName, UINT nCount, CMElement* pParent, int nID);
    ~CHSEAFunctionElement() override;

    // ---- text blocks of the data sets' text files --------------------------------------------
    // "[name]\tkind\n"; 1, or 0 on a file error.
    virtual int WriteText(CStdioFile& file);
    // Reads the header line into name and kind (a kind of 0 or below keeps the current one);
    // 0 when the line is missing or has no brackets.
    virtual int ReadText(CStdioFile& file);

    // ---- points --------------------------------------------------------------------------------
    virtual UINT GetFrequencyCount();
    virtual double* GetFrequencyPtr(UINT i);  // no range check
    // The first point exactly equal to f; -1 when none.
    virtual int FindFrequency(double f);
    // Makes the points equal to the band centres; subclasses carry their values along.
    virtual void SyncFrequencies(COctaveManager* pBands);
    // Positions outside 0..count are ignored.
    virtual void InsertFrequencyAt(int nPosition, double f);
    // At the sorted position; nothing when f equals the last point.
    virtual void InsertFrequency(double f);
    // Gives the new count; an index out of range removes nothing.
    virtual int RemoveFrequencyAt(int nIndex);
    virtual int RemoveFrequency(double f);
    // The point whose values a new point at f takes during synchronisation: the nominal band
    // centre of f in the current project's band domain when it is a point, else the first
    // point (centre below it) or the last. Without a project the given domain is used.
    virtual double GetSourceFrequency(int nDomain, double f);
    // 0 below the first point, the count above the last, else the index of the first point
    // greater than f; -1 for f equal to the last point.
    virtual int FindInsertPosition(double f);

    // The element part, DWORD point count, the points as doubles.
    void Serialize(CArchive& ar) override;

    // What the last ReadText left out or why it failed: the names of the lines it skipped
    // because this element does not know them, and a description of the failure (empty when
    // it succeeded).
    const std::vector<CString>& GetSkippedNames() const { return m_SkippedNames; }
    const CString& GetReadTextError() const { return m_strReadTextError; }
    // Whether the last ReadText failed because the file could not be read (not because of what
    // it holds): a reader that takes a failed block as the end of a list of blocks must not take
    // this one so.
    BOOL ReadTextFailedOnFile() const { return m_bReadTextFileError; }

    // ---- shared by the value-carrying subclasses -----------------------------------------------
    // The number format of values in text blocks (string resource 8187): a tab, then the value.
    static CString GetValueFormat();
    // The paste test of a field: TRUE with the value when it starts with a number.
    static BOOL ParseNumber(const CString& strField, double& dValue);
    // The largest number of values a stored spectrum may hold (what a 32-bit program could
    // allocate); larger counts in an archive are damage.
    static constexpr ULONGLONG nMaxStoredValues = ULONGLONG(1) << 28;

protected:
    // ---- automation (IFuncElement) --------------------------------------------------------------
    LONG AutoGetDataCount();
    double AutoGetDataIndex(LONG nIndex);
    // Stores the frequency without any order check.
    void AutoSetDataIndex(LONG nIndex, double dFrequency);
    LONG AutoFindDataIndex(double dFrequency);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualHSEAFunctionElement, IFuncElement)
        STDMETHOD(get_DataCount)(LONG* pCount) override;
        STDMETHOD(get_DataIndex)(LONG index, double* pFrequency) override;
        STDMETHOD(put_DataIndex)(LONG index, double frequency) override;
        STDMETHOD(FindDataIndex)(double frequency, LONG* pIndex) override;
    END_DUAL_INTERFACE_PART(DualHSEAFunctionElement)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IFuncElement)

    // Band synchronisation of values kept as one block of nWidth doubles per point, in point
    // order: blocks of removed points go, a new point takes a copy of its source point's block
    // (zeros when there is none), then the points themselves are synchronised.
    void SyncBandBlocks(COctaveManager* pBands, std::vector<double>& values, std::size_t nWidth);

    // The paste scheme. Lines go to view rows from ptStart.y and fields to view columns from
    // ptStart.x while they are below GetTableRowCount(0) and GetTableColCount(0); every number
    // goes to store(view row, view column, value); a field that is no number leaves its cell
    // and moves on. The first line is a heading (dropped, and the first field of every later
    // line skipped as a row heading) when it holds text that is neither a number nor an
    // empty-value mark ("---"), or repeats this table's own column headings.
    void PasteTableText(CArchive& ar, int nPage, const POINT& ptStart,
                        const std::function<void(int nViewRow, int nViewCol, double dValue)>& store);

    // The power law e^(a + b ln f) fitted by least absolute deviation to the points whose
    // frequency and value are above 0, evaluated at every point. FALSE (fitted untouched) with
    // fewer than two such points.
    static BOOL FitPowerLawCurve(const double* pFrequencies, const double* pValues, std::size_t n,
                                 std::vector<double>& fitted);

    // Reads n doubles, growing with the data actually read where the archive's size is unknown.
    static void ReadDoubleArray(CArchive& ar, std::vector<double>& values, ULONGLONG n);
    // Throw the archive's error when a stored count, or the number of values of a stored
    // shape (zero factors count as 1), cannot be right.
    static void CheckStoredCount(ULONGLONG nValues);
    static void CheckStoredShape(ULONGLONG a, ULONGLONG b, ULONGLONG c = 1);
    // Sparse records (vectors and matrices store only blocks that hold a value) are read into
    // this first: what it holds took the file's bytes. The dense values are laid out only when
    // the shape checks out against the subsystem names read (CheckStoredNames).
    struct CStoredBlocks {
        std::vector<std::size_t> positions; // the block's place within one band
        std::vector<double> values;         // the bands' values of each block, block after block
    };
    static void ReadStoredBlock(CArchive& ar, CStoredBlocks& blocks, std::size_t nPosition, UINT nBands);
    // Lays the blocks out as [band][position] over nWidth positions.
    static std::vector<double> LayOutStoredBlocks(const CStoredBlocks& blocks, std::size_t nWidth, UINT nBands);
    // Refuses a stored shape whose subsystem dimensions exceed the names the archive has read
    // (each took bytes of the file), unless its values are few.
    static void CheckStoredNames(const CArchive& ar, ULONGLONG nRows, ULONGLONG nCols, ULONGLONG nBands);

    // Reads the next line of a text block; FALSE at the end of the file.
    static BOOL ReadTextLine(CStdioFile& file, CString& strLine);
    void BeginReadText();
    void FailReadText(LPCTSTR lpszWhy);
    void FailReadTextOnFile(const CFileException& e);
    void SkipName(const CString& strName) { m_SkippedNames.push_back(strName); }

    // A [first, last] row or column range of view cells from a rectangle (normalised), or the
    // default when there is none.
    static void GetRangeColumns(const RECT* pRange, int nDefFirst, int nDefLast, int& nFirst, int& nLast);
    static void GetRangeRows(const RECT* pRange, int nDefFirst, int nDefLast, int& nFirst, int& nLast);
    // Writes the cells of page nPage, rows nTop..nBottom and columns nLeft..nRight, one line
    // each, tab-separated; with headings each line starts with the row's heading (column 0).
    void WriteTableRows(CArchive& ar, BOOL bHeadings, int nPage, int nTop, int nBottom, int nLeft, int nRight);

    std::vector<double> m_Frequencies;
    // FALSE for an element made for loading and for one loaded with no points.
    bool m_bHasFrequencies = false;

private:
    std::vector<CString> m_SkippedNames;
    CString m_strReadTextError;
    BOOL m_bReadTextFileError = FALSE;
};
