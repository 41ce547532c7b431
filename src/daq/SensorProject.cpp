#include "daq/SensorProject.h"

#include <cstdlib>

#include "core/SystemContext.h"
#include "daq/SensorIds.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

IMPLEMENT_SERIAL(CSensorProject, CMElement, VERSIONABLE_SCHEMA | 4)

namespace SensorProject_cpp {
constexpr UINT kListNames[CSensorProject::kListCount] = {IDS_SENSOR_LIST_ACC, IDS_SENSOR_LIST_MIC,
                                                         IDS_SENSOR_LIST_HAMMER, IDS_SENSOR_LIST_SPEAKER};
// The longest field of a line of the text file.
constexpr int kMaxField = 255;

// A line of the text file as nFields fields split at tabs. A field longer than 255 characters
// is cut there and the fields after it read as empty; missing fields are empty.
std::vector<CString> SplitLineFields(const CString& strLine, int nFields) {
    std::vector<CString> fields(static_cast<std::size_t>(nFields));
    const std::string& s = strLine.str();
    std::size_t nPos = 0;
    for (int i = 0; i < nFields && nPos <= s.size(); ++i) {
        std::size_t nEnd = s.find('\t', nPos);
        if (nEnd == std::string::npos) nEnd = s.size();
        if (nEnd - nPos > static_cast<std::size_t>(kMaxField)) {
            fields[static_cast<std::size_t>(i)] = CString(s.substr(nPos, kMaxField));
            break;
        }
        fields[static_cast<std::size_t>(i)] = CString(s.substr(nPos, nEnd - nPos));
        nPos = nEnd + 1;
    }
    return fields;
}

void ShowText(UINT nID, const CString& strText) { GetSystemContext().ShowMessage(nID, strText); }

void ShowPlain(UINT nID) {
    CString strText;
    strText.LoadString(nID);
    ShowText(nID, strText);
}

// A stored count: negative counts and counts beyond the bytes left are refused.
int ReadCount32(CArchive& ar, ULONGLONG nMinBytes) {
    int nCount = 0;
    ar >> nCount;
    if (nCount < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * nMinBytes);
    return nCount;
}

// An object of the class that the reader made here; a null object is refused.
template <class T> T* ReadOwned(CArchive& ar, const CRuntimeClass* pClass) {
    CObject* pOb = ar.ReadNewObject(pClass);
    if (!pOb) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    return static_cast<T*>(pOb);
}
} // namespace SensorProject_cpp

CSensorProject::CSensorProject() : CMElement("Sensor Project", nullptr, 0) {
    for (UINT nName : SensorProject_cpp::kListNames) {
        CString strName;
        strName.LoadString(nName);
        AddChild(new CMElement(strName, this, 0));
    }
}

CSensorProject::~CSensorProject() {
    RemoveAllBundles();
    RemoveAllGroups();
}

CMElement* CSensorProject::GetList(int i) const {
    if (GetChildCount() != kListCount) return nullptr;
    return GetChild(i);
}

BOOL CSensorProject::IsStructuralChild(const CMElement* pChild) const {
    for (int i = 0; i < kListCount; ++i)
        if (pChild && GetList(i) == pChild) return TRUE;
    return FALSE;
}

CMElement* CSensorProject::GetListOfQuantity(int nQuantity) const {
    const int nList = SensorListOfQuantity(nQuantity);
    return nList ? GetList(nList - 1) : nullptr;
}

// ---- sensors ------------------------------------------------------------------------------------
CSensor* CSensorProject::AddSensor(const tagSENSORRECORD& record) {
    if (FindByName(record.strID, -1, TRUE)) {
        SensorProject_cpp::ShowPlain(IDS_SENSOR_DUPLICATE_ID);
        return nullptr;
    }
    const int nList = SensorListOfQuantity(record.info.m_nQuantity);
    CMElement* pList = GetListOfQuantity(record.info.m_nQuantity);
    if (!nList || !pList) return nullptr;
    auto* pSensor = new CSensor(record.strID, pList, nList);
    pSensor->m_strManufacturer = record.strManufacturer;
    pSensor->m_strModel = record.strModel;
    pSensor->m_strSerial = record.strSerial;
    pSensor->m_info = record.info;
    pList->AddChild(pSensor);
    return pSensor;
}

int CSensorProject::SensorRecordFromDialog(const tagSENSORDIALOGFIELDS& fields, tagSENSORRECORD& record) {
    static constexpr int kRowQuantity[] = {kSensorQtyAcceleration, kSensorQtyAcceleration, kSensorQtyPressure,
                                           kSensorQtyForce, kSensorQtyVolumeAcc};
    if (fields.nUnitRow < 0 || fields.nUnitRow >= static_cast<int>(std::size(kRowQuantity))) return 0;
    record = tagSENSORRECORD();
    record.strID = fields.strID;
    record.strManufacturer = fields.strManufacturer;
    record.strModel = fields.strModel;
    record.strSerial = fields.strSerial;
    record.info.m_nQuantity = kRowQuantity[fields.nUnitRow];
    record.info.m_fSensitivity = fields.fSensitivity;
    record.info.m_fLimit = fields.fLimit;
    if (fields.nUnitRow == 0) {
        record.info.m_fSensitivity = static_cast<float>(fields.fSensitivity / kStandardGravity);
        record.info.m_fLimit = static_cast<float>(fields.fLimit * kStandardGravity);
    }
    return 1;
}

CSensor* CSensorProject::AddSensorFromDialog(const tagSENSORDIALOGFIELDS& fields) {
    tagSENSORRECORD record;
    return SensorRecordFromDialog(fields, record) ? AddSensor(record) : nullptr;
}

int CSensorProject::UpdateSensorFromDialog(CSensor* pSensor, const tagSENSORDIALOGFIELDS& fields) {
    tagSENSORRECORD record;
    if (!pSensor || !SensorRecordFromDialog(fields, record)) return 0;
    pSensor->m_strID = record.strID;
    pSensor->m_strManufacturer = record.strManufacturer;
    pSensor->m_strModel = record.strModel;
    pSensor->m_strSerial = record.strSerial;
    pSensor->m_info = record.info;
    pSensor->SetElementName(record.strID);
    return 1;
}

std::vector<CString> CSensorProject::CollectSensorNames(int nElementId) const {
    CMElementList list;
    const_cast<CSensorProject*>(this)->CollectByID(nElementId, list, -1);
    std::vector<CString> names;
    for (int i = 0; i < list.GetCount(); i++)
        if (dynamic_cast<CSensor*>(list.GetAt(i))) names.push_back(list.GetAt(i)->GetName());
    return names;
}

BOOL CSensorProject::FindSensor(LPCTSTR lpszName, CHANNELINFO& info) const {
    auto* pSensor = dynamic_cast<CSensor*>(const_cast<CSensorProject*>(this)->FindByName(lpszName, -1, TRUE));
    if (!pSensor) return FALSE;
    info = pSensor->m_info;
    return TRUE;
}

CSensor* CSensorProject::FindSensor(LPCTSTR lpszID) const {
    const CString strID(lpszID);
    for (CMElement* pList : {GetAccList(), GetMicList(), GetHammerList()}) {
        if (!pList) continue;
        for (int i = 0; i < pList->GetChildCount(); ++i) {
            CMElement* pChild = pList->GetChild(i);
            if (pChild && pChild->GetName() == strID && pChild->IsKindOf(RUNTIME_CLASS(CSensor)))
                return static_cast<CSensor*>(pChild);
        }
    }
    return nullptr;
}

// ---- bundles ------------------------------------------------------------------------------------
CSensorBundle* CSensorProject::GetBundle(int i) const {
    return i < 0 || i >= GetBundleCount() ? nullptr : m_bundles[static_cast<std::size_t>(i)];
}

CSensorBundle* CSensorProject::FindBundleByNumber(int nNumber) const {
    for (CSensorBundle* p : m_bundles)
        if (p->GetBundleNumber() == nNumber) return p;
    return nullptr;
}

CSensorBundle* CSensorProject::FindBundle(LPCTSTR lpszID) const {
    const CString strID(lpszID);
    for (CSensorBundle* p : m_bundles)
        if (p->GetBundleID() == strID) return p;
    return nullptr;
}

CSensorBundle* CSensorProject::AddBundle(LPCTSTR lpszID) {
    // The highest number of 0 or more: a bundle numbered -1 (none yet) cannot make the next
    // number wrap onto an existing one.
    int nHigh = 0;
    for (CSensorBundle* p : m_bundles)
        if (p->GetBundleNumber() > nHigh) nHigh = p->GetBundleNumber();
    auto* pBundle = new CSensorBundle;
    pBundle->GetBundleNumber() = nHigh + 1;
    if (lpszID && *lpszID)
        pBundle->GetBundleID() = lpszID;
    else
        pBundle->GetBundleID().Format("%d", nHigh + 2);
    m_bundles.push_back(pBundle);
    return pBundle;
}

void CSensorProject::RemoveAllBundles() {
    for (CSensorBundle* p : m_bundles) delete p;
    m_bundles.clear();
}

// ---- groups -------------------------------------------------------------------------------------
CSensorGroup* CSensorProject::GetGroup(int i) const {
    return i < 0 || i >= GetGroupCount() ? nullptr : m_groups[static_cast<std::size_t>(i)];
}

CSensorGroup* CSensorProject::InsertGroup(int i) {
    if (i < 0 || i > GetGroupCount()) return nullptr;
    auto* pGroup = new CSensorGroup;
    m_groups.insert(m_groups.begin() + i, pGroup);
    return pGroup;
}

void CSensorProject::RemoveAllGroups() {
    for (CSensorGroup* p : m_groups) delete p;
    m_groups.clear();
}

int CSensorProject::GetGroupUnit(CSensorGroup* pGroup, BOOL bReport) {
    if (!pGroup) return 0;
    int nUnit = 0;
    for (int i = 0; i < pGroup->GetMemberCount(); ++i) {
        const CString strID = pGroup->GetMemberSensorID(i);
        CMElement* pFound = FindByName(strID, -1, TRUE);
        if (!pFound || !pFound->IsKindOf(RUNTIME_CLASS(CSensor))) {
            if (bReport) {
                CString strText;
                strText.Format(IDS_SENSOR_NOT_FOUND, strID.GetString());
                SensorProject_cpp::ShowText(IDS_SENSOR_NOT_FOUND, strText);
            }
            return 0;
        }
        const int nQuantity = static_cast<CSensor*>(pFound)->m_info.m_nQuantity;
        if (nQuantity == 0 || (nUnit != 0 && nQuantity != nUnit)) return 0;
        nUnit = nQuantity;
    }
    return nUnit;
}

void CSensorProject::BuildBundlesFromGroups() {
    RemoveAllBundles();
    for (int a = 0; a < GetGroupCount(); ++a) {
        CSensorGroup* pGroup = m_groups[static_cast<std::size_t>(a)];
        auto* pBundle = new CSensorBundle;
        pBundle->GetBundleNumber() = a;
        pBundle->GetBundleID().Format("%d", a + 1);
        for (int i = 0; i < pGroup->GetMemberCount(); ++i) {
            pGroup->GetMemberBundle(i) = a;
            pGroup->GetMemberPosition(i) = i;
            pBundle->AddSensor(pGroup->GetMemberSensorID(i));
        }
        pGroup->AddBundle(a);
        m_bundles.push_back(pBundle);
    }
}

void CSensorProject::ClearAll() {
    for (int i = 0; i < GetChildCount(); ++i)
        if (CMElement* pList = GetChild(i)) pList->RemoveAllChildren();
    RemoveAllBundles();
    RemoveAllGroups();
}

// ---- the text file ------------------------------------------------------------------------------
int CSensorProject::WriteTextFile(LPCTSTR lpszPath, LPCTSTR lpszTitle) {
    try {
        CStdioFile file(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        CString strLine;
        strLine.Format("#@%s\n# %s\n#\n", lpszTitle ? lpszTitle : "", lpszPath);
        file.WriteString(strLine);
        file.WriteString("[Sensor List]\n");
        for (int l = 0; l < GetChildCount(); ++l) {
            CMElement* pList = GetChild(l);
            for (int i = 0; pList && i < pList->GetChildCount(); ++i) {
                auto* pSensor = DYNAMIC_DOWNCAST(CSensor, pList->GetChild(i));
                if (!pSensor) continue;
                strLine.Format("%s\t%s\t%s\t%s\t%g\t%d\t%d\t%g\n", pSensor->m_strID.GetString(),
                               pSensor->m_strManufacturer.GetString(), pSensor->m_strModel.GetString(),
                               pSensor->m_strSerial.GetString(), static_cast<double>(pSensor->m_info.m_fSensitivity),
                               pSensor->m_info.m_nQuantity, pSensor->m_info.m_nUnitVariant,
                               static_cast<double>(pSensor->m_info.m_fLimit));
                file.WriteString(strLine);
            }
        }
        file.WriteString("\n[Sensor Bundle]\nBundle ID");
        for (int i = 1; i <= kMaxBundleSensors; ++i) {
            strLine.Format("\tSensor %d", i);
            file.WriteString(strLine);
        }
        file.WriteString("\n");
        for (CSensorBundle* pBundle : m_bundles) {
            strLine.Format("%s\t%d", pBundle->GetBundleID().GetString(), pBundle->GetBundleNumber());
            for (int i = 0; i < kMaxBundleSensors; ++i) {
                strLine += '\t';
                if (i < pBundle->GetSensorCount()) strLine += pBundle->GetSensorID(i);
            }
            file.WriteString(strLine + "\n");
        }
        const int nChannels = GetSystemContext().GetDaqMaxChannels();
        file.WriteString("\n[Sensor Grouping]\nGroup #");
        for (int c = 1; c <= nChannels; ++c) {
            strLine.Format("\tChannel %d", c);
            file.WriteString(strLine);
        }
        file.WriteString("\n");
        for (int g = 0; g < GetGroupCount(); ++g) {
            CSensorGroup* pGroup = m_groups[static_cast<std::size_t>(g)];
            std::vector<CString> cells(static_cast<std::size_t>(std::max(nChannels, 0)));
            for (int i = 0; i < pGroup->GetMemberCount(); ++i) {
                tagSENSORGROUPMEMBER m;
                pGroup->GetMember(i, m);
                CSensorBundle* pBundle = FindBundleByNumber(m.nBundle);
                // A member outside the channels or without its bundle has no cell.
                if (!pBundle || m.nChannel < 0 || m.nChannel >= nChannels) continue;
                cells[static_cast<std::size_t>(m.nChannel)].Format(IDS_SENSOR_GROUP_CELL,
                                                                   pBundle->GetBundleID().GetString(), m.nPosition + 1);
            }
            strLine.Format("%d", g + 1);
            for (const CString& s : cells) strLine += '\t' + s;
            file.WriteString(strLine + "\n");
        }
        file.Close();
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

void CSensorProject::ReadSensorSection(CStdioFile& file) {
    for (int i = 0; i < GetChildCount(); ++i)
        if (CMElement* pList = GetChild(i)) pList->RemoveAllChildren();
    CString strLine;
    while (file.ReadString(strLine) && !strLine.IsEmpty()) {
        const std::vector<CString> f = SensorProject_cpp::SplitLineFields(strLine, 8);
        tagSENSORRECORD record;
        record.strID = f[0];
        record.strManufacturer = f[1];
        record.strModel = f[2];
        record.strSerial = f[3];
        record.info.m_fSensitivity = static_cast<float>(std::atof(f[4]));
        record.info.m_nQuantity = std::atoi(f[5]);
        record.info.m_nUnitVariant = std::atoi(f[6]);
        record.info.m_fLimit = static_cast<float>(std::atof(f[7]));
        if (SensorListOfQuantity(record.info.m_nQuantity)) AddSensor(record);
    }
}

void CSensorProject::ReadBundleSection(CStdioFile& file) {
    RemoveAllBundles();
    CString strLine;
    while (file.ReadString(strLine) && !strLine.IsEmpty()) {
        const std::vector<CString> f = SensorProject_cpp::SplitLineFields(strLine, 2 + kMaxBundleSensors);
        CSensorBundle* pBundle = AddBundle(nullptr);
        pBundle->GetBundleID() = f[0];
        pBundle->GetBundleNumber() = std::atoi(f[1]);
        for (std::size_t i = 2; i < f.size(); ++i)
            if (!f[i].IsEmpty()) pBundle->AddSensor(f[i]);
    }
}

void CSensorProject::ReadGroupSection(CStdioFile& file) {
    RemoveAllGroups();
    const int nChannels = std::max(GetSystemContext().GetDaqMaxChannels(), 0);
    CString strLine;
    while (file.ReadString(strLine) && !strLine.IsEmpty()) {
        const std::vector<CString> f = SensorProject_cpp::SplitLineFields(strLine, 1 + nChannels);
        CSensorGroup* pGroup = InsertGroup(GetGroupCount());
        for (int c = 0; c < nChannels; ++c) {
            const CString& strCell = f[static_cast<std::size_t>(c + 1)];
            const int nMark = strCell.ReverseFind('#');
            if (nMark < 1) continue;
            CString strID = strCell.Left(nMark);
            strID.TrimRight(' ');
            const int nPosition = std::atoi(strCell.Mid(nMark + 1)) - 1;
            CSensorBundle* pBundle = FindBundle(strID);
            if (!pBundle || nPosition < 0 || nPosition >= pBundle->GetSensorCount()) continue;
            tagSENSORGROUPMEMBER m;
            m.strSensorID = pBundle->GetSensorID(nPosition);
            m.nBundle = pBundle->GetBundleNumber();
            m.nPosition = nPosition;
            m.nChannel = c;
            m.nLP = pGroup->GetMemberCount() + 1;
            pGroup->AddMember(m);
        }
    }
}

int CSensorProject::ReadTextFile(LPCTSTR lpszPath, CString& strTitle) {
    try {
        CStdioFile file;
        if (!file.Open(lpszPath, CFile::modeRead | CFile::typeText)) return 0;
        CString strLine;
        if (!file.ReadString(strLine)) return 0;
        if (strLine.Left(2) == "#@") {
            strTitle = strLine.Mid(2);
            for (int i = 0; i < 3; ++i)
                if (!file.ReadString(strLine)) return 0;
        }
        if (strLine != "[Sensor List]") return 0;
        ReadSensorSection(file);
        if (!file.ReadString(strLine) || strLine != "[Sensor Bundle]") return 0;
        file.ReadString(strLine); // the bundle header
        ReadBundleSection(file);
        file.ReadString(strLine); // "[Sensor Grouping]"
        file.ReadString(strLine); // the group header
        ReadGroupSection(file);
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

// ---- the archive --------------------------------------------------------------------------------
void CSensorProject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        // Every list part is written, in its place, whatever the lists are named.
        for (int l = 0; l < kListCount; ++l) {
            CMElement* pList = GetList(l);
            if (!pList) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
            ar << pList->GetName() << pList->GetID() << static_cast<DWORD>(pList->GetChildCount());
            for (int i = 0; i < pList->GetChildCount(); ++i) ar.WriteObject(pList->GetChild(i));
        }
        ar << GetGroupCount();
        for (CSensorGroup* p : m_groups) ar.WriteObject(p);
        ar << GetBundleCount();
        for (CSensorBundle* p : m_bundles) ar.WriteObject(p);
        return;
    }
    UINT nSchema = ar.GetObjectSchema();
    if (nSchema == static_cast<UINT>(-1)) nSchema = 4;
    ClearAll();
    CMElement::Serialize(ar);
    for (int l = 0; l < kListCount; ++l) {
        CMElement* pList = GetList(l);
        if (!pList) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        CString strName;
        int nID = 0;
        ar >> strName >> nID;
        // Each sensor takes at least its object tag.
        const int nSensors = SensorProject_cpp::ReadCount32(ar, 2);
        pList->SetName(strName);
        pList->SetID(nID);
        for (int i = 0; i < nSensors; ++i) {
            CSensor* pSensor = SensorProject_cpp::ReadOwned<CSensor>(ar, RUNTIME_CLASS(CSensor));
            pSensor->SetParent(pList);
            pList->AddChild(pSensor);
        }
    }
    const int nGroups = SensorProject_cpp::ReadCount32(ar, 2);
    for (int i = 0; i < nGroups; ++i) m_groups.push_back(SensorProject_cpp::ReadOwned<CSensorGroup>(ar, RUNTIME_CLASS(CSensorGroup)));
    m_nChildCount = static_cast<DWORD>(GetChildCount());
    if (nSchema <= 1) {
        BuildBundlesFromGroups();
        return;
    }
    const int nBundles = SensorProject_cpp::ReadCount32(ar, 2);
    for (int i = 0; i < nBundles; ++i) m_bundles.push_back(SensorProject_cpp::ReadOwned<CSensorBundle>(ar, RUNTIME_CLASS(CSensorBundle)));
    if (nSchema == 2) {
        for (int i = 0; i < GetBundleCount(); ++i) {
            m_bundles[static_cast<std::size_t>(i)]->GetBundleNumber() = i;
            m_bundles[static_cast<std::size_t>(i)]->GetBundleID().Format("%d", i + 1);
        }
    }
}
