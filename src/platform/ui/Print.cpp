/*
 * Connects the print dialog, the program-wide page setup and the host that receives finished jobs.
 * CPrintDialog works on its own copy of the setup and publishes it only when the host answers
 * IDOK. Without an installed host, a built-in one accepts dialogs unasked and stores the latest
 * job, printed or previewed, in one shared slot. CPrintInfo owns a dialog and keeps its page range
 * in that dialog's request.
 */
#include "platform/ui/Print.h"

#include <cmath>
#include <mutex>

#include "platform/ui/DC.h"
#include "platform/ui/DrawHost.h"
#include "platform/ui/UiDefs.h"

// ---- the draw host ------------------------------------------------------------------------------

namespace {

std::mutex g_jobLock;
CPrintJob& LastJob() {
    // Allocated once and never freed, so it stays usable while other static objects are being
    // destroyed.
    static auto* job = new CPrintJob;
    return *job;
}

CDrawHost& HeadlessDrawHost() {
    static auto* host = new CDrawHost;
    return *host;
}

// Null selects the headless host. The pointer is not owned, so an installed host must outlive its
// use.
CDrawHost* g_pDrawHost = nullptr;

} // namespace

INT_PTR CDrawHost::PrintDialog(CPrintDialogRequest& req) {
    // Without a person: the current setup, every page.
    req.setup = AfxGetPrintSetup();
    // A setup-only request has no page range to answer, so its page fields are left alone.
    if (!req.bSetup) {
        req.nFromPage = req.nMinPage;
        req.nToPage = req.nMaxPage;
    }
    return IDOK;
}

BOOL CDrawHost::Print(const CPrintJob& job) {
    std::lock_guard<std::mutex> g(g_jobLock);
    LastJob() = job;
    return TRUE;
}

void CDrawHost::PrintPreview(const CPrintJob& job) {
    std::lock_guard<std::mutex> g(g_jobLock);
    LastJob() = job;
}

CDrawHost* AfxGetDrawHost() { return g_pDrawHost ? g_pDrawHost : &HeadlessDrawHost(); }

// Returns the host that was in effect, never null, so a caller can restore it by passing it back.
// Passing null returns to the headless host.
CDrawHost* AfxSetDrawHost(CDrawHost* pHost) {
    CDrawHost* old = AfxGetDrawHost();
    g_pDrawHost = pHost;
    return old;
}

const CPrintJob& AfxGetLastPrintJob() {
    std::lock_guard<std::mutex> g(g_jobLock);
    return LastJob();
}

namespace kv_ui {
void DeliverPrintJob(CPrintJob job) { AfxGetDrawHost()->Print(job); }
} // namespace kv_ui

// ---- setup --------------------------------------------------------------------------------------

CSize CPrintSetup::PaperPixels() const {
    // An inch is 254 tenths of a millimetre: A4 at 600 dpi gives 2100 * 600 / 254 = 4961 by 7016
    // pixels after rounding, and landscape swaps the two.
    long w = std::lround(sizePaper.cx * nDpi / 254.0);
    long h = std::lround(sizePaper.cy * nDpi / 254.0);
    return bLandscape ? CSize(h, w) : CSize(w, h);
}

CRect CPrintSetup::PrintablePixels() const {
    CSize paper = PaperPixels();
    auto px = [&](LONG tenthsMm) { return static_cast<int>(std::lround(tenthsMm * nDpi / 254.0)); };
    CRect r(px(rectMargins.left), px(rectMargins.top), paper.cx - px(rectMargins.right), paper.cy - px(rectMargins.bottom));
    // Margins wider than the paper give an empty area instead of an inverted one.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

CPrintSetup& AfxGetPrintSetup() {
    static auto* setup = new CPrintSetup;
    return *setup;
}

// ---- CPrintDialog -------------------------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) {
    m_req.bSetup = bPrintSetupOnly;
    m_req.dwFlags = dwFlags;
    m_req.pOwner = pParentWnd;
    m_req.setup = AfxGetPrintSetup();
}

CPrintDialog::~CPrintDialog() {
    if (m_hDC) {
        CDC dc;
        // The temporary CDC takes over the handle and deletes it when it goes out of scope.
        dc.Attach(m_hDC);
    }
}

INT_PTR CPrintDialog::DoModal() {
    INT_PTR r = AfxGetDrawHost()->PrintDialog(m_req);
    if (r != IDOK) return IDCANCEL;
    // Repaired before the setup is published, because pixel sizes are computed from the
    // resolution: 0 dpi becomes 600 and 0 copies become 1.
    if (m_req.setup.nDpi <= 0) m_req.setup.nDpi = 600;
    if (m_req.setup.nCopies < 1) m_req.setup.nCopies = 1;
    AfxGetPrintSetup() = m_req.setup;
    // A print dialog makes a context even without PD_RETURNDC; a setup-only dialog needs the flag.
    if ((m_req.dwFlags & PD_RETURNDC) || !m_req.bSetup) CreatePrinterDC();
    return IDOK;
}

BOOL CPrintDialog::GetDefaults() {
    m_req.setup = AfxGetPrintSetup();
    return CreatePrinterDC() != nullptr;
}

// Deletes the previous context first, so a handle obtained earlier from GetPrinterDC is no longer
// valid after this call.
HDC CPrintDialog::CreatePrinterDC() {
    if (m_hDC) {
        CDC old;
        old.Attach(m_hDC);
        m_hDC = nullptr;
    }
    CPrintSetup saved = AfxGetPrintSetup();
    // CreateDC receives no setup as an argument, so the dialog's choice is placed in the
    // program-wide setup for the call and the former one is put back right after.
    AfxGetPrintSetup() = m_req.setup;
    CDC dc;
    dc.CreateDC(nullptr, nullptr, nullptr, nullptr);
    AfxGetPrintSetup() = saved;
    // Detaching keeps the local CDC from deleting the handle on return; the dialog's destructor or
    // the next call frees it.
    m_hDC = dc.Detach();
    return m_hDC;
}

// ---- CPrintInfo ---------------------------------------------------------------------------------

CPrintInfo::CPrintInfo() : m_pPD(std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
    // These setters write through m_pPD, so the dialog has to exist already. The upper limit
    // 0xFFFF stays until a view sets its real last page.
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_req.nFromPage = 1;
    m_pPD->m_req.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() = default;
