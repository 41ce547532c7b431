// The network diagram: symbols by subsystem type, links found in either order, style codes,
// the pen table, the archive form; the network element's displays, level layout and storing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/HSEAData.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"
#include "solver/HSEAResultData.h"
#include "support/TestContext.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"
#include "views/data/NetworkWindow.h"

namespace {

using Bytes = std::vector<BYTE>;

template <class Fn>
Bytes Store(Fn fn) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    const BYTE* p = file.GetData();
    return Bytes(p, p + file.GetLength());
}

template <class T>
T* LoadObjectOf(Bytes bytes, const CRuntimeClass* pClass) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return static_cast<T*>(ar.ReadObject(pClass));
}
#define LoadObject(T, bytes) LoadObjectOf<T>(bytes, RUNTIME_CLASS(T))

Bytes StoreObject(const CObject* p) {
    return Store([&](CArchive& ar) { ar.WriteObject(p); });
}

// A model whose connections and output a test sets.
class CNetworkContext : public kvtest::CTestContext {
public:
    std::set<std::pair<std::string, std::string>> connected;
    CString output;
    BOOL IsConnected(LPCTSTR a, LPCTSTR b) override {
        return connected.count({std::string(a), std::string(b)}) || connected.count({std::string(b), std::string(a)});
    }
    void Output(const CString& str) override { output += str; }
};

} // namespace

TEST(NetworkDiagram, SymbolsByTypeAndUniqueNames) {
    const std::pair<int, UINT> cases[] = {{0, 600}, {4, 604}, {5, 606}, {6, 605}, {7, 607}};
    for (const auto& [type, resource] : cases) {
        CNetworkDiagram d;
        CODSymbolComponent* p = d.AddSymbol(CPoint(10, 10), "S", type, 3);
        ASSERT_NE(p, nullptr) << type;
        EXPECT_EQ(p->GetResourceID(), resource) << type;
        EXPECT_EQ(p->GetLabelCount(), 2);
        EXPECT_EQ(p->GetProperty(), d.GetSymbolProperty());
    }
    CNetworkDiagram d;
    EXPECT_EQ(d.AddSymbol(CPoint(0, 0), "X", 8, 3), nullptr);
    EXPECT_EQ(d.AddSymbol(CPoint(0, 0), "X", -1, 3), nullptr);
    EXPECT_EQ(d.GetComponentCount(), 0);
    EXPECT_EQ(d.GetSubsystemTable()->GetCount(), 0);

    // A name in the table is refused, even after its symbol was renamed.
    CODSymbolComponent* a = d.AddSymbol(CPoint(0, 0), "A-F", 0, 3);
    a->SetName("Other");
    EXPECT_EQ(d.AddSymbol(CPoint(0, 0), "A-F", 0, 3), nullptr);
    EXPECT_EQ(d.GetComponentCount(), 1);
    EXPECT_EQ(d.GetSymbolProperty()->GetValue(2), 1);
    EXPECT_EQ(d.GetSymbolProperty()->GetValue(9), 0);
}

TEST(NetworkDiagram, ColourCodes) {
    CNetworkDiagram d;
    CODSymbolComponent* p = d.AddSymbol(CPoint(0, 0), "A", 0, 0);
    const std::pair<int, COLORREF> cases[] = {{0, RGB(255, 0, 0)},     {1, RGB(255, 255, 128)}, {2, RGB(166, 202, 240)},
                                              {3, RGB(255, 255, 255)}, {4, RGB(255, 153, 0)},   {5, RGB(0, 255, 255)},
                                              {6, RGB(204, 153, 255)}, {7, RGB(255, 255, 255)}, {-1, RGB(255, 255, 255)}};
    for (const auto& [code, clr] : cases) {
        EXPECT_EQ(d.SetSymbolColor(p, code), 1);
        EXPECT_EQ(p->GetLabel(0)->GetProperties().GetColor(OD_PROP_FILL_COLOR, 1), clr) << code;
        EXPECT_EQ(p->GetLabel(0)->GetProperties().GetColor(OD_PROP_TEXT_COLOR, 1), RGB(0, 0, 0));
    }
    EXPECT_EQ(d.SetSymbolColor(nullptr, 1), 0);
    EXPECT_EQ(d.SetSymbolColorByName("missing", 1), 0);
}

TEST(NetworkDiagram, PenTable) {
    struct Case {
        int code;
        COLORREF clr;
        int width, style;
    };
    const Case cases[] = {{0x000, RGB(0, 0, 0), 1, 0},     {0x100, RGB(0, 0, 0), 1, 0},       {0x200, RGB(0, 0, 255), 2, 0},
                          {0x300, RGB(0, 128, 0), 1, 2},   {0x400, RGB(0, 128, 0), 2, 0},     {0x500, RGB(255, 153, 0), 6, 0},
                          {0x600, RGB(255, 0, 0), 6, 0},   {0x700, RGB(255, 153, 0), 6, 0},   {0x800, RGB(255, 0, 255), 4, 0},
                          {0x900, RGB(0, 255, 0), 4, 0},   {0xA00, RGB(0, 128, 0), 4, 0},     {0xB00, RGB(0, 0, 0), 1, 0},
                          {0xF00, RGB(0, 0, 0), 1, 0}};
    CNetworkDiagram d;
    CODLinkComponent* link = d.AddLink(d.AddSymbol(CPoint(0, 0), "A", 0, 3), d.AddSymbol(CPoint(100, 0), "B", 0, 3));
    for (const Case& c : cases) {
        EXPECT_EQ(d.SetLinkPenByCode(link, c.code), 1);
        const CODPropertyContainer& props = link->GetProperties();
        EXPECT_EQ(props.GetColor(OD_PROP_LINE_COLOR, 1), c.clr) << std::hex << c.code;
        EXPECT_EQ(props.GetValue(OD_PROP_LINE_WIDTH), c.width) << std::hex << c.code;
        EXPECT_EQ(props.GetValue(OD_PROP_LINE_STYLE), c.style) << std::hex << c.code;
    }
    EXPECT_EQ(d.SetLinkPenByCode(nullptr, 0x200), 0);
    EXPECT_EQ(d.ApplyLinkStyle(nullptr, 0x212), 0);
}

TEST(NetworkDiagram, LinksAndStyles) {
    CNetworkDiagram d;
    CODSymbolComponent* a = d.AddSymbol(CPoint(0, 0), "A", 0, 3);
    CODSymbolComponent* b = d.AddSymbol(CPoint(100, 0), "B", 0, 3);
    EXPECT_EQ(d.AddLink(a, nullptr), nullptr);
    CODLinkComponent* link = d.AddLink(b, a);  // made B -> A
    ASSERT_NE(link, nullptr);
    CString strName;
    strName.Format(IDS_NETWORK_LINK_NAME, "B", "A");
    EXPECT_EQ(GetComponentName(link), strName);
    EXPECT_EQ(d.FindLink("A", "B"), link);
    EXPECT_EQ(d.FindLink("B", "A"), link);
    EXPECT_EQ(d.FindLink("A", "C"), nullptr);
    EXPECT_EQ(d.FindComponent("A"), a);

    // From A to B: the figure sits at B's end, the link's source.
    EXPECT_EQ(d.SetLinkStyle("A", "B", 0x200, 1, "", 0), 1);
    EXPECT_NE(link->GetSourceEndpoint(), nullptr);
    EXPECT_EQ(link->GetTargetEndpoint(), nullptr);
    EXPECT_EQ(link->GetLabelCount(), 0);
    EXPECT_EQ(d.SetLinkStyle("A", "C", 0x200, 1, "", 0), 0);

    // 0x330 keeps the figures as they are; 0x320 clears the source end and puts one at the
    // target; 0x300 with another end value clears both.
    EXPECT_EQ(d.SetLinkArrows(link, 0x332), 1);
    ASSERT_NE(link->GetTargetEndpoint(), nullptr);
    EXPECT_EQ(link->GetTargetEndpoint()->nKind, 2);
    EXPECT_EQ(link->GetTargetEndpoint()->nLength, 6);
    EXPECT_EQ(d.SetLinkArrows(link, 0x330), 1);
    EXPECT_NE(link->GetSourceEndpoint(), nullptr);
    EXPECT_NE(link->GetTargetEndpoint(), nullptr);
    EXPECT_EQ(d.SetLinkArrows(link, 0x320), 1);
    EXPECT_EQ(link->GetSourceEndpoint(), nullptr);
    EXPECT_EQ(link->GetTargetEndpoint(), nullptr);
    EXPECT_EQ(d.SetLinkArrows(link, 0x311), 1);
    EXPECT_NE(link->GetSourceEndpoint(), nullptr);
    EXPECT_EQ(d.SetLinkArrows(link, 0x341), 1);
    EXPECT_EQ(link->GetSourceEndpoint(), nullptr);

    // SetLinkPen's ends are relative to the pair: 0x10 means the from end.
    EXPECT_EQ(d.SetLinkPen("A", "B", 3, 0, RGB(1, 2, 3), 0x11, "", 0), 1);
    EXPECT_EQ(link->GetSourceEndpoint(), nullptr);
    EXPECT_NE(link->GetTargetEndpoint(), nullptr);  // A is the link's target
    EXPECT_EQ(link->GetProperties().GetValue(OD_PROP_LINE_WIDTH), 3);

    // Labels: a text replaces them, an empty text leaves SetLinkStyle's link as it is.
    EXPECT_EQ(d.SetLinkStyle("A", "B", 0x100, 0, "1.5", RGB(0, 128, 0)), 1);
    ASSERT_EQ(link->GetLabelCount(), 1);
    EXPECT_EQ(link->GetLabel(0)->GetText(), "1.5");
    EXPECT_EQ(link->GetLabel(0)->GetProperties().GetColor(OD_PROP_TEXT_COLOR, 0), RGB(0, 128, 0));
    EXPECT_EQ(d.SetLinkStyle("A", "B", 0x100, 0, "", 0), 1);
    EXPECT_EQ(link->GetLabelCount(), 1);
    EXPECT_EQ(d.SetLinkLabelByPair("B", "A", "", 0), 1);
    EXPECT_EQ(link->GetLabelCount(), 0);

    // SetPairStyle makes a missing link from the first name to the second.
    d.AddSymbol(CPoint(0, 100), "C", 5, 3);
    EXPECT_EQ(d.SetPairStyle("C", "A", 0x322, FALSE), 0);
    EXPECT_EQ(d.SetPairStyle("C", "A", 0x322, TRUE), 1);
    CODLinkComponent* ca = d.FindLink("A", "C");
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(GetComponentName(ca->GetSourceComponent()), "C");
    EXPECT_NE(ca->GetTargetEndpoint(), nullptr);

    // Removing a link leaves the table; removing a symbol takes its name and its links.
    EXPECT_TRUE(d.RemoveComponent(ca));
    EXPECT_EQ(d.GetSubsystemTable()->GetCount(), 3);
    EXPECT_TRUE(d.RemoveComponent(a));
    EXPECT_EQ(d.GetSubsystemTable()->GetCount(), 2);
    EXPECT_EQ(d.FindLink("A", "B"), nullptr);
    EXPECT_EQ(d.GetComponentCount(), 2);
    EXPECT_FALSE(d.GetTransactionLog().CanUndo());
}

TEST(NetworkDiagram, SymbolLabelsAndRenames) {
    CNetworkDiagram d;
    CODSymbolComponent* a = d.AddSymbol(CPoint(0, 0), "A", 0, 3);
    d.AddSymbol(CPoint(50, 0), "B", 0, 3);
    EXPECT_EQ(d.SetSymbolLabelByName("A", "12 dB", RGB(0, 0, 255)), 1);
    EXPECT_EQ(a->GetLabel(1)->GetText(), "12 dB");
    EXPECT_EQ(a->GetLabel(1)->GetProperties().GetValue(OD_PROP_TRANSPARENT), 0);
    // A label of several lines stacks them: as wide as its longest line, a line high for each.
    const CSize one = a->GetLabel(1)->GetBounds().Size();
    EXPECT_EQ(d.SetSymbolLabelByName("A", "Calc 1.00\nMeas 2.00\nErr 12.00 dB", RGB(0, 0, 255)), 1);
    const CSize three = a->GetLabel(1)->GetBounds().Size();
    EXPECT_EQ(three.cy, 3 * one.cy);
    EXPECT_EQ(three.cx - 4, (one.cx - 4) * 12 / 5);  // "Err 12.00 dB" against "12 dB"
    EXPECT_EQ(d.ClearSymbolLabels(), 2);
    EXPECT_EQ(a->GetLabel(1)->GetText(), "");
    EXPECT_EQ(a->GetLabel(1)->GetProperties().GetValue(OD_PROP_TRANSPARENT), 1);

    a->GetLabel(0)->SetText("A2");
    d.RenameSymbolFromLabel(a);
    EXPECT_EQ(GetComponentName(a), "A2");
    EXPECT_EQ(d.GetSubsystemTable()->Find("A2"), 2);
    EXPECT_EQ(d.GetSubsystemTable()->Find("A"), 0);  // the old name stays
}

// The undo log holds what the user did: a link the diagram makes for the model's coupling is no
// step of it; a move is one, undone and redone with the links following.
TEST(NetworkDiagram, UndoTakesBackMovesNotTheModelsLinks) {
    CNetworkDiagram d;
    CODComponent* a = d.AddSymbol(CPoint(0, 0), "A", 0, 3);
    CODComponent* b = d.AddSymbol(CPoint(80, 0), "B", 0, 3);
    CODLinkComponent* link = d.AddLink(a, b);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(d.GetTransactionLog().CanUndo());

    b->MoveTo(200, 100);
    auto pMove = std::make_unique<CODMoveCommand>(&d);
    pMove->AddMove(a, CPoint(0, 0), CPoint(0, 0));  // did not move: not recorded
    pMove->AddMove(b, CPoint(80, 0), CPoint(200, 100));
    EXPECT_FALSE(pMove->IsEmpty());
    d.GetTransactionLog().Do(std::move(pMove));
    EXPECT_EQ(b->GetPosition(), CPoint(200, 100));
    EXPECT_TRUE(d.GetTransactionLog().Undo());
    EXPECT_EQ(b->GetPosition(), CPoint(80, 0));
    EXPECT_EQ(link->GetBounds().BottomRight(), b->GetPortPoint());
    EXPECT_EQ(d.FindLink("A", "B"), link);
    EXPECT_FALSE(d.GetTransactionLog().Undo());  // nothing before the move
    EXPECT_TRUE(d.GetTransactionLog().Redo());
    EXPECT_EQ(b->GetPosition(), CPoint(200, 100));
    EXPECT_EQ(link->GetBounds().BottomRight(), b->GetPortPoint());
}

TEST(NetworkDiagram, DrawsThroughTheDeviceContext) {
    CNetworkDiagram d;
    CODComponent* a = d.AddSymbol(CPoint(0, 0), "A", 0, 0);
    CODComponent* b = d.AddSymbol(CPoint(200, 0), "B", 5, 3);
    d.ApplyLinkStyle(d.AddLink(a, b), 0x522);
    d.GetSelection().Add(a);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    d.Draw(&dc);
    const CDrawing& drawing = dc.GetDrawing();
    bool bThickOrange = false, bName = false;
    for (const CDrawOp& op : drawing.ops) {
        if (op.pen.lopnWidth.x == 6 && op.pen.lopnColor == RGB(255, 153, 0)) bThickOrange = true;
        if (op.text == "A") bName = true;
    }
    EXPECT_TRUE(bThickOrange);
    EXPECT_TRUE(bName);
    EXPECT_EQ(d.GetPageCount(CSize(400, 300)), 4);  // 800 x 600
    EXPECT_TRUE(d.PrintPage(&dc, 4, CSize(400, 300)));
    EXPECT_FALSE(d.PrintPage(&dc, 5, CSize(400, 300)));
}

TEST(NetworkDiagram, StoresLoadsAndStoresTheSameBytes) {
    CNetworkDiagram d;
    CODComponent* a = d.AddSymbol(CPoint(10, 20), "A-F", 0, 0);
    CODComponent* b = d.AddSymbol(CPoint(200, 40), "B-", 5, 2);
    d.AddSymbol(CPoint(100, 200), "C-F", 1, 3);
    d.SetSymbolLabelByName("B-", "3.2 dB", RGB(255, 0, 0));
    CODLinkComponent* link = d.AddLink(b, a);
    d.SetLinkStyle("A-F", "B-", 0x500, 2, "0.01", RGB(0, 128, 0));
    const Bytes first = StoreObject(&d);

    std::unique_ptr<CNetworkDiagram> loaded(LoadObject(CNetworkDiagram, first));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(StoreObject(loaded.get()), first);
    EXPECT_EQ(loaded->GetSubsystemTable()->GetCount(), 3);
    EXPECT_EQ(loaded->GetSubsystemTable()->GetName(1), "B-");
    CODLinkComponent* l2 = loaded->FindLink("A-F", "B-");
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(GetComponentName(l2->GetSourceComponent()), "B-");
    EXPECT_EQ(l2->GetProperties().GetValue(OD_PROP_LINE_WIDTH), 6);
    ASSERT_NE(l2->GetSourceEndpoint(), nullptr);  // at B-, the link's source
    EXPECT_EQ(l2->GetTargetEndpoint(), nullptr);
    EXPECT_EQ(l2->GetLabel(0)->GetText(), "0.01");
    auto* s2 = static_cast<CODSymbolComponent*>(loaded->FindComponent("A-F"));
    EXPECT_EQ(s2->GetPosition(), CPoint(10, 20));
    EXPECT_EQ(s2->GetProperty(), loaded->GetSymbolProperty());
    EXPECT_EQ(loaded->GetSymbolProperty()->GetValue(3), 1);
    (void)link;

    // Every cut of the bytes fails cleanly.
    for (std::size_t n = 0; n < first.size(); n += 7) {
        const Bytes cut(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(std::unique_ptr<CNetworkDiagram>(LoadObject(CNetworkDiagram, cut)), CArchiveException) << n;
    }
}

TEST(NetworkElement, OwnSymbolAndEmptyNetworks) {
    CHSEANetwork net("P1-F", 0);
    ASSERT_EQ(net.GetDiagram()->GetComponentCount(), 1);
    EXPECT_EQ(net.GetDiagram()->FindComponent("P1-F")->GetPosition(), CPoint(55, 5));
    EXPECT_EQ(CHSEANetwork("X", -1).GetDiagram()->GetComponentCount(), 0);
    EXPECT_EQ(CHSEANetwork("", 0).GetDiagram()->GetComponentCount(), 0);
}

TEST(NetworkElement, StoresAndLoadsSchemas) {
    CHSEANetwork net("P1-F", 0);
    net.GetDiagram()->AddSymbol(CPoint(100, 100), "P2-F", 0, 3);
    const Bytes first = StoreObject(&net);
    std::unique_ptr<CHSEANetwork> loaded(LoadObject(CHSEANetwork, first));
    EXPECT_EQ(loaded->GetName(), "P1-F");
    EXPECT_EQ(loaded->GetDiagram()->GetComponentCount(), 2);
    EXPECT_EQ(StoreObject(loaded.get()), first);

    // Schema 1: the name and the diagram only.
    CHSEANetwork classIndex, objectIndex;
    const Bytes old = Store([&](CArchive& ar) {
        ar << WORD(0xFFFF) << WORD(1) << WORD(12);
        ar.Write("CHSEANetwork", 12);
        ar.MapObject(&classIndex);  // the indices of the class and object written by hand
        ar.MapObject(&objectIndex);
        ar << CString("Old");
        ar.WriteObject(net.GetDiagram());
    });
    std::unique_ptr<CHSEANetwork> fromOld(LoadObject(CHSEANetwork, old));
    EXPECT_EQ(fromOld->GetName(), "Old");
    EXPECT_EQ(fromOld->GetDataName(), "");
    EXPECT_EQ(fromOld->GetBand(), 0);
    EXPECT_EQ(fromOld->GetDiagram()->GetComponentCount(), 2);
}

TEST(NetworkElement, LevelLayoutAndStoringWhileItIsOn) {
    CNetworkContext ctx;
    ctx.connected = {{"S", "A"}, {"A", "B"}};
    CHSEANetwork net("S", 0);
    CNetworkDiagram* d = net.GetDiagram();
    d->AddSymbol(CPoint(300, 300), "A", 0, 3);
    d->AddSymbol(CPoint(310, 310), "B", 0, 3);
    d->AddSymbol(CPoint(320, 320), "Lone", 0, 3);
    const Bytes before = StoreObject(&net);

    net.SetLayoutMode(1);
    EXPECT_TRUE(net.IsLayoutOn());
    // Levels S, A, B and an empty last one over 800 x 600: x grows by (800 - 55) / 4 = 186;
    // one name a level: y = 5.
    EXPECT_EQ(d->FindComponent("S")->GetPosition(), CPoint(55, 5));
    EXPECT_EQ(d->FindComponent("A")->GetPosition(), CPoint(241, 5));
    EXPECT_EQ(d->FindComponent("B")->GetPosition(), CPoint(427, 5));
    EXPECT_EQ(d->FindComponent("Lone")->GetPosition(), CPoint(320, 320));
    EXPECT_EQ(ctx.output, "SRC:\tS\r\n1\tA\r\n2\tB\r\n");

    // Storing writes the positions from before and leaves the layout shown.
    EXPECT_EQ(StoreObject(&net), before);
    EXPECT_TRUE(net.IsLayoutOn());
    EXPECT_EQ(d->FindComponent("A")->GetPosition(), CPoint(241, 5));

    net.SetLayoutMode(1);  // again: the first positions stay the ones to go back to
    net.SetLayoutMode(0);
    EXPECT_FALSE(net.IsLayoutOn());
    EXPECT_EQ(d->FindComponent("A")->GetPosition(), CPoint(300, 300));
    EXPECT_EQ(StoreObject(&net), before);
}

// A symbol removed while the layout is on is gone for good (the removal clears the undo log):
// storing and putting the positions back leave it alone.
TEST(NetworkElement, ASymbolRemovedDuringTheLayoutIsLeftAlone) {
    CNetworkContext ctx;
    ctx.connected = {{"S", "A"}, {"S", "B"}};
    CHSEANetwork net("S", 0);
    CNetworkDiagram* d = net.GetDiagram();
    d->AddSymbol(CPoint(300, 300), "A", 0, 3);
    d->AddSymbol(CPoint(310, 310), "B", 0, 3);
    net.SetLayoutMode(1);
    ASSERT_NE(d->FindComponent("A")->GetPosition(), CPoint(300, 300));
    ASSERT_TRUE(d->RemoveComponent(d->FindComponent("B")));
    std::unique_ptr<CHSEANetwork> loaded(LoadObject(CHSEANetwork, StoreObject(&net)));
    EXPECT_EQ(loaded->GetDiagram()->FindComponent("A")->GetPosition(), CPoint(300, 300));
    EXPECT_EQ(loaded->GetDiagram()->FindComponent("B"), nullptr);
    net.SetLayoutMode(0);
    EXPECT_EQ(d->FindComponent("A")->GetPosition(), CPoint(300, 300));
    EXPECT_FALSE(net.IsLayoutOn());
}

namespace {

// A data set whose pair flags a test sets.
class CFlagData : public CHSEAData {
public:
    std::map<std::pair<std::string, std::string>, BYTE> flags;
    BYTE IsConnected(LPCTSTR a, LPCTSTR b, int) override {
        auto it = flags.find({std::string(a), std::string(b)});
        return it == flags.end() ? 0 : it->second;
    }
};

} // namespace

TEST(NetworkElement, ExperimentPairLinksComeAndGoButModelLinksStay) {
    CNetworkContext ctx;
    CHSEANetwork net("S", 0);
    CNetworkDiagram* d = net.GetDiagram();
    CODComponent* a = d->AddSymbol(CPoint(100, 0), "A", 0, 3);
    d->AddSymbol(CPoint(200, 0), "B", 0, 3);
    d->AddLink(d->FindComponent("S"), a);  // a link of the model
    CFlagData data;
    data.flags[{"A", "B"}] = kPairFlagExperiment;
    data.flags[{"S", "A"}] = kPairFlagExperiment;

    net.StyleAll(&data, 0);
    CODLinkComponent* ab = d->FindLink("A", "B");
    ASSERT_NE(ab, nullptr);  // made from A (earlier in the table) to B
    EXPECT_EQ(GetComponentName(ab->GetSourceComponent()), "A");
    EXPECT_EQ(ab->GetProperties().GetValue(OD_PROP_LINE_STYLE), PS_DOT);
    EXPECT_EQ(ab->GetSourceEndpoint(), nullptr);
    EXPECT_NE(ab->GetTargetEndpoint(), nullptr);

    // The flag display draws the model's link dotted; restyling keeps it and drops only the
    // link made for the experiment pair, which ShowExpPairs makes again.
    net.ShowPairFlags(&data, 0);
    EXPECT_EQ(d->FindLink("S", "A")->GetProperties().GetValue(OD_PROP_LINE_STYLE), PS_DOT);
    data.flags.clear();
    net.StyleAll(&data, 0);
    EXPECT_EQ(d->FindLink("A", "B"), nullptr);
    ASSERT_NE(d->FindLink("S", "A"), nullptr);
    EXPECT_EQ(d->FindLink("S", "A")->GetProperties().GetValue(OD_PROP_LINE_STYLE), PS_SOLID);

    // Own symbol red, a self-flagged one yellow.
    data.flags[{"A", "A"}] = 1;
    net.StyleAll(&data, 0);
    EXPECT_EQ(d->FindComponent("S")->GetLabel(0)->GetProperties().GetColor(OD_PROP_FILL_COLOR, 0), RGB(255, 0, 0));
    EXPECT_EQ(a->GetLabel(0)->GetProperties().GetColor(OD_PROP_FILL_COLOR, 0), RGB(255, 255, 128));
}

TEST(NetworkElement, FlagDisplaysWithArrows) {
    // Each link starts with a figure at its source, to see what 0x330 keeps.
    struct Case {
        int f, b, code;
        bool source, target;
    };
    const Case cases[] = {{16, 16, 0x330, true, false},  {16, 0, 0x320, false, false}, {0, 16, 0x310, false, false},
                          {17, 17, 0x432, true, true},   {17, 3, 0x422, false, true},  {3, 17, 0x412, true, false},
                          {0, 17, 0x412, true, false},   {3, 0, 0x200, false, false},  {0, 3, 0x200, false, false},
                          {0, 0, 0x100, false, false}};
    for (const Case& c : cases) {
        CHSEANetwork net("S", 0);
        CNetworkDiagram* d = net.GetDiagram();
        CODLinkComponent* link = d->AddLink(d->FindComponent("S"), d->AddSymbol(CPoint(100, 0), "A", 0, 3));
        d->SetLinkArrows(link, 0x311);
        CFlagData data;
        data.flags[{"S", "A"}] = static_cast<BYTE>(c.f);
        data.flags[{"A", "S"}] = static_cast<BYTE>(c.b);
        net.ShowPairFlagsWithArrows(&data, 0);
        const SNetworkPen pen = GetNetworkPen(c.code);
        EXPECT_EQ(link->GetProperties().GetValue(OD_PROP_LINE_WIDTH), pen.nWidth) << c.f << "/" << c.b;
        EXPECT_EQ(link->GetProperties().GetColor(OD_PROP_LINE_COLOR, 1), pen.clr) << c.f << "/" << c.b;
        EXPECT_EQ(link->GetSourceEndpoint() != nullptr, c.source) << c.f << "/" << c.b;
        EXPECT_EQ(link->GetTargetEndpoint() != nullptr, c.target) << c.f << "/" << c.b;
    }
}

TEST(NetworkElement, SyncModelLinksGivesTheModelPen) {
    CNetworkContext ctx;
    ctx.connected = {{"S", "A"}};
    CHSEANetwork net("S", 0);
    CNetworkDiagram* d = net.GetDiagram();
    CODComponent* a = d->AddSymbol(CPoint(100, 0), "A", 0, 3);
    CODComponent* b = d->AddSymbol(CPoint(200, 0), "B", 0, 3);
    d->AddLink(d->FindComponent("S"), a);
    d->AddLink(a, b);
    net.SyncModelLinks();
    EXPECT_EQ(d->FindLink("A", "B"), nullptr);
    ASSERT_NE(d->FindLink("S", "A"), nullptr);
    EXPECT_EQ(d->FindLink("S", "A")->GetProperties().GetValue(OD_PROP_LINE_WIDTH), 2);
    EXPECT_EQ(d->FindLink("S", "A")->GetProperties().GetColor(OD_PROP_LINE_COLOR, 0), RGB(0, 0, 255));

    // A pair the model connects whose link was made for an experiment pair alone: resyncing
    // makes it the model's link, so the next restyling keeps it.
    ctx.connected.insert({"A", "B"});
    CFlagData data;
    data.flags[{"A", "B"}] = kPairFlagExperiment;
    net.StyleAll(&data, 0);
    ASSERT_NE(d->FindLink("A", "B"), nullptr);
    data.flags.clear();
    net.SyncModelLinks();
    net.StyleAll(&data, 0);
    ASSERT_NE(d->FindLink("A", "B"), nullptr);
    EXPECT_EQ(d->FindLink("A", "B")->GetProperties().GetValue(OD_PROP_LINE_STYLE), PS_SOLID);
}

namespace {

// The window of a network: a display mode and the error thresholds.
class CErrorWindow : public CWnd, public INetworkWindow {
public:
    int SelectData(CHSEAData*) override { return 1; }
    int SelectBand(int) override { return 1; }
    int GetDisplayMode() override { return 1; }
    void SetDisplayMode(int) override {}
    void GetErrorThresholds(double& dFirst, double& dSecond) override {
        dFirst = 1;
        dSecond = 3;
    }
};

} // namespace

TEST(NetworkElement, AResultWithoutMeasurementsShowsNoErrors) {
    CNetworkContext ctx;  // no experimental data
    CHSEANetwork net("S", 0);
    CNetworkDiagram* d = net.GetDiagram();
    CODSymbolComponent* a = d->AddSymbol(CPoint(100, 0), "A", 0, 3);
    CErrorWindow wnd;
    net.SetFrame(&wnd);
    CHSEAResultData result;
    net.ShowResultErrors(&result, 0);
    EXPECT_EQ(d->FindComponent("S")->GetLabel(1)->GetText(), LoadText(7330));
    // Nothing was compared: no values and no error colour, not a measured zero.
    EXPECT_EQ(a->GetLabel(1)->GetText(), "");
    EXPECT_EQ(a->GetLabel(0)->GetProperties().GetColor(OD_PROP_FILL_COLOR, 0), RGB(255, 255, 255));
    net.SetFrame(nullptr);
}
