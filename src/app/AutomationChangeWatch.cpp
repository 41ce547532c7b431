#include "app/AutomationChangeWatch.h"

#include <cstring>
#include <string>

#include "ahp/AHPProcessState.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/com/DispatchMap.h"
#include "platform/ui/MessageQueue.h"

namespace {

// A file that keeps what an archive stores in it, or compares it with what an earlier store kept.
class CStoredForm final : public CFile {
public:
    // Keeps the bytes stored in kept.
    explicit CStoredForm(std::string& kept) : m_pKept(&kept) { kept.clear(); }
    // Compares the bytes stored with earlier.
    explicit CStoredForm(const std::string* pEarlier) : m_pEarlier(pEarlier) {}

    void Write(const void* lpBuf, UINT nCount) override {
        if (m_pKept) {
            m_pKept->append(static_cast<const char*>(lpBuf), nCount);
            return;
        }
        if (m_bDiffers || m_nAt + nCount > m_pEarlier->size() ||
            std::memcmp(m_pEarlier->data() + m_nAt, lpBuf, nCount) != 0)
            m_bDiffers = true;
        m_nAt += nCount;
    }
    void Flush() override {}
    void Close() override {}
    void Abort() override {}
    // Comparing: whether the bytes stored differ from the earlier ones (in any byte or in length).
    bool Differs() const { return m_bDiffers || m_nAt != m_pEarlier->size(); }

private:
    std::string* m_pKept = nullptr;
    const std::string* m_pEarlier = nullptr;
    std::size_t m_nAt = 0;
    bool m_bDiffers = false;
};

// Stores the project as a save does (the root object), into file; FALSE when the store fails.
bool StoreProject(CHSEAProject* pProject, CStoredForm& file) {
    try {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_bCompareOnly = TRUE;
        ar.WriteObject(pProject);
        ar.Close();
        return true;
    } catch (...) {
        return false;
    }
}

// The project document's stored form when it was last known clean, and whether calls that may
// have changed the project ran since. The document and project identify what the form is of; a
// new document at the address of a gone one is told apart by the flag its open or new-project
// step sets first.
struct CChangeWatch {
    COrvaneDoc* pDoc = nullptr;
    CHSEAProject* pProject = nullptr;
    std::string form;
    bool bKept = false;     // form holds the clean project's stored form
    bool bPending = false;  // calls that may have changed the project ran since
    bool bFailed = false;   // the project could not be stored: a change cannot be ruled out
    int nDepth = 0;         // calls under way, the outermost first
    bool bRunBefore = false;

    void Forget() {
        pDoc = nullptr;
        pProject = nullptr;
        std::string().swap(form);
        bKept = bPending = bFailed = false;
    }
    bool Watches(const COrvaneDoc* p) const { return p && p == pDoc && p->GetProject() == pProject; }
    // Keeps the document's project as it stands as the clean state.
    void Keep(COrvaneDoc* p) {
        pDoc = p;
        pProject = p->GetProject();
        CStoredForm file(form);
        bFailed = !StoreProject(pProject, file);
        bKept = !bFailed;
    }
};

CChangeWatch g_changeWatch;  // the user-interface thread's

COrvaneDoc* WatchedDocument() {
    auto* pDoc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    return pDoc && pDoc->GetProject() ? pDoc : nullptr;
}

void BeginWatchedCall(CCmdTarget*, const AFX_DISPMAP_ENTRY&, WORD) noexcept {
    if (!AfxIsUiThread()) return;
    CChangeWatch& w = g_changeWatch;
    if (w.nDepth++ > 0) return;
    w.bRunBefore = IsAHPRunUnderWay();
    COrvaneDoc* pDoc = WatchedDocument();
    // A run changes the project beside the calls: nothing is kept of it while it works.
    if (!pDoc || w.bRunBefore || pDoc->CDocument::IsModified()) return;
    if (!w.Watches(pDoc) || !w.bKept) w.Keep(pDoc);
    w.bPending = true;
}

void EndWatchedCall() noexcept {
    if (!AfxIsUiThread()) return;
    CChangeWatch& w = g_changeWatch;
    if (--w.nDepth > 0) return;
    // The call started a run: the run changes the project from now on, and its saves say when
    // the file holds it.
    if (!w.bRunBefore && IsAHPRunUnderWay()) {
        COrvaneDoc* pDoc = WatchedDocument();
        if (pDoc && !pDoc->CDocument::IsModified()) pDoc->SetModifiedFlag(TRUE);
    }
}

constexpr AFX_DISPWATCH kAutomationChangeWatch = {&BeginWatchedCall, &EndWatchedCall};

}  // namespace

void InstallAutomationChangeWatch() { AfxSetDispatchWatch(&kAutomationChangeWatch); }

void ResolveAutomationChanges(COrvaneDoc* pDoc) {
    if (!AfxIsUiThread()) return;
    CChangeWatch& w = g_changeWatch;
    if (!w.bPending || !pDoc || pDoc != w.pDoc) return;
    if (!w.Watches(pDoc)) {
        w.Forget();
        return;
    }
    if (IsAHPRunUnderWay()) return;
    bool bChanged = w.bFailed;
    if (!bChanged) {
        CStoredForm file(&w.form);
        bChanged = !StoreProject(w.pProject, file) || file.Differs();
    }
    if (bChanged) {
        pDoc->SetModifiedFlag(TRUE);  // the watch forgets its form
        return;
    }
    // A call under way may change the project still; otherwise the kept form stays the clean state.
    if (w.nDepth == 0) w.bPending = false;
}

void OnProjectModifiedFlagSet(COrvaneDoc* pDoc, BOOL bModified) {
    if (!AfxIsUiThread()) return;
    CChangeWatch& w = g_changeWatch;
    if (!pDoc || pDoc != w.pDoc) return;
    // Set: nothing is left to find. Cleared while a call is under way (the call saved, or its
    // client declared the project clean): what the call does from here on is compared with the
    // project as it stands now.
    const bool bCallUnderWay = w.nDepth > 0 && w.bPending;
    w.Forget();
    if (!bModified && bCallUnderWay && pDoc->GetProject()) {
        w.Keep(pDoc);
        w.bPending = true;
    }
}
