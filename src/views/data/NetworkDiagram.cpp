/*
 * Builds a network drawing of symbols joined by links and keeps a table of subsystem names beside
 * it. Symbols are found by their name and links by a name made from those of their two ends, so a
 * rename has to reach the links as well. Colours, pens and arrows arrive as codes, which helper
 * functions turn into drawing properties. The attach and detach hooks keep the table in step as
 * symbols come and go, and the table is stored after the model.
 */
#include "views/data/NetworkDiagram.h"

#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/ui/DC.h"

IMPLEMENT_SERIAL(CNetworkDiagram, CODModel, VERSIONABLE_SCHEMA | 0)

namespace {

void ReleaseTable(CHSEASubsystemTable* pTable) {
    if (pTable) pTable->InternalRelease();
}

} // namespace

SNetworkPen GetNetworkPen(int nPenCode) {
    // Only the pen bits are looked at, so a full link code with end and kind bits may be passed. A
    // pen code without a case gets the thin black line.
    switch (nPenCode & kLinkPenMask) {
    case 0x200: return {RGB(0, 0, 255), 2, PS_SOLID};
    case 0x300: return {RGB(0, 128, 0), 1, PS_DOT};
    case 0x400: return {RGB(0, 128, 0), 2, PS_SOLID};
    case 0x500: return {RGB(255, 153, 0), 6, PS_SOLID};
    case 0x600: return {RGB(255, 0, 0), 6, PS_SOLID};
    case 0x700: return {RGB(255, 153, 0), 6, PS_SOLID};
    case 0x800: return {RGB(255, 0, 255), 4, PS_SOLID};
    case 0x900: return {RGB(0, 255, 0), 4, PS_SOLID};
    case 0xA00: return {RGB(0, 128, 0), 4, PS_SOLID};
    default: return {RGB(0, 0, 0), 1, PS_SOLID};
    }
}

COLORREF GetSymbolColor(int nCode) {
    switch (nCode) {
    case 0: return RGB(255, 0, 0);
    case 1: return RGB(255, 255, 128);
    case 2: return RGB(166, 202, 240);
    case 4: return RGB(255, 153, 0);
    case 5: return RGB(0, 255, 255);
    case 6: return RGB(204, 153, 255);
    // Code 3 has no case of its own and is white, like any unknown code.
    default: return RGB(255, 255, 255);
    }
}

UINT GetSubsystemSymbolResource(int nType) {
    // Types 5 and 6 map to 606 and 605, so the resource cannot be computed as 600 plus the type.
    // The result 0 for a type outside 0 to 7 tells CreateSubsystemSymbol to make nothing.
    static constexpr UINT kResources[] = {600, 601, 602, 603, 604, 606, 605, 607};
    return nType >= 0 && nType < 8 ? kResources[nType] : 0;
}

CString GetComponentName(const CODComponent* pComp) { return pComp ? pComp->GetName() : CString(); }

// The property object is obtained from the model by its kind and given to each symbol AddSymbol
// makes, so a value changed here concerns all of them.
CNetworkDiagram::CNetworkDiagram() : m_pSymbolProperty(GetProperty(kNetworkSymbolPropertyKind)) {
    m_pSymbolProperty->SetValue(2, 1);
    m_pSymbolProperty->SetValue(3, 1);
    for (int i = 4; i <= 9; i++) m_pSymbolProperty->SetValue(i, 0);
    m_pTable = new CHSEASubsystemTable;
}

CNetworkDiagram::~CNetworkDiagram() { ReleaseTable(m_pTable); }

// The name depends on direction: A to B and B to A give different names when the text shows the
// two in order. FindLink therefore tries both.
CString CNetworkDiagram::LinkName(const CString& strSource, const CString& strTarget) const {
    CString str;
    str.Format(IDS_NETWORK_LINK_NAME, static_cast<LPCTSTR>(strSource), static_cast<LPCTSTR>(strTarget));
    return str;
}

CODSymbolComponent* CNetworkDiagram::CreateSubsystemSymbol(int nType) {
    const UINT nResource = GetSubsystemSymbolResource(nType);
    if (!nResource) return nullptr;
    auto* pSymbol = new CODSymbolComponent;
    pSymbol->Create(nResource);
    return pSymbol;
}

CODSymbolComponent* CNetworkDiagram::AddSymbol(CPoint pt, const CString& strName, int nType, int nColorCode) {
    // Names are unique within the table; a second symbol of the same name is refused before
    // anything is created.
    if (m_pTable->Find(strName) >= 0) return nullptr;
    CODSymbolComponent* pSymbol = CreateSubsystemSymbol(nType);
    if (!pSymbol) return nullptr;
    if (!AddComponent(pSymbol)) {
        // A component the model did not accept still belongs to this method.
        delete pSymbol;
        return nullptr;
    }
    pSymbol->SetName(strName);
    pSymbol->MoveTo(pt.x, pt.y);
    pSymbol->SetProperty(m_pSymbolProperty);
    // The order of the two labels matters: label 0 shows the name and is the one SetSymbolColor
    // colours, label 1 is the empty one SetSymbolLabel fills later. The colour can be set only
    // once label 0 exists.
    AddComponentLabel(pSymbol, strName, 20, 0);
    SetSymbolColor(pSymbol, nColorCode);
    AddComponentLabel(pSymbol, CString(), 45, 1);
    m_pTable->Add(strName);
    return pSymbol;
}

CODLabelComponent* CNetworkDiagram::AddComponentLabel(CODComponent* pComp, const CString& strText, int nOffset,
                                                      int nValue12) {
    if (!pComp) return nullptr;
    CODLabelComponent* pLabel = pComp->AddLabel(strText, 5, 0);
    pLabel->SetLayout(8, 0);
    pLabel->SetLayout(0, nOffset);
    CODPropertyContainer& props = pLabel->GetProperties();
    props.SetValue(OD_PROP_LABEL_ALIGN, nValue12);
    // A label without text is made transparent so that no empty filled box is drawn;
    // SetSymbolLabel repeats this choice whenever the text changes.
    props.SetValue(OD_PROP_TRANSPARENT, strText.IsEmpty() ? 1 : 0);
    props.SetValue(OD_PROP_SELECTABLE, 1);
    props.SetValue(OD_PROP_MOVABLE, 0);
    return pLabel;
}

CODLinkComponent* CNetworkDiagram::AddLink(CODComponent* pSource, CODComponent* pTarget) {
    if (!pSource || !pTarget) return nullptr;
    auto* pLink = new CODLinkComponent;
    pLink->Connect(pSource, pTarget);
    if (!AddComponent(pLink)) {
        delete pLink;
        return nullptr;
    }
    // The name is built from the end symbols' present names, so both must be named before they are
    // linked. FindLink has nothing else to go by.
    pLink->SetName(LinkName(GetComponentName(pSource), GetComponentName(pTarget)));
    pLink->GetProperties().SetValue(OD_PROP_SELECTABLE, 1);
    pLink->GetProperties().SetValue(OD_PROP_MOVABLE, 0);
    // The links of a network follow the model's couplings: they are no step of the user's that
    // an undo could take back.
    return pLink;
}

CODComponent* CNetworkDiagram::FindComponent(const CString& strName) const {
    // Goes through links as well as symbols and gives the first component with exactly this name.
    for (int i = 0; i < GetComponentCount(); i++)
        if (GetComponentName(GetComponent(i)) == strName) return GetComponent(i);
    return nullptr;
}

CODLinkComponent* CNetworkDiagram::FindLink(const CString& strName1, const CString& strName2) const {
    const CString str1 = LinkName(strName1, strName2), str2 = LinkName(strName2, strName1);
    for (int i = 0; i < GetComponentCount(); i++) {
        CODComponent* pComp = GetComponent(i);
        if (!IsLinkComponent(pComp)) continue;
        const CString strName = GetComponentName(pComp);
        if (strName == str1 || strName == str2) return static_cast<CODLinkComponent*>(pComp);
    }
    return nullptr;
}

int CNetworkDiagram::SetSymbolColor(CODComponent* pSymbol, int nCode) {
    // The colour goes on the name label, not on the symbol's own shape. A null symbol gives 0,
    // which is how SetSymbolColorByName reports an unknown name.
    CODLabelComponent* pLabel = pSymbol ? pSymbol->GetLabel(0) : nullptr;
    if (!pLabel) return 0;
    pLabel->GetProperties().SetColor(OD_PROP_FILL_COLOR, GetSymbolColor(nCode));
    pLabel->GetProperties().SetColor(OD_PROP_TEXT_COLOR, RGB(0, 0, 0));
    return 1;
}

int CNetworkDiagram::SetSymbolColorByName(const CString& strName, int nCode) {
    return SetSymbolColor(FindComponent(strName), nCode);
}

int CNetworkDiagram::SetSymbolLabel(CODComponent* pSymbol, const CString& strText, COLORREF clrText) {
    CODLabelComponent* pLabel = pSymbol ? pSymbol->GetLabel(1) : nullptr;
    if (!pLabel) return 0;
    pLabel->SetText(strText);
    pLabel->SetLayout(8, 0);
    pLabel->GetProperties().SetValue(OD_PROP_TRANSPARENT, strText.IsEmpty() ? 1 : 0);
    pLabel->GetProperties().SetColor(OD_PROP_TEXT_COLOR, clrText);
    return 1;
}

int CNetworkDiagram::SetSymbolLabelByName(const CString& strName, const CString& strText, COLORREF clrText) {
    return SetSymbolLabel(FindComponent(strName), strText, clrText);
}

int CNetworkDiagram::ClearSymbolLabels() {
    // Walks the table rather than the components; a name without a symbol is passed over. The
    // result is the table's count, not the number of labels changed.
    for (int i = 0; i < m_pTable->GetCount(); i++) SetSymbolLabelByName(m_pTable->GetName(i), CString(), 0);
    return m_pTable->GetCount();
}

int CNetworkDiagram::SetLinkLabel(CODComponent* pLink, const CString& strText, COLORREF clrText) {
    if (!pLink) return 0;
    // Old labels go first, so a link never gathers more than one through this method. An empty
    // text thus means removal and still counts as success.
    pLink->RemoveAllLabels();
    if (strText.IsEmpty()) return 1;
    CODLabelComponent* pLabel = AddComponentLabel(pLink, strText, 0, 1);
    pLabel->GetProperties().SetColor(OD_PROP_TEXT_COLOR, clrText);
    return 1;
}

int CNetworkDiagram::SetLinkLabelByPair(const CString& strName1, const CString& strName2, const CString& strText,
                                        COLORREF clrText) {
    return SetLinkLabel(FindLink(strName1, strName2), strText, clrText);
}

int CNetworkDiagram::ApplyLinkStyle(CODComponent* pLink, int nCode) {
    // The pen step also checks the component: null, something other than a link, or a link without
    // a line gives 0, and the arrows are left alone.
    if (!SetLinkPenByCode(pLink, nCode & kLinkPenMask)) return 0;
    return SetLinkArrows(pLink, nCode);
}

int CNetworkDiagram::SetLinkPenByCode(CODComponent* pLink, int nPenCode) {
    const SNetworkPen pen = GetNetworkPen(nPenCode);
    return SetLinePen(pLink, pen.clr, pen.nWidth, pen.nStyle);
}

int CNetworkDiagram::SetLinePen(CODComponent* pLink, COLORREF clr, int nWidth, int nStyle) {
    auto* p = dynamic_cast<CODLinkComponent*>(pLink);
    if (!p || !p->HasLine()) return 0;
    CODPropertyContainer& props = p->GetProperties();
    props.SetColor(OD_PROP_LINE_COLOR, clr);
    props.SetValue(OD_PROP_LINE_WIDTH, nWidth);
    props.SetValue(OD_PROP_LINE_STYLE, nStyle);
    return 1;
}

namespace {

// Kind 1 gives the default endpoint, kind 2 one of 6 by 6, and any other kind null, which means no
// arrow. A link end owns its endpoint, so two ends need two calls.
std::unique_ptr<CODEndpoint> MakeEndpoint(int nKind) {
    if (nKind == 1) return std::make_unique<CODEndpoint>();
    if (nKind == 2) {
        auto p = std::make_unique<CODEndpoint>();
        p->nKind = 2;
        p->nLength = 6;
        p->nWidth = 6;
        return p;
    }
    return nullptr;
}

} // namespace

int CNetworkDiagram::SetLinkArrows(CODComponent* pComp, int nCode) {
    auto* pLink = dynamic_cast<CODLinkComponent*>(pComp);
    if (!pLink) return 0;
    const int nEnds = nCode & kLinkEndMask, nKind = nCode & kLinkKindMask;
    switch (nEnds) {
    case kLinkEndSource:
        pLink->SetSourceEndpoint(MakeEndpoint(nKind));
        pLink->SetTargetEndpoint(nullptr);
        break;
    case kLinkEndTarget:
        pLink->SetSourceEndpoint(nullptr);
        pLink->SetTargetEndpoint(MakeEndpoint(nKind));
        break;
    case kLinkEndBoth:
        // For another kind both ends keep what they have, whereas the one-end cases above would
        // clear the end they set.
        if (nKind == 1 || nKind == 2) {
            pLink->SetSourceEndpoint(MakeEndpoint(nKind));
            pLink->SetTargetEndpoint(MakeEndpoint(nKind));
        }
        break;
    default:
        pLink->SetSourceEndpoint(nullptr);
        pLink->SetTargetEndpoint(nullptr);
        break;
    }
    return 1;
}

int CNetworkDiagram::SetPairStyle(const CString& strName1, const CString& strName2, int nCode, int bCreate) {
    CODComponent* pLink = FindLink(strName1, strName2);
    // A new link runs from the first name to the second. If either symbol is missing, AddLink
    // gives null and ApplyLinkStyle returns 0. The end bits of nCode refer to the link's own
    // source and target, even when it was found with the names reversed.
    if (!pLink && bCreate) pLink = AddLink(FindComponent(strName1), FindComponent(strName2));
    return ApplyLinkStyle(pLink, nCode);
}

int CNetworkDiagram::SetLinkStyle(const CString& strFrom, const CString& strTo, int nPenCode, int nKind,
                                  const CString& strLabel, COLORREF clrLabel) {
    CODLinkComponent* pLink = FindLink(strFrom, strTo);
    if (!pLink) return 0;
    // The arrow belongs at strTo, whichever way the link was stored. For a link A to B and a call
    // from B to A, the target B is not strTo, so the source end, A, gets the arrow. nPenCode
    // should bring no end bits, as they would be merged with this choice.
    const int nEnd = GetComponentName(pLink->GetTargetComponent()) == strTo ? kLinkEndTarget : kLinkEndSource;
    ApplyLinkStyle(pLink, nPenCode | nEnd | nKind);
    // An empty text leaves an existing label in place here, unlike a direct call of SetLinkLabel.
    if (!strLabel.IsEmpty()) SetLinkLabel(pLink, strLabel, clrLabel);
    return 1;
}

int CNetworkDiagram::SetLinkPen(const CString& strFrom, const CString& strTo, int nWidth, int nStyle, COLORREF clr,
                                int nEnd, const CString& strLabel, COLORREF clrLabel) {
    CODLinkComponent* pLink = FindLink(strFrom, strTo);
    if (!pLink) return 0;
    int nEnds = nEnd & kLinkEndMask;
    // nEnd is meant for the direction strFrom to strTo and is turned round when the link is stored
    // the other way. For a link A to B, a call from B to A with the source end finds B as the
    // target and marks the target end. Both ends or none need no turning.
    if (nEnds == kLinkEndSource && GetComponentName(pLink->GetTargetComponent()) == strFrom)
        nEnds = kLinkEndTarget;
    else if (nEnds == kLinkEndTarget && GetComponentName(pLink->GetSourceComponent()) == strTo)
        nEnds = kLinkEndSource;
    if (!SetLinePen(pLink, clr, nWidth, nStyle)) return 0;
    if (!SetLinkArrows(pLink, (nEnd & kLinkKindMask) | nEnds)) return 0;
    if (!strLabel.IsEmpty()) return SetLinkLabel(pLink, strLabel, clrLabel);
    return 1;
}

void CNetworkDiagram::UpdateLinks() {
    // Symbols do not update their links in MoveTo as far as ArrangeSymbols relies on it, so this
    // is called once after a group of moves.
    for (int i = 0; i < GetComponentCount(); i++)
        if (IsLinkComponent(GetComponent(i))) GetComponent(i)->OnUpdate();
}

void CNetworkDiagram::SyncSubsystemTable() {
    if (!m_pTable) return;
    for (int i = 0; i < GetComponentCount(); i++) {
        CODComponent* pComp = GetComponent(i);
        // Only adds missing names; a table name without a symbol is kept.
        if (IsSymbolComponent(pComp) && m_pTable->Find(GetComponentName(pComp)) < 0)
            m_pTable->Add(GetComponentName(pComp));
    }
}

void CNetworkDiagram::RenameSymbolFromLabel(CODComponent* pSymbol) {
    CODLabelComponent* pLabel = pSymbol ? pSymbol->GetLabel(0) : nullptr;
    if (!pLabel) return;
    // The text of the name label decides the symbol's name. Links at the symbol are not renamed
    // here: RenameLink has to run for each, or FindLink will not find them under the new name.
    pSymbol->SetName(pLabel->GetText());
    if (m_pTable->Find(pLabel->GetText()) < 0) m_pTable->Add(pLabel->GetText());
}

void CNetworkDiagram::RenameLink(CODComponent* pComp) {
    auto* pLink = dynamic_cast<CODLinkComponent*>(pComp);
    if (!pLink) return;
    pLink->SetName(LinkName(GetComponentName(pLink->GetSourceComponent()), GetComponentName(pLink->GetTargetComponent())));
}

BOOL CNetworkDiagram::OnRemoveComponent(CODComponent* pComp) { return CODModel::OnRemoveComponent(pComp); }

void CNetworkDiagram::OnComponentDetached(CODComponent* pComp) {
    if (IsSymbolComponent(pComp) && m_pTable) {
        // Frees the name, so that AddSymbol accepts it again after a deletion.
        const int i = m_pTable->Find(GetComponentName(pComp));
        if (i >= 0) m_pTable->RemoveAt(i);
    }
}

void CNetworkDiagram::OnComponentAttached(CODComponent* pComp) {
    // A symbol that comes back (undo of a deletion) takes its name back into the table.
    if (!IsSymbolComponent(pComp) || !m_pTable) return;
    const CString strName = GetComponentName(pComp);
    if (!strName.IsEmpty() && m_pTable->Find(strName) < 0) m_pTable->Add(strName);
}

void CNetworkDiagram::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CODModel::Serialize(ar);
        ar.WriteObject(m_pTable);
        return;
    }
    // Loading replaces the property objects: the symbols' one is that of its kind again.
    try {
        CODModel::Serialize(ar);
    } catch (...) {
        // The diagram outlives a failed load, so its pointer must be renewed here too; the object
        // it pointed to may already have been replaced.
        m_pSymbolProperty = GetProperty(kNetworkSymbolPropertyKind);
        throw;
    }
    m_pSymbolProperty = GetProperty(kNetworkSymbolPropertyKind);
    // Reading a new object adds to the archive's map, while a reference to an earlier one does
    // not. If the count is 12 before and after the read, the table belongs to something else and
    // loading stops.
    const DWORD nBefore = ar.GetMapCount();
    auto* pTable = static_cast<CHSEASubsystemTable*>(ar.ReadObject(RUNTIME_CLASS(CHSEASubsystemTable)));
    // The table must be an object of its own, never one read before (which another owns).
    if (!pTable || ar.GetMapCount() == nBefore) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // The old table is released only after the new one has passed the check, so an exception above
    // leaves the diagram with a usable table.
    ReleaseTable(m_pTable);
    m_pTable = pTable;
}
