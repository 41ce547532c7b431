/*
 * Edits the limits of three graph ranges and whether each is automatic or manual. Load and Apply
 * copy them from and to the experiment options, with index 0 for the X axis, 1 for the force and 2
 * for the response. The limit fields of a range can be edited only while it is manual, and leaving
 * the page puts each pair in order.
 */
#include "measure/dialogs/options/PPageDaqGraph1.h"

#include "measure/ExpOptions.h"
#include "measure/dialogs/options/DAQOptionRules.h"
#include "platform/ui/DataExchange.h"

namespace PPageDaqGraph1_cpp {
// Per range: maximum edit, minimum edit, automatic radio, manual radio.
constexpr int kRanges[3][4] = {{4161, 4162, 4297, 4298}, {4164, 4167, 4300, 4303}, {4165, 4168, 4301, 4304}};
}  // namespace PPageDaqGraph1_cpp

IMPLEMENT_DYNCREATE(CPPageDaqGraph1, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageDaqGraph1, CPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, 4297, 4304, &CPPageDaqGraph1::OnRadio)
END_MESSAGE_MAP()

void CPPageDaqGraph1::DoDataExchange(CDataExchange* pDX) {
    using namespace PPageDaqGraph1_cpp;
    CPropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < 3; i++) {
        DDX_Text(pDX, kRanges[i][0], m_dMax[i]);
        DDX_Text(pDX, kRanges[i][1], m_dMin[i]);
        // The index counts from the automatic radio, so 0 is automatic and 1 is manual.
        DDX_Radio(pDX, kRanges[i][2], m_nManual[i]);
    }
}

void CPPageDaqGraph1::EnableRange(int nRange, BOOL bEnable) {
    using namespace PPageDaqGraph1_cpp;
    // Only the first two columns, the edits, are switched; the radios stay usable so that the user
    // can change back.
    for (int k = 0; k < 2; k++)
        if (CWnd* p = GetDlgItem(kRanges[nRange][k])) p->EnableWindow(bEnable);
}

BOOL CPPageDaqGraph1::OnSetActive() {
    const BOOL bResult = CPropertyPage::OnSetActive();
    for (int i = 0; i < 3; i++)
        if (m_nManual[i] == 0) EnableRange(i, FALSE);
    return bResult;
}

void CPPageDaqGraph1::OnRadio(UINT nID) {
    using namespace PPageDaqGraph1_cpp;
    // The message range also covers 4299 and 4302, which match no entry and do nothing. A click on
    // 4303 matches the manual column of range 1 and enables edits 4164 and 4167.
    for (int i = 0; i < 3; i++) {
        if (static_cast<int>(nID) == kRanges[i][2]) EnableRange(i, FALSE);
        if (static_cast<int>(nID) == kRanges[i][3]) EnableRange(i, TRUE);
    }
}

BOOL CPPageDaqGraph1::OnKillActive() {
    if (!UpdateData(TRUE)) return FALSE;
    bool bSwapped = false;
    // OrderRange stands on the left of the "or" so that it runs for all three ranges; the other
    // way round, the first swap would skip the rest.
    for (int i = 0; i < 3; i++) bSwapped = DAQOptionRules::OrderRange(m_dMin[i], m_dMax[i]) || bSwapped;
    if (bSwapped) UpdateData(FALSE);
    return TRUE;
}

void CPPageDaqGraph1::Load() {
    // Without options the members keep their current values.
    if (!m_pExpOptions) return;
    const CExpOptions& o = *m_pExpOptions;
    m_dMax[0] = o.AxisXMax;
    m_dMin[0] = o.AxisXMin;
    m_nManual[0] = o.ManualX;
    m_dMax[1] = o.ForceYMax;
    m_dMin[1] = o.ForceYMin;
    m_nManual[1] = o.ManualForce;
    m_dMax[2] = o.ResponseYMax;
    m_dMin[2] = o.ResponseYMin;
    m_nManual[2] = o.ManualResponse;
}

void CPPageDaqGraph1::Apply() {
    if (!m_pExpOptions) return;
    CExpOptions& o = *m_pExpOptions;
    o.AxisXMax = m_dMax[0];
    o.AxisXMin = m_dMin[0];
    o.ManualX = m_nManual[0];
    o.ForceYMax = m_dMax[1];
    o.ForceYMin = m_dMin[1];
    o.ManualForce = m_nManual[1];
    o.ResponseYMax = m_dMax[2];
    o.ResponseYMin = m_dMin[2];
    o.ManualResponse = m_nManual[2];
}
