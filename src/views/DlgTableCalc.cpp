/*
 * Collects two operations, two factors and a combination from the controls, and applies such a set
 * to one pair of numbers. The click handlers only keep the controls in step: picking a combination
 * enables OK, and picking an operation opens or closes its factor field. Calculate is static and
 * reads no dialog member, so its caller passes the chosen values in.
 */
#include "views/DlgTableCalc.h"

#include <cmath>

#include "platform/ui/DataExchange.h"

BEGIN_MESSAGE_MAP(CDlgTableCalc, CDialog)
    ON_BN_CLICKED(4246, &CDlgTableCalc::OnCombination)
    ON_BN_CLICKED(4248, &CDlgTableCalc::OnCombination)
    ON_BN_CLICKED(4259, &CDlgTableCalc::OnCombination)
    ON_BN_CLICKED(4272, &CDlgTableCalc::OnCombination)
    ON_BN_CLICKED(4288, &CDlgTableCalc::OnCombination)
    ON_BN_CLICKED(4281, &CDlgTableCalc::OnOperationA)
    ON_BN_CLICKED(4283, &CDlgTableCalc::OnOperationA)
    ON_BN_CLICKED(4285, &CDlgTableCalc::OnOperationA)
    ON_BN_CLICKED(4291, &CDlgTableCalc::OnOperationA)
    ON_BN_CLICKED(4293, &CDlgTableCalc::OnOperationA)
    ON_BN_CLICKED(4282, &CDlgTableCalc::OnOperationB)
    ON_BN_CLICKED(4284, &CDlgTableCalc::OnOperationB)
    ON_BN_CLICKED(4286, &CDlgTableCalc::OnOperationB)
    ON_BN_CLICKED(4292, &CDlgTableCalc::OnOperationB)
    ON_BN_CLICKED(4294, &CDlgTableCalc::OnOperationB)
END_MESSAGE_MAP()

CDlgTableCalc::CDlgTableCalc(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgTableCalc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_OP_A, m_nOpA);
    DDX_Radio(pDX, IDC_OP_B, m_nOpB);
    DDX_Radio(pDX, kCombinationButtons[0], m_nCombination);
    DDX_Text(pDX, IDC_FACTOR_A, m_dFactorA);
    DDX_Text(pDX, IDC_FACTOR_B, m_dFactorB);
}

BOOL CDlgTableCalc::OnInitDialog() {
    CDialog::OnInitDialog();
    // These states match the members' defaults: no combination chosen and both operations
    // unchanged.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GetDlgItem(IDC_FACTOR_A)->EnableWindow(FALSE);
    GetDlgItem(IDC_FACTOR_B)->EnableWindow(FALSE);
    return TRUE;
}

void CDlgTableCalc::OnCombination() {
    UpdateData(TRUE);
    GetDlgItem(IDOK)->EnableWindow(m_nCombination >= 0);
}

void CDlgTableCalc::OnOperationA() {
    UpdateData(TRUE);
    GetDlgItem(IDC_FACTOR_A)->EnableWindow(m_nOpA == kOpFactor);
}

void CDlgTableCalc::OnOperationB() {
    UpdateData(TRUE);
    GetDlgItem(IDC_FACTOR_B)->EnableWindow(m_nOpB == kOpFactor);
}

namespace {
// Failure travels in the value: NaN for the root of a negative number, infinity on overflow.
// Calculate filters out both.
double Apply(int nOp, double dFactor, double v) {
    switch (nOp) {
    case CDlgTableCalc::kOpSqrt: return v < 0 ? NAN : std::sqrt(v);
    case CDlgTableCalc::kOpSquare: return v * v;
    case CDlgTableCalc::kOpFactor: return v * dFactor;
    case CDlgTableCalc::kOpReciprocal: return 1.0 / v;
    default: return v;
    }
}
}  // namespace

bool CDlgTableCalc::Calculate(int nOpA, double dFactorA, int nOpB, double dFactorB, int nCombination, double a, double b,
                              double& dResult) {
    // Tested before the operations, so 0 and 5 give no result even for a sum, and the reciprocal
    // never divides by zero.
    if (a == 0.0 || b == 0.0) return false;
    // Example: a = 9 with the square root gives 3, b = 4 with the reciprocal gives 0.25, and their
    // quotient is 12.
    const double x = Apply(nOpA, dFactorA, a), y = Apply(nOpB, dFactorB, b);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    double r;
    switch (nCombination) {
    case kSum: r = x + y; break;
    case kDifference: r = x - y; break;
    case kQuotient:
        // y can be zero although b is not, for instance with a factor of 0.
        if (y == 0.0) return false;
        r = x / y;
        break;
    case kProduct: r = x * y; break;
    case kMean: r = (x + y) / 2; break;
    default: return false;
    }
    // Finite operands can still overflow, as 1e200 times 1e200 does; dResult is written only after
    // this test.
    if (!std::isfinite(r)) return false;
    dResult = r;
    return true;
}
