// CDlgTableCalc (dialog 5090): the calculation of a three-column work table: an operation on
// column A and one on column B (0 unchanged, 1 square root, 2 square, 3 times the factor,
// 4 reciprocal) and their combination into the third column (0 A + B, 1 A - B, 2 A / B,
// 3 A x B, 4 (A + B) / 2). OK is enabled once a combination is chosen.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgTableCalc : public CDialog {
public:
    enum { IDD = 5090, IDC_OP_A = 4281, IDC_OP_B = 4282, IDC_FACTOR_A = 4158, IDC_FACTOR_B = 4159 };
    enum { kOpNone = 0, kOpSqrt = 1, kOpSquare = 2, kOpFactor = 3, kOpReciprocal = 4 };
    enum { kSum = 0, kDifference = 1, kQuotient = 2, kProduct = 3, kMean = 4 };
    static constexpr int kCombinationButtons[5] = {4246, 4248, 4259, 4272, 4288};
    static constexpr int kOpAButtons[5] = {4281, 4283, 4285, 4291, 4293};
    static constexpr int kOpBButtons[5] = {4282, 4284, 4286, 4292, 4294};

    explicit CDlgTableCalc(CWnd* pParent = nullptr);

    // One band: the operations on a and b and their combination. FALSE when either value is
    // zero, or when an operation or the combination has no finite result (the square root of
    // a negative value, a division by zero after the operations): the band keeps its result.
    static bool Calculate(int nOpA, double dFactorA, int nOpB, double dFactorB, int nCombination, double a, double b,
                          double& dResult);

    int m_nOpA = kOpNone;
    int m_nOpB = kOpNone;
    int m_nCombination = -1;
    double m_dFactorA = 1.0;
    double m_dFactorB = 1.0;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCombination();
    afx_msg void OnOperationA();
    afx_msg void OnOperationB();
    DECLARE_MESSAGE_MAP()
};
