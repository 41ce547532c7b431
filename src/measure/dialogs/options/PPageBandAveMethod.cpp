/*
 * Edits the averaging method for the bands and for the local points of four sources, each as the
 * index of a radio button in its group. OnInitDialog adapts the groups to the mode and to the
 * number of sources. Apply copies the five indexes through StoreFields, and IsModified compares
 * the same five.
 */
#include "measure/dialogs/options/PPageBandAveMethod.h"

#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/ui/DataExchange.h"

namespace PPageBandAveMethod_cpp {
// The radios of the band group and of the four local-point groups, first to last.
constexpr int kGroups[5][2] = {{4838, 4839}, {4822, 4824}, {4825, 4827}, {4843, 4845}, {4846, 4848}};
// Indexed by source like m_nLPAve. The entry for source 0 is a placeholder, since the loop that
// uses the table starts at 1.
constexpr int kLabels[4] = {0, 4354, 4355, 4356};
}  // namespace PPageBandAveMethod_cpp

IMPLEMENT_DYNCREATE(CPPageBandAveMethod, CDAQOptionPage)

BEGIN_MESSAGE_MAP(CPPageBandAveMethod, CDAQOptionPage)
    ON_BN_CLICKED(4838, &CPPageBandAveMethod::OnChange)
    ON_BN_CLICKED(4839, &CPPageBandAveMethod::OnChange)
    ON_BN_CLICKED(4822, &CPPageBandAveMethod::OnChange)
    ON_BN_CLICKED(4824, &CPPageBandAveMethod::OnChange)
    ON_BN_CLICKED(4825, &CPPageBandAveMethod::OnChange)
    ON_BN_CLICKED(4827, &CPPageBandAveMethod::OnChange)
    ON_BN_CLICKED(4843, &CPPageBandAveMethod::OnChange)
    ON_BN_CLICKED(4845, &CPPageBandAveMethod::OnChange)
    ON_BN_CLICKED(4846, &CPPageBandAveMethod::OnChange)
    ON_BN_CLICKED(4848, &CPPageBandAveMethod::OnChange)
END_MESSAGE_MAP()

void CPPageBandAveMethod::DoDataExchange(CDataExchange* pDX) {
    CDAQOptionPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_BAND_AVE, m_nBandAve);
    DDX_Radio(pDX, IDC_LP_AVE1, m_nLPAve[0]);
    DDX_Radio(pDX, IDC_LP_AVE2, m_nLPAve[1]);
    DDX_Radio(pDX, IDC_LP_AVE3, m_nLPAve[2]);
    DDX_Radio(pDX, IDC_LP_AVE4, m_nLPAve[3]);
}

BOOL CPPageBandAveMethod::OnInitDialog() {
    using namespace PPageBandAveMethod_cpp;
    CDAQOptionPage::OnInitDialog();
    // Mode 1 disables every radio of the five groups and mode 2 enables them; both switch off
    // saving as defaults. In other modes the controls are left as they are.
    if (Mode() == 1 || Mode() == 2) {
        for (const auto& g : kGroups)
            for (int nID = g[0]; nID <= g[1]; nID++) EnableControl(nID, Mode() == 2);
        EnableControl(IDC_SAVE_DEFAULTS, FALSE);
    }
    // Without an experiment all four source groups are shown.
    const int nSources = Experiment() ? Experiment()->GetSourceCount() : 4;
    // Source 0 is skipped, so its group is never hidden here. Group 0 of the table is the band
    // group, hence i + 1 for source i. With two sources, i = 1 shows 4825 to 4827 and label 4354,
    // while i = 2 and i = 3 are hidden.
    for (int i = 1; i < 4; i++) {
        const BOOL bShow = nSources >= i + 1;
        for (int nID = kGroups[i + 1][0]; nID <= kGroups[i + 1][1]; nID++) ShowControl(nID, bShow);
        ShowControl(kLabels[i], bShow);
    }
    return TRUE;
}

void CPPageBandAveMethod::OnChange() { EnableDefaultsOnChange(); }

BOOL CPPageBandAveMethod::IsModified() {
    CDAQOptions* p = Options();
    if (!p) return FALSE;
    if (p->BandAveMethod != m_nBandAve) return TRUE;
    for (int i = 0; i < 4; i++)
        if (p->LPAveMethod[i] != m_nLPAve[i]) return TRUE;
    return FALSE;
}

void CPPageBandAveMethod::StoreFields(CDAQOptions& o) {
    o.BandAveMethod = m_nBandAve;
    for (int i = 0; i < 4; i++) o.LPAveMethod[i] = m_nLPAve[i];
}

void CPPageBandAveMethod::Apply() {
    if (CDAQOptions* p = Options()) StoreFields(*p);
}

// The local-point settings are saved only if the band setting was saved; the result is true when
// both succeed.
BOOL CPPageBandAveMethod::WriteDefaults(CDAQOptions& o) {
    return o.SaveBandAveMethodSetting() && o.SaveLPAveMethodSettings();
}
