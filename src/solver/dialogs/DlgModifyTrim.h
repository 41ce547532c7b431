// The new-trim dialog (template 5239): for the shells of an SEA model that have no trim yet, the
// user lays trims on the positive or negative side, each covering a share of the shell's area and
// built from layers (gap, plate, foam, fibre) with their thickness and material values. The
// dialog edits the trim database it is given in place; the opener hands it a copy and uses the
// copy, with the check box's flag, only after OK.
#pragma once

#include "app/SXButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListCtrl.h"

class CModelData;
class CTrim;
class CTrimDatabase;
class CTrimMap;
class CTrimMapSet;
struct tagTRIMLAYER;

class CDlgModifyTrim : public CDialog {
public:
    enum {
        IDD = 5239,
        IDC_SHELL = 4328,
        IDC_POSITIVE = 4305,
        IDC_NEGATIVE = 4306,
        IDC_POSITIVE_CAVITY = 4777,
        IDC_NEGATIVE_CAVITY = 4570,
        IDC_SHELL_AREA = 4566,
        IDC_LAYER_COUNT = 4568,
        IDC_TRIMS = 4700,
        IDC_AREA_PERCENT = 4567,
        IDC_LAYERS = 4701,
        IDC_FIBER = 4702,
        IDC_FOAM = 4703,
        IDC_PLATE = 4704,
        IDC_GAP = 4710,
        IDC_THICKNESS = 4705,
        IDC_DENSITY = 4706,
        IDC_TENSILE_MODULUS = 4707,
        IDC_FLOW_RESISTIVITY = 4708,
        IDC_SHEAR_MODULUS = 4709,
        IDC_LAYER_UP = 4535,
        IDC_LAYER_DOWN = 4536,
        IDC_FLAG = 4684,
        IDC_REBUILD = 2230,
        IDC_ADD_TRIM = 2231,
        IDC_DELETE_TRIM = 2232,
        IDC_SET_AREA = 4776,
        IDC_ADD_LAYER = 2002,
        IDC_DELETE_LAYER = 2003,
        IDC_WRITE_LAYER = 4005,
        IDI_LAYER_UP = 6077,
        IDI_LAYER_DOWN = 6080,
    };
    // The choices of the layer type radio group, in the group's order.
    enum { kChoiceNone = -1, kChoiceFiber = 0, kChoiceFoam = 1, kChoicePlate = 2, kChoiceGap = 3 };

    // pDatabase is edited in place; pModelData (the imported model) rebuilds a map's trims.
    CDlgModifyTrim(CTrimDatabase* pDatabase, CModelData* pModelData, CWnd* pParent = nullptr);

    int m_nSide = 0;  // 0 the "Positive" map, 1 the "Negative" map
    CString m_strPositiveCavity;
    CString m_strNegativeCavity;
    float m_fShellArea = 0.0f;
    int m_nLayerCount = 0;  // the map's own layers beyond the shell's plate
    float m_fAreaPercent = 0.0f;
    int m_nLayerType = kChoiceNone;
    float m_fThickness = 5.0f;  // mm
    float m_fDensity = 1000.0f;
    float m_fTensileModulus = 1e8f;
    float m_fShearModulus = 1e8f;
    float m_fFlowResistivity = 10000.0f;
    BOOL m_bFlag = FALSE;  // handed to the opener with the database

    // The name of a layer type as the layer grid shows it.
    static CString GetLayerTypeName(int nType);

    // What the commands work on; null when there is none.
    CTrimMap* GetChosenMap() const;
    CTrim* GetSelectedTrim();
    tagTRIMLAYER* GetSelectedLayer();

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillShellCombo();
    void Refresh();
    void FillTrimList();
    void ResetLayerGrid();
    void ShowLayers(CTrim* pTrim);
    // Chooses the layer type of a stored type code and enables the fields that type uses.
    void ChooseLayerType(int nType);
    void EnableLayerFields();
    void SelectTrimRow(int nRow);

    afx_msg void OnSelchangeShell();
    afx_msg void OnPositive();
    afx_msg void OnNegative();
    afx_msg void OnRebuild();
    afx_msg void OnClickTrims(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAddTrim();
    afx_msg void OnDeleteTrim();
    afx_msg void OnSetArea();
    afx_msg void OnFiber();
    afx_msg void OnFoam();
    afx_msg void OnPlate();
    afx_msg void OnGap();
    afx_msg void OnAddLayer();
    afx_msg void OnDeleteLayer();
    afx_msg void OnWriteLayer();
    afx_msg void OnLayerUp();
    afx_msg void OnLayerDown();
    void OnClickLayers();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CTrimDatabase* m_pDatabase;  // not owned
    CModelData* m_pModelData;    // not owned
    CListCtrl m_Trims;
    CMSFlexGrid m_Layers;
    CSXButton m_LayerUp;
    CSXButton m_LayerDown;
};
