// The measurement planning of a project's experimental data (slot groups, the local-point
// assignment and the plans) carried to and from a workbook, and the tab-separated text of one
// plan that the plan editor puts on the clipboard and takes back.
#pragma once

#include <memory>

#include "automation/ExcelWrapper.h"
#include "platform/base/String.h"

class CArchive;
class CHSEADaqData;
class CQBXSensorMap;

constexpr UINT IDS_PLAN_EXCEL_NOT_STARTED = 7595; // the workbook engine cannot be started

// The highest channel limit a plan can hold (its entry count).
constexpr int kPlanMaxChannels = 256;

class CExpPlanIO {
public:
    // pData: the data set to work on; null takes the project's experimental data (through the
    // system context) when an operation starts. The channel limit comes from the options,
    // brought into 1 .. 256 with a message when it lies outside.
    explicit CExpPlanIO(CHSEADaqData* pData = nullptr);
    // Quits the workbook application this object started.
    virtual ~CExpPlanIO();
    CExpPlanIO(const CExpPlanIO&) = delete;
    CExpPlanIO& operator=(const CExpPlanIO&) = delete;

    // 1 when the workbook was written and saved, else 0.
    int ExportToExcel(LPCTSTR lpszPath);
    // 1 when every sheet was read, else 0. The data set's groups, assignment and plans and the
    // channel limit are replaced only when the whole workbook was read; on failure they stay
    // as they were. A workbook (or a cell) the workbook layer refuses is reported with the file
    // and the cause.
    int ImportFromExcel(LPCTSTR lpszPath);

    int GetMaxChannels() const { return m_nMaxChannels; }
    int GetSlotCount() const { return m_nSlotCount; }

    // The leading decimal integer of a cell text (with an optional sign); 0 without digits.
    static int CellNumber(const CString& strText);

protected:
    CHSEADaqData* FindData() const;
    // ImportFromExcel's reading; the workbook layer's refusals reach the caller as exceptions.
    int ReadPlanning(LPCTSTR lpszPath);
    // A new sheet after the last one, which the cells below are written to.
    void AddSheet(LPCTSTR lpszName);
    void PutText(int nRow, int nCol, const CString& strText);

    CHSEADaqData* m_pData;
    int m_nMaxChannels = 64;
    int m_nSlotCount = 8;
    CExcelWrapper m_excel;
    std::shared_ptr<CWorksheet> m_sheet;
};

// 32 lines, each ended by "\n": the plan's channels in blocks of 32, five fields a channel.
void WritePlanText(CArchive& ar, const CQBXSensorMap& plan);
// Takes the sensor and subsystem fields of up to 32 lines into the plan's entries; everything
// else of the text is ignored.
void ReadPlanText(CArchive& ar, CQBXSensorMap& plan);
