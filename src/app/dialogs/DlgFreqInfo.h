// The frequency band editor (template 5290): the project's bands, with bands of the engineer's
// own (marked "*") inserted between the standard ones and deleted again; the standard bands
// stay. After OK the caller asks IsChanged and takes the new bands with GetBands.
#pragma once

#include "app/FreqInfoList.h"
#include "core/OctaveManager.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CDlgFreqInfo : public CDialog {
public:
    enum { IDD = 5290, IDC_BANDS = 4203, IDC_INSERT = 4537, IDC_DELETE = 4620 };
    using tagFreqInfo = ::tagFreqInfo;
    using CFreqInfoList = ::CFreqInfoList;

    explicit CDlgFreqInfo(CWnd* pParent = nullptr);

    // The current project's bands become the edited bands and the dialog's copy, and the
    // standard centres of their domain are kept; without project bands all stays empty.
    void LoadBands();
    // One row per edited band: "*" for a band that is no standard band, centre, lower, upper.
    void FillList();
    // Whether the edited bands (with the copy's domain) differ from the copy.
    BOOL IsChanged() const;
    // Empties the band set and gives it the copy's domain and the edited bands.
    void GetBands(COctaveManager& bands) const;

    CListCtrl m_List;
    CFreqInfoList m_Bands;
    std::vector<double> m_StandardCentres;
    COctaveManager m_Original;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    // The insert dialog; a band that passes CheckNewBand is added, else message 7756.
    afx_msg void OnInsertBand();
    // After question 1014, every selected band that is no standard band is deleted; a standard
    // one is named in message 8197 and stays.
    afx_msg void OnDeleteBand();
    DECLARE_MESSAGE_MAP()
};
