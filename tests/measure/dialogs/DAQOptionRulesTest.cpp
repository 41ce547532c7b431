// The rules of the measurement options pages on data: the pages of a sheet, the calculation
// page's controls, band texts, ranges and the page's table of local-point switches.
#include <gtest/gtest.h>

#include "measure/DAQOptions.h"
#include "measure/dialogs/options/DAQOptionRules.h"

namespace DAQOptionRulesTest_cpp {

using namespace DAQOptionRules;

TEST(DAQOptionRules, PagesFollowKindModeAndTriggers) {
    const struct {
        SheetFacts facts;
        std::vector<UINT> pages;
    } cases[] = {
        // IE experiment, edit: continuous trigger, no calculation or decay page; the database
        // check last.
        {{2, 0, 0, 1, 1}, {kPageFreqDomain, kPageLP, kPageWindowing, kPageFilter, kPageBandAve, kPageDbCheck}},
        // CD experiment of two structural slots, edit.
        {{0, 0, 2, 0, 0},
         {kPageFreqDomain, kPageCalc, kPageLP, kPageDecayRate, kPageFilter, kPageBandAve, kPageDbCheck}},
        // CD with an acoustic slot 1, view: local points for the structural slot, the window.
        {{0, 1, 1, 0, 1}, {kPageCalc, kPageLP, kPageDecayRate, kPageWindowing, kPageFilter, kPageBandAve}},
        // ER experiment of acoustic slots only, view: no local-point page.
        {{1, 1, 0, 1, 1}, {kPageCalc, kPageWindowing, kPageFilter, kPageBandAve}},
        // Recalculation defaults: never the frequency range, local points or window.
        {{0, 2, 1, 1, 1}, {kPageCalc, kPageDecayRate, kPageFilter, kPageBandAve}},
        {{2, 2, 0, 1, 1}, {kPageFilter, kPageBandAve}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pages, PagesFor(c.facts)) << "kind " << c.facts.nKind << " mode " << c.facts.nMode;
}

TEST(DAQOptionRules, CalculationPageLayout) {
    auto state = [](const CalcLayout& layout, int nID) {
        const ControlState* p = layout.Find(nID);
        return p ? std::make_pair(p->bShown, p->bEnabled) : std::make_pair(false, false);
    };
    // CD experiment (type 25), structural, impact slot 0, decay-rate method, automatic energy.
    CalcFacts cd{0, 25, 0, 0, 0, 0, 1};
    CalcLayout layout = CalcPageLayout(cd);
    EXPECT_EQ(std::make_pair(true, false), state(layout, kCalcIPMI0));  // automatic energy locks IPMI
    EXPECT_EQ(std::make_pair(true, true), state(layout, kCalcAutoEnergy));
    EXPECT_EQ(std::make_pair(true, true), state(layout, kCalcPowerInjection));
    EXPECT_EQ(std::make_pair(true, true), state(layout, kCalcImpedance));
    EXPECT_FALSE(layout.bMoveAutoEnergy);
    EXPECT_EQ(-1, layout.nSaveDefaults);
    // The power injection method locks the impedance switch; another CD code hides its radio.
    cd.nDlfMethod = 1;
    cd.nTypeCode = 24;
    layout = CalcPageLayout(cd);
    EXPECT_EQ(std::make_pair(true, false), state(layout, kCalcImpedance));
    EXPECT_FALSE(state(layout, kCalcPowerInjection).first);
    // ER experiment without acoustic slots: no slot-1 box; the automatic box takes its place.
    layout = CalcPageLayout({1, 72, 0, 0, 0, 0, 0});
    EXPECT_FALSE(state(layout, kCalcIPMI1).first);
    EXPECT_TRUE(layout.bMoveAutoEnergy);
    EXPECT_FALSE(state(layout, kCalcDecayMethod).first);
    EXPECT_FALSE(state(layout, kCalcImpedance).first);
    // An acoustic slot hides the automatic box and leaves IPMI free.
    layout = CalcPageLayout({0, 25, 1, 0, 0, 0, 1});
    EXPECT_FALSE(state(layout, kCalcAutoEnergy).first);
    EXPECT_TRUE(state(layout, kCalcIPMI0).second);
    // View mode disables every control and the default button; mode 2 enables them but the button.
    for (int nMode : {1, 2}) {
        layout = CalcPageLayout({0, 25, 0, 0, nMode, 1, 1});
        for (int nID : {kCalcAutoEnergy, kCalcIPMI0, kCalcIPMI1, kCalcDecayMethod, kCalcPowerInjection,
                        kCalcImpedance, kCalcAnaImpedance})
            EXPECT_EQ(nMode == 2, state(layout, nID).second) << nID << " mode " << nMode;
        EXPECT_EQ(0, layout.nSaveDefaults);
    }
}

TEST(DAQOptionRules, ValuesAndTexts) {
    EXPECT_EQ(1, StoredAutoEnergy(0, 1));
    EXPECT_EQ(0, StoredAutoEnergy(1, 1));  // an acoustic slot never stores it
    EXPECT_EQ(0, StoredAutoEnergy(0, 0));
    EXPECT_EQ(-1, StoredBandType(-1));
    EXPECT_EQ(1, StoredBandType(1));
    EXPECT_EQ(-1, StoredBandType(2));

    double lo = 20, hi = 10;
    EXPECT_TRUE(OrderRange(lo, hi));
    EXPECT_EQ(10, lo);
    EXPECT_EQ(20, hi);
    EXPECT_FALSE(OrderRange(lo, hi));
    int a = 5, b = 5;
    EXPECT_FALSE(OrderRange(a, b));

    const struct {
        double d;
        const char* text;
    } bands[] = {{1000.0, "1000"}, {31.5, "31.5"}, {1258.925, "1258.925"}, {100.0, "100"},
                 {12.5, "12.5"}, {160.102, "160.1"}};
    for (const auto& c : bands) EXPECT_EQ(CString(c.text), BandCentreText(c.d)) << c.d;

    EXPECT_EQ(PackLP(1, 2, 3, 4), 0x04030201u);
    EXPECT_EQ((std::array<int, 4>{1, 2, 3, 255}), UnpackLP(PackLP(1, 2, 3, 255)));
}

TEST(DAQOptionRules, SwitchTableOverTheSwitches) {
    CCalcLPOption option;
    option.Allocate(2, 2);
    option.SetCalcLP(0, 1, 1, 0, 0);
    CLPSwitchTable table;
    EXPECT_FALSE(table.IsModified(option));  // never built: no change
    table.ApplyTo(option);
    EXPECT_EQ(0, option.GetCalcLP(0, 1, 1, 0));

    table.Build(2, 2);
    table.LoadFrom(option);
    EXPECT_FALSE(table.IsModified(option));
    EXPECT_EQ(0, table.Get(0, 1, 1, 0));

    // A cleared source item switches off all its pairs, whatever its children show.
    CLPSwitchTable::SourceItem cleared;
    cleared.bChecked = 0;
    cleared.children = {{PackLP(0, 0, 0, 0), 1}, {PackLP(0, 0, 1, 1), 1}};
    CLPSwitchTable::SourceItem kept;
    kept.children = {{PackLP(1, 0, 0, 1), 0}, {PackLP(1, 0, 1, 1), 1}};
    table.OverlayTree({cleared, kept});
    EXPECT_EQ(0, table.Get(0, 0, 0, 0));
    EXPECT_EQ(0, table.Get(0, 0, 1, 1));
    EXPECT_EQ(0, table.Get(1, 0, 0, 1));
    EXPECT_EQ(1, table.Get(1, 0, 1, 1));
    EXPECT_TRUE(table.IsModified(option));
    table.ApplyTo(option);
    EXPECT_FALSE(table.IsModified(option));
    EXPECT_EQ(0, option.GetCalcLP(0, 0, 1, 1));

    // The flat list: a cleared point is off as the response of every source.
    table.LoadFrom(option);
    table.OverlayFlat({{PackLP(0, 0, 1, 0), 0}});
    for (int s = 0; s < 2; s++)
        for (int k = 0; k < 2; k++) EXPECT_EQ(0, table.Get(s, k, 1, 0));

    // Switches smaller than the table read as used and grow when applied.
    CCalcLPOption small;
    small.Allocate(1, 1);
    small.SetCalcLP(0, 0, 0, 0, 0);
    table.Build(2, 3);
    table.LoadFrom(small);
    EXPECT_EQ(0, table.Get(0, 0, 0, 0));
    EXPECT_EQ(1, table.Get(1, 2, 1, 2));
    table.Set(1, 2, 1, 2, 0);
    table.ApplyTo(small);
    EXPECT_EQ(2, small.GetSubsystemCount());
    EXPECT_EQ(3, small.GetLocalPointCount());
    EXPECT_EQ(0, small.GetCalcLP(1, 2, 1, 2));
    EXPECT_FALSE(table.IsModified(small));
}

}  // namespace DAQOptionRulesTest_cpp
