/*
 * Keeps an editable diagram whose model owns its components by raw pointer, while each component
 * owns its labels. Commands in the undo log move components in and out of the model, and a command
 * frees the ones it holds when it dies while they are out. Links cache the port points of their
 * two ends, so after a symbol moves, OnUpdate must run on the links before they draw correctly.
 * Loading takes two passes: components are read and attached first, then links and shared property
 * objects are resolved from saved numbers. Selection and log hold plain pointers, so removal has
 * to clean both before a component is deleted.
 */
#include "platform/ui/ODModel.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Archive.h"
#include "platform/ui/DC.h"

// The class names given here are written into archives and are also compared as strings by
// IsSymbolComponent and its siblings, so renaming a class breaks saved files and the kind tests
// alike.
IMPLEMENT_SERIAL(CODComponent, CObject, 1)
IMPLEMENT_SERIAL(CODLabelComponent, CODComponent, 1)
IMPLEMENT_SERIAL(CODSymbolComponent, CODComponent, 1)
IMPLEMENT_SERIAL(CODLinkComponent, CODComponent, 1)
IMPLEMENT_SERIAL(CODModel, CObject, 1)

namespace {

constexpr int kSymbolWidth = 40;
constexpr int kSymbolHeight = 30;
constexpr int kLabelHeight = 16;
// A fixed width per character lets labels be measured without a device context.
constexpr int kODCharWidth = 7;

[[noreturn]] void ThrowBadData(const CArchive& ar) {
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

void WriteInt(CArchive& ar, int n) { ar << n; }
// Reads through a plain int, so that LONG fields and map values come back in the width they were
// written with.
int ReadInt(CArchive& ar) {
    int n = 0;
    ar >> n;
    return n;
}

} // namespace

// ---- properties -------------------------------------------------------------------------------

int CODPropertyContainer::GetValue(int nID, int nDefault) const {
    auto it = m_ints.find(nID);
    return it == m_ints.end() ? nDefault : it->second;
}

COLORREF CODPropertyContainer::GetColor(int nID, COLORREF clrDefault) const {
    auto it = m_ints.find(nID);
    return it == m_ints.end() ? clrDefault : static_cast<COLORREF>(it->second);
}

BOOL CODPropertyContainer::GetString(int nID, CString& str) const {
    auto it = m_strings.find(nID);
    if (it == m_strings.end()) return FALSE;
    str = it->second;
    return TRUE;
}

// The integers go first, then the texts, each list behind its count; both directions must keep
// this order. Loading clears both maps, so no value from before survives.
void CODPropertyContainer::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_ints.size());
        for (const auto& [id, value] : m_ints) ar << id << value;
        ar.WriteCount(m_strings.size());
        for (const auto& [id, str] : m_strings) ar << id << str;
        return;
    }
    m_ints.clear();
    m_strings.clear();
    for (DWORD_PTR n = ar.ReadCount(); n > 0; n--) {
        // The id needs a statement of its own: in m_ints[ReadInt(ar)] = ReadInt(ar) the right side
        // is evaluated first, which would swap id and value.
        const int id = ReadInt(ar);
        m_ints[id] = ReadInt(ar);
    }
    for (DWORD_PTR n = ar.ReadCount(); n > 0; n--) {
        const int id = ReadInt(ar);
        ar >> m_strings[id];
    }
}

// A missing number reads as 0, so a caller can't tell it from a stored 0.
int CODProperty::GetValue(int nID) const {
    auto it = m_values.find(nID);
    return it == m_values.end() ? 0 : it->second;
}

void CODProperty::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_values.size());
        for (const auto& [id, value] : m_values) ar << id << value;
        return;
    }
    m_values.clear();
    for (DWORD_PTR n = ar.ReadCount(); n > 0; n--) {
        const int id = ReadInt(ar);
        m_values[id] = ReadInt(ar);
    }
}

// MoveTo is virtual, so a symbol takes its labels along; links attached to it stay stale until
// their OnUpdate.
void CODComponentPosition::Apply() const {
    if (m_pComp) m_pComp->MoveTo(m_pt.x, m_pt.y);
}

// ---- components -------------------------------------------------------------------------------

CODComponent::CODComponent() = default;
CODComponent::~CODComponent() = default;

CString CODComponent::GetName() const {
    CString str;
    m_props.GetString(OD_PROP_NAME, str);
    return str;
}

// Moves the component's own corner and nothing else; CODSymbolComponent overrides this to bring
// its labels along.
void CODComponent::MoveTo(int x, int y) { m_pos = CPoint(x, y); }

CRect CODComponent::GetBounds() const { return CRect(m_pos.x, m_pos.y, m_pos.x + m_size.cx, m_pos.y + m_size.cy); }

CODLabelComponent* CODComponent::AddLabel(const CString& strText, int nAlign, int nFlags) {
    auto pLabel = std::make_unique<CODLabelComponent>(this);
    pLabel->SetModel(m_pModel);
    pLabel->GetProperties().SetValue(OD_PROP_LABEL_ALIGN, nAlign);
    pLabel->GetProperties().SetValue(0, nFlags);
    // SetText measures and places the label, which works here because the owner was given to the
    // constructor.
    pLabel->SetText(strText);
    m_labels.push_back(std::move(pLabel));
    // The component keeps ownership. The pointer survives later AddLabel calls, since the vector
    // holds unique_ptrs, but not RemoveAllLabels or a reload.
    return m_labels.back().get();
}

CODLabelComponent* CODComponent::GetLabel(int i) const {
    return i >= 0 && i < GetLabelCount() ? m_labels[static_cast<std::size_t>(i)].get() : nullptr;
}

void CODComponent::Draw(CDC* pDC) const { DrawLabels(pDC); }

void CODComponent::DrawLabels(CDC* pDC) const {
    for (const auto& pLabel : m_labels) pLabel->Draw(pDC);
}

// Labels are written in place without class information, because their type is known. Subclasses
// call this first and append their own fields, so a change of order here affects the format of all
// of them.
void CODComponent::Serialize(CArchive& ar) {
    m_props.Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_pos.x) << static_cast<int>(m_pos.y) << static_cast<int>(m_size.cx)
           << static_cast<int>(m_size.cy);
        ar.WriteCount(m_labels.size());
        for (const auto& pLabel : m_labels) pLabel->Serialize(ar);
        return;
    }
    m_pos.x = ReadInt(ar);
    m_pos.y = ReadInt(ar);
    m_size.cx = ReadInt(ar);
    m_size.cy = ReadInt(ar);
    m_labels.clear();
    for (DWORD_PTR n = ar.ReadCount(); n > 0; n--) {
        // The owner is set again from the nesting, as it is not in the archive; the model pointer
        // follows in CODModel::AddComponent.
        auto pLabel = std::make_unique<CODLabelComponent>(this);
        pLabel->Serialize(ar);
        m_labels.push_back(std::move(pLabel));
    }
}

// ---- labels -----------------------------------------------------------------------------------

CODLabelComponent::CODLabelComponent() = default;

void CODLabelComponent::SetText(const CString& strText) {
    m_strText = strText;
    // Must come before Place, which uses the new width to centre the label.
    Measure();
    Place();
}

void CODLabelComponent::SetLayout(int nAlign, int nOffset) {
    // A call with an alignment aligns the label and keeps its offset; one without (0) moves it.
    if (nAlign != 0)
        m_nAlign = nAlign;
    else
        m_nOffset = nOffset;
    Place();
}

// A label of several lines ("\n" between them) is as wide as its longest line and a line high
// for each, so that long labels stack under their symbol instead of reaching the neighbours'.
void CODLabelComponent::Measure() {
    int nLongest = 0, nLines = 1, nLength = 0;
    for (int i = 0; i < m_strText.GetLength(); i++) {
        if (m_strText[i] == '\n') {
            nLines++;
            nLength = 0;
        } else {
            // Counts the current line and keeps the longest so far; the line break itself adds no
            // width.
            nLongest = std::max(nLongest, ++nLength);
        }
    }
    // For "AB\nCDE" the longest line has 3 characters and there are 2 lines, giving 3 * 7 + 4 = 25
    // wide and 16 * 2 = 32 high. An empty text has width 0 but keeps the height of one line.
    m_size = CSize(m_strText.IsEmpty() ? 0 : nLongest * kODCharWidth + 4, kLabelHeight * nLines);
}

// Centres the label horizontally on the owner and puts its top m_nOffset below the owner's centre.
// For a 40 x 30 symbol at (100, 50) the centre is (120, 65); a label 25 wide with offset 20 lands
// at (108, 85). Without an owner, a free label stays where it is.
void CODLabelComponent::Place() {
    if (!m_pOwner) return;
    CPoint c = m_pOwner->GetBounds().CenterPoint();
    if (const auto* pLink = dynamic_cast<const CODLinkComponent*>(m_pOwner)) c = pLink->GetBounds().CenterPoint();
    m_pos = CPoint(c.x - m_size.cx / 2, c.y + m_nOffset);
}

void CODLabelComponent::Draw(CDC* pDC) const {
    if (m_strText.IsEmpty()) return;
    const CRect rc = GetBounds();
    if (!m_props.GetValue(OD_PROP_TRANSPARENT)) pDC->FillSolidRect(&rc, m_props.GetColor(OD_PROP_FILL_COLOR, RGB(255, 255, 255)));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_props.GetColor(OD_PROP_TEXT_COLOR, RGB(0, 0, 0)));
    CRect rcText = rc;
    if (m_strText.Find('\n') < 0) {
        pDC->DrawText(m_strText, &rcText, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        return;
    }
    // One line in each line's height.
    int nStart = 0;
    // The test uses <= so that a text ending in a line break still runs its last empty line,
    // matching the count in Measure. For "AB\nCDE" nStart goes 0, 3, 7 and stops, as 7 is past the
    // length 6.
    for (int nLine = 0; nStart <= m_strText.GetLength(); nLine++) {
        int nEnd = m_strText.Find('\n', nStart);
        if (nEnd < 0) nEnd = m_strText.GetLength();
        CRect rcLine(rc.left, rc.top + nLine * kLabelHeight, rc.right, rc.top + (nLine + 1) * kLabelHeight);
        pDC->DrawText(m_strText.Mid(nStart, nEnd - nStart), &rcLine, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        nStart = nEnd + 1;
    }
}

// Position and size come back through the base class, so loading needs no Measure or Place.
void CODLabelComponent::Serialize(CArchive& ar) {
    CODComponent::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strText << m_nAlign << m_nOffset;
        return;
    }
    ar >> m_strText;
    m_nAlign = ReadInt(ar);
    m_nOffset = ReadInt(ar);
}

// ---- symbols ----------------------------------------------------------------------------------

CODSymbolComponent::CODSymbolComponent() = default;

// Sets the id that Draw turns into a shape and the size that GetBounds and the port point depend
// on; until then the symbol has no extent.
BOOL CODSymbolComponent::Create(UINT nResourceID) {
    m_nResourceID = nResourceID;
    m_size = CSize(kSymbolWidth, kSymbolHeight);
    return TRUE;
}

// The base move comes first, because Place reads the symbol's new bounds.
void CODSymbolComponent::MoveTo(int x, int y) {
    CODComponent::MoveTo(x, y);
    for (const auto& pLabel : m_labels) pLabel->Place();
}

void CODSymbolComponent::Draw(CDC* pDC) const {
    const CRect rc = GetBounds();
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(255, 255, 255));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    // The resource picks the shape: even ids boxes, odd ids ellipses; a line across for the
    // ids whose last digit is 2 or 3 (beams and rods).
    if (m_nResourceID % 2 == 0)
        pDC->Rectangle(&rc);
    else
        pDC->Ellipse(&rc);
    // Id 12 thus draws a box with a line across, id 13 an ellipse with one.
    if (m_nResourceID % 10 == 2 || m_nResourceID % 10 == 3) {
        pDC->MoveTo(rc.left, rc.CenterPoint().y);
        pDC->LineTo(rc.right, rc.CenterPoint().y);
    }
    // The old objects go back before pen and brush are destroyed at the end of the function, since
    // a GDI object must not be deleted while selected.
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
    DrawLabels(pDC);
}

void CODSymbolComponent::Serialize(CArchive& ar) {
    CODComponent::Serialize(ar);
    if (ar.IsStoring()) {
        // The property object is shared, so just its kind is saved, with -1 for none; the model
        // turns the kind back into a pointer after loading.
        ar << static_cast<DWORD>(m_nResourceID) << (m_pProperty ? m_pProperty->GetKind() : -1);
        return;
    }
    DWORD nID = 0;
    ar >> nID;
    m_nResourceID = nID;
    m_nLoadedPropertyKind = ReadInt(ar);
    m_pProperty = nullptr;
}

// ---- links ------------------------------------------------------------------------------------

CODLinkComponent::CODLinkComponent() = default;

// Either end may be null; OnUpdate then leaves that end's point as it was.
void CODLinkComponent::Connect(CODComponent* pSource, CODComponent* pTarget) {
    m_pSource = pSource;
    m_pTarget = pTarget;
    OnUpdate();
}

void CODLinkComponent::OnUpdate() {
    if (m_pSource) m_ptFrom = m_pSource->GetPortPoint();
    if (m_pTarget) m_ptTo = m_pTarget->GetPortPoint();
    // GetBounds works from the two end points, so they must be fresh by now. The result is copied
    // to m_pos and m_size for GetPosition and GetSize, and the labels are placed last because they
    // centre on these bounds.
    const CRect rc = GetBounds();
    m_pos = rc.TopLeft();
    m_size = rc.Size();
    for (const auto& pLabel : m_labels) pLabel->Place();
}

CRect CODLinkComponent::GetBounds() const {
    CRect rc(m_ptFrom.x, m_ptFrom.y, m_ptTo.x, m_ptTo.y);
    // The ends can lie in any direction: from (100, 80) to (20, 30) becomes the box (20, 30)-(100,
    // 80).
    rc.NormalizeRect();
    return rc;
}

namespace {

// An arrow head at pt pointing away from ptFrom.
void DrawEndpoint(CDC* pDC, const CODEndpoint& end, CPoint ptFrom, CPoint pt) {
    const double dx = pt.x - ptFrom.x, dy = pt.y - ptFrom.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Coinciding points give no direction, and the division below would be by zero.
    if (len <= 0) return;
    const double ux = dx / len, uy = dy / len;
    const double l = end.nLength, w = end.nWidth / 2.0;
    // The tip, then the two base corners: back by the length along the unit vector and half the
    // width to either side. From (0, 0) to (100, 0) with length 10 and width 8 this gives (100,
    // 0), (90, 4) and (90, -4). Outline and fill use the pen and brush selected by the caller.
    POINT pts[3] = {{pt.x, pt.y},
                    {static_cast<LONG>(std::lround(pt.x - ux * l - uy * w)), static_cast<LONG>(std::lround(pt.y - uy * l + ux * w))},
                    {static_cast<LONG>(std::lround(pt.x - ux * l + uy * w)), static_cast<LONG>(std::lround(pt.y - uy * l - ux * w))}};
    pDC->Polygon(pts, 3);
}

// The point where the segment from the port towards ptOther leaves the component's box.
CPoint EdgePoint(const CODComponent* pComp, CPoint ptPort, CPoint ptOther) {
    if (!pComp) return ptPort;
    const CRect rc = pComp->GetBounds();
    const double dx = ptOther.x - ptPort.x, dy = ptOther.y - ptPort.y;
    if (dx == 0 && dy == 0) return ptPort;
    // Finds the fraction of the way at which the first side is reached, assuming the port is the
    // box's centre. For a 40 x 30 box with port (120, 65) and the other end at (220, 90), dx = 100
    // gives 0.2 and dy = 25 gives 0.6, so the line starts at (140, 70). The cap of 1 keeps the
    // result from passing the other end when that lies inside the box.
    double t = 1.0;
    if (dx != 0) t = std::min(t, (rc.Width() / 2.0) / std::abs(dx));
    if (dy != 0) t = std::min(t, (rc.Height() / 2.0) / std::abs(dy));
    return CPoint(static_cast<int>(std::lround(ptPort.x + dx * t)), static_cast<int>(std::lround(ptPort.y + dy * t)));
}

} // namespace

void CODLinkComponent::Draw(CDC* pDC) const {
    const COLORREF clr = m_props.GetColor(OD_PROP_LINE_COLOR, RGB(0, 0, 0));
    CPen pen(m_props.GetValue(OD_PROP_LINE_STYLE, PS_SOLID), m_props.GetValue(OD_PROP_LINE_WIDTH, 1), clr);
    CBrush brush(clr);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    // The line is cut at both boxes, so that arrow tips touch the symbol's edge instead of being
    // covered by the symbol drawn over them.
    const CPoint ptFrom = EdgePoint(m_pSource, m_ptFrom, m_ptTo);
    const CPoint ptTo = EdgePoint(m_pTarget, m_ptTo, m_ptFrom);
    pDC->MoveTo(ptFrom);
    pDC->LineTo(ptTo);
    // Each head points away from the opposite end, hence the swapped arguments.
    if (m_pSourceEnd) DrawEndpoint(pDC, *m_pSourceEnd, ptTo, ptFrom);
    if (m_pTargetEnd) DrawEndpoint(pDC, *m_pTargetEnd, ptFrom, ptTo);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
    DrawLabels(pDC);
}

void CODLinkComponent::Serialize(CArchive& ar) {
    CODComponent::Serialize(ar);
    // One lambda serves both directions and both ends: a presence byte, then the three numbers if
    // it is 1.
    auto serializeEnd = [&ar](std::unique_ptr<CODEndpoint>& pEnd) {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(pEnd ? 1 : 0);
            if (pEnd) ar << pEnd->nKind << pEnd->nLength << pEnd->nWidth;
            return;
        }
        BYTE b = 0;
        ar >> b;
        pEnd.reset();
        if (!b) return;
        pEnd = std::make_unique<CODEndpoint>();
        pEnd->nKind = ReadInt(ar);
        pEnd->nLength = ReadInt(ar);
        pEnd->nWidth = ReadInt(ar);
    };
    if (ar.IsStoring()) {
        // Ends are saved as positions in the model's list, with -1 for an end that is not in it.
        // They can't be resolved while reading, since a link may come before its symbols.
        ar << (m_pModel ? m_pModel->IndexOf(m_pSource) : -1) << (m_pModel ? m_pModel->IndexOf(m_pTarget) : -1);
    } else {
        m_nSourceIndex = ReadInt(ar);
        m_nTargetIndex = ReadInt(ar);
        m_pSource = m_pTarget = nullptr;
    }
    serializeEnd(m_pSourceEnd);
    serializeEnd(m_pTargetEnd);
}

// ---- commands ---------------------------------------------------------------------------------

CODInsertCommand::~CODInsertCommand() {
    // While the components are in the model, the model frees them; deleting them here too would
    // free them twice.
    if (!m_bInModel)
        for (CODComponent* pComp : m_comps) delete pComp;
}

void CODInsertCommand::Execute() {
    if (m_bInModel) return;
    for (CODComponent* pComp : m_comps) m_pModel->AddComponent(pComp);
    m_bInModel = true;
}

void CODInsertCommand::Unexecute() {
    if (!m_bInModel) return;
    // Takes them out in reverse, so what was inserted last leaves first.
    for (auto it = m_comps.rbegin(); it != m_comps.rend(); ++it) m_pModel->DetachComponent(*it);
    m_bInModel = false;
}

CODDeleteCommand::~CODDeleteCommand() {
    if (!m_bInModel)
        for (CODComponent* pComp : m_comps) delete pComp;
}

// Adds the attached links to the command's own list, so Unexecute can restore them and the
// destructor can free them. On a redo those links are already listed and are skipped by the find.
void CODDeleteCommand::Execute() {
    if (!m_bInModel) return;
    // The links of a deleted component go with it; they come back first on undo.
    std::vector<CODComponent*> all;
    for (int i = 0; i < m_pModel->GetComponentCount(); i++) {
        auto* pLink = dynamic_cast<CODLinkComponent*>(m_pModel->GetComponent(i));
        if (!pLink || std::find(m_comps.begin(), m_comps.end(), pLink) != m_comps.end()) continue;
        for (CODComponent* pComp : m_comps)
            if (pLink->IsConnectedTo(pComp)) {
                all.push_back(pLink);
                // Stops at the first match, so a link whose two ends are both deleted is listed
                // once.
                break;
            }
    }
    all.insert(all.end(), m_comps.begin(), m_comps.end());
    m_comps = all;
    for (CODComponent* pComp : m_comps) m_pModel->DetachComponent(pComp);
    m_bInModel = false;
}

// AddComponent appends, so restored components get new indices at the end of the model's list
// rather than their old ones.
void CODDeleteCommand::Unexecute() {
    if (m_bInModel) return;
    // Components first, then the links that join them.
    for (CODComponent* pComp : m_comps)
        if (!dynamic_cast<CODLinkComponent*>(pComp)) m_pModel->AddComponent(pComp);
    for (CODComponent* pComp : m_comps)
        if (dynamic_cast<CODLinkComponent*>(pComp)) m_pModel->AddComponent(pComp);
    m_bInModel = true;
}

void CODMoveCommand::AddMove(CODComponent* pComp, CPoint ptFrom, CPoint ptTo) {
    if (pComp && ptFrom != ptTo) m_moves.push_back({pComp, ptFrom, ptTo});
}

void CODMoveCommand::Execute() { MoveAll(true); }

void CODMoveCommand::Unexecute() { MoveAll(false); }

void CODMoveCommand::MoveAll(bool bForward) {
    for (const SMove& m : m_moves) {
        const CPoint pt = bForward ? m.ptTo : m.ptFrom;
        m.pComp->MoveTo(pt.x, pt.y);
    }
    // Runs after all moves, so a link between two moved symbols is computed from their final
    // places. The whole model is walked because the links are not in m_moves.
    for (int i = 0; i < m_pModel->GetComponentCount(); i++) m_pModel->GetComponent(i)->OnUpdate();
}

// Takes ownership; a null command is ignored and leaves the redo list alone.
void CODTransactionLog::Do(std::unique_ptr<CODCommand> pCmd) {
    if (!pCmd) return;
    pCmd->Execute();
    m_undo.push_back(std::move(pCmd));
    // Destroys the undone commands, and with them the components of undone inserts.
    m_redo.clear();
}

BOOL CODTransactionLog::Undo() {
    if (m_undo.empty()) return FALSE;
    m_undo.back()->Unexecute();
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    return TRUE;
}

BOOL CODTransactionLog::Redo() {
    if (m_redo.empty()) return FALSE;
    m_redo.back()->Execute();
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    return TRUE;
}

void CODTransactionLog::Clear() {
    // The redo list holds commands whose components are out of the model: they go first.
    m_redo.clear();
    // Frees the components of executed deletes. If a component was inserted and then deleted, the
    // insert still counts it as in the model and the delete as out, so it is freed once.
    m_undo.clear();
}

// ---- selection --------------------------------------------------------------------------------

CODComponent* CODSelection::GetAt(int i) const {
    return i >= 0 && i < GetCount() ? m_comps[static_cast<std::size_t>(i)] : nullptr;
}

void CODSelection::Add(CODComponent* pComp) {
    // Refuses null and duplicates, which lets CODModel::Draw use GetAt without a check.
    if (pComp && !Contains(pComp)) m_comps.push_back(pComp);
}

void CODSelection::Remove(CODComponent* pComp) { std::erase(m_comps, pComp); }

BOOL CODSelection::Contains(const CODComponent* pComp) const {
    return std::find(m_comps.begin(), m_comps.end(), pComp) != m_comps.end();
}

// ---- model ------------------------------------------------------------------------------------

CODModel::CODModel() = default;

CODModel::~CODModel() { DeleteAll(); }

// Leaves m_properties alone and calls no OnComponentDetached for the components it deletes.
void CODModel::DeleteAll() {
    m_log.Clear();
    m_selection.RemoveAll();
    for (CODComponent* pComp : m_comps) delete pComp;
    m_comps.clear();
}

CODComponent* CODModel::GetComponent(int i) const {
    return i >= 0 && i < GetComponentCount() ? m_comps[static_cast<std::size_t>(i)] : nullptr;
}

// Compares addresses and never dereferences pComp, so it can be asked about a pointer whose
// component may be gone; null gives -1.
int CODModel::IndexOf(const CODComponent* pComp) const {
    auto it = std::find(m_comps.begin(), m_comps.end(), pComp);
    return it == m_comps.end() ? -1 : static_cast<int>(it - m_comps.begin());
}

BOOL CODModel::AddComponent(CODComponent* pComp) {
    if (!pComp || IndexOf(pComp) >= 0) return FALSE;
    m_comps.push_back(pComp);
    pComp->SetModel(this);
    for (int i = 0; i < pComp->GetLabelCount(); i++) pComp->GetLabel(i)->SetModel(this);
    // Called last, so an override sees the component already listed and its labels tied to the
    // model.
    OnComponentAttached(pComp);
    return TRUE;
}

// Also drops the component from the selection, and adding it again later does not reselect it. Its
// model pointer stays set.
BOOL CODModel::DetachComponent(CODComponent* pComp) {
    const int i = IndexOf(pComp);
    if (i < 0) return FALSE;
    m_comps.erase(m_comps.begin() + i);
    m_selection.Remove(pComp);
    OnComponentDetached(pComp);
    return TRUE;
}

BOOL CODModel::RemoveComponent(CODComponent* pComp) {
    // Tested before the log is cleared, so a call with a foreign component costs no undo history.
    if (IndexOf(pComp) < 0) return FALSE;
    m_log.Clear();
    if (!IsLinkComponent(pComp)) {
        // Walks backwards because OnRemoveComponent erases from the list being walked; going
        // forwards would skip the element after each removed link.
        for (int i = GetComponentCount() - 1; i >= 0; i--) {
            auto* pLink = dynamic_cast<CODLinkComponent*>(GetComponent(i));
            if (pLink && pLink->IsConnectedTo(pComp)) OnRemoveComponent(pLink);
        }
    }
    return OnRemoveComponent(pComp);
}

BOOL CODModel::OnRemoveComponent(CODComponent* pComp) {
    // Detaching first means OnComponentDetached still gets a live object.
    if (!DetachComponent(pComp)) return FALSE;
    delete pComp;
    return TRUE;
}

CODModel::CPlaces CODModel::GetSymbolPlaces() const {
    CPlaces places;
    for (CODComponent* pComp : m_comps)
        if (IsSymbolComponent(pComp)) places.emplace_back(pComp, pComp->GetPosition());
    return places;
}

BOOL CODModel::RecordMoves(const CPlaces& from) {
    auto pCmd = std::make_unique<CODMoveCommand>(this);
    // The IndexOf test guards the dereference, since a component may have been deleted after the
    // places were taken.
    for (const auto& [pComp, pt] : from)
        if (IndexOf(pComp) >= 0) pCmd->AddMove(pComp, pt, pComp->GetPosition());
    if (pCmd->IsEmpty()) return FALSE;
    // Do executes the command, which moves the components to where they already stand but also
    // updates the links.
    m_log.Do(std::move(pCmd));
    return TRUE;
}

CODProperty* CODModel::GetProperty(int nKind) {
    // The map creates an empty slot for a new kind and the next line fills it. Symbols keep the
    // returned pointer, which stays valid until a load clears the map.
    auto& p = m_properties[nKind];
    if (!p) p = std::make_unique<CODProperty>(nKind);
    return p.get();
}

void CODModel::Draw(CDC* pDC) const {
    // Pass 0 draws links, 1 symbols and 2 the rest, so symbols cover the lines that run beneath
    // them.
    for (int pass = 0; pass < 3; pass++)
        for (const CODComponent* pComp : m_comps) {
            const int kind = IsLinkComponent(pComp) ? 0 : IsSymbolComponent(pComp) ? 1 : 2;
            if (kind == pass) pComp->Draw(pDC);
        }
    if (m_selection.GetCount() == 0) return;
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    // With the empty brush Rectangle draws just the outline; a filled one would paint over the
    // component.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    for (int i = 0; i < m_selection.GetCount(); i++) {
        CRect rc = m_selection.GetAt(i)->GetBounds();
        rc.InflateRect(3, 3);
        pDC->Rectangle(&rc);
    }
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

// Rounds up in both directions: a model of 800 x 600 on pages of 500 x 400 needs 2 columns and 2
// rows, so 4 pages. An empty model still has one page, and a page without extent gives 0, which
// avoids dividing by zero.
int CODModel::GetPageCount(CSize szPage) const {
    if (szPage.cx <= 0 || szPage.cy <= 0) return 0;
    const int nCols = std::max(1, static_cast<int>((m_size.cx + szPage.cx - 1) / szPage.cx));
    const int nRows = std::max(1, static_cast<int>((m_size.cy + szPage.cy - 1) / szPage.cy));
    return nCols * nRows;
}

BOOL CODModel::PrintPage(CDC* pDC, int nPage, CSize szPage) const {
    // A bad page size is caught here too, as its page count is 0, before the divisions below.
    if (nPage < 1 || nPage > GetPageCount(szPage)) return FALSE;
    const int nCols = std::max(1, static_cast<int>((m_size.cx + szPage.cx - 1) / szPage.cx));
    // With 2 columns of 500 x 400, page 3 starts at (0, 400) and page 4 at (500, 400).
    const int x = ((nPage - 1) % nCols) * szPage.cx;
    const int y = ((nPage - 1) / nCols) * szPage.cy;
    const int nSaved = pDC->SaveDC();
    // Maps model point (x, y) to the origin. The clip rectangle is in logical units, so after the
    // shift it takes model coordinates; RestoreDC undoes both.
    pDC->OffsetWindowOrg(x, y);
    pDC->IntersectClipRect(x, y, x + szPage.cx, y + szPage.cy);
    Draw(pDC);
    pDC->RestoreDC(nSaved);
    return TRUE;
}

void CODModel::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_size.cx) << static_cast<int>(m_size.cy);
        ar.WriteCount(m_properties.size());
        for (const auto& [kind, pProp] : m_properties) {
            ar << kind;
            pProp->Serialize(ar);
        }
        ar.WriteCount(m_comps.size());
        // WriteObject stores the runtime class as well, so the load can create the right kind of
        // component.
        for (CODComponent* pComp : m_comps) ar.WriteObject(pComp);
        return;
    }
    // The old contents go before anything is read, so a failed load does not bring them back. The
    // properties are cleared after the symbols that point to them.
    DeleteAll();
    m_properties.clear();
    m_size.cx = ReadInt(ar);
    m_size.cy = ReadInt(ar);
    for (DWORD_PTR n = ar.ReadCount(); n > 0; n--) {
        const int kind = ReadInt(ar);
        GetProperty(kind)->Serialize(ar);
    }
    // Components read so far belong to the model at once, so that a failure frees them.
    for (DWORD_PTR n = ar.ReadCount(); n > 0; n--) {
        // A component belongs to one model: a reference back to one read before is refused.
        auto* pComp = static_cast<CODComponent*>(ar.ReadNewObject(RUNTIME_CLASS(CODComponent)));
        if (!pComp || IndexOf(pComp) >= 0) ThrowBadData(ar);
        // Appends in reading order, which makes the saved link indices valid again.
        // OnComponentAttached runs here before links are connected, so an override sees a link
        // without ends.
        AddComponent(pComp);
    }
    for (CODComponent* pComp : m_comps) {
        if (auto* pSymbol = dynamic_cast<CODSymbolComponent*>(pComp)) {
            if (pSymbol->m_nLoadedPropertyKind >= 0) pSymbol->m_pProperty = GetProperty(pSymbol->m_nLoadedPropertyKind);
        } else if (auto* pLink = dynamic_cast<CODLinkComponent*>(pComp)) {
            CODComponent* pSource = GetComponent(pLink->m_nSourceIndex);
            CODComponent* pTarget = GetComponent(pLink->m_nTargetIndex);
            // Both ends must exist and must not be links themselves. On failure the model is
            // emptied first, so no half-connected links remain.
            if (!pSource || !pTarget || IsLinkComponent(pSource) || IsLinkComponent(pTarget)) {
                DeleteAll();
                ThrowBadData(ar);
            }
            pLink->Connect(pSource, pTarget);
        }
        for (int i = 0; i < pComp->GetLabelCount(); i++) pComp->GetLabel(i)->SetModel(this);
    }
}

// Matches the exact class name: a subclass with a runtime class of its own is not a symbol here,
// although dynamic_cast would accept it. Null gives FALSE.
BOOL IsSymbolComponent(const CODComponent* pComp) {
    return pComp && strcmp(pComp->GetRuntimeClass()->m_lpszClassName, "CODSymbolComponent") == 0;
}

BOOL IsLinkComponent(const CODComponent* pComp) {
    return pComp && strcmp(pComp->GetRuntimeClass()->m_lpszClassName, "CODLinkComponent") == 0;
}

BOOL IsLabelComponent(const CODComponent* pComp) {
    return pComp && strcmp(pComp->GetRuntimeClass()->m_lpszClassName, "CODLabelComponent") == 0;
}
