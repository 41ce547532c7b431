/*
 * Checks the SEA results element as a container, without running a calculation. Results come from
 * the builder or from the measured project, elements are added by hand, and the tests look at what
 * a store and load keeps, which band range is accepted and how an experiment reaches the results
 * through the IExpSEAResults finder. Results that are not added to a project are held by Released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/DataSetTestUtil.h"
#include "expsea/SEABandAveEnergy.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAInputPower.h"
#include "expsea/SEANarrowEnergy.h"
#include "expsea/SEAProject.h"
#include "expsea/SEAResponse.h"
#include "measure/ExpSEAResults.h"
#include "platform/base/Exception.h"
#include "support/MeasuredProjectBuilder.h"

namespace SEAProjectTest_cpp {

using kvtest::Released;

// The stored bytes with the schema of the first class tag named lpszClass replaced.
dstest::Bytes WithSchema(dstest::Bytes bytes, const std::string& strClass, WORD nSchema) {
    // An MFC class tag holds the schema, the length of the name and then the name, the first two
    // as 16-bit words. The schema therefore starts 4 bytes before the name, low byte first: for a
    // name at offset 10 it is in bytes 6 and 7.
    const auto it = std::search(bytes.begin(), bytes.end(), strClass.begin(), strClass.end());
    EXPECT_NE(bytes.end(), it);
    const size_t at = static_cast<size_t>(it - bytes.begin()) - 4;
    bytes[at] = static_cast<BYTE>(nSchema & 0xFF);
    bytes[at + 1] = static_cast<BYTE>(nSchema >> 8);
    return bytes;
}

}  // namespace SEAProjectTest_cpp

TEST(SEAProject, ChildrenComeBackWithTheProjectAsParentOnlyForSchemaTwo) {
    using namespace SEAProjectTest_cpp;
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(p);
    EXPECT_EQ(CString("SEA Results"), p->GetName());
    EXPECT_EQ(5, p->GetID());
    // The typed getters look among the children, so they give null until an element is added.
    EXPECT_EQ(nullptr, p->GetEnergy());
    EXPECT_EQ(nullptr, p->GetResponse());
    EXPECT_EQ(nullptr, p->GetInputPower());
    // The element takes its band range, band table and line count from the results it is
    // constructed with, and is added as a child only further down.
    auto* pEnergy = new CSEAEnergy(p);
    EXPECT_EQ(p->GetFirstBand(), pEnergy->GetFirstBand());
    EXPECT_EQ(p->GetBands(), pEnergy->GetBands());
    EXPECT_EQ(b.GetLineCount(), pEnergy->GetLineCount());
    pEnergy->SetCalcFlag(0, 1, 1);
    // 0.5 has an exact binary form, so the value can be compared for equality after loading.
    pEnergy->SetValue(0, 1, p->GetFirstBand(), 0.5);
    p->AddChild(pEnergy);
    p->AddChild(new CSEANarrowEnergy(p));
    p->AddChild(new CSEABandAveEnergy(p));
    p->AddChild(new CSEAInputPower(p));
    const dstest::Bytes bytes = dstest::StoreObject(p);

    Released back{static_cast<CMElement*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CSEAProject)))};
    auto* q = static_cast<CSEAProject*>(back.p);
    ASSERT_EQ(4, q->GetChildCount());
    // The parent has to be set again on loading, and to the new project rather than to the one
    // that was stored.
    for (int i = 0; i < 4; i++) EXPECT_EQ(q, q->GetChild(i)->GetParent()) << i;
    ASSERT_TRUE(q->GetEnergy());
    EXPECT_EQ(0.5, q->GetEnergy()->GetValue(0, 1, p->GetFirstBand()));
    EXPECT_TRUE(q->GetNarrowEnergy());
    EXPECT_TRUE(q->GetBandAveEnergy());
    EXPECT_TRUE(q->GetInputPower());
    // 7 is the ID of the energy element. 5 is the ID of the results themselves, which are not
    // among their own children.
    EXPECT_EQ(q->GetEnergy(), q->FindParam(7));
    EXPECT_EQ(nullptr, q->FindParam(5));

    // The same bytes marked as schema 1 must load as results without children.
    Released other{static_cast<CMElement*>(dstest::LoadObject(WithSchema(bytes, "CSEAProject", 1), RUNTIME_CLASS(CSEAProject)))};
    EXPECT_EQ(0, other.p->GetChildCount());
}

TEST(SEAProject, MeasuredProjectBuildsItsResultsWithinTheBandSlots) {
    using namespace SEAProjectTest_cpp;
    kvtest::CMeasuredTestContext context;
    std::vector<UINT> ids;
    context.onMessage = [&ids](UINT n, const CString&) { ids.push_back(n); };
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
    b.SetBands(0, {{1000.0, 891.0, 1122.0}});
    // The range is given by band slot index. An end of 50 is refused with message 1099 and 49 is
    // accepted, so 49 is the last usable slot.
    b.Options()->StartFreqIndex = 30;
    b.Options()->EndFreqIndex = 50;
    EXPECT_EQ(nullptr, b.Project()->BuildSEAResults());
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(1099u, ids[0]);
    b.Options()->EndFreqIndex = 49;
    Released results{b.Project()->BuildSEAResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(p);
    EXPECT_EQ(30, p->GetFirstBand());
    EXPECT_EQ(49, p->GetLastBand());
    EXPECT_EQ(p->GetBands()->GetCentre(49), p->GetBandCentre(49));
    // The parent is the measured project even though the results were not added to it as a child.
    EXPECT_EQ(b.Project(), p->GetParent());
}

TEST(SEAProject, ExperimentsReachTheResultsOfTheirMeasuredProject) {
    using namespace SEAProjectTest_cpp;
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
    IExpSEAResults::Finder finder = IExpSEAResults::GetFinder();
    ASSERT_TRUE(finder);
    // Before results are added the finder gives null instead of creating them.
    EXPECT_EQ(nullptr, finder(b.Project()));
    // No Released here: the measured project takes the results as a child on the next line.
    CSEAProject* p = b.NewResults();
    b.Project()->AddChild(p);
    IExpSEAResults* pAccess = finder(b.Project());
    ASSERT_TRUE(pAccess);
    EXPECT_EQ(nullptr, pAccess->GetParam(IExpSEAResults::kEnergy));
    auto* pEnergy = new CSEAEnergy(p);
    p->AddChild(pEnergy);
    // The cast is needed because the interface is a base of the element and may have another
    // address than the element itself.
    EXPECT_EQ(static_cast<IExpSEAParam*>(pEnergy), pAccess->GetParam(IExpSEAResults::kEnergy));
    EXPECT_EQ(nullptr, pAccess->GetResponse());
    EXPECT_EQ(p->GetBandCentre(p->GetFirstBand()), pAccess->GetBandCentre(p->GetFirstBand()));
    // Named like a slot, the energy element is the slot's.
    pEnergy->SetName("wall");
    // The name "wall" matches slot 1, WALL, so the comparison ignores case. No element is named
    // like DECK, so slot 0 gives null.
    EXPECT_EQ(pEnergy, p->GetEnergyOfSubsystem(1));
    EXPECT_EQ(nullptr, p->GetEnergyOfSubsystem(0));
}
