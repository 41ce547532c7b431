/*
 * Carries the five merge options between the sheet's options object and the page's controls, with
 * the page's members as the step between. Opening the page copies options to members and then
 * members to controls; saving runs the same path backwards and then writes the options out as
 * defaults. A click on an option only enables the save button, so the members may lag behind the
 * controls until the next data exchange.
 */
#include "expsea/dialogs/PPageMerge.h"

#include "app/HSEAOptions.h"
#include "app/dialogs/PSheetHSEAOptions.h"
#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CPPageMerge, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageMerge, CPropertyPage)
    ON_BN_CLICKED(CPPageMerge::IDC_SAVE_DEFAULTS, &CPPageMerge::OnSaveDefaults)
    ON_BN_CLICKED(CPPageMerge::IDC_KEEP_RECIPROCITY, &CPPageMerge::OnChanged)
    ON_BN_CLICKED(CPPageMerge::IDC_ALLOW_GLOBAL, &CPPageMerge::OnChanged)
    ON_BN_CLICKED(CPPageMerge::IDC_CLF_FIRST, &CPPageMerge::OnChanged)
    ON_BN_CLICKED(CPPageMerge::IDC_CLF_SECOND, &CPPageMerge::OnChanged)
    ON_BN_CLICKED(CPPageMerge::IDC_DLF_FIRST, &CPPageMerge::OnChanged)
    ON_BN_CLICKED(CPPageMerge::IDC_DLF_SECOND, &CPPageMerge::OnChanged)
    ON_BN_CLICKED(CPPageMerge::IDC_SYMMETRIC, &CPPageMerge::OnChanged)
END_MESSAGE_MAP()

CPPageMerge::CPPageMerge() : CPropertyPage(IDD) {}

void CPPageMerge::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_ALLOW_GLOBAL, m_bAllowMergeGlobalClfs);
    DDX_Check(pDX, IDC_KEEP_RECIPROCITY, m_bKeepClfReciprocity);
    DDX_Radio(pDX, IDC_CLF_FIRST, m_nClfConstraint);
    DDX_Radio(pDX, IDC_DLF_FIRST, m_nDlfConstraint);
    DDX_Check(pDX, IDC_SYMMETRIC, m_bSymmetricCopy);
}

void CPPageMerge::LoadOptions() {
    CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr;
    // Without a sheet or its options the members keep their initial values, and the -1 of both
    // constraints leaves the radio groups with nothing selected.
    if (!pOptions) return;
    m_bKeepClfReciprocity = pOptions->m_bKeepClfReciprocity;
    m_bAllowMergeGlobalClfs = pOptions->m_bAllowMergeGlobalClfs;
    m_bSymmetricCopy = pOptions->m_bSymmetricCopy;
    m_nClfConstraint = pOptions->m_nClfConstraint;
    m_nDlfConstraint = pOptions->m_nDlfConstraint;
}

BOOL CPPageMerge::OnInitDialog() {
    // Has to come before the base call, whose data exchange fills the controls from the members.
    LoadOptions();
    return CPropertyPage::OnInitDialog();
}

void CPPageMerge::StoreOptions() {
    CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr;
    if (!pOptions) return;
    pOptions->SetKeepClfReciprocity(m_bKeepClfReciprocity);
    pOptions->SetAllowMergeGlobalClfs(m_bAllowMergeGlobalClfs);
    pOptions->SetSymmetricCopy(m_bSymmetricCopy);
    // A radio group with no selection exchanges as -1; the stored constraint then stays as it was.
    if (m_nClfConstraint >= 0) pOptions->SetClfConstraint(m_nClfConstraint);
    if (m_nDlfConstraint >= 0) pOptions->SetDlfConstraint(m_nDlfConstraint);
}

void CPPageMerge::OnSaveDefaults() {
    if (!UpdateData(TRUE)) return;
    StoreOptions();
    CHSEAOptions* pOptions = m_pSheet ? m_pSheet->GetOptions() : nullptr;
    CPSheetHSEAOptions::ShowDefaultsSaved(this, pOptions && pOptions->SaveMergeOptions());
}

void CPPageMerge::OnChanged() { CPSheetHSEAOptions::EnableSaveDefaults(this); }
