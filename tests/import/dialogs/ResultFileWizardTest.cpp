// The result-file wizard and its pages: the names it proposes beside the model file, when OK is
// enabled, the error paths that keep it open on the page at fault, view-only mode, and imports of
// every example model through the model-source dialog and the wizard.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ImportDialogsTestUtil.h"
#include "core/ElementKinds.h"
#include "import/dialogs/ImportAutoSEA2DataPropertySheet.h"
#include "solver/HSEAAnalyticalDataFiles.h"

using namespace importdlgtest;

namespace {

CPropertySheet& SheetOf(CWnd& w) { return static_cast<CPropertySheet&>(w); }

// Chooses the wizard's page as a person does, by its tab; the page's window.
CWnd& ShowPage(CScriptedHost& host, CWnd& sheet, int nPage) {
    host.Select(sheet, IDC_TABS, nPage);
    EXPECT_EQ(nPage, SheetOf(sheet).GetActiveIndex());
    return *SheetOf(sheet).GetActivePage();
}

int CountChildren(CMElement* pElement, int nKind) {
    int n = 0;
    for (int i = 0; i < pElement->GetChildCount(); ++i)
        n += pElement->GetChild(i)->GetID() == nKind ? 1 : 0;
    return n;
}

using ResultFileWizard = ImportDialogsTest;

}  // namespace

// A model of flat plates and a cavity: the names proposed beside the model file for kinds 1 and
// 6 only, the other kinds read-only; OK follows the names of the kinds each page requires.
TEST_F(ResultFileWizard, ProposesNamesBesideTheModelAndEnablesOkWhenComplete) {
    const std::string model = CopyExample("two_plates_room.ntf");
    const std::string base = Path("two_plates_room");
    ChooseModelFile(model, true);
    m_host.OnDialog(IDS_WIZARD_CAPTION, [&](CWnd& sheet) {
        CWnd& eta = *SheetOf(sheet).GetActivePage();
        EXPECT_EQ(CString((base + "_Eta.txt").c_str()), TextOf(eta, IDC_ETA_FILE));
        EXPECT_TRUE(IsEnabled(sheet, IDOK));

        const struct {
            int page;
            const char* infix;
        } pages[] = {{1, "MD"}, {2, "WN"}, {3, "MV"}};
        for (const auto& p : pages) {
            SCOPED_TRACE(p.infix);
            CWnd& page = ShowPage(m_host, sheet, p.page);
            for (int kind = 0; kind < 8; ++kind) {
                const bool bEnabled = kind == kFlatPlates || kind == kCavities;
                const CString strName = TextOf(page, kKindEdit[kind]);
                const std::string proposed = base + "_" + p.infix + "_" + kvtest::kResultFileTags[kind] + ".txt";
                EXPECT_EQ(bEnabled ? CString(proposed.c_str()) : CString(), strName) << kind;
                EXPECT_EQ(!bEnabled, IsReadOnly(page, kKindEdit[kind])) << kind;
                if (CWnd* pBrowse = page.GetDlgItem(kKindBrowse[kind])) {
                    EXPECT_EQ(bEnabled, pBrowse->IsWindowEnabled() != FALSE) << kind;
                }
            }
            // Without the flat plates' name no page is complete; the cavity's name counts only
            // on the modal-density page.
            m_host.SetText(page, kKindEdit[kFlatPlates], "");
            EXPECT_FALSE(IsEnabled(sheet, IDOK));
            m_host.SetText(page, kKindEdit[kFlatPlates], "plates.txt");
            EXPECT_TRUE(IsEnabled(sheet, IDOK));
            const CString strCavities = TextOf(page, kKindEdit[kCavities]);
            m_host.SetText(page, kKindEdit[kCavities], "");
            EXPECT_EQ(p.page != 1, IsEnabled(sheet, IDOK));
            m_host.SetText(page, kKindEdit[kCavities], strCavities);
        }
        // The browse buttons of the kinds a model can hold show the browse icon.
        CWnd& md = ShowPage(m_host, sheet, 1);
        EXPECT_NE(0u, md.GetDlgItem(kKindBrowse[kFlatPlates])->GetStyle() & BS_ICON);
        EXPECT_EQ(0u, md.GetDlgItem(kKindBrowse[0])->GetStyle() & BS_ICON);
        // The wave-number page has no browse button for cavities; the others do.
        EXPECT_EQ(nullptr, ShowPage(m_host, sheet, 2).GetDlgItem(kKindBrowse[kCavities]));
        EXPECT_NE(nullptr, ShowPage(m_host, sheet, 3).GetDlgItem(kKindBrowse[kCavities]));
        CWnd& etaAgain = ShowPage(m_host, sheet, 0);
        m_host.SetText(etaAgain, IDC_ETA_FILE, "");
        EXPECT_FALSE(IsEnabled(sheet, IDOK));
        m_host.Click(sheet, IDCANCEL);
    });
    CHSEAProject* pProject = NewProject();
    EXPECT_EQ(nullptr, Import(pProject));
    EXPECT_EQ(0, pProject->GetChildCount());
}

// A browse button puts the chosen file in its field, with the kind's title and the text filter.
TEST_F(ResultFileWizard, BrowseTakesTheChosenFile) {
    const std::string model = CopyExample("two_plates_room.ntf");
    ChooseModelFile(model, true);
    m_host.AnswerFileDialog({"/results/floor_md.txt"});
    m_host.AnswerFileDialog({"/results/eta.txt"});
    m_host.OnDialog(IDS_WIZARD_CAPTION, [&](CWnd& sheet) {
        CWnd& md = ShowPage(m_host, sheet, 1);
        m_host.Click(md, kKindBrowse[kFlatPlates]);
        EXPECT_EQ(CString("/results/floor_md.txt"), TextOf(md, kKindEdit[kFlatPlates]));
        CWnd& eta = ShowPage(m_host, sheet, 0);
        m_host.Click(eta, IDC_ETA_BROWSE);
        EXPECT_EQ(CString("/results/eta.txt"), TextOf(eta, IDC_ETA_FILE));
        m_host.Click(sheet, IDCANCEL);
    });
    CHSEAProject* pProject = NewProject();
    EXPECT_EQ(nullptr, Import(pProject));
    const std::vector<CFileDialogRequest> requests = m_host.FileDialogs();
    ASSERT_EQ(2u, requests.size());
    CString strTitle;
    strTitle.LoadString(7225);
    EXPECT_EQ(strTitle, requests[0].strTitle);
    EXPECT_EQ(CString(Path("two_plates_room_MD_FP.txt").c_str()), requests[0].strFileName);
    EXPECT_TRUE(requests[0].strDefExt.IsEmpty());
    ASSERT_FALSE(requests[0].filters.empty());
    EXPECT_EQ(CString("*.txt"), requests[0].filters[0].second);
    strTitle.LoadString(7217);
    EXPECT_EQ(strTitle, requests[1].strTitle);
}

// Each error path shows its message and keeps the wizard open on the page at fault, whichever
// page OK was pressed on; nothing read is left in the model; once the names are right the import
// ends with the loss matrix of the preset import.
TEST_F(ResultFileWizard, ErrorPathsKeepTheWizardOnThePageAtFault) {
    const std::string model = CopyExample("two_plates_room.ntf");
    const kvtest::LossMatrixCopy expected = PrepareResultFiles(model);
    ASSERT_FALSE(expected.values.empty());
    // A modal-density file of the plates that lacks its last band.
    {
        std::ifstream in(Path("two_plates_room_MD_FP.txt"));
        std::ofstream out(Path("short_MD_FP.txt"));
        std::string line;
        std::vector<std::string> lines;
        while (std::getline(in, line))
            lines.push_back(line);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            out << lines[i] << "\n";
    }
    const struct {
        const char* what;
        int page;
        int edit;
        std::string bad;
        const char* message;
    } cases[] = {
        {"missing Eta file", 0, IDC_ETA_FILE, Path("missing_Eta.txt"), "cannot be opened"},
        {"mass/volume file named as the plates' modal densities", 1, kKindEdit[kFlatPlates],
         Path("two_plates_room_MV_FP.txt"), "has no wave type code"},
        {"modal densities with a band too few", 1, kKindEdit[kFlatPlates], Path("short_MD_FP.txt"),
         "does not hold as many bands"},
        {"missing wave-number file of the cavity", 2, kKindEdit[kCavities], Path("missing_WN_CA.txt"),
         "cannot be opened"},
        {"modal-density file named as the plates' masses", 3, kKindEdit[kFlatPlates],
         Path("two_plates_room_MD_FP.txt"), "lacks the Name"},
    };
    ChooseModelFile(model, true);
    m_host.OnDialog(IDS_WIZARD_CAPTION, [&](CWnd& sheet) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            CWnd& page = ShowPage(m_host, sheet, c.page);
            const CString strGood = TextOf(page, c.edit);
            m_host.SetText(page, c.edit, c.bad.c_str());
            ShowPage(m_host, sheet, c.page == 0 ? 3 : 0);
            const std::size_t nBoxes = m_host.MessageBoxes().size();
            m_host.AnswerMessageBox(c.message, IDOK);
            // Enter in a field of the page is OK too.
            if (c.page == 2)
                m_host.PressKey(*SheetOf(sheet).GetActivePage()->GetDlgItem(IDC_ETA_FILE), VK_RETURN);
            else
                m_host.Click(sheet, IDOK);
            ASSERT_TRUE(sheet.ContinueModal()) << "the wizard closed";
            EXPECT_EQ(nBoxes + 1, m_host.MessageBoxes().size());
            EXPECT_EQ(c.page, SheetOf(sheet).GetActiveIndex());
            m_host.SetText(*SheetOf(sheet).GetActivePage(), c.edit, strGood);
        }
        m_host.Click(sheet, IDOK);
    });
    CHSEAProject* pProject = NewProject();
    CASEAModelData* pModel = Import(pProject);
    ASSERT_NE(nullptr, pModel);
    EXPECT_EQ(1, CountChildren(pModel, kKindEtaMatrix));
    EXPECT_EQ(1, CountChildren(pModel, kKindModalDensity));
    EXPECT_EQ(1, CountChildren(pModel, kKindWaveNumber));
    EXPECT_EQ(expected, kvtest::CopyLossMatrix(pModel));
}

// A set whose kinds are all off leaves every per-kind page without an enabled kind: OK stays
// disabled whatever the Eta path.
TEST_F(ResultFileWizard, NoKindEnabledKeepsOkDisabled) {
    CHSEAAnalyticalDataFiles files;
    m_host.OnDialog(IDS_WIZARD_CAPTION, [&](CWnd& sheet) {
        CWnd& eta = *SheetOf(sheet).GetActivePage();
        EXPECT_EQ(CString("/m/car_Eta.txt"), TextOf(eta, IDC_ETA_FILE));
        EXPECT_FALSE(IsEnabled(sheet, IDOK));
        m_host.SetText(eta, IDC_ETA_FILE, "/m/other.txt");
        EXPECT_FALSE(IsEnabled(sheet, IDOK));
        CWnd& md = ShowPage(m_host, sheet, 1);
        for (int kind = 0; kind < 8; ++kind)
            EXPECT_TRUE(IsReadOnly(md, kKindEdit[kind])) << kind;
        m_host.Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, RunResultFileWizard(files, "/m/car.ntf", FALSE, {}));
    // Switching the plates on makes the sheet complete.
    CImportAutoSEA2DataPropertySheet sheet;
    sheet.SetAnalyticalDataFiles(&files);
    EXPECT_FALSE(sheet.IsComplete());
    sheet.SetKindEnabled(kFlatPlates, 1);
    sheet.GetEtaPage().SetEtaFile("/m/car_Eta.txt");
    sheet.GetModalDensityPage().SetFileName(kFlatPlates, "md.txt");
    sheet.GetWaveNumberPage().SetFileName(kFlatPlates, "wn.txt");
    sheet.GetMassVolumePage().SetFileName(kFlatPlates, "mv.txt");
    EXPECT_TRUE(sheet.IsComplete());
    sheet.SetKindEnabled(kFlatPlates, 2);  // only 1 switches a kind on
    EXPECT_FALSE(sheet.IsComplete());
}

// The files a model was read from, view-only: every field read-only, every browse button
// disabled, the stored names shown; OK still follows completeness.
TEST_F(ResultFileWizard, ViewOnlyShowsTheStoredNames) {
    const std::string model = CopyExample("two_plates_room.ntf");
    PrepareResultFiles(model);
    ChooseModelFile(model, true);
    m_host.OnDialog(IDS_WIZARD_CAPTION, [&](CWnd& sheet) { m_host.Click(sheet, IDOK); });
    CHSEAProject* pProject = NewProject();
    CASEAModelData* pModel = Import(pProject);
    ASSERT_NE(nullptr, pModel);
    CHSEAAnalyticalDataFiles* pFiles = pModel->GetAnalyticalDataFiles();
    ASSERT_NE(nullptr, pFiles);
    m_host.OnDialog(IDS_WIZARD_CAPTION, [&](CWnd& sheet) {
        CWnd& eta = *SheetOf(sheet).GetActivePage();
        EXPECT_EQ(pFiles->GetEtaFile(), TextOf(eta, IDC_ETA_FILE));
        EXPECT_TRUE(IsReadOnly(eta, IDC_ETA_FILE));
        EXPECT_FALSE(IsEnabled(eta, IDC_ETA_BROWSE));
        EXPECT_TRUE(IsEnabled(sheet, IDOK));
        for (int p = 1; p <= 3; ++p) {
            CWnd& page = ShowPage(m_host, sheet, p);
            for (int kind = 0; kind < 8; ++kind) {
                EXPECT_TRUE(IsReadOnly(page, kKindEdit[kind])) << p << " " << kind;
                if (CWnd* pBrowse = page.GetDlgItem(kKindBrowse[kind])) {
                    EXPECT_FALSE(pBrowse->IsWindowEnabled()) << p << " " << kind;
                }
            }
            const CString strShown = TextOf(page, kKindEdit[kCavities]);
            EXPECT_EQ(p == 1   ? pFiles->GetModalDensityFile(kCavities)
                      : p == 2 ? pFiles->GetWaveNumberFile(kCavities)
                               : pFiles->GetMassVolumeFile(kCavities),
                      strShown);
            EXPECT_FALSE(strShown.IsEmpty());
        }
        m_host.Click(sheet, IDOK);
    });
    pModel->ShowAnalyticalDataFiles();
}

// Every example model imported through the model-source dialog and the wizard pages into a new
// project has the loss matrix of the import through the preset source; so has the quick-script
// route through the dialog.
TEST_F(ResultFileWizard, ExamplesImportThroughTheDialogsAsThroughThePresetSource) {
    const std::vector<std::string> examples = kvtest::ExampleModelNames();
    ASSERT_FALSE(examples.empty());
    for (const std::string& name : examples) {
        SCOPED_TRACE(name);
        const std::string model = CopyExample(name);
        const kvtest::LossMatrixCopy expected = PrepareResultFiles(model);
        ASSERT_FALSE(expected.values.empty());

        ChooseModelFile(model, true);
        m_host.OnDialog(IDS_WIZARD_CAPTION, [&](CWnd& sheet) {
            for (int p = 1; p <= 3; ++p)
                ShowPage(m_host, sheet, p);
            m_host.Click(sheet, IDOK);
        });
        CASEAModelData* pModel = Import(NewProject());
        ASSERT_NE(nullptr, pModel);
        EXPECT_EQ(expected, kvtest::CopyLossMatrix(pModel));

        ChooseModelFile(model, false);
        CASEAModelData* pQuick = Import(NewProject());
        ASSERT_NE(nullptr, pQuick);
        EXPECT_EQ(expected, kvtest::CopyLossMatrix(pQuick));
    }
}
