#include "measure/NewExpSetup.h"

#include <algorithm>

#include "core/SystemContext.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "measure/DAQExperiment.h"

namespace NewExpSetup_cpp {

CNewExpFault Fault(UINT nMessage, const CString& strText) { return CNewExpFault{nMessage, strText}; }

// The bundles of the database that the group's non-negative numbers name, in group order; null
// where a number names no bundle.
std::vector<CSensorBundle*> NamedBundles(const CSensorGroup& group, const CSensorProject* pSensors) {
    std::vector<CSensorBundle*> bundles;
    for (int i = 0; i < group.GetBundleCount(); i++) {
        const int n = group.GetBundleAt(i);
        if (n < 0) continue;
        bundles.push_back(pSensors ? pSensors->FindBundleByNumber(n) : nullptr);
    }
    return bundles;
}

BOOL HasSensor(const CSensorGroup* pGroup, const CString& strID) {
    if (!pGroup) return FALSE;
    for (int k = 0; k < pGroup->GetMemberCount(); k++) {
        tagSENSORGROUPMEMBER m;
        pGroup->GetMember(k, m);
        if (m.strSensorID == strID) return TRUE;
    }
    return FALSE;
}

// The highest channel of the group's members; -1 without members.
int HighestChannel(const CSensorGroup& group) {
    int nHigh = -1;
    for (int k = 0; k < group.GetMemberCount(); k++) {
        tagSENSORGROUPMEMBER m;
        group.GetMember(k, m);
        nHigh = std::max(nHigh, m.nChannel);
    }
    return nHigh;
}

void AddOnce(std::vector<CString>& lines, const CString& strLine) {
    if (std::find(lines.begin(), lines.end(), strLine) == lines.end()) lines.push_back(strLine);
}

} // namespace NewExpSetup_cpp

// ---- items ------------------------------------------------------------------------------------

CNewExpItem::~CNewExpItem() {
    if (m_bOwnsGroup) delete m_pGroup;
}

int CNewExpItem::GetRequiredUnit() const {
    CString strName = m_strName;
    return GetSystemContext().GetSubsystemType(strName, FALSE) < 5 ? kSensorQtyAcceleration : kSensorQtyPressure;
}

BOOL CNewExpItem::Check(const CSensorProject* pSensors, int nMaxChannels, CNewExpFault& fault) const {
    using namespace NewExpSetup_cpp;
    CString s;
    if (m_pGroup && HighestChannel(*m_pGroup) >= nMaxChannels) {
        s.Format(newexp::IDS_CHANNEL_RANGE, HighestChannel(*m_pGroup) + 1);
        fault = Fault(newexp::IDS_CHANNEL_RANGE, s);
        return FALSE;
    }
    if (!m_pGroup || m_pGroup->GetMemberCount() == 0) {
        s.Format(newexp::IDS_NO_MEMBERS, m_strName.GetString());
        fault = Fault(newexp::IDS_NO_MEMBERS, s);
        return FALSE;
    }
    const std::vector<CSensorBundle*> bundles = NamedBundles(*m_pGroup, pSensors);
    for (CSensorBundle* pBundle : bundles) {
        if (!pBundle) {
            s.Format(newexp::IDS_UNKNOWN_BUNDLE, m_strName.GetString());
            fault = Fault(newexp::IDS_UNKNOWN_BUNDLE, s);
            return FALSE;
        }
    }
    for (std::size_t a = 0; a < bundles.size(); a++)
        for (std::size_t b = a + 1; b < bundles.size(); b++) {
            if (bundles[a]->GetBundleID() == bundles[b]->GetBundleID()) {
                s.Format(newexp::IDS_BUNDLE_TWICE, m_strName.GetString(), bundles[a]->GetBundleID().GetString());
                fault = Fault(newexp::IDS_BUNDLE_TWICE, s);
                return FALSE;
            }
            if (bundles[a]->SharesUnitWith(*bundles[b])) {
                s.Format(newexp::IDS_PREFIX_TWICE, m_strName.GetString(), bundles[a]->GetIDPrefix().GetString());
                fault = Fault(newexp::IDS_PREFIX_TWICE, s);
                return FALSE;
            }
        }
    std::vector<char> used(static_cast<std::size_t>(std::max(nMaxChannels, 0)), 0);
    const int nRequired = GetRequiredUnit();
    const int nCount = m_pGroup->GetMemberCount();
    for (int k = 0; k < nCount; k++) {
        tagSENSORGROUPMEMBER m;
        m_pGroup->GetMember(k, m);
        CSensor* pSensor = pSensors ? pSensors->FindSensor(m.strSensorID) : nullptr;
        if (!pSensor) {
            s.Format(newexp::IDS_UNKNOWN_SENSOR, m_strName.GetString(), m.strSensorID.GetString());
            fault = Fault(newexp::IDS_UNKNOWN_SENSOR, s);
            return FALSE;
        }
        if (pSensor->m_info.m_nQuantity != nRequired) {
            s.Format(newexp::IDS_WRONG_SENSOR_KIND, m_strName.GetString(), m.nLP + 1);
            fault = Fault(newexp::IDS_WRONG_SENSOR_KIND, s);
            return FALSE;
        }
        // The range check above keeps the channel below N; a negative one counts as used.
        const bool bInRange = m.nChannel >= 0 && m.nChannel < nMaxChannels;
        if (!bInRange || used[static_cast<std::size_t>(m.nChannel)]) {
            CString strChannel;
            strChannel.Format("Ch.%d", m.nChannel + 1);
            s.Format(newexp::IDS_CHANNEL_TWICE, m_strName.GetString(), strChannel.GetString(), m.nChannel + 1);
            fault = Fault(newexp::IDS_CHANNEL_TWICE, s);
            return FALSE;
        }
        used[static_cast<std::size_t>(m.nChannel)] = 1;
        for (int j = k + 1; j < nCount; j++) {
            tagSENSORGROUPMEMBER other;
            m_pGroup->GetMember(j, other);
            if (other.strSensorID == m.strSensorID) {
                s.Format(newexp::IDS_SENSOR_TWICE, m_strName.GetString(), m.strSensorID.GetString());
                fault = Fault(newexp::IDS_SENSOR_TWICE, s);
                return FALSE;
            }
        }
    }
    return TRUE;
}

void CNewExpItem::Apply() const {
    if (!m_pExperiment || m_nSlot < 0) return;
    m_pExperiment->SetSensorGroup(m_nSlot, m_pGroup);
    m_pExperiment->SetSensorGroupNumber(m_nSlot, -1);
}

void CNewExpItem::TakeGroup(CSensorGroup* pGroup) {
    if (m_bOwnsGroup && m_pGroup != pGroup) delete m_pGroup;
    m_pGroup = pGroup;
    m_bOwnsGroup = 1;
}

// ---- working data -------------------------------------------------------------------------------

namespace NewExpSetup_cpp {

std::unique_ptr<CNewExpItem> MakeItem(CDAQExperiment* pExperiment, int nSlot) {
    auto pItem = std::make_unique<CNewExpItem>();
    pItem->m_strName = pExperiment->GetSubsystemName(nSlot);
    pItem->m_dMassVolume = pExperiment->GetMassVolume(nSlot);
    pItem->m_nSlot = nSlot;
    pItem->m_pExperiment = pExperiment;
    pItem->m_pGroup = pExperiment->GetSensorGroup(nSlot);
    pItem->m_bOwnsGroup = 0;
    return pItem;
}

int CommonSlot(const CDAQExperiment* pExperiment, const CString& strCommon) {
    if (strCommon.IsEmpty()) return 0;
    const int n = pExperiment->GetSubsystemIndex(strCommon);
    return n < 0 ? 0 : n;
}

} // namespace NewExpSetup_cpp

void CNewExpData::BuildItems() {
    using namespace NewExpSetup_cpp;
    m_Items.clear();
    if (!m_pSetup || m_pSetup->m_Experiments.empty()) return;
    CDAQExperiment* pFirst = m_pSetup->m_Experiments.front();
    m_Items.push_back(MakeItem(pFirst, CommonSlot(pFirst, m_pSetup->m_strCommonSubsystem)));
    for (CDAQExperiment* pExperiment : m_pSetup->m_Experiments) {
        if (pExperiment->GetSubsystemCount() <= 1) continue;
        m_Items.push_back(MakeItem(pExperiment, CommonSlot(pExperiment, m_pSetup->m_strCommonSubsystem) ^ 1));
    }
    pFirst->GetInfoFields(m_strComment, m_strExciter, m_strOperator, m_strLocator);
}

CSensorBundle* CNewExpData::FindBundleForUnit(const CSensorProject* pSensors,
                                              const std::vector<const CQtuChDB::CItem*>& entries,
                                              const CString& strSerial) {
    if (!pSensors) return nullptr;
    int nEntries = 0;
    for (const CQtuChDB::CItem* pEntry : entries) nEntries += pEntry->GetQtuSerial() == strSerial;
    for (int b = 0; b < pSensors->GetBundleCount(); b++) {
        CSensorBundle* pBundle = pSensors->GetBundle(b);
        if (!pBundle || pBundle->GetIDPrefix() != strSerial || pBundle->GetSensorCount() != nEntries) continue;
        bool bMatch = true;
        for (int p = 0; p < pBundle->GetSensorCount() && bMatch; p++) {
            const CQtuChDB::CItem* pAt = nullptr;
            for (const CQtuChDB::CItem* pEntry : entries)
                if (pEntry->GetQtuSerial() == strSerial && pEntry->GetChannel() == p) {
                    pAt = pEntry;
                    break;
                }
            bMatch = pAt && pAt->GetSensor() == pBundle->GetSensorID(p);
        }
        if (bMatch) return pBundle;
    }
    return nullptr;
}

CString CNewExpData::SetDefaultSensors(const CSensorProject* pSensors, const CQtuChDB* pChannels) {
    using namespace NewExpSetup_cpp;
    std::vector<CString> channelMisses, bundleMisses;
    if (m_pSetup && pChannels && pChannels->GetItemList()) {
        const CQtuChDB::CItemList& list = *pChannels->GetItemList();
        for (CDAQExperiment* pExperiment : m_pSetup->m_Experiments) {
            CQbxQtuChMgr* pInventory = pExperiment->GetQtuChMgr();
            for (int i = 0; i < pExperiment->GetSubsystemCount(); i++) {
                CSensorGroup* pGroup = pExperiment->GetSensorGroup(i);
                if (!pGroup || pGroup->GetMemberCount() > 0) continue;
                const CString strName = pExperiment->GetSubsystemName(i);
                std::vector<const CQtuChDB::CItem*> entries;
                for (int k = 0; k < list.GetCount(); k++)
                    if (list[k]->GetSubsystem() == strName) entries.push_back(list[k]);
                int nLP = 0;
                for (const CQtuChDB::CItem* pEntry : entries) {
                    const CString& strSerial = pEntry->GetQtuSerial();
                    const int nChannelNumber = pEntry->GetChannel() + 1;
                    const int iChannel = pInventory ? pInventory->FindChannel(strSerial, nChannelNumber) : -1;
                    CString strLine;
                    if (iChannel < 0) {
                        strLine.Format("%s\t%s\t%d\r\n", strName.GetString(), strSerial.GetString(), nChannelNumber);
                        AddOnce(channelMisses, strLine);
                        continue;
                    }
                    CSensorBundle* pBundle = FindBundleForUnit(pSensors, entries, strSerial);
                    if (!pBundle) {
                        strLine.Format("%s\t%s\t%d\t%s\r\n", strName.GetString(), strSerial.GetString(), nChannelNumber,
                                       pEntry->GetSensor().GetString());
                        AddOnce(bundleMisses, strLine);
                        continue;
                    }
                    tagSENSORGROUPMEMBER member;
                    member.strSensorID = pEntry->GetSensor();
                    member.nBundle = pBundle->GetBundleNumber();
                    member.nPosition = pBundle->IndexOfSensor(pEntry->GetSensor());
                    member.nChannel = pInventory->GetChannels()[iChannel].m_nIndex;
                    member.nLP = nLP++;
                    pGroup->AddMember(member);
                    pGroup->AddBundle(pBundle->GetBundleNumber());
                }
            }
        }
    }
    if (channelMisses.empty() && bundleMisses.empty()) return CString();
    CString strReport = "### DEFAULT SENSOR SETTING ERROR ###\r\n";
    if (!channelMisses.empty()) {
        strReport += "\r\n##### QTU CH NOT FOUND #####\r\n[SUBSYSTEM]\t[QTU SN]\t[QTU CH]\r\n";
        for (const CString& line : channelMisses) strReport += line;
    }
    if (!bundleMisses.empty()) {
        strReport += "\r\n##### BUNDLE NOT FOUND #####\r\n[SUBSYSTEM]\t[QTU SN]\t[QTU CH]\t[SENSOR ID]\r\n";
        for (const CString& line : bundleMisses) strReport += line;
    }
    return strReport;
}

BOOL CNewExpData::CheckGroups(const CSensorProject* pSensors, int nMaxChannels, CNewExpFault& fault) const {
    using namespace NewExpSetup_cpp;
    for (const auto& pItem : m_Items)
        if (!pItem->Check(pSensors, nMaxChannels, fault)) return FALSE;
    CString s;
    std::vector<char> used(static_cast<std::size_t>(std::max(nMaxChannels, 0)), 0);
    for (std::size_t i = 0; i < m_Items.size(); i++) {
        const CNewExpItem& item = *m_Items[i];
        for (int k = 0; k < item.m_pGroup->GetMemberCount(); k++) {
            tagSENSORGROUPMEMBER m;
            item.m_pGroup->GetMember(k, m);
            // Every item passed its own range check, so the channel lies in the table.
            if (used[static_cast<std::size_t>(m.nChannel)]) {
                s.Format(newexp::IDS_CHANNEL_SHARED, item.m_strName.GetString(), m.nChannel);
                fault = Fault(newexp::IDS_CHANNEL_SHARED, s);
                return FALSE;
            }
            used[static_cast<std::size_t>(m.nChannel)] = 1;
        }
        for (CSensorBundle* pBundle : NamedBundles(*item.m_pGroup, pSensors)) {
            for (std::size_t k = 0; k < m_Items.size(); k++) {
                if (k == i) continue;
                const CNewExpItem& other = *m_Items[k];
                for (CSensorBundle* pOther : NamedBundles(*other.m_pGroup, pSensors)) {
                    if (pOther == pBundle) {
                        s.Format(newexp::IDS_BUNDLE_SHARED, item.m_strName.GetString(), other.m_strName.GetString(),
                                 pBundle->GetBundleID().GetString());
                        fault = Fault(newexp::IDS_BUNDLE_SHARED, s);
                        return FALSE;
                    }
                    if (pOther->SharesUnitWith(*pBundle)) {
                        s.Format(newexp::IDS_PREFIX_SHARED, item.m_strName.GetString(), other.m_strName.GetString(),
                                 pBundle->GetIDPrefix().GetString());
                        fault = Fault(newexp::IDS_PREFIX_SHARED, s);
                        return FALSE;
                    }
                }
            }
        }
    }
    for (std::size_t i = 0; i < m_Items.size(); i++) {
        const CNewExpItem& item = *m_Items[i];
        for (int k = 0; k < item.m_pGroup->GetMemberCount(); k++) {
            tagSENSORGROUPMEMBER m;
            item.m_pGroup->GetMember(k, m);
            for (std::size_t j = 0; j < m_Items.size(); j++) {
                if (j == i || !HasSensor(m_Items[j]->m_pGroup, m.strSensorID)) continue;
                s.Format(newexp::IDS_SENSOR_SHARED, item.m_strName.GetString(), m_Items[j]->m_strName.GetString(),
                         m.strSensorID.GetString());
                fault = Fault(newexp::IDS_SENSOR_SHARED, s);
                return FALSE;
            }
        }
    }
    return TRUE;
}

BOOL CNewExpData::CheckChannelManagers(CNewExpFault& fault) const {
    if (!m_pSetup) return TRUE;
    for (CDAQExperiment* pExperiment : m_pSetup->m_Experiments) {
        CQbxQtuChMgr* pInventory = pExperiment->GetQtuChMgr();
        if (!pInventory || !pInventory->HasHardware()) {
            CString s;
            s.LoadString(newexp::IDS_NO_INVENTORY);
            fault = NewExpSetup_cpp::Fault(newexp::IDS_NO_INVENTORY, s);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CNewExpData::Validate(const CSensorProject* pSensors, int nMaxChannels, CNewExpFault& fault) const {
    return CheckGroups(pSensors, nMaxChannels, fault) && CheckChannelManagers(fault);
}

void CNewExpData::ApplyGroups() {
    if (!m_pSetup || m_Items.empty()) return;
    const CNewExpItem& first = *m_Items.front();
    for (CDAQExperiment* pExperiment : m_pSetup->m_Experiments) {
        const int nSlot = pExperiment->GetSubsystemIndex(first.m_strName);
        if (nSlot < 0) continue;
        pExperiment->SetSensorGroup(nSlot, first.m_pGroup);
        pExperiment->SetSensorGroupNumber(nSlot, -1);
    }
    for (std::size_t i = 1; i < m_Items.size(); i++) m_Items[i]->Apply();
}

void CNewExpData::ApplyInfo() {
    if (!m_pSetup) return;
    for (CDAQExperiment* pExperiment : m_pSetup->m_Experiments)
        pExperiment->SetInfoFields(m_strComment, m_strExciter, m_strOperator, m_strLocator);
}

CDAQExperiment* CNewExpData::PreviousExperiment(CDAQExperiment* pExperiment) {
    CMElement* pParent = pExperiment ? pExperiment->GetParent() : nullptr;
    if (!pParent || pParent->GetChildCount() < 2) return nullptr;
    return dynamic_cast<CDAQExperiment*>(pParent->GetChild(pParent->GetChildCount() - 2));
}

BOOL CNewExpData::CopyFromPrevious(CSensorProject* pSensors) {
    if (m_Items.empty()) return FALSE;
    // The info texts come from the first experiment's previous run; the groups of each experiment
    // from its own, which may exist where the first has none.
    BOOL bCopied = FALSE;
    if (CDAQExperiment* pPrevious = PreviousExperiment(m_Items.front()->m_pExperiment)) {
        pPrevious->GetInfoFields(m_strComment, m_strExciter, m_strOperator, m_strLocator);
        bCopied = TRUE;
    }
    std::vector<CDAQExperiment*> done;
    for (const auto& pItem : m_Items) {
        CDAQExperiment* pExperiment = pItem->m_pExperiment;
        if (std::find(done.begin(), done.end(), pExperiment) != done.end()) continue;
        done.push_back(pExperiment);
        CDAQExperiment* pFrom = PreviousExperiment(pExperiment);
        if (!pFrom) continue;
        for (int s = 0; s < 2; s++) {
            const int nNumber = pFrom->GetSensorGroupNumber(s);
            CSensorGroup* pGroup = nullptr;
            if (pSensors && nNumber >= 0 && nNumber < pSensors->GetGroupCount()) pGroup = pSensors->GetGroup(nNumber);
            if (!pGroup) pGroup = pFrom->GetSensorGroup(s);
            if (!pGroup || pGroup->GetMemberCount() == 0) continue;
            pExperiment->SetSensorGroup(s, pGroup);
            pExperiment->SetSensorGroupNumber(s, nNumber);
            bCopied = TRUE;
        }
    }
    return bCopied;
}
