// CHSEAClfRevisionData: the outcome of a CLF revision of an SEA model, kept as a data set (kind
// 22) whose children are vector and matrix functions comparing target, revised, measured and
// computed values before and after the revision. The data set owns the name tables that label
// the rows and columns of those children; a loaded data set binds its children to them again by
// kind and name. Projects that hold one load it by class name and store it back; nothing else
// makes one.
#pragma once

#include "core/HSEAData.h"

class CHSEAClfRevisionData : public CHSEAData {
    DECLARE_SERIAL(CHSEAClfRevisionData)
public:
    static constexpr int kID = 22;
    // The kinds and names by which loaded children find their tables.
    static constexpr int kTargetVectorID = 36;
    static constexpr int kComparisonVectorID = 57;
    static constexpr int kAssessmentVectorID = 62;
    static constexpr const char* kAssessmentName = "Error Assessment";
    static constexpr const char* kErrorReportName = "Error Report";
    static constexpr const char* kComparisonMatrixName = "Normalized Modal Energy Comparison";
    static constexpr const char* kPowerDistributionName = "Power distribution rate";
    static constexpr int kTextCount = 4;

    // For loading: empty name, no parent.
    CHSEAClfRevisionData();
    // An empty band set (no domain), the five fixed name tables and an empty power-distribution
    // table.
    CHSEAClfRevisionData(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAClfRevisionData() override;

    // The name tables (owned, never null).
    CHSEASubsystemTable* GetComparisonColumns() const { return m_pComparisonColumns; }
    CHSEASubsystemTable* GetErrorColumns() const { return m_pErrorColumns; }
    CHSEASubsystemTable* GetTargetNames() const { return m_pTargetNames; }
    CHSEASubsystemTable* GetComparisonNames() const { return m_pComparisonNames; }
    CHSEASubsystemTable* GetAssessmentNames() const { return m_pAssessmentNames; }
    CHSEASubsystemTable* GetPowerDistributionNames() const { return m_pPowerNames; }

    // The four strings only carried through the archive; an index outside 0..3 gives an empty
    // text and sets nothing.
    CString GetText(int i) const;
    void SetText(int i, LPCTSTR lpszText);
    // The value shared by every revision data set of the process, stored with each of them;
    // a load sets it to the stored value.
    static DWORD GetClassValue();
    static void SetClassValue(DWORD dwValue);

    // Binds the children to the tables: vectors of kind 36 to the target names, of kind 57 to
    // the comparison names, of kind 62 named "Error Assessment" to the assessment names; the
    // matrices "Error Report" and "Normalized Modal Energy Comparison" to the own subsystem
    // table (rows) and the error and comparison columns, "Power distribution rate" to the
    // power-distribution names both ways. Other children keep their tables.
    void BindChildren();

    // The data-set part, the class-wide DWORD, the strings (by the stored schema: 2 one more,
    // 3 two more, 4, 10 and 20 two more and the power-distribution table), then the children,
    // bound afterwards. A child count larger than the bytes left throws before any child is
    // read.
    void Serialize(CArchive& ar) override;

private:
    void Construct();

    CHSEASubsystemTable* m_pComparisonColumns = nullptr; // owned (one reference each)
    CHSEASubsystemTable* m_pErrorColumns = nullptr;
    CHSEASubsystemTable* m_pTargetNames = nullptr;
    CHSEASubsystemTable* m_pComparisonNames = nullptr;
    CHSEASubsystemTable* m_pAssessmentNames = nullptr;
    CHSEASubsystemTable* m_pPowerNames = nullptr;
    CString m_strTexts[kTextCount];
};
