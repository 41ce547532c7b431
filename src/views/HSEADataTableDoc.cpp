#include "views/HSEADataTableDoc.h"

#include "core/HSEATableData.h"

IMPLEMENT_DYNCREATE(CHSEADataTableDoc, CDocument)

CHSEADataTableDoc::CHSEADataTableDoc() = default;
CHSEADataTableDoc::~CHSEADataTableDoc() = default;

void CHSEADataTableDoc::SetElement(CObject* pElement) {
    m_pElement = dynamic_cast<CHSEATableData*>(pElement);
    if (!m_pElement) return;
    CString strTitle = m_pElement->GetName();
    if (CMElement* pParent = m_pElement->GetParent()) strTitle += " - " + pParent->GetName();
    SetTitle(strTitle);
}

void CHSEADataTableDoc::OnCloseDocument() {
    if (m_pElement) m_pElement->SetViewWindow(nullptr);
    CDocument::OnCloseDocument();
}
