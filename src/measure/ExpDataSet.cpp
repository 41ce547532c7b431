/*
 * Builds the channel records of one data set, finds them again by kind or by name, and loads,
 * stores and prints them. Create goes up through the excitation to the project and its experiment,
 * makes the source record and then one record per member of the sensor groups, each with its
 * sensor taken from the current database. A response record is tied to its subsystem and local
 * point by its name alone, so creation and lookup must build that name with the same function. The
 * parent chain must be in place first: without it Create fails and the source and response lookups
 * return null.
 */
#include "measure/ExpDataSet.h"

#include <cstdlib>

#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "daq/SensorIds.h"
#include "daq/SensorProject.h"
#include "measure/CurrentSensorProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/StringTable.h"

// Schema 3 is the number stored with new objects. When the stored layout changes, the number has
// to go up and Serialize needs a branch for the one left behind.
IMPLEMENT_SERIAL(CExpDataSet, CMElement, VERSIONABLE_SCHEMA | 3)

CString ResponseRecordName(LPCTSTR lpszSubsystem, int nLocalPoint) {
    CString s;
    // Local points count from 0 in the code and from 1 in names: with the fallback text, subsystem
    // "Roof" and point 0 give "Roof - LP#1".
    s.Format(LoadText(8005, "%s - LP#%d"), lpszSubsystem, nLocalPoint + 1);
    return s;
}

CString OldResponseRecordName(int nSlot, int nLocalPoint) {
    CString s;
    // Both numbers are shifted by one: slot 2 and point 0 give "Subsystem 3 - LP#1" with the
    // fallback text.
    s.Format(LoadText(8009, "Subsystem %d - LP#%d"), nSlot + 1, nLocalPoint + 1);
    return s;
}

namespace ExpDataSet_cpp {

constexpr UINT kIdForceRecord = 7324;
constexpr UINT kIdSpeakerRecord = 7345;
constexpr int kCodeNamedSlot = 29;

// Copies the sensor of that ID from the current sensor database into the record, on the
// channel with the project's input range and sampling rate; FALSE (message 8050) when the
// database has no such sensor.
BOOL AttachSensor(const CExpProject& project, CExpData& record, const CString& strID, int nChannel) {
    CSensorProject* pDatabase = GetCurrentSensorProject();
    CMElement* pFound = pDatabase ? pDatabase->FindByName(strID, -1, TRUE) : nullptr;
    // The cast also turns away an element that has the right name but is no sensor, so that case,
    // a missing database and an unknown ID share the message below.
    auto* pSensor = dynamic_cast<CSensor*>(pFound);
    if (!pSensor) {
        CString strText;
        strText.Format(LoadText(IDS_SENSOR_NOT_FOUND, "The sensor %s is not in the sensor database."), strID.GetString());
        GetSystemContext().ShowMessage(IDS_SENSOR_NOT_FOUND, strText);
        return FALSE;
    }
    CSensor* pCopy = record.GetSensor();
    pCopy->m_strID = pSensor->m_strID;
    pCopy->m_strManufacturer = pSensor->m_strManufacturer;
    pCopy->m_strModel = pSensor->m_strModel;
    pCopy->m_strSerial = pSensor->m_strSerial;
    // The channel data is changed in a copy, so the sensor in the database keeps its own index and
    // range.
    CHANNELINFO info = pSensor->m_info;
    info.m_nIndex = nChannel;
    // A channel outside the project's table keeps the range that came with the database sensor.
    if (nChannel >= 0 && nChannel < project.GetInputRangeCount()) info.m_fRange = project.m_inputRanges[static_cast<std::size_t>(nChannel)];
    // Create calls this before Allocate, so the rescaling that SetSensorInfo does on a change of
    // sensitivity finds no samples yet.
    record.SetSensorInfo(info);
    record.SetSamplingRate(project.m_fSamplingRate);
    return TRUE;
}

} // namespace ExpDataSet_cpp

CExpDataSet::CExpDataSet() = default;

CExpDataSet::CExpDataSet(LPCTSTR lpszName, CMElement* pParent, int nKind) : CMElement(lpszName, pParent, nKind) {}

CExcitation* CExpDataSet::GetExcitation() const {
    // A missing parent and a parent of another type both give null; GetProject relies on that.
    return dynamic_cast<CExcitation*>(GetParent());
}

CExpProject* CExpDataSet::GetProject() const {
    const CExcitation* p = GetExcitation();
    return p ? dynamic_cast<CExpProject*>(p->GetParent()) : nullptr;
}

CExpData* CExpDataSet::GetRecordAt(int i) const {
    // Null stands for an index out of range as well as for a child that is not a channel record,
    // so callers test the result in both cases.
    return i >= 0 && i < GetChildCount() ? dynamic_cast<CExpData*>(GetChild(i)) : nullptr;
}

CExpData* CExpDataSet::FindRecordOfKind(int nKind) const {
    for (int i = 0; i < GetChildCount(); i++) {
        CExpData* p = GetRecordAt(i);
        // The first child of the kind wins when there are several.
        if (p && p->GetID() == nKind) return p;
    }
    return nullptr;
}

CExpData* CExpDataSet::GetSourceRecord() const {
    // The kind of the excitation decides which record counts as the source. A speaker record is
    // not returned for either kind; it has to be asked for with FindRecordOfKind.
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
    // All children are compared with the current name before any is compared with the old one, so
    // a record in the current form wins if both exist. Case is ignored.
    for (const CString* pName : {&strName, &strOld})
        for (int i = 0; i < GetChildCount(); i++) {
            CExpData* p = GetRecordAt(i);
            if (p && p->GetName().CompareNoCase(*pName) == 0) return p;
        }
    return nullptr;
}

CExpData* CExpDataSet::GetRecord(int k, int l) const {
    // One negative index is enough to ask for the source: GetRecord(-1, 0) gives the source
    // record, GetRecord(0, 1) the second local point of the first slot.
    return k < 0 || l < 0 ? GetSourceRecord() : FindResponseData(k, l);
}

BOOL CExpDataSet::Create(int nRows, int nPerRow) {
    using namespace ExpDataSet_cpp;
    CExpProject* pProject = GetProject();
    const CExcitation* pExc = GetExcitation();
    CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    if (!pProject || !pExc || !pExp) return FALSE;
    auto addRecord = [&](const CString& strName, int nKind, const CString& strSensor, int nChannel) {
        auto* pRecord = new CExpData(strName, this, nKind);
        // A record joins the children only once it has its sensor and its samples. One that fails
        // is released here, so the set never holds a half-made record from this step.
        if (!AttachSensor(*pProject, *pRecord, strSensor, nChannel) || !pRecord->Allocate(nRows, nPerRow)) {
            pRecord->InternalRelease();
            return FALSE;
        }
        AddChild(pRecord);
        return TRUE;
    };
    if (pProject->m_nSourceChannel >= 0) {
        const BOOL bSpeaker = pExp->GetTriggerType(0) == 1;
        const CString strName = bSpeaker ? LoadText(kIdSpeakerRecord, "Speaker") : LoadText(kIdForceRecord, "Force");
        if (!addRecord(strName, bSpeaker ? CExpData::kKindSpeaker : CExpData::kKindForce, pProject->m_strSourceSensor,
                       pProject->m_nSourceChannel))
            return FALSE;
    }
    CSensorProject* pDatabase = GetCurrentSensorProject();
    auto groupUnit = [&](CSensorGroup* pGroup) { return pDatabase ? pDatabase->GetGroupUnit(pGroup, TRUE) : 0; };
    if (pExp->GetExpTypeCode() == kCodeNamedSlot) {
        int nSlot = -1;
        // The test of nSlot in the loop condition ends the search at the first match; of two slots
        // with the same name the lower one is used.
        for (int i = 0; i < pExp->GetSubsystemCount() && nSlot < 0; i++)
            if (pExp->GetSubsystemName(i) == pExc->GetName()) nSlot = i;
        CSensorGroup* pGroup = nSlot >= 0 ? pExp->GetSensorGroup(nSlot) : nullptr;
        if (!pGroup) return FALSE;
        const int nUnit = groupUnit(pGroup);
        // The unit is tested before any record of the group is made, so a refused group adds none.
        // It also fixes the kind that all records of the group get.
        if (nUnit != kSensorQtyAcceleration && nUnit != kSensorQtyPressure) return FALSE;
        const int nKind = nUnit == kSensorQtyAcceleration ? CExpData::kKindAccResponse : CExpData::kKindMicResponse;
        for (int m = 0; m < pGroup->GetMemberCount(); m++)
            if (!addRecord(ResponseRecordName(pExc->GetName(), pGroup->GetMemberLP(m)), nKind, pGroup->GetMemberSensorID(m),
                           pGroup->GetMemberChannel(m)))
                return FALSE;
        return TRUE;
    }
    for (int i = 0; i < pExp->GetSubsystemCount(); i++) {
        CSensorGroup* pGroup = pExp->GetSensorGroup(i);
        // Slots without sensors are passed over before the unit test, which would otherwise fail
        // the whole set because of them.
        if (!pGroup || pGroup->GetMemberCount() == 0) continue;
        const int nUnit = groupUnit(pGroup);
        if (nUnit != kSensorQtyAcceleration && nUnit != kSensorQtyPressure) return FALSE;
        for (int m = 0; m < pGroup->GetMemberCount(); m++) {
            int nKind = CExpData::kKindAccResponse;
            // With source index 1 and local point 2, member 2 of group 1 becomes the driving point
            // and the other microphones stay responses. GetSourceRecord finds that record by its
            // kind for excitations of kind 9.
            if (nUnit == kSensorQtyPressure)
                nKind = i == pExc->GetSourceIndex() && m == pExc->GetLocalPoint() ? CExpData::kKindDrivingPoint : CExpData::kKindMicResponse;
            if (!addRecord(ResponseRecordName(pExp->GetSubsystemName(i), pGroup->GetMemberLP(m)), nKind, pGroup->GetMemberSensorID(m),
                           pGroup->GetMemberChannel(m)))
                return FALSE;
        }
    }
    return TRUE;
}

int CExpDataSet::GetNumber() const {
    const int nAt = GetName().Find('#');
    // atoi stops at the first character that is no digit: "Tap #12" gives 12, "#3b" gives 3, and a
    // "#" without digits after it gives 0.
    return nAt < 0 ? 0 : std::atoi(GetName().GetString() + nAt + 1);
}

void CExpDataSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    if (!ar.IsStoring()) {
        // Fetching the schema also resets it in the archive, so it is read once and kept for all
        // the comparisons below.
        const UINT nSchema = ar.GetObjectSchema();
        // Older bodies hold unused integers before their records.
        int nSkipped = 0;
        // The number of integers must match the schema exactly, two for schema 2 and three for
        // schema 1. One too many or too few would shift everything read after it.
        if (nSchema == 2) ar >> nSkipped >> nSkipped;
        else if (nSchema == 1) ar >> nSkipped >> nSkipped >> nSkipped;
        else if (nSchema == static_cast<UINT>(-1)) {
            // Older files hold the records inline: name, kind and body of each.
            ar >> nSkipped >> nSkipped >> nSkipped;
            // These children are complete after this call. Going on to SerializeChildren would
            // read them a second time from whatever follows in the archive.
            ReadInlineChildren<CExpData>(ar, *this, m_nChildCount);
            return;
        } else if (nSchema != 3) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    }
    SerializeChildren(ar);
}

void CExpDataSet::WriteText(CArchive& ar) const {
    if (!ar.IsStoring()) return;
    const CExpData* pFirst = GetRecordAt(0);
    const double dRate = pFirst ? pFirst->GetSamplingRate() : 0.0;
    CString s;
    ar.WriteString("#Sampling Rate [Hz]\n");
    // Nine significant digits read back as the same single-precision rate and time.
    s.Format("%.9g\n", dRate);
    ar.WriteString(s);
    ar.WriteString("#Sampling Time [Sec]\n");
    s.Format("%.9g\n", pFirst ? pFirst->GetDuration() : 0.0);
    ar.WriteString(s);
    ar.WriteString("#Data Type [0:Physical Data, 1:Votage Data\n");
    ar.WriteString("0\n");
    const CExcitation* pExc = GetExcitation();
    ar.WriteString("#" + (pExc ? pExc->GetName() : CString()) + "\n");
    ar.WriteString("#" + GetName() + "\n");
    CString strNames = "#";
    // Every child gets a name column, even one that is no channel record; the rows below print 0
    // for such a child, so names and values stay aligned.
    for (int r = 0; r < GetChildCount(); r++) {
        if (r > 0) strNames += "\t";
        strNames += GetChild(r)->GetName();
    }
    ar.WriteString(strNames + "\n");
    // The first record sets the number of rows, so samples of a longer record beyond that length
    // are not written.
    const int n = pFirst ? pFirst->GetRawDataSize() : 0;
    CString strLine;
    for (int i = 0; i < n; i++) {
        strLine.Empty();
        for (int r = 0; r < GetChildCount(); r++) {
            const CExpData* p = GetRecordAt(r);
            // A shorter record gives 0 beyond its end.
            const float v = p && i < p->GetRawDataSize() ? p->GetSamples()[i] : 0.0f;
            // Five significant digits in a field of 13 characters: 1.5 is written as "1.5000e+00"
            // with three spaces before it and a tab after it.
            s.Format("%13.4e\t", static_cast<double>(v));
            strLine += s;
        }
        ar.WriteString(strLine + "\n");
    }
}
