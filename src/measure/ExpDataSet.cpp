#include "measure/ExpDataSet.h"

#include <cstdlib>

#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"

IMPLEMENT_SERIAL(CExpDataSet, CMElement, VERSIONABLE_SCHEMA | 3)

CString ResponseRecordName(LPCTSTR lpszSubsystem, int nLocalPoint) {
    CString s;
    s.Format(MeasureText(8005, "%s - LP#%d"), lpszSubsystem, nLocalPoint + 1);
    return s;
}

CString OldResponseRecordName(int nSlot, int nLocalPoint) {
    CString s;
    s.Format(MeasureText(8009, "Subsystem %d - LP#%d"), nSlot + 1, nLocalPoint + 1);
    return s;
}

CExpDataSet::CExpDataSet() = default;

CExpDataSet::CExpDataSet(LPCTSTR lpszName, CMElement* pParent, int nKind) : CMElement(lpszName, pParent, nKind) {}

CExcitation* CExpDataSet::GetExcitation() const {
    return dynamic_cast<CExcitation*>(GetParent());
}

CExpProject* CExpDataSet::GetProject() const {
    const CExcitation* p = GetExcitation();
    return p ? dynamic_cast<CExpProject*>(p->GetParent()) : nullptr;
}

CExpData* CExpDataSet::GetRecordAt(int i) const {
    return i >= 0 && i < GetChildCount() ? dynamic_cast<CExpData*>(GetChild(i)) : nullptr;
}

CExpData* CExpDataSet::FindRecordOfKind(int nKind) const {
    for (int i = 0; i < GetChildCount(); i++) {
        CExpData* p = GetRecordAt(i);
        if (p && p->GetID() == nKind) return p;
    }
    return nullptr;
}

CExpData* CExpDataSet::GetSourceRecord() const {
    const CExcitation* pExc = GetExcitation();
    if (!pExc) return nullptr;
    if (pExc->GetID() == 1) return FindRecordOfKind(CExpData::kKindForce);
    if (pExc->GetID() == 9) return FindRecordOfKind(CExpData::kKindDrivingPoint);
    return nullptr;
}

CExpData* CExpDataSet::FindResponseData(int k, int l) const {
    const CExpProject* pProject = GetProject();
    const CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    if (!pExp || l < 0 || k < 0 || k >= pExp->GetSubsystemCount()) return nullptr;
    const CSensorGroup* pGroup = pExp->GetSensorGroup(k);
    if (!pGroup || l >= pGroup->GetMemberCount()) return nullptr;
    const CString strName = ResponseRecordName(pExp->GetSubsystemName(k), l);
    const CString strOld = OldResponseRecordName(k, l);
    for (const CString* pName : {&strName, &strOld})
        for (int i = 0; i < GetChildCount(); i++) {
            CExpData* p = GetRecordAt(i);
            if (p && p->GetName().CompareNoCase(*pName) == 0) return p;
        }
    return nullptr;
}

CExpData* CExpDataSet::GetRecord(int k, int l) const {
    return k < 0 || l < 0 ? GetSourceRecord() : FindResponseData(k, l);
}

int CExpDataSet::GetNumber() const {
    const int nAt = GetName().Find('#');
    return nAt < 0 ? 0 : std::atoi(GetName().GetString() + nAt + 1);
}

void CExpDataSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    if (!ar.IsStoring()) {
        const UINT nSchema = ar.GetObjectSchema();
        // Older bodies hold unused integers before their records.
        int nSkipped = 0;
        if (nSchema == 2) ar >> nSkipped >> nSkipped;
        else if (nSchema == 1) ar >> nSkipped >> nSkipped >> nSkipped;
        else if (nSchema != 3) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    }
    SerializeChildren(ar);
}

void CExpDataSet::WriteText(CArchive& ar) const {
    if (!ar.IsStoring()) return;
    const CExpData* pFirst = GetRecordAt(0);
    const double dRate = pFirst ? pFirst->GetSamplingRate() : 0.0;
    CString s;
    ar.WriteString("#Sampling Rate [Hz]\n");
    s.Format("%g\n", dRate);
    ar.WriteString(s);
    ar.WriteString("#Sampling Time [Sec]\n");
    s.Format("%g\n", pFirst ? pFirst->GetDuration() : 0.0);
    ar.WriteString(s);
    ar.WriteString("#Data Type [0:Physical Data, 1:Votage Data\n");
    ar.WriteString("0\n");
    const CExcitation* pExc = GetExcitation();
    ar.WriteString("#" + (pExc ? pExc->GetName() : CString()) + "\n");
    ar.WriteString("#" + GetName() + "\n");
    CString strNames = "#";
    for (int r = 0; r < GetChildCount(); r++) {
        if (r > 0) strNames += "\t";
        strNames += GetChild(r)->GetName();
    }
    ar.WriteString(strNames + "\n");
    const int n = pFirst ? pFirst->GetRawDataSize() : 0;
    CString strLine;
    for (int i = 0; i < n; i++) {
        strLine.Empty();
        for (int r = 0; r < GetChildCount(); r++) {
            const CExpData* p = GetRecordAt(r);
            // A shorter record gives 0 beyond its end.
            const float v = p && i < p->GetRawDataSize() ? p->GetSamples()[i] : 0.0f;
            s.Format("%13.4e\t", static_cast<double>(v));
            strLine += s;
        }
        ar.WriteString(strLine + "\n");
    }
}
