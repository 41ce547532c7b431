#include "model/HSEANeutralFile.h"

#include "core/SubsystemTable.h"
#include "import/ImportMessage.h"
#include "import/ModelElement.h"
#include "model/HSEANode.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEANeutralFile, CMElement, VERSIONABLE_SCHEMA | 3)

CHSEANeutralFile::CHSEANeutralFile() : CHSEANeutralFile(nullptr) {}

CHSEANeutralFile::CHSEANeutralFile(CMElement* pParent)
    : CMElement("Model Information", pParent, nKind), m_pSubsystemTable(new CHSEASubsystemTable) {}

CHSEANeutralFile::~CHSEANeutralFile() {
    m_JunctionResults.RemoveAll();
    m_pSubsystemTable->ExternalRelease();
}

void CHSEANeutralFile::SetSubsystemTypeCount(int nType, int nCount) {
    if (nType >= 0 && nType < nSubsystemTypes) m_nTypeCounts[static_cast<std::size_t>(nType)] = nCount;
}

int CHSEANeutralFile::GetSubsystemTypeCount(int nType) const {
    return nType >= 0 && nType < nSubsystemTypes ? m_nTypeCounts[static_cast<std::size_t>(nType)] : 0;
}

CHSEANode* CHSEANeutralFile::GetNodeSet(BOOL bReport) {
    CMElement* pFound = FindByName("Nodes", 1, TRUE);
    if (!pFound) {
        if (bReport) ShowImportMessage(IDS_MODEL_NO_NODE_SET);
        return nullptr;
    }
    return dynamic_cast<CHSEANode*>(pFound);
}

void CHSEANeutralFile::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMElement::Serialize(ar);
        ar << m_strPathName << static_cast<DWORD>(m_nRevision) << m_strVersionText << m_nDomain << m_dStartFrequency
           << m_dEndFrequency << static_cast<DWORD>(m_bReserved ? 1 : 0);
        SerializeChildren(ar);
        m_FileNames.Serialize(ar);
        m_pSubsystemTable->Serialize(ar);
        return;
    }
    const UINT nSchema = ModelObjectSchema(ar);
    CMElement::Serialize(ar);
    DWORD nRevision = 0, nReserved = 0;
    ar >> m_strPathName >> nRevision >> m_strVersionText >> m_nDomain >> m_dStartFrequency >> m_dEndFrequency >>
        nReserved;
    m_nRevision = nRevision;
    m_bReserved = nReserved != 0;
    // Each child is at least a two-byte tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
    m_FileNames.Serialize(ar);
    m_pSubsystemTable->Serialize(ar);
    if (nSchema == 1) m_nID = nKind;
    if ((nSchema == 1 || nSchema == 2) && m_nDomain == 3) m_nDomain = 0;
}
