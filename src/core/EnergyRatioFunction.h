// CEnergyRatioFunction: the energy ratio (ER) spectrum of a pair of subsystems, the names in the
// order their creator gives them. Values that are not above 0 show as "---".
#pragma once

#include "core/HSEAFunction.h"

class CEnergyRatioFunction : public CHSEAFunction {
    DECLARE_SERIAL(CEnergyRatioFunction)
public:
    CEnergyRatioFunction();
    CEnergyRatioFunction(LPCTSTR lpszName, LPCTSTR lpszFirst, LPCTSTR lpszSecond, UINT nCount, CMElement* pParent,
                         int nID);
    ~CEnergyRatioFunction() override;

    // 0 the first name, 1 the second.
    const CString& GetSubsystemName(int nIndex) const { return m_strNames[nIndex == 1 ? 1 : 0]; }
    void SetSubsystemName(int nIndex, LPCTSTR lpszName) { m_strNames[nIndex == 1 ? 1 : 0] = lpszName; }

    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    // Header line, then "first\tsecond" and the values on one line.
    int WriteText(CStdioFile& file) override;
    int ReadText(CStdioFile& file) override;
    // The plain spectrum part, the first name, the second name.
    void Serialize(CArchive& ar) override;

private:
    CString m_strNames[2];
};
