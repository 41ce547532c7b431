// The network items of the diagram's context menu: what the last selected component is (a symbol
// or a link) and the kind of the shown data set decide them; they go before item 44533 of the
// base menu.
#include "app/HSEAProject.h"
#include "core/HSEAData.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Menu.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "views/NetworkDoc.h"
#include "views/data/NetworkDiagram.h"

namespace {

// Every insertion below names this command with MF_BYCOMMAND, so a new entry lands directly above
// it and below the entries inserted earlier. The order of the calls is therefore the order in the
// menu: inserting 2146 and then 2145 reads 2146, 2145, 44533.
constexpr UINT kMenuAnchor = 44533;
constexpr int kNetworkDocMenuFirstAcousticType = 5;

void InsertItem(CMenu* pMenu, UINT nCommand, UINT nText) {
    pMenu->InsertMenu(kMenuAnchor, MF_BYCOMMAND | MF_STRING, nCommand, LoadText(nText));
}

void InsertSeparator(CMenu* pMenu) { pMenu->InsertMenu(kMenuAnchor, MF_BYCOMMAND | MF_SEPARATOR); }

// A popup of items, owned by the base menu once inserted.
void InsertPopup(CMenu* pMenu, UINT nText, std::initializer_list<std::pair<UINT, UINT>> items) {
    CMenu popup;
    popup.CreatePopupMenu();
    for (const auto& [nCommand, nItemText] : items) popup.AppendMenu(MF_STRING, nCommand, LoadText(nItemText));
    pMenu->InsertMenu(kMenuAnchor, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(popup.GetSafeHmenu()), LoadText(nText));
    // The inserted popup now belongs to the base menu, which destroys it together with itself.
    // Without the detach, the destructor of the local wrapper would destroy the handle on return
    // and leave a dead entry in the menu.
    popup.Detach();
}

// The experiment-plan list is open in select mode 0, where plans are edited.
BOOL IsPlanMode() {
    const CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance();
    // Without an open list the answer is FALSE, and the items for work outside plan mode are
    // offered.
    return pList && pList->GetSelectMode() == 0;
}

} // namespace

void CNetworkDoc::BuildContextMenu(CMenu* pMenu, CODSelection& selection) {
    if (!pMenu || selection.GetCount() == 0) return;
    // Of several selected components only the last one counts; the others have no influence on the
    // items.
    CODComponent* pLast = selection.GetAt(selection.GetCount() - 1);
    CHSEAData* pData = GetCurrentData();
    if (IsSymbolComponent(pLast)) {
        const CString strName = GetComponentName(pLast);
        // Experimental data gets its items without being asked about the symbol. Any other kind
        // must report the symbol as connected to itself; if it does not, or if there is no data
        // set, only 2143 and a separator are added.
        if (pData && (pData->GetID() == kKindExperimentalData || pData->IsConnected(strName, strName, 0) != 0))
            AddSubsystemMenuItems(pMenu, pData, pLast);
        InsertItem(pMenu, 2143, 7331);
        InsertSeparator(pMenu);
    } else if (auto* pLink = dynamic_cast<CODLinkComponent*>(pLast); pLink && IsLinkComponent(pLink)) {
        // A link is tested by its two ends, source first, where a symbol is tested with its own
        // name twice. A link that a data set other than experimental data does not connect gets no
        // items at all.
        const CString strFrom = GetComponentName(pLink->GetSourceComponent());
        const CString strTo = GetComponentName(pLink->GetTargetComponent());
        if (pData && (pData->GetID() == kKindExperimentalData || pData->IsConnected(strFrom, strTo, 0) != 0))
            AddLinkMenuItems(pMenu, pData);
    }
}

void CNetworkDoc::AddSubsystemMenuItems(CMenu* pMenu, CHSEAData* pData, CODComponent* pSymbol) {
    if (!pData) return;
    const CString strName = GetComponentName(pSymbol);
    switch (pData->GetID()) {
    case kKindAnalyticalModel:
    case kKindHybridModel:
        InsertItem(pMenu, 2146, 7313);
        InsertItem(pMenu, 2145, 7312);
        break;
    case kKindExperimentalData: AddExperimentSubsystemItems(pMenu, GetNetworkSubsystem(), strName); break;
    case kKindAbsorptionCoefficientData:
    case kKindTotalDlfData: InsertItem(pMenu, 2146, 7313); break;
    case kKindResultData: {
        InsertItem(pMenu, 2146, 7313);
        InsertItem(pMenu, 2145, 7312);
        InsertItem(pMenu, 2156, 7314);
        if (strName != GetNetworkSubsystem()) InsertItem(pMenu, 2004, 7315);
        CString strType = strName;
        const int nType = m_pProject ? m_pProject->GetSubsystemType(strType, FALSE) : -1;
        // Type 5 and above gives 2005, type 4 and below gives 2006. The -1 that stands for a
        // missing project falls into the second group.
        if (nType > kNetworkDocMenuFirstAcousticType - 1)
            InsertItem(pMenu, 2005, 7317);
        else
            InsertItem(pMenu, 2006, 7316);
        InsertItem(pMenu, 2053, 7318);
        InsertItem(pMenu, 2066, 7319);
        InsertItem(pMenu, 2660, 7497);
        InsertSeparator(pMenu);
        auto* pResult = dynamic_cast<CHSEAResultData*>(pData);
        // The model behind the result must be a CHSEAModelData, the same condition on which
        // CNetworkView enables command 2147.
        if (pResult && dynamic_cast<CHSEAModelData*>(pResult->GetSEAModelData(FALSE))) InsertItem(pMenu, 2147, 7332);
        InsertItem(pMenu, 2164, 7374);
        break;
    }
    case kKindIntrinsicDlfData: InsertItem(pMenu, 2145, 7312); break;
    default: break;
    }
    InsertSeparator(pMenu);
}

void CNetworkDoc::AddLinkMenuItems(CMenu* pMenu, CHSEAData* pData) {
    if (!pData) return;
    switch (pData->GetID()) {
    case kKindAnalyticalModel:
    case kKindTransmissionCoefficientData:
    case kKindClfData:
    case kKindTempData: InsertItem(pMenu, 2144, 7311); break;
    case kKindExperimentalData: AddExperimentLinkItems(pMenu); break;
    case kKindHybridModel:
    case kKindResultData:
        InsertItem(pMenu, 2144, 7311);
        InsertItem(pMenu, 2671, 7687);
        break;
    default: break;
    }
    InsertSeparator(pMenu);
}

void CNetworkDoc::AddExperimentSubsystemItems(CMenu* pMenu, const CString& strNetwork, const CString& strSubsystem) {
    const BOOL bPlan = IsPlanMode();
    // The network's own subsystem gets a single entry, the popup in plan mode and 2686 otherwise.
    // Other symbols get 2017 and 2018 in both modes, followed by what the mode adds.
    if (strSubsystem != strNetwork) {
        InsertItem(pMenu, 2017, 7357);
        InsertItem(pMenu, 2018, 7686);
        if (bPlan) {
            InsertPopup(pMenu, 7211, {{2230, 7210}});
        } else {
            InsertItem(pMenu, 2015, 7358);
            InsertItem(pMenu, 2685, 7017);
            InsertItem(pMenu, 2573, 7397);
            InsertPopup(pMenu, 7402, {{2222, 7406}});
            InsertItem(pMenu, 2155, 7360);
        }
    } else if (bPlan) {
        InsertPopup(pMenu, 7211, {{2230, 7210}});
    } else {
        InsertItem(pMenu, 2686, 7018);
    }
}

void CNetworkDoc::AddExperimentLinkItems(CMenu* pMenu) {
    InsertItem(pMenu, 2017, 7357);
    InsertItem(pMenu, 2018, 7686);
    // In plan mode a link keeps just the two items above.
    if (IsPlanMode()) return;
    InsertItem(pMenu, 2015, 7358);
    InsertItem(pMenu, 2573, 7397);
    InsertPopup(pMenu, 7402, {{2219, 7403}, {2220, 7404}});
    InsertItem(pMenu, 2155, 7360);
}
