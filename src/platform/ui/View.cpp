/*
 * Connects a view window to its document and frame, and runs painting, printing and preview
 * through the same drawing overrides. The document is joined in OnCreate and left in the
 * destructor, which PostNcDestroy triggers once the window is gone. Both print commands follow one
 * path: OnPreparePrinting settles printer and page range, the printer handle is attached to a
 * local CDC, and PrintPages calls the overrides page by page. They part only afterwards, where the
 * preview hands the kept pages to the draw host.
 */
#include "platform/ui/View.h"

#include <algorithm>

#include "platform/ui/DC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DocViewCore.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/Document.h"
#include "platform/ui/DrawHost.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Print.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WinApp.h"
#include "platform/base/StringTable.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    // A view made without a context, or with one that names no document, stays unattached; the
    // code below therefore tests m_pDocument before using it.
    if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    if (CFrameWnd* pFrame = GetParentFrame()) {
        // The frame must forget this view now, because PostNcDestroy deletes the object soon after
        // and the frame would keep a dangling pointer.
        if (pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr, FALSE);
    }
    CWnd::OnDestroy();
}

void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // Without a page count, one page is printed.
    if (pInfo) pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnUpdate(CView* pSender, LPARAM, CObject*) {
    // The view that made the change is left out. OnInitialUpdate passes a null sender, so the
    // first update does repaint.
    if (pSender != this) Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*) {
    if (!bActivate) return;
    // The view takes the focus when its top window is the active one (or none is).
    CWnd* top = GetTopLevelParent();
    CWnd* active = CWnd::GetActiveWindow();
    if (!active || active == top) SetFocus();
}

int CView::OnMouseActivate(CWnd*, UINT, UINT) {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame) {
        // An MDI child activates first; then this view becomes its active view.
        if (pFrame->GetStyle() & WS_CHILD) pFrame->SendMessage(WM_MOUSEACTIVATE, 0, 0);
        pFrame->SetActiveView(this);
    }
    return MA_ACTIVATE;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- printing -----------------------------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    CPrintDialog* pPD = pInfo->m_pPD.get();
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // No dialog: the current printer, every page.
        if (!pPD->GetPrinterDC() && !pPD->GetDefaults()) return FALSE;
        pPD->m_req.nFromPage = pInfo->GetMinPage();
        pPD->m_req.nToPage = pInfo->GetMaxPage();
    } else {
        pPD->m_req.nFromPage = pInfo->GetMinPage();
        pPD->m_req.nToPage = pInfo->GetMaxPage();
        pPD->m_req.pOwner = this;
        if (pPD->DoModal() != IDOK) return FALSE;
    }
    if (!pPD->GetPrinterDC()) return FALSE;
    pInfo->m_strPageDesc = LoadText(AFX_IDS_PREVIEWPAGEDESC, "Page %u\nPages %u-%u\n");
    return TRUE;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CView*) { OnEndPrinting(pDC, pInfo); }

namespace {

// Prints the view's pages into a printer context; false when nothing was printed.
bool PrintPages(CView* pView, CPrintInfo& info, CDC& dcPrint, const CString& docName) {
    // Runs before the range is read below, so an override can still set the page count from the
    // printer context's metrics.
    pView->OnBeginPrinting(&dcPrint, &info);
    if (dcPrint.StartDoc(docName) < 0) {
        // On this path OnEndPrinting is called here; after success it is left to the caller.
        // Calling it in both places would release the view's print resources twice.
        pView->OnEndPrinting(&dcPrint, &info);
        return false;
    }
    info.m_bContinuePrinting = TRUE;
    UINT nStart = info.GetFromPage(), nEnd = info.GetToPage();
    // A range typed in the dialog is forced into the document's pages: with pages 1 to 5, a
    // request for 3 to 9 prints 3 to 5.
    nStart = std::clamp(nStart, info.GetMinPage(), info.GetMaxPage());
    nEnd = std::clamp(nEnd, info.GetMinPage(), info.GetMaxPage());
    // An unbounded document prints until OnPrepareDC says stop; a bound keeps a runaway view
    // from printing for ever.
    const UINT kMaxPages = 10000;
    UINT printed = 0;
    for (info.m_nCurPage = nStart; info.m_nCurPage <= nEnd && printed < kMaxPages; ++info.m_nCurPage, ++printed) {
        // This first call asks whether the page exists at all, before a sheet is started for it.
        pView->OnPrepareDC(&dcPrint, &info);
        if (!info.m_bContinuePrinting) break;
        info.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
        dcPrint.DPtoLP(&info.m_rectDraw);
        dcPrint.StartPage();
        // Prepared again for the started page. The drawing rectangle is then rebuilt from device
        // units, as DPtoLP depends on the mapping the override has just set.
        pView->OnPrepareDC(&dcPrint, &info);
        info.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
        dcPrint.DPtoLP(&info.m_rectDraw);
        pView->OnPrint(&dcPrint, &info);
        dcPrint.EndPage();
        if (info.m_nCurPage == 0xFFFF) break;
    }
    dcPrint.EndDoc();
    return true;
}

} // namespace

void CView::OnFilePrint() {
    CPrintInfo info;
    const MSG* pMsg = GetCurrentMessage();
    // Both print commands share this handler, which takes no arguments, so the command id is read
    // from the message being handled.
    if (pMsg && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT) info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info)) return;
    CDC dcPrint;
    if (!dcPrint.Attach(info.m_pPD->GetPrinterDC())) return;
    dcPrint.m_bPrinting = TRUE;
    CString docName = m_pDocument ? m_pDocument->GetTitle() : CString();
    if (!PrintPages(this, info, dcPrint, docName)) {
        AfxMessageBox(LoadText(AFX_IDP_FAILED_TO_START_PRINT, "Failed to start the print job."));
    } else {
        OnEndPrinting(&dcPrint, &info);
    }
    dcPrint.Detach();
}

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info)) return;
    CDC dcPrint;
    if (!dcPrint.Attach(info.m_pPD->GetPrinterDC())) return;
    dcPrint.m_bPrinting = TRUE;
    // Must be switched on before PrintPages, so that the pages are still there for PrinterPages to
    // collect.
    kv_ui::SetPrinterKeepsPages(&dcPrint, true);
    CString docName = m_pDocument ? m_pDocument->GetTitle() : CString();
    if (PrintPages(this, info, dcPrint, docName)) {
        CPrintJob job;
        job.strDocName = docName;
        job.setup = info.m_pPD->m_req.setup;
        job.bPreview = TRUE;
        job.pages = kv_ui::PrinterPages(&dcPrint);
        AfxGetDrawHost()->PrintPreview(job);
        // By default this leads to OnEndPrinting, which is why the preview does not call that
        // itself.
        OnEndPrintPreview(&dcPrint, &info, CPoint(), this);
    }
    kv_ui::SetPrinterKeepsPages(&dcPrint, false);
    dcPrint.Detach();
}
