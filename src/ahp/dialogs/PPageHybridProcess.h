// The hybrid-process page of the options sheet (template 5299): the energy-ratio measurement
// mode, the process method of every band (chosen by the method buttons or stepped by a double
// click) and the source-to-acoustic coupling switch. The one-side codes 0 and 1 share one side
// across all bands. A page the
// user never opens holds the options' energy-ratio mode and no band methods, and its coupling
// box is set, as it is whenever the sheet is built.
#pragma once

#include <vector>

#include "platform/ui/ListCtrl.h"
#include "platform/ui/PropertySheet.h"

class CPSheetHSEAOptions;

class CPPageHybridProcess : public CPropertyPage {
    DECLARE_DYNCREATE(CPPageHybridProcess)
public:
    enum {
        IDD = 5299,
        IDC_BANDS = 4437,
        IDC_SRC_AC_COUPLING = 4684,
        IDC_ER_ONE_SIDE = 4811,
        IDC_ER_BOTH_SIDES = 4812,
        IDC_LEFT = 4808,
        IDC_RIGHT = 4809,
        IDC_BOTH_MEAN = 4810,
        IDC_SYMMETRIC = 4813,
        IDC_ASYMMETRIC = 4814,
    };
    enum : UINT { IDS_ONE_SIDE_ONLY = 7496 };

    CPPageHybridProcess();

    // The owning sheet; the page takes the energy-ratio mode of its options.
    void SetSheet(CPSheetHSEAOptions* pSheet);
    // The energy-ratio mode, the band methods and the coupling switch from the sheet's options.
    void LoadFromOptions();
    // One row per band: its centre and its method's text.
    void FillBandList();
    // Rewrites the method text and item data of every row.
    void RefreshBandList();
    void ShowERMeasurement();
    // Sets and enables the method buttons for a code (-1: no band chosen).
    void UpdateMethodButtons(int nCode);
    // Writes the energy-ratio mode, flags and stores each band's method, asks once (message 7027)
    // whether to switch symmetric copying off when a band is asymmetric, then the coupling switch.
    void StoreToOptions();

    // The texts of the process methods 0 to 3.
    static const char* const MethodTexts[4];

    CListCtrl m_BandList;
    int m_bSrcAcCoupling = 1;
    CPSheetHSEAOptions* m_pSheet = nullptr;
    int m_nERMeasurement = 0;
    std::vector<int> m_arrProcessMethod;
    std::vector<int> m_arrMethodChanged;   // 1 where StoreToOptions changed a band's method

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    // Gives the selected rows the code; with bShareSide every band of the other one-side code too.
    void SetSelectedCode(int nCode, BOOL bShareSide);
    afx_msg void OnEROneSide();
    afx_msg void OnERBothSides();
    afx_msg void OnSymmetric();
    afx_msg void OnLeft();
    afx_msg void OnRight();
    afx_msg void OnBothMean();
    afx_msg void OnAsymmetric();
    afx_msg void OnBandClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBandDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
