// Printing: the page setup of the printer, the print information a view fills while it prints,
// and the print job (the recorded pages) that goes to the host, which renders it to a printer or
// a PDF file. Print preview records the same pages and hands them to the host to show.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

struct CDrawing;
class CDC;
class CWnd;

// The printer and page: the host's print dialog changes it; printer contexts are made for it.
struct CPrintSetup {
    CString strPrinter;            // empty: the default printer (PDF)
    CString strOutputFile;         // a PDF file to print to; empty: the printer
    int nDpi = 600;                // device pixels per inch
    CSize sizePaper{2100, 2970};   // tenths of a millimetre, portrait (A4)
    BOOL bLandscape = FALSE;
    CRect rectMargins{64, 64, 64, 64};  // unprintable margins, tenths of a millimetre
    int nCopies = 1;

    // The paper and the printable area in device pixels, orientation applied; the printable
    // area's offset from the paper's corner.
    CSize PaperPixels() const;
    CRect PrintablePixels() const;
};

// The current setup of the program (what Print Setup chose).
CPrintSetup& AfxGetPrintSetup();

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_RETURNDEFAULT 0x00000400

// What the print dialog is asked and answers.
struct CPrintDialogRequest {
    BOOL bSetup = FALSE;           // the print-setup dialog
    CWnd* pOwner = nullptr;
    DWORD dwFlags = PD_ALLPAGES;   // PD_*: the choice made (all, selection, page numbers)
    UINT nMinPage = 1;
    UINT nMaxPage = 0xFFFF;
    UINT nFromPage = 1;
    UINT nToPage = 0xFFFF;
    CPrintSetup setup;
};

// The class library's print dialog over the host.
class CPrintDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                                               PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog();
    // IDOK (the setup becomes the program's, a printer context is made when PD_RETURNDC) or
    // IDCANCEL.
    INT_PTR DoModal();
    // The current setup without asking; FALSE when there is no printer.
    BOOL GetDefaults();
    // A printer context for the chosen setup (owned by the dialog).
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_hDC; }
    int GetCopies() const { return m_req.setup.nCopies; }
    BOOL PrintAll() const { return (m_req.dwFlags & (PD_SELECTION | PD_PAGENUMS)) == 0; }
    BOOL PrintRange() const { return (m_req.dwFlags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_req.dwFlags & PD_SELECTION) != 0; }
    int GetFromPage() const { return static_cast<int>(m_req.nFromPage); }
    int GetToPage() const { return static_cast<int>(m_req.nToPage); }
    CString GetDeviceName() const { return m_req.setup.strPrinter; }

    CPrintDialogRequest m_req;

private:
    HDC m_hDC = nullptr;
};

// What a view's printing knows: the page range, the page being printed and its drawing area.
class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_req.nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_req.nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_pPD->m_req.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_req.nMaxPage; }
    UINT GetFromPage() const { return m_pPD->m_req.nFromPage; }
    UINT GetToPage() const { return m_pPD->m_req.nToPage; }
    UINT GetOffsetPage() const { return m_nOffsetPage; }

    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE;        // printing without the dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;              // the page's drawing area, logical coordinates
    UINT m_nOffsetPage = 0;
};

// A document's recorded pages and the setup they were printed for.
struct CPrintJob {
    CString strDocName;
    CPrintSetup setup;
    BOOL bPreview = FALSE;
    std::vector<std::shared_ptr<const CDrawing>> pages;
};

// The last job the headless host was given to print or preview (tests read it).
const CPrintJob& AfxGetLastPrintJob();

namespace kv_ui {
// The pages a printer context has recorded since StartDoc, and whether EndDoc hands them to the
// host as a print (the default) or leaves them to the caller (preview).
const std::vector<std::shared_ptr<const CDrawing>>& PrinterPages(const CDC* pDC);
void SetPrinterKeepsPages(CDC* pDC, bool bKeep);
} // namespace kv_ui
