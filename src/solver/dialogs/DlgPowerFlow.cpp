/*
 * Builds, draws and lists the tree of power inflows behind one subsystem at one band. SetSubsystem
 * reads the controls, drops the old tree and lets BuildNode and ExpandNode call each other down
 * the branches, with CalcInflows supplying the ranked inflows of each expanded name. Redraw then
 * pushes the tree to the network diagram, the tree control and the document's views. The single
 * instance lives in a file-level pointer that Open sets and that CloseInstance, PostNcDestroy and
 * the destructor clear. Project, result, network and parent are plain pointers the dialog does not
 * delete.
 */
#include "solver/dialogs/DlgPowerFlow.h"

#include "app/HSEAProject.h"
#include "core/GfxUtil.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Document.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace {
// Besides giving access to the dialog, this pointer decides who deletes it: PostNcDestroy deletes
// the object only while the pointer still names it.
CDlgPowerFlow* g_dlgPowerFlowPInstance = nullptr;
// The kinds are the last index of CHSEAPowerContribution::GetValuePtr: 0 addresses a power, 2 its
// share in percent.
constexpr int kKindPower = 0;
constexpr int kKindRate = 2;
constexpr int kLinkWidth = 6;
constexpr int kArrowToParent = 0x21;
constexpr int kLabelFlags = 0x8000;
}  // namespace

CPowerNode::CPowerNode(LPCTSTR lpszName, CMElement* pParent, int nType) : CMElement(lpszName, pParent, nType) {}

BEGIN_MESSAGE_MAP(CDlgPowerFlow, CDialog)
    ON_BN_CLICKED(CDlgPowerFlow::IDC_APPLY, &CDlgPowerFlow::OnApply)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgPowerFlow* CDlgPowerFlow::Open(CHSEAProject* pProject, CHSEAResultData* pResult, CHSEANetwork* pNetwork,
                                   CWnd* pParent) {
    if (g_dlgPowerFlowPInstance) return nullptr;
    g_dlgPowerFlowPInstance = new CDlgPowerFlow(pProject, pResult, pNetwork, pParent);
    if (!g_dlgPowerFlowPInstance->Create(IDD, pParent)) {
        delete g_dlgPowerFlowPInstance;
        g_dlgPowerFlowPInstance = nullptr;
        return nullptr;
    }
    g_dlgPowerFlowPInstance->ShowWindow(SW_SHOW);
    return g_dlgPowerFlowPInstance;
}

CDlgPowerFlow* CDlgPowerFlow::GetInstance() { return g_dlgPowerFlowPInstance; }

// The pointer is cleared before DestroyWindow because that call leads to PostNcDestroy, which
// would otherwise delete the object as well and make the delete below a second one.
void CDlgPowerFlow::CloseInstance() {
    CDlgPowerFlow* pDialog = g_dlgPowerFlowPInstance;
    if (!pDialog) return;
    g_dlgPowerFlowPInstance = nullptr;
    if (pDialog->m_hWnd) pDialog->DestroyWindow();
    delete pDialog;
}

// The input subsystems are read once here, so every tree of this instance ends its branches at the
// same set. Both work arrays get one element more than the table has subsystems, and one element
// when there is no table.
CDlgPowerFlow::CDlgPowerFlow(CHSEAProject* pProject, CHSEAResultData* pResult, CHSEANetwork* pNetwork, CWnd* pParent)
    : CDialog(IDD, pParent), m_pProject(pProject), m_pResult(pResult), m_pNetwork(pNetwork), m_pParent(pParent) {
    if (pResult) {
        pResult->GetInputSubsystems(&m_Inputs, FALSE);
        const std::size_t n = pResult->GetSubsystemTable() ? pResult->GetSubsystemTable()->GetCount() + 1 : 1;
        m_Work1.assign(n, 0.0);
        m_Work2.assign(n, 0.0);
    }
}

CDlgPowerFlow::~CDlgPowerFlow() {
    DeleteTree();
    if (g_dlgPowerFlowPInstance == this) g_dlgPowerFlowPInstance = nullptr;
}

void CDlgPowerFlow::PostNcDestroy() {
    // The window's final destruction ends the instance (the object itself goes with CloseInstance
    // or, when the window went another way, here).
    if (g_dlgPowerFlowPInstance == this) {
        g_dlgPowerFlowPInstance = nullptr;
        delete this;
    }
}

// DDX_Text stores the number before DDV_MinMaxInt checks it. A typed threshold of 60 is therefore
// already in m_nThreshold when UpdateData returns FALSE, which is why SetSubsystem and OnApply
// save both numbers and put them back. Each DDV call has to follow the DDX call of its own
// control.
void CDlgPowerFlow::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_HOLD, m_bHold);
    DDX_Text(pDX, IDC_THRESHOLD, m_nThreshold);
    DDV_MinMaxInt(pDX, m_nThreshold, 5, 50);
    DDX_Text(pDX, IDC_LIMIT, m_nLimit);
    DDV_MinMaxInt(pDX, m_nLimit, 0, 100);
}

BOOL CDlgPowerFlow::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pNetwork) m_pNetwork->SetDisplayMode(-1);
    return TRUE;
}

// The root is given up through ExternalRelease, not delete. Clearing the pointer lets this run
// again from the destructor or before any tree exists.
void CDlgPowerFlow::DeleteTree() {
    if (m_pRoot) m_pRoot->ExternalRelease();
    m_pRoot = nullptr;
}

void CDlgPowerFlow::SetSubsystem(LPCTSTR lpszName, int nBand) {
    if (!lpszName || !*lpszName) return;
    // The controls are read: a typed threshold or limit counts for the new tree; a refused one
    // is not kept.
    if (m_hWnd) {
        const int nLimit = m_nLimit, nThreshold = m_nThreshold;
        if (!UpdateData(TRUE)) {
            m_nLimit = nLimit;
            m_nThreshold = nThreshold;
        }
        // Read from the box itself, so the hold state counts even when the numbers were refused.
        m_bHold = IsDlgButtonChecked(IDC_HOLD) == BST_CHECKED;
    } else {
        m_bHold = FALSE;
    }
    // Returning before the name and band are stored keeps GetSubsystem and GetBand in step with
    // the tree that stays on display.
    if (m_bHold) return;
    CWaitCursor wait;
    m_strName = lpszName;
    m_nBand = nBand;
    DeleteTree();
    m_pRoot = BuildNode(m_strName, nullptr);
    Redraw();
}

void CDlgPowerFlow::SelectSubsystems(const CHSEASubsystemTable& names) {
    if (names.GetCount() == 1) SetSubsystem(names.GetName(0), m_nBand);
}

void CDlgPowerFlow::OnApply() {
    CWaitCursor wait;
    const int nLimit = m_nLimit, nThreshold = m_nThreshold;
    if (!UpdateData(TRUE)) {
        // A refused value is not kept: the tree stays as it was drawn.
        m_nLimit = nLimit;
        m_nThreshold = nThreshold;
        return;
    }
    // These are the ranges of DoDataExchange, so a change to one place has to be made in the
    // other.
    if (m_nLimit < 0 || m_nLimit > 100 || m_nThreshold < 5 || m_nThreshold > 50) return;
    // Only a changed number needs new inflows; otherwise the existing tree is just drawn again.
    if (m_nLimit != nLimit || m_nThreshold != nThreshold) SetSubsystem(m_strName, m_nBand);
    Redraw();
}

// Walks from the future parent up to the root, so only names on the same branch count. With A fed
// by B and B fed by A, the second A is found here and stays a leaf; without this test the
// recursion would not end. A subsystem may still appear on two different branches.
BOOL CDlgPowerFlow::IsAncestorName(const CString& strName, CPowerNode* pParent) {
    for (CMElement* p = pParent; p; p = p->GetParent())
        if (p->GetName() == strName) return TRUE;
    return FALSE;
}

// Marked nodes are leaves, so choosing an input subsystem gives a tree of one node. The parent is
// passed to the constructor because the node's own subtree is built before ExpandNode calls
// AddChild, and IsAncestorName already needs the way up.
CPowerNode* CDlgPowerFlow::BuildNode(const CString& strName, CPowerNode* pParent) {
    CString strNode = strName;
    const int nType = m_pProject ? m_pProject->GetSubsystemType(strNode, TRUE) : -1;
    auto* pNode = new CPowerNode(strNode, pParent, nType);
    if (m_Inputs.Find(strNode) >= 0)
        pNode->m_nMark = CPowerNode::kMarkInput;
    else if (IsAncestorName(strNode, pParent))
        pNode->m_nMark = CPowerNode::kMarkLoop;
    else
        ExpandNode(pNode);
    return pNode;
}

// Adds children in rank order until their shares reach the limit. With threshold 10, limit 80 and
// shares 50, 25, 15 and 10, the sum runs 50, 75, 90 and the loop stops after the third child. A
// limit of 0 stops after the first child added. A name without inflow data stays an unmarked leaf.
void CDlgPowerFlow::ExpandNode(CPowerNode* pNode) {
    CHSEAPowerContribution* pFlows = CalcInflows(pNode->GetName());
    if (!pFlows) return;
    const int k = pFlows->GetInflowCount(0);
    double dSum = 0.0;
    for (int r = 0; r < k; r++) {
        const int j = pFlows->GetInflowIndex(0, r);
        const double dShare = *pFlows->GetValuePtr(0, j, kKindRate);
        // A skipped share does not count towards the limit.
        if (dShare < m_nThreshold) continue;
        CPowerNode* pChild = BuildNode(pFlows->GetColumnName(j), pNode);
        pChild->m_dPower = *pFlows->GetValuePtr(0, j, kKindPower);
        pChild->m_dShare = dShare;
        pChild->m_nRank = r;
        pChild->m_clrLink = static_cast<COLORREF>(pFlows->GetCellColor(r + 1, 3, 0));
        pNode->AddChild(pChild);
        dSum += dShare;
        if (dSum >= m_nLimit) break;
    }
    // CalcInflows hands its object over to this method, so it is released here once the children
    // have copied their values.
    pFlows->ExternalRelease();
}

// Sums two inflow contributions per source subsystem into a new object that the caller must
// release. Null means that there is no result or table, the name is not in the table, or there is
// no input power. The work arrays are shared by the whole recursion, which works because their
// values are copied into the new object before this returns.
CHSEAPowerContribution* CDlgPowerFlow::CalcInflows(const CString& strName) {
    CHSEASubsystemTable* pTable = m_pResult ? m_pResult->GetSubsystemTable() : nullptr;
    const int a = pTable ? pTable->Find(strName) : -1;
    if (a < 0) return nullptr;
    CHSEAVectorFunction* pInput = m_pResult->GetInputPower(FALSE);
    if (!pInput) return nullptr;
    const int n = pTable->GetCount();
    auto* pFlows = new CHSEAPowerContribution(strName, pTable, 1, nullptr);
    COctaveManager* pBands = m_pResult->GetOctaveManager();
    *pFlows->GetFrequencyPtr(0) = pBands ? pBands->GetFrequency(m_nBand) : 0.0;
    // The input power has its own subsystem index, which need not equal the table index a. Its
    // value goes into slot n, just behind the n subsystem slots 0 to n - 1; a subsystem without
    // input gets 0.
    const int nInput = pInput->GetSubsystemIndex(strName);
    *pFlows->GetValuePtr(0, n, kKindPower) = nInput >= 0 ? *pInput->GetValuePtr(m_nBand, nInput) : 0.0;
    m_pResult->CalcNetInflows(m_Work1.data(), n, a, m_nBand);
    m_pResult->CalcGlobalClfInflows(m_Work2.data(), n, a, m_nBand);
    for (int i = 0; i < n; i++) *pFlows->GetValuePtr(0, i, kKindPower) = m_Work2[static_cast<std::size_t>(i)] + m_Work1[static_cast<std::size_t>(i)];
    // Must come after all powers are in place, as the totals and the shares that ExpandNode reads
    // are derived from them.
    pFlows->CalcTotalsAndRates();
    return pFlows;
}

// The pair flags are shown first so that the link pens DrawNode sets come last. The views receive
// the band as hint and the result as object; OnClose sends a null object instead, which keeps
// closing distinct from an update for band 0.
void CDlgPowerFlow::Redraw() {
    if (m_pNetwork) m_pNetwork->ShowPairFlags(m_pResult, m_nBand);
    DrawNode(m_pRoot);
    FillTree();
    if (auto* pView = dynamic_cast<CView*>(m_pParent); pView && pView->GetDocument())
        pView->GetDocument()->UpdateAllViews(nullptr, m_nBand, m_pResult);
}

// Each node draws the link to its parent, so the root draws none. The link is addressed by the
// full names, while the label uses the shortened ones, child first: A feeding B is labelled with
// the power and "AB".
void CDlgPowerFlow::DrawNode(CPowerNode* pNode) {
    if (!pNode) return;
    if (auto* pParent = dynamic_cast<CPowerNode*>(pNode->GetParent()); pParent && m_pNetwork) {
        CString strN = pNode->GetName(), strP = pParent->GetName();
        const CString strSN = CGfxUtil::RemoveWaveSuffix(strN), strSP = CGfxUtil::RemoveWaveSuffix(strP);
        CString strPower, strLabel;
        CGfxUtil::FormatExponent(strPower, pNode->m_dPower, 2);
        strLabel.Format("%s %s%s", strPower.GetString(), strSN.GetString(), strSP.GetString());
        m_pNetwork->GetDiagram()->SetLinkPen(strN, strP, kLinkWidth, 0, pNode->m_clrLink, kArrowToParent, strLabel,
                                             kLabelFlags);
    }
    for (int i = 0; i < pNode->GetChildCount(); i++) DrawNode(static_cast<CPowerNode*>(pNode->GetChild(i)));
}

// The tree of the dialog lists the drawn flows: name, power and share of each node.
void CDlgPowerFlow::FillTree() {
    auto* pTree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_TREE));
    if (!pTree) return;
    pTree->DeleteAllItems();
    // A local struct, because the listing has to recurse. The root shows its name alone; a child
    // with share 25 that closes a loop ends in "25.0 %  (L)".
    struct Filler {
        CTreeCtrl* tree;
        void Add(CPowerNode* pNode, HTREEITEM hParent) {
            CString strText = pNode->GetName();
            if (pNode->GetParent()) {
                CString strPower;
                CGfxUtil::FormatExponent(strPower, pNode->m_dPower, 2);
                strText.AppendFormat("  %s W  %.1f %%", strPower.GetString(), pNode->m_dShare);
            }
            if (pNode->m_nMark) strText.AppendFormat("  (%c)", pNode->m_nMark);
            HTREEITEM hItem = tree->InsertItem(strText, hParent);
            for (int i = 0; i < pNode->GetChildCount(); i++) Add(static_cast<CPowerNode*>(pNode->GetChild(i)), hItem);
            // Expanded only after the children are inserted, since an item without children has
            // nothing to expand.
            tree->Expand(hItem, TVE_EXPAND);
        }
    } filler{pTree};
    if (m_pRoot) filler.Add(m_pRoot, TVI_ROOT);
}

// With a view that has a document, the views are only notified and the dialog is not destroyed
// here. Otherwise CloseInstance deletes this object, so nothing may use a member after it.
void CDlgPowerFlow::OnClose() {
    if (m_pNetwork) m_pNetwork->ShowPairFlagsWithArrows(m_pResult, m_nBand);
    if (auto* pView = dynamic_cast<CView*>(m_pParent); pView && pView->GetDocument())
        pView->GetDocument()->UpdateAllViews(nullptr, 0, nullptr);
    else
        CloseInstance();
}

void CDlgPowerFlow::OnCancel() { OnClose(); }
