/*
 * Keeps an experiment that carries a second date and fills its sensor groups from the project's
 * sensor tables, with both open to automation. Loading takes the base part first; the schema then
 * decides whether the second date comes from the archive or both dates are recovered from the
 * information text. The container class likewise reads two layouts of its children, while storing
 * writes one.
 */
#include "measure/ExtDAQExp.h"

#include <cstdlib>

#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "core/AutomationArgs.h"
#include "platform/base/Archive.h"
#include "platform/base/OleDateTime.h"
#include "platform/com/DispatchMap.h"

IMPLEMENT_SERIAL(CExtDAQExp, CDAQExperiment, VERSIONABLE_SCHEMA | 23)
IMPLEMENT_SERIAL(CDAQExperimentalSet, CMElement, VERSIONABLE_SCHEMA | 1)

namespace ExtDAQExp_cpp {

// First schema whose data end with the second date; data of schema 22 go through
// ConvertPackedDates instead. This number stays put when the class schema is raised.
constexpr int kSchemaWithDate2 = 23;
constexpr char kPackedDatesMark[] = "External DAQ Data";

// The leading decimal digits of the text from nStart (with an optional sign); 0 without any.
LONGLONG LeadingNumber(const CString& strText, int nStart) {
    if (nStart < 0 || nStart >= strText.GetLength()) return 0;
    return std::strtoll(strText.GetString() + nStart, nullptr, 10);
}

}  // namespace ExtDAQExp_cpp

CExtDAQExp::CExtDAQExp() : CDAQExperiment() {
    SetExpDate(CTime(0));
    m_ExpDate2 = CTime(0);
}

CExtDAQExp::CExtDAQExp(int nSerialNumber, CMElement* pParent, int nKind)
    : CDAQExperiment(nSerialNumber, pParent, nKind) {
    m_ExpDate2 = CTime(0);
}

CExtDAQExp::~CExtDAQExp() = default;

BOOL CExtDAQExp::UpdateSensorGroup() {
    auto* pData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    CSensorProject* pSensors = pData ? pData->GetSensorProject() : nullptr;
    CSensorAssignment* pAssignment = pData ? pData->GetSensorAssignment() : nullptr;
    if (!pSensors || !pAssignment) return FALSE;
    for (int i = 0; i < GetSubsystemCount(); i++) {
        const CString strName = GetSubsystemName(i);
        CSensorGroup* pGroup = GetSensorGroup(i);
        if (!pGroup) continue;
        // Cleared before the lookups, so a repeated call adds no duplicates and a name that is no
        // longer found keeps no old members.
        pGroup->RemoveAll();
        const int nEntry = pAssignment->Find(strName);
        if (nEntry < 0) continue;
        const int n = pAssignment->GetSensorCount(nEntry);
        const CSensorBundle* pBundle = pSensors->FindBundle(strName);
        if (!pBundle) continue;
        for (int j = 0; j < n; j++) {
            tagSENSORGROUPMEMBER member;
            member.strSensorID = pAssignment->GetSensor(nEntry, j);
            member.nBundle = pBundle->GetBundleNumber();
            // The index in the assignment serves as position, channel and local point alike: the
            // third sensor gets 2 in all three.
            member.nPosition = j;
            member.nChannel = j;
            member.nLP = j;
            pGroup->AddMember(member);
        }
    }
    return TRUE;
}

void CExtDAQExp::ConvertPackedDates() {
    CString strText = GetInfoText();
    if (strText.Find(ExtDAQExp_cpp::kPackedDatesMark) != 0) return;
    const int nTab1 = strText.Find('\t');
    LONGLONG nDate1 = 0, nDate2 = 0;
    // With the text "External DAQ Data\t100\t200" the tabs stand at 17 and 21, so the numbers are
    // read from 18 and 22, the first ending at the second tab. A missing tab leaves its date at 0.
    if (nTab1 > 0) {
        nDate1 = ExtDAQExp_cpp::LeadingNumber(strText, nTab1 + 1);
        const int nTab2 = strText.Find('\t', nTab1 + 1);
        if (nTab2 > 0) nDate2 = ExtDAQExp_cpp::LeadingNumber(strText, nTab2 + 1);
    }
    SetExpDate(CTime(nDate1));
    m_ExpDate2 = CTime(nDate2);
    SetInfoText("");
}

void CExtDAQExp::Serialize(CArchive& ar) {
    // Must come first: ConvertPackedDates works on the information text, which nothing in this
    // class loads itself.
    CDAQExperiment::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_ExpDate2;
        return;
    }
    if (GetLoadedSchema() >= ExtDAQExp_cpp::kSchemaWithDate2)
        ar >> m_ExpDate2;
    else
        ConvertPackedDates();
}

void CExtDAQExp::AutoUpdateSensorGroup() { UpdateSensorGroup(); }

DATE CExtDAQExp::AutoGetExpDate2() { return COleDateTime(m_ExpDate2); }

void CExtDAQExp::AutoSetExpDate2(DATE date) {
    CTime t;
    // Converted into a local first, so the member is assigned only after the check for a date that
    // CTime cannot hold.
    if (!COleDateTime(date).GetAsTime(t)) ThrowArgumentError(kDispErrBadValue, 1);
    m_ExpDate2 = t;
}

BEGIN_DISPATCH_MAP(CExtDAQExp, CDAQExperiment)
    DISP_FUNCTION(CExtDAQExp, "UpdateSensorGroup", AutoUpdateSensorGroup, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX(CExtDAQExp, "ExpDate2", AutoGetExpDate2, AutoSetExpDate2, VT_DATE)
END_DISPATCH_MAP()

CDAQExperimentalSet::CDAQExperimentalSet() = default;

CDAQExperimentalSet::CDAQExperimentalSet(LPCTSTR lpszName, CMElement* pParent, int nKind)
    : CMElement(lpszName, pParent, nKind) {}

CDAQExperimentalSet::~CDAQExperimentalSet() = default;

void CDAQExperimentalSet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        SerializeChildren(ar);
        return;
    }
    // Taken before anything else is read, because in MFC archives the schema can be fetched only
    // once per object and belongs to the object being loaded.
    const UINT nSchema = ar.GetObjectSchema();
    CMElement::Serialize(ar);
    if (nSchema == 1) {
        SerializeChildren(ar);
        return;
    }
    // Older form: every child is a name, a kind code and the experiment's own data.
    const DWORD nCount = m_nChildCount;
    // Runs on a copy of the count, so adding children cannot change how many records are read.
    for (DWORD i = 0; i < nCount; i++) {
        CString strName;
        int nKind = 0;
        ar >> strName >> nKind;
        auto* pExp = new CDAQExperiment(strName, this, nKind);
        try {
            pExp->Serialize(ar);
        } catch (...) {
            // The new experiment is not yet a child here, so it is released before the exception
            // passes on; those added in earlier rounds stay.
            pExp->InternalRelease();
            throw;
        }
        AddChild(pExp);
    }
}
