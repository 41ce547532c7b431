/*
 * Runs a four-page sheet that collects file names into a data-file set owned by the caller. Names
 * flow from the set into the pages when it is bound, are completed by proposals at initialisation,
 * and flow back when OK is pressed. OK is handled here instead of in the base class, so the sheet
 * closes with IDOK only after AcceptFiles agrees.
 */
#include "import/dialogs/ImportAutoSEA2DataPropertySheet.h"

#include "solver/HSEAAnalyticalDataFiles.h"

IMPLEMENT_DYNAMIC(CImportAutoSEA2DataPropertySheet, CPropertySheet)

CImportAutoSEA2DataPropertySheet::CImportAutoSEA2DataPropertySheet(CWnd* pParent)
    : CPropertySheet(static_cast<UINT>(IDS_CAPTION), pParent) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The order fixes the page indexes that AcceptFiles passes to SetActivePage: 0 Eta, 1 modal
    // density, 2 wave number, 3 mass/volume. A check must report the page at fault by these
    // numbers.
    AddPage(&m_EtaPage);
    AddPage(&m_ModalDensityPage);
    AddPage(&m_WaveNumberPage);
    AddPage(&m_MassVolumePage);
}

void CImportAutoSEA2DataPropertySheet::SetViewOnly(BOOL bViewOnly) {
    m_bViewOnly = bViewOnly;
    m_EtaPage.SetViewOnly(bViewOnly);
    m_ModalDensityPage.SetViewOnly(bViewOnly);
    m_WaveNumberPage.SetViewOnly(bViewOnly);
    m_MassVolumePage.SetViewOnly(bViewOnly);
}

// A null set unbinds and leaves the pages as they were; DoModal then gives IDCANCEL.
void CImportAutoSEA2DataPropertySheet::SetAnalyticalDataFiles(CHSEAAnalyticalDataFiles* pFiles) {
    m_pFiles = pFiles;
    if (!pFiles)
        return;
    for (int i = 0; i < CKindFilePage::nKinds; ++i) {
        const int nFlag = pFiles->IsEnabled(i) ? 1 : 0;
        m_ModalDensityPage.SetKindEnabled(i, nFlag);
        m_WaveNumberPage.SetKindEnabled(i, nFlag);
        m_MassVolumePage.SetKindEnabled(i, nFlag);
        if (nFlag) {
            m_ModalDensityPage.SetFileName(i, pFiles->GetModalDensityFile(i));
            m_WaveNumberPage.SetFileName(i, pFiles->GetWaveNumberFile(i));
            m_MassVolumePage.SetFileName(i, pFiles->GetMassVolumeFile(i));
        }
    }
    m_EtaPage.SetEtaFile(pFiles->GetEtaFile());
}

BOOL CImportAutoSEA2DataPropertySheet::IsComplete() {
    return m_EtaPage.IsComplete() && m_ModalDensityPage.IsComplete() && m_WaveNumberPage.IsComplete() &&
           m_MassVolumePage.IsComplete();
}

BOOL CImportAutoSEA2DataPropertySheet::UpdateOKButton() {
    const BOOL bComplete = IsComplete();
    // Callers may switch kinds before the sheet has a window; then there is no button to set, but
    // the result still holds.
    if (CWnd* pOK = m_hWnd ? GetDlgItem(IDOK) : nullptr)
        pOK->EnableWindow(bComplete);
    return bComplete;
}

void CImportAutoSEA2DataPropertySheet::SetKindEnabled(int nKind, int nFlag) {
    m_ModalDensityPage.SetKindEnabled(nKind, nFlag);
    m_WaveNumberPage.SetKindEnabled(nKind, nFlag);
    m_MassVolumePage.SetKindEnabled(nKind, nFlag);
    UpdateOKButton();
}

INT_PTR CImportAutoSEA2DataPropertySheet::DoModal() {
    if (!m_pFiles)
        return IDCANCEL;
    return CPropertySheet::DoModal();
}

BOOL CImportAutoSEA2DataPropertySheet::OnInitDialog() {
    m_EtaPage.ProposeFileName(m_strModelFilePath, m_pFiles);
    m_ModalDensityPage.ProposeFileNames(m_strModelFilePath, m_pFiles);
    m_WaveNumberPage.ProposeFileNames(m_strModelFilePath, m_pFiles);
    m_MassVolumePage.ProposeFileNames(m_strModelFilePath, m_pFiles);
    const BOOL bResult = CPropertySheet::OnInitDialog();
    // Comes last so that the proposed names count towards completeness.
    UpdateOKButton();
    return bResult;
}

BOOL CImportAutoSEA2DataPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Takes a button click or a command without a control, such as an accelerator, whose high word
    // is 1 and lParam 0.
    if (LOWORD(wParam) == IDOK && (HIWORD(wParam) == BN_CLICKED || lParam == 0)) {
        if (AcceptFiles())
            Close(IDOK);
        // Handled even when the files were refused; otherwise the base class would process OK as
        // well.
        return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

BOOL CImportAutoSEA2DataPropertySheet::AcceptFiles() {
    // The handle is copied because page handlers and the check may destroy the window; IsWindow
    // then tests the copy before the sheet is used further.
    const HWND h = m_hWnd;
    if (!m_pFiles || !UpdateOKButton())
        return FALSE;
    if (!LeaveActive() || !IsWindow(h) || !ApplyAll() || !IsWindow(h))
        return FALSE;
    // Pages never shown store what they hold as well.
    if (!m_EtaPage.m_hWnd)
        m_EtaPage.StoreInto(*m_pFiles);
    for (CKindFilePage* pPage : {static_cast<CKindFilePage*>(&m_ModalDensityPage),
                                 static_cast<CKindFilePage*>(&m_WaveNumberPage),
                                 static_cast<CKindFilePage*>(&m_MassVolumePage)})
        if (!pPage->m_hWnd)
            pPage->StoreInto(*m_pFiles);
    if (m_bViewOnly || !m_check)
        return TRUE;
    const int nPage = m_check(*m_pFiles);
    // With the window gone no page can be shown, so only the check's verdict counts.
    if (nPage == kResultFilesRead || !IsWindow(h))
        return nPage == kResultFilesRead;
    SetActivePage(nPage);
    return FALSE;
}
