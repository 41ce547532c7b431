/*
 * Keeps the outcome of a CLF revision as a data set and ties its child functions to shared tables
 * of row and column labels. Construct makes the tables for both constructors, so a load starts
 * from a complete object. Serialize then reads the base part, the process-wide value, the strings
 * and, in schemas 4, 10 and 20, a table that replaces the power names. The children are read after
 * that and bound last, since binding needs both them and the final tables.
 */
#include "update/HSEAClfRevisionData.h"
#include "update/SubsystemTableRef.h"

#include <initializer_list>

#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"

// Storing writes this schema, and the switch in Serialize needs a case for it: a number without
// one falls to the default, which reads no further string or table, so the children would be read
// from the wrong place.
IMPLEMENT_SERIAL(CHSEAClfRevisionData, CHSEAData, VERSIONABLE_SCHEMA | 20)

namespace HSEAClfRevisionData_cpp {

// One value for the process, not one per object: loading a second data set replaces the value of
// the first, and storing either of them afterwards writes the newer one.
DWORD g_dwClassValue = 0;

// Adds the names in list order; the caller owns the new table and has to release it.
CHSEASubsystemTable* NewNameTable(std::initializer_list<const char*> names) {
    auto* pTable = new CHSEASubsystemTable;
    for (const char* pName : names) pTable->Add(pName);
    return pTable;
}


}  // namespace HSEAClfRevisionData_cpp

using namespace HSEAClfRevisionData_cpp;

CHSEAClfRevisionData::CHSEAClfRevisionData() { Construct(); }

CHSEAClfRevisionData::CHSEAClfRevisionData(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAData(lpszName, pParent, kID, -1, 0.0, 0.0) {
    Construct();
}

void CHSEAClfRevisionData::Construct() {
    m_pComparisonColumns = NewNameTable({"Analysis, dB (before)", "Analysis, dB (after)", "Experiment, dB"});
    m_pErrorColumns = NewNameTable({"Error, dB (before)", "Error, dB (after)"});
    m_pTargetNames = NewNameTable({"Target", "Revised"});
    m_pComparisonNames = NewNameTable({"Experiment", "Analysis (before)", "Analysis (after)"});
    m_pAssessmentNames = NewNameTable({"Error avg., dB (befor)", "Error avg., dB (after)"});
    m_pPowerNames = new CHSEASubsystemTable;
}

CHSEAClfRevisionData::~CHSEAClfRevisionData() {
    // The children let go of the tables as each one goes (the tables tell their bindings).
    for (CHSEASubsystemTable** pp : {&m_pComparisonColumns, &m_pErrorColumns, &m_pTargetNames, &m_pComparisonNames,
                                     &m_pAssessmentNames, &m_pPowerNames})
        ReleaseSubsystemTable(*pp);
}

CString CHSEAClfRevisionData::GetText(int i) const {
    return i >= 0 && i < kTextCount ? m_strTexts[i] : CString();
}

void CHSEAClfRevisionData::SetText(int i, LPCTSTR lpszText) {
    if (i >= 0 && i < kTextCount) m_strTexts[i] = lpszText ? lpszText : "";
}

DWORD CHSEAClfRevisionData::GetClassValue() { return g_dwClassValue; }

void CHSEAClfRevisionData::SetClassValue(DWORD dwValue) { g_dwClassValue = dwValue; }

void CHSEAClfRevisionData::BindChildren() {
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (auto* pVector = DYNAMIC_DOWNCAST(CHSEAVectorFunction, pChild)) {
            switch (pVector->GetID()) {
            case kTargetVectorID: pVector->AttachSubsystemTable(m_pTargetNames); break;
            case kComparisonVectorID: pVector->AttachSubsystemTable(m_pComparisonNames); break;
            case kAssessmentVectorID:
                if (pVector->GetName() == kAssessmentName) pVector->AttachSubsystemTable(m_pAssessmentNames);
                break;
            default: break;
            }
        } else if (auto* pMatrix = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, pChild)) {
            const CString& strName = pMatrix->GetName();
            if (strName == kErrorReportName) {
                // m_pSubsystems is not made in this class but comes from the base, so the rows get
                // whatever table the base part has left there.
                pMatrix->AttachRowTable(m_pSubsystems);
                pMatrix->AttachColTable(m_pErrorColumns);
            } else if (strName == kComparisonMatrixName) {
                pMatrix->AttachRowTable(m_pSubsystems);
                pMatrix->AttachColTable(m_pComparisonColumns);
            } else if (strName == kPowerDistributionName) {
                pMatrix->AttachRowTable(m_pPowerNames);
                pMatrix->AttachColTable(m_pPowerNames);
            }
        }
    }
}

void CHSEAClfRevisionData::Serialize(CArchive& ar) {
    CHSEAData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << g_dwClassValue;
        for (const CString& s : m_strTexts) ar << s;
        ar.WriteObject(m_pPowerNames);
        SerializeChildren(ar);
        return;
    }
    const UINT nSchema = ar.GetObjectSchema();
    DWORD dwClassValue = 0;
    ar >> dwClassValue;
    g_dwClassValue = dwClassValue;
    // These two strings are read whatever the schema; the switch adds the rest, and strings that
    // an old schema lacks keep their present text.
    ar >> m_strTexts[0] >> m_strTexts[1];
    switch (nSchema) {
    case 2: ar >> m_strTexts[2]; break;
    case 3: ar >> m_strTexts[2] >> m_strTexts[3]; break;
    case 4:
    case 10:
    case 20:
    case static_cast<UINT>(-1): {  // read by Serialize itself: the current layout
        ar >> m_strTexts[2] >> m_strTexts[3];
        // Construct already made a power table, so it is released before the stored one takes its
        // place; otherwise its reference would leak.
        ReleaseSubsystemTable(m_pPowerNames);
        m_pPowerNames = static_cast<CHSEASubsystemTable*>(ar.ReadNewObject(RUNTIME_CLASS(CHSEASubsystemTable)));
        // A data set stored without a table still has one to bind its children to.
        if (!m_pPowerNames) m_pPowerNames = new CHSEASubsystemTable;
        break;
    }
    default: break;
    }
    // Every stored child takes at least its two-byte tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
    BindChildren();
}
