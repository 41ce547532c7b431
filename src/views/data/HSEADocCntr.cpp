/*
 * Keeps a tree element for an embedded document together with its open window and the shared
 * container counter, which is atomic and which loading can raise but not lower.
 */
#include "views/data/HSEADocCntr.h"

#include <atomic>

#include "platform/base/Archive.h"
#include "platform/ui/FrameWnd.h"

IMPLEMENT_SERIAL(CHSEADocCntr, CMElement, VERSIONABLE_SCHEMA | 1)

namespace {
std::atomic<DWORD> g_nContainerCounter{0};
}

CHSEADocCntr::CHSEADocCntr() {
    m_bCanEditName = TRUE;
    ++g_nContainerCounter;
}

CHSEADocCntr::CHSEADocCntr(LPCTSTR lpszName, CMElement* pParent) : CMElement(lpszName, pParent, kID) {
    m_bCanEditName = TRUE;
    ++g_nContainerCounter;
}

CHSEADocCntr::~CHSEADocCntr() {
    if (CFrameWnd* pFrame = m_pFrame) {
        // Cleared first, so code that runs while the frame is destroyed no longer finds it here.
        m_pFrame = nullptr;
        if (pFrame->GetSafeHwnd()) pFrame->DestroyWindow();
    }
}

DWORD CHSEADocCntr::GetCounter() { return g_nContainerCounter.load(); }
void CHSEADocCntr::SetCounter(DWORD nValue) { g_nContainerCounter = nValue; }

void CHSEADocCntr::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << g_nContainerCounter.load() << m_strPath << m_strAppName;
        return;
    }
    DWORD nStored = 0;
    ar >> nStored;
    DWORD nCurrent = g_nContainerCounter.load();
    // A failed exchange reloads nCurrent, so the larger value wins: stored 7 against current 3
    // gives 7, against 9 leaves 9.
    while (nStored > nCurrent && !g_nContainerCounter.compare_exchange_weak(nCurrent, nStored)) {}
    ar >> m_strPath >> m_strAppName;
}
