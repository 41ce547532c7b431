// The local-point table and sensor list importers.
//
// CImportLPTable reads a tab-separated table that says, for each measured experiment and each
// excitation point of its source subsystem, which local points of the source and of the
// response subsystem take part in the evaluation, and writes that into the experiments'
// local-point switches.
//
// CImportSensorListFromExcel reads the sheets "Accel", "Mic" and "Hammer" of a sensor list
// workbook through CExcelWrapper.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/Types.h"

class CDAQExperiment;
class CHSEADaqData;

class CImportLPTable {
public:
    // One result row: the use flags of an excitation point's local points.
    struct CExpLPTbl {
        CDAQExperiment* pExperiment = nullptr;
        CString strKey;
        CString strSource;
        CString strResponse;
        int nPoint = 0;  // the excitation point, from 0
        std::vector<BYTE> source;    // 1 = use, per local point of the source subsystem
        std::vector<BYTE> response;  // likewise of the response subsystem
    };
    using CExpLPTblList = std::vector<std::unique_ptr<CExpLPTbl>>;

    // The experiments are the DAQ experiments with data of the data set's SEA experiments,
    // those of kind 1 first, then those of kind 0; the data set gathers them.
    CImportLPTable(CHSEADaqData* pDaqData, std::vector<CDAQExperiment*> experiments);
    virtual ~CImportLPTable();

    // The title becomes string 7602 or the file's "#@" line; the data lines are kept. 1 also
    // when the file cannot be opened (there are no lines then and Import fails).
    int ReadFile(LPCTSTR lpszPath, CString& strTitle);
    // 1 when the table was read; 0 at the first step that fails. An invalid data row asks
    // question 8203: No ends the import with 0, keeping the entries made so far.
    int Import();
    // Writes every entry into its experiment's local-point switches; cells outside the
    // switches' matrix are left alone. The number of entries written in full.
    int WriteOptions() const;

    int GetSourceCount() const { return m_nN1; }
    int GetResponseCount() const { return m_nN2; }
    const CExpLPTblList& GetTable() const { return m_table; }

    // "%s - %s": the first eight characters of the experiment's ID and its name.
    static CString ExperimentKey(const CDAQExperiment& exp);
    // The fields of a line split at each tab and line feed; empty fields are kept.
    static std::vector<CString> SplitFields(const CString& strLine);

private:
    bool MakeKeys();
    bool MakeRows();
    bool ReadHeader();
    bool KeepKnownRows();
    bool MakeEntries();

    CHSEADaqData* m_pDaqData;
    std::vector<CDAQExperiment*> m_experiments;
    int m_nN1 = 0;
    int m_nN2 = 0;
    std::vector<CString> m_lines;
    std::vector<std::vector<CString>> m_rows;
    std::map<CString, CDAQExperiment*> m_keys;
    CExpLPTblList m_table;
};

// The experimental data's import of a local-point table file: the DAQ experiments with data of
// its SEA experiments (kind 1, then kind 0) are keyed, the file is read and imported, every
// entry is written into its experiment's local-point switches, and the data's property tree
// records the file's title under "IMPORTED FILE\IMPORT LOCAL POINT TABLE". FALSE (nothing
// written, nothing recorded) when the import fails.
BOOL ImportLocalPointTable(CHSEADaqData& data, LPCTSTR lpszPath);

class CImportSensorListFromExcel {
public:
    enum { kAccel = 0, kMic = 1, kHammer = 2, kSheets = 3 };
    // The arrays of a sheet, in this order: columns 1, 2, 3, 4, 5, 7, 6 and 10; the ninth
    // stays empty.
    enum { kID, kManufacturer, kModel, kSerial, kSensitivity, kUnit, kLimit, kComment, kSpare, kArrays };
    struct CSheetRows {
        std::vector<CString> arr[kArrays];
        int GetCount() const { return static_cast<int>(arr[kSerial].size()); }
    };

    CImportSensorListFromExcel();
    virtual ~CImportSensorListFromExcel();

    // 1 only when the workbook opened and all three sheets were found; the rows of the sheets
    // found stay read either way. Shows no message: a workbook, or a text cell, that the workbook
    // layer refuses leaves its reason, naming the file and the cause, in GetError.
    int Import(LPCTSTR lpszPath);
    const CString& GetTitle() const { return m_strTitle; }
    // Why the last import could not read the workbook; empty when it could.
    const CString& GetError() const { return m_strError; }
    const CSheetRows& GetRows(int nSheet) const { return m_rows[nSheet]; }

    static const char* SheetName(int nSheet);

private:
    int ReadSheets(class CExcelWrapper& excel);

    CString m_strTitle;
    CString m_strError;
    CSheetRows m_rows[kSheets];
};
