// The find dialogs of a data table window: a pair of a matrix (dialog 5068: row and column
// subsystem) and a subsystem of a vector (dialog 5069). OK needs a choice (message 1055).
#pragma once

#include "platform/ui/Dialog.h"

class CHSEAMatrixFunction;
class CHSEAVectorFunction;

class CSearchDataInMatrixDlg : public CDialog {
public:
    enum { IDD = 5068, IDC_ROW = 4365, IDC_COL = 4366 };
    CSearchDataInMatrixDlg(CHSEAMatrixFunction* pMatrix, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strRow;
    CString m_strCol;

protected:
    CHSEAMatrixFunction* m_pMatrix;
};

class CSearchDataInVectorDlg : public CDialog {
public:
    enum { IDD = 5069, IDC_SUBSYSTEM = 4363 };
    CSearchDataInVectorDlg(CHSEAVectorFunction* pVector, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strSubsystem;

protected:
    CHSEAVectorFunction* m_pVector;
};
