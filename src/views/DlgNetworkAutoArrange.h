// CDlgNetworkAutoArrange (template 5363): places the symbols of a network by the geometry of the
// imported model. Each symbol goes to the projection of its subsystem's centre (the middle of the
// box of the nodes of its faces) onto the chosen plane: 0 y-z, 1 x-z (the default), 2 x-y,
// scaled to the diagram's size so that a larger vertical coordinate is placed higher. Symbols
// whose subsystem the model lacks stay where they are; without an imported model nothing moves.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "views/data/NetworkArrange.h"

class CHSEANetwork;
class CModelData;

class CDlgNetworkAutoArrange : public CDialog {
public:
    enum { IDD = 5363 };
    enum { IDC_PROJECTION = 4305 };

    // The imported model is taken from the current project (reported there when missing).
    CDlgNetworkAutoArrange(CHSEANetwork* pNetwork, CWnd* pParent = nullptr);

    int m_nProjection = 1;
    std::vector<SSPOS> m_Positions;
    int m_nHorzAxis = 0;
    int m_nVertAxis = 2;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Collects the centres of the symbols' subsystems and moves the symbols (steps of OK after
    // the data exchange); FALSE without network or imported model.
    BOOL Arrange();

protected:
    CHSEANetwork* m_pNetwork;
    CModelData* m_pModel;
};
