// The workbook report of the post-experiment ER check: one sheet per phase, one block of the
// template per corrected response with its old ERs, new ERs and band averages.
#include <algorithm>
#include <cstdlib>

#include "automation/ExcelWrapper.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "expsea/PostExpProcess.h"
#include "platform/base/Path.h"
#include "platform/com/OleException.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CommonDialogs.h"

namespace PostExpReport_cpp {

// OpenReportWorkbook deletes sheets with these exact names from a workbook it has just opened, so
// results of an earlier run do not stay beside the new ones.
const char* const kPhaseSheets[] = {"1)S->A(Target)", "2)S->S", "3)S->A(Rad)"};

void ShowReportMessage(const CString& strText) { GetSystemContext().ShowMessage(0, strText); }

// "j/n. <area>[<response>]"
CString BlockTitle(const char* pszArea, int j, int n, const CString& strResponse) {
    CString strTitle;
    strTitle.Format("%d/%d. %s[%s]", j, n, pszArea, strResponse.GetString());
    return strTitle;
}

}  // namespace PostExpReport_cpp

using namespace PostExpReport_cpp;

// The program folder wins over the resource folder; an empty result makes PrepareExcel stop with a
// message.
CString CPostExpProcess::FindTemplate() {
    const CString strProgram = GetProgramFolder() + "/" + kTemplateFile;
    if (FileExists(strProgram)) return strProgram;
    const CString strResources = AfxGetResourceFolder();
    if (!strResources.IsEmpty() && FileExists(strResources + "/" + kTemplateFile)) return strResources + "/" + kTemplateFile;
    return CString();
}

// Zero, negative values and values below 1e-19 give an empty text, so WriteERBlock leaves their
// cells blank: 0.0025 becomes 2.500000e-03, while 0.0 becomes nothing.
CString CPostExpProcess::ValueText(double dValue) {
    CString strText;
    if (dValue >= 1e-19) strText.Format("%e", dValue);
    return strText;
}

int CPostExpProcess::OpenReportWorkbook(const char* lpszPath) {
    if (!m_pExcel->CreateApplication(FALSE)) {
        ShowReportMessage("Failed to start Excel.");
        return 0;
    }
    try {
        if (!m_pExcel->OpenWorkbook(lpszPath)) throw 0;
        for (const char* pszSheet : kPhaseSheets) {
            const int n = m_pExcel->FindSheet(pszSheet);
            if (n > 0) m_pExcel->DeleteSheet(n);
        }
    } catch (...) {
        CString strText;
        strText.Format("Failed to open Excel file.\n[%s]", lpszPath ? lpszPath : "");
        ShowReportMessage(strText);
        return 0;
    }
    // From here on Excel asks for no confirmation, which would otherwise halt PrepareSheet when it
    // deletes a sheet.
    m_pExcel->SetDisplayAlerts(FALSE);
    return 1;
}

// The order matters: the template must be open while its coordinates are read and its block is
// copied, and the report workbook follows after that. On failure m_pExcel stays set, so a later
// CloseExcel does not return early.
int CPostExpProcess::PrepareExcel(const char* lpszPath) {
    if (!m_nReport) return 1;
    m_pExcel = std::make_unique<CExcelWrapper>();
    const CString strTemplate = FindTemplate();
    if (strTemplate.IsEmpty()) {
        CString strText;
        strText.Format("Failed to open Excel file.\n[%s]", kTemplateFile);
        ShowReportMessage(strText);
        return 0;
    }
    if (!OpenReportWorkbook(strTemplate)) return 0;
    try {
        if (!m_pExcel->ActivateSheet("Template")) throw 0;
        int values[4];
        // Row 1 of the sheet holds the block's top row, left column, bottom row and right column.
        // With 5, 40, 60, 80 the block starts at row 5, column 40 and is 60 - 5 + 1 = 56 rows
        // high. Text that is no number counts as 0.
        for (int c = 1; c <= 4; c++) values[c - 1] = std::atoi(m_pExcel->GetCellText(1, c).GetString());
        m_nTemplateRow = values[0];
        m_nTemplateCol = values[1];
        m_nBlockHeight = values[2] - values[0] + 1;
        // The block stays on the workbook clipboard for the whole run.
        if (!m_pExcel->CopyRange(values[0], values[1], values[2], values[3])) throw 0;
    } catch (...) {
        ShowReportMessage("Failed to activate the worksheet [Template].");
        return 0;
    }
    if (lpszPath) return OpenReportWorkbook(lpszPath);
    if (!m_pExcel->OpenWorkbook(nullptr)) {
        ShowReportMessage("Failed to create new Excel Book.");
        return 0;
    }
    CFileDialog dialog(FALSE, "xls", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Excel File (*.xls)|*.xls|All Files (*.*)|*.*||");
    if (dialog.DoModal() != IDOK) return 0;
    const CString strPath = dialog.GetPathName();
    BOOL bSaved = FALSE;
    try {
        // The new workbook gets its file name here, because the final save in CloseExcel passes
        // none.
        bSaved = m_pExcel->SaveWorkbook(strPath, 43);
    } catch (...) {
        bSaved = FALSE;
    }
    if (!bSaved) {
        CString strText;
        strText.Format("Failed to save the Excel file.\n[%s]", strPath.GetString());
        ShowReportMessage(strText);
        return 0;
    }
    m_pExcel->SetDisplayAlerts(FALSE);
    return 1;
}

// Needs a successful PrepareExcel when reporting is on. An existing sheet is deleted before the
// new one is added, since Excel refuses two sheets of one name.
int CPostExpProcess::PrepareSheet(LPCTSTR lpszName) {
    if (!m_nReport) return 1;
    try {
        const int n = m_pExcel->FindSheet(lpszName);
        if (n > 0) m_pExcel->DeleteSheet(n);
        m_pExcel->AddSheet(lpszName, 1);
        if (!m_pExcel->ActivateSheet(lpszName)) throw 0;
    } catch (...) {
        CString strText;
        strText.Format("Failed to activate the worksheet [%s].", lpszName);
        ShowReportMessage(strText);
        return 0;
    }
    return 1;
}

// Block k counts from 0. A block needs a title row, a header row and n band rows, plus one row as
// a gap, hence n + 3; a taller template block sets the distance instead. With first row 5, height
// 20 and 31 bands the step is 34, so block 2 starts at row 73.
int CPostExpProcess::BlockRow(int k) const {
    const int n = m_pData ? m_pData->GetBandCount() : 0;
    return m_nTemplateRow + k * std::max(m_nBlockHeight, n + 3);
}

void CPostExpProcess::CopyTemplateBlock(int k) {
    if (m_nTemplateRow < 1 || m_nTemplateCol < 1) return;
    m_pExcel->PasteAt(BlockRow(k), m_nTemplateCol);
}

// Needs m_pData. Row R takes the title, R + 1 the headers and R + 2 onwards the bands; column c
// holds the frequencies and the m spectra follow to its right. For c = 44 and three spectra the
// chart range spans columns 44 to 47, from the header row to the last band row, R + 1 + n.
void CPostExpProcess::WriteERBlock(int k, int c, LPCTSTR lpszChart, const CString& strTitle, const CSpectra& spectra) {
    const int R = BlockRow(k);
    const int n = m_pData->GetBandCount();
    COctaveManager* pBands = m_pData->GetOctaveManager();
    m_pExcel->SetCellText(R, c, strTitle);
    m_pExcel->SetCellText(R + 1, c, "Freq.[Hz]");
    CString strText;
    for (int b = 0; b < n; b++) {
        strText.Format("%e", pBands ? pBands->GetFrequency(b) : 0.0);
        m_pExcel->SetCellText(R + 2 + b, c, strText);
    }
    const int m = static_cast<int>(spectra.size());
    for (int j = 0; j < m; j++) {
        const CErSpectrum& s = spectra[static_cast<std::size_t>(j)];
        m_pExcel->SetCellText(R + 1, c + j + 1, s.strHeader);
        for (int b = 0; b < s.GetBandCount(); b++) m_pExcel->SetCellText(R + 2 + b, c + j + 1, ValueText(s.Get(b)));
    }
    SetBlockChart(k, lpszChart, R + 1, c, R + 1 + n, c + m, strTitle);
}

void CPostExpProcess::WriteAverageBlock(int k, LPCTSTR lpszChart, const CString& strTitle,
                                        const std::vector<double>& oldAve, const std::vector<double>& newAve, int n) {
    const int R = BlockRow(k);
    COctaveManager* pBands = m_pData->GetOctaveManager();
    m_pExcel->SetCellText(R, 40, strTitle);
    const char* headers[] = {"Freq.[Hz]", "P-Ave(old)", "P-Ave(new)"};
    for (int c = 0; c < 3; c++) m_pExcel->SetCellText(R + 1, 40 + c, headers[c]);
    CString strText;
    for (int b = 0; b < n; b++) {
        // A band beyond the end of an average vector counts as 0. Zeros are written out here,
        // unlike in the ER blocks, where they leave blank cells.
        const double values[] = {pBands ? pBands->GetFrequency(b) : 0.0,
                                 b < static_cast<int>(oldAve.size()) ? oldAve[b] : 0.0,
                                 b < static_cast<int>(newAve.size()) ? newAve[b] : 0.0};
        for (int c = 0; c < 3; c++) {
            strText.Format("%e", values[c]);
            m_pExcel->SetCellText(R + 2 + b, 40 + c, strText);
        }
    }
    SetBlockChart(k, lpszChart, R + 1, 40, R + 1 + n, 42, strTitle);
}

int CPostExpProcess::SetBlockChart(int k, LPCTSTR lpszChart, int r1, int c1, int r2, int c2, const CString& strTitle) {
    // The chart pasted with block k still has the template's name; once renamed, the next
    // block's copy is found by that name again. A chart that is missing or refused is no error:
    // the data stay in their cells.
    try {
        const int n = m_pExcel->FindChart(lpszChart);
        if (n < 1) return 0;
        CString strName;
        strName.Format("%s_%d", lpszChart, k + 1);
        // Block 0 turns OLDER into OLDER_1. Renaming comes before the data range, so that a
        // refused range still frees the template's name for the next block.
        m_pExcel->RenameChart(n, strName);
        m_pExcel->SetChartSourceData(n, r1, c1, r2, c2);
        if (!strTitle.IsEmpty()) m_pExcel->SetChartTitle(n, strTitle);
    } catch (...) {
        return 0;
    }
    return 1;
}

// Has to run before ReportNew for the same k, because the template block with its charts is pasted
// here and not there.
void CPostExpProcess::ReportOld(int k, int j, int n, const CString& strResponse, const CSpectra& spectra) {
    if (!m_nReport) return;
    CopyTemplateBlock(k);
    WriteERBlock(k, 44, "OLDER", BlockTitle("ER(old)", j, n, strResponse), spectra);
}

void CPostExpProcess::ReportNew(int k, int j, int n, const CString& strResponse, const CSpectra& spectra,
                                const std::vector<double>& oldAve) {
    if (!m_nReport) return;
    // The old block fills columns 44 to 44 + m for m spectra, so the new one starts at m + 46 and
    // leaves one column free, provided both have the same number of spectra: with three, 44 to 47
    // and then 49.
    WriteERBlock(k, static_cast<int>(spectra.size()) + 46, "NEWER", BlockTitle("ER(new)", j, n, strResponse), spectra);
    const int d = m_pData->GetBandCount();
    WriteAverageBlock(k, "PAVE", BlockTitle("P-Ave", j, n, strResponse), oldAve, BandAverages(spectra, d), d);
}

void CPostExpProcess::CloseExcel() {
    if (!m_nReport || !m_pExcel) return;
    // Saving comes first, as the next calls close the workbook and end Excel. Clearing the pointer
    // afterwards makes a second call return at once.
    m_pExcel->SaveWorkbook(nullptr, 43);
    m_pExcel->CloseWorkbook(FALSE, nullptr);
    m_pExcel->QuitAndTerminate();
    m_pExcel.reset();
}
