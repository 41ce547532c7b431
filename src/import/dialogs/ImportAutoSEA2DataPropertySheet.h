// CImportAutoSEA2DataPropertySheet: the result-file wizard (caption 7241). The engineer names
// the result files of the SEA program from which an analytical model is read: the Eta matrix
// file and, per subsystem kind of the model, a modal-density, a wave-number and a mass/volume
// file. The sheet is bound to a data-file set, which carries the enable flags and the names,
// hands the set and the model file path to its four pages, and enables OK while every page is
// complete. Given a check, OK reads the files and keeps the sheet open on the page at fault until
// they can be read. Shown view-only, it displays the files a model was read from.
#pragma once

#include "core/SystemContext.h"
#include "import/dialogs/ResultFilePages.h"

class CHSEAAnalyticalDataFiles;

class CImportAutoSEA2DataPropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(CImportAutoSEA2DataPropertySheet)
public:
    enum { IDS_CAPTION = 7241 };

    // The four pages; no set bound; not view-only.
    explicit CImportAutoSEA2DataPropertySheet(CWnd* pParent = nullptr);

    // Stores the flag and passes it to the pages (names read-only, browse buttons disabled).
    virtual void SetViewOnly(BOOL bViewOnly);
    virtual CHSEAAnalyticalDataFiles* GetAnalyticalDataFiles() const { return m_pFiles; }
    // Binds the set (not owned; it outlives the sheet) and fills the pages: per kind the enable
    // flag and, for enabled kinds, the three names; then the Eta path. Call before DoModal.
    virtual void SetAnalyticalDataFiles(CHSEAAnalyticalDataFiles* pFiles);
    // Enables OK exactly when IsComplete; gives that.
    virtual BOOL UpdateOKButton();
    // The Eta, modal-density, wave-number and mass/volume pages are complete (asked in this
    // order, stopping at the first that is not).
    virtual BOOL IsComplete();
    // The kind switched on (flag 1) or off on the three per-kind pages, then UpdateOKButton.
    virtual void SetKindEnabled(int nKind, int nFlag);

    // The model file path from which the pages propose names.
    void SetModelFilePath(LPCTSTR lpszPath) { m_strModelFilePath = lpszPath ? lpszPath : ""; }
    // The check that OK runs on the named files (not in view-only mode).
    void SetResultFileCheck(ResultFileCheck check) { m_check = std::move(check); }

    // IDOK or IDCANCEL; IDCANCEL without a bound set.
    INT_PTR DoModal() override;
    // The pages propose their names from the model file path, then the sheet initialises.
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CSpecifyEtaMatrixFilePage& GetEtaPage() { return m_EtaPage; }
    CSpecifyModalDensityFilePage& GetModalDensityPage() { return m_ModalDensityPage; }
    CSpecifyWaveNumberPage& GetWaveNumberPage() { return m_WaveNumberPage; }
    CSpecifyMassVolumePage& GetMassVolumePage() { return m_MassVolumePage; }

protected:
    // OK: the pages store their names, then the check reads the files; FALSE keeps the sheet
    // open (on the page at fault when the check failed).
    BOOL AcceptFiles();

    CSpecifyEtaMatrixFilePage m_EtaPage;
    CSpecifyModalDensityFilePage m_ModalDensityPage;
    CSpecifyWaveNumberPage m_WaveNumberPage;
    CSpecifyMassVolumePage m_MassVolumePage;
    CString m_strModelFilePath;
    BOOL m_bViewOnly = FALSE;
    CHSEAAnalyticalDataFiles* m_pFiles = nullptr;
    ResultFileCheck m_check;
};
