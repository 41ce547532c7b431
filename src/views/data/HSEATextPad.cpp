/*
 * Keeps a text in a buffer owned by the project element, and hands its lines to the experimental
 * data through a hook installed at start-up. All text pads share one atomic counter, which is
 * stored with each of them and only ever raised by loading.
 */
#include "views/data/HSEATextPad.h"

#include <atomic>

#include "expsea/HSEADaqData.h"
#include "platform/base/Archive.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SECEditView.h"

IMPLEMENT_SERIAL(CHSEATextPad, CMElement, VERSIONABLE_SCHEMA | 1)

namespace {
std::atomic<DWORD> g_nTextPadCounter{0};
}

CHSEATextPad::CHSEATextPad() : m_pBuffer(std::make_unique<CTextBuffer>()) { m_bCanEditName = TRUE; }

CHSEATextPad::CHSEATextPad(LPCTSTR lpszName, CMElement* pParent)
    : CMElement(lpszName, pParent, kID), m_pBuffer(std::make_unique<CTextBuffer>()) {
    m_pBuffer->InitEmpty();
    m_bCanEditName = TRUE;
}

CHSEATextPad::~CHSEATextPad() {
    // The window works on this element's buffer: it goes first.
    if (CFrameWnd* pFrame = m_pFrame) {
        // Cleared before DestroyWindow, so code that runs during the destruction finds no frame
        // here. The buffer is still alive then, as members go after this body.
        m_pFrame = nullptr;
        if (pFrame->GetSafeHwnd()) pFrame->DestroyWindow();
    }
}

CString CHSEATextPad::GetLine(int nLine) const { return m_pBuffer->GetLine(nLine); }
int CHSEATextPad::GetLineCount() const { return m_pBuffer->GetLineCount(); }

namespace HSEATextPad_cpp {
// The experimental data read initial values from a text pad line by line.
BOOL GetTextPadLines(CMElement* pElement, std::vector<CString>& lines) {
    auto* pPad = dynamic_cast<CHSEATextPad*>(pElement);
    if (!pPad) return FALSE;
    // Lines are appended; what the vector already holds stays.
    for (int i = 0; i < pPad->GetLineCount(); i++) lines.push_back(pPad->GetLine(i));
    return TRUE;
}
const bool g_bTextLinesInstalled = (CHSEADaqData::Hooks().pGetTextLines = GetTextPadLines, true);
}  // namespace HSEATextPad_cpp

DWORD CHSEATextPad::GetCounter() { return g_nTextPadCounter.load(); }
DWORD CHSEATextPad::NextCounter() { return ++g_nTextPadCounter; }
void CHSEATextPad::SetCounter(DWORD nValue) { g_nTextPadCounter = nValue; }

void CHSEATextPad::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << g_nTextPadCounter.load();
    } else {
        DWORD nStored = 0;
        ar >> nStored;
        DWORD nCurrent = g_nTextPadCounter.load();
        // With 7 stored and 3 current the counter becomes 7; with 9 current it stays. A failed
        // exchange reloads nCurrent, so a raise by another thread is compared afresh.
        while (nStored > nCurrent && !g_nTextPadCounter.compare_exchange_weak(nCurrent, nStored)) {}
    }
    m_pBuffer->Serialize(ar);
}
