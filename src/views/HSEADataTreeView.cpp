// The data tree window: the tree and its hints, selection, context menus, double click,
// renaming, deletion, icons, the modeless pickers and the window's teardown.
#include "views/HSEADataTreeView.h"

#include "ahp/AHPProcessState.h"
#include "ahp/AHPRunGuard.h"
#include "update/dialogs/DlgSelectSlaveExpPairs.h"

#include <algorithm>

#include "app/CommandLogWnd.h"
#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/DlgSelectUdSubsystem.h"
#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "core/HSEATableData.h"
#include "core/HSEATempData.h"
#include "core/SystemContext.h"
#include "expsea/ExpDataManagement.h"
#include "expsea/HSEADaqData.h"
#include "expsea/dialogs/DlgAddExp.h"
#include "expsea/dialogs/DlgExpImpExpSet.h"
#include "expsea/dialogs/DlgExpSectionalSPL.h"
#include "expsea/dialogs/DlgPostExpProcess.h"
#include "expsea/dialogs/DlgSelectDataByVD.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgExpDataManagement.h"
#include "measure/dialogs/review/DlgExpDataCheck.h"
#include "platform/base/Path.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "views/DataTreeCommands.h"
#include "views/DlgCavPcView.h"
#include "update/dialogs/DlgVDConsistTable.h"
#include "views/DataTreeHooks.h"
#include "views/data/HSEADocCntr.h"
#include "views/data/HSEANetwork.h"
#include "views/data/HSEATextPad.h"

using namespace datatree;

// One set of hooks serves every data tree view; it is made at the first call and lives until the
// program ends. A hook may be unset, so callers here test it before they call it.
CDataTreeHooks& DataTreeHooks() {
    static CDataTreeHooks hooks;
    return hooks;
}

namespace {

// Pixels of exactly this colour are drawn transparent when the icon strips are added to the image
// list, so the background of the bitmaps has to match it to the last digit.
constexpr COLORREF kIconMask = RGB(0, 128, 128);
// An image list cuts each added bitmap into pieces of its own icon width: a strip 320 pixels wide
// gives 10 large icons. The large strips therefore need 32-pixel cells and the small ones 16-pixel
// cells.
constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;
constexpr UINT kMsgCreatingItems = 7627;   // "Creating tree view items..."

// Whether the element is of the class of that name (derived classes included). A class that the
// program does not hold matches nothing.
BOOL IsOfClass(const CMElement* pElement, LPCTSTR lpszClass) {
    if (!pElement) return FALSE;
    // The lookup by name lets this file test for classes whose headers it does not include. The
    // price is that the compiler cannot catch a misspelt name: the test would simply be FALSE.
    const CRuntimeClass* pClass = FindRuntimeClass(lpszClass);
    return pClass && pElement->IsKindOf(pClass);
}

// Only the presence of the file in the program's directory counts, its content is not read. The
// question is asked anew at each call, so a flag can come or go while the program runs.
BOOL FlagFileExists(LPCTSTR lpszName) { return FileExists(PathJoin(GetModuleDirectory(), lpszName)); }

BOOL IsProject(const CMElement* p) { return dynamic_cast<const CHSEAProject*>(p) != nullptr; }

// The question before a deletion names what goes: the one element, or the list of them (at most
// kDeleteNamesListed, then how many more), and what the loss of the analytical model means.
constexpr int kDeleteNamesListed = 10;

// Builds the text from the list that OnDelete has already cleared of nested and undeletable
// elements. The list must not be empty: OnDelete returns before it asks when nothing is left.
CString DeleteQuestionText(const std::vector<CMElement*>& going) {
    CString strText;
    if (going.size() == 1) {
        strText.Format(kMsgAskDeleteOne, going.front()->GetName().GetString());
    } else {
        CString strNames;
        // With 12 elements the loop lists the first 10 names, one to a line, and the text after it
        // tells of 12 - 10 = 2 more. With exactly 10 every name is listed and no such line
        // follows.
        for (std::size_t i = 0; i < going.size() && i < static_cast<std::size_t>(kDeleteNamesListed); ++i)
            strNames += "\n" + going[i]->GetName();
        if (going.size() > static_cast<std::size_t>(kDeleteNamesListed)) {
            CString strMore;
            // Format takes its arguments unchecked, so the size is cast to int to have the width
            // that an integer placeholder reads.
            strMore.Format(kMsgAskDeleteMore, static_cast<int>(going.size()) - kDeleteNamesListed);
            strNames += "\n" + strMore;
        }
        strText.Format(kMsgAskDeleteSeveral, static_cast<int>(going.size()), strNames.GetString());
    }
    // The note is added once, however many elements go, and also when the model's name falls
    // beyond the ten listed.
    if (std::any_of(going.begin(), going.end(), [](CMElement* p) { return p->GetID() == kKindAnalyticalModel; }))
        strText += "\n\n" + LoadText(kMsgDeleteAnalyticalModelNote);
    return strText;
}

}  // namespace

// The map ties each command to its handler and mostly to an update handler that enables it.
// ON_COMMAND_RANGE with the same first and last ID is there for handlers that take the ID:
// OnModelTable serves several commands whose IDs need not be consecutive, and tells them apart by
// that argument. The ON_MESSAGE entries receive the answers of the modeless dialogs, which arrive
// after the command that opened them has returned. A command without an update entry, such as
// kCmdProperties, stays enabled.
IMPLEMENT_DYNCREATE(CHSEADataTreeView, CMElementTreeView)

BEGIN_MESSAGE_MAP(CHSEADataTreeView, CMElementTreeView)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_NOTIFY_REFLECT(NM_DBLCLK, &CHSEADataTreeView::OnDblClk)
    ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, &CHSEADataTreeView::OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, &CHSEADataTreeView::OnEndLabelEdit)
    ON_MESSAGE(kMsgDataChanged, &CHSEADataTreeView::OnDataChanged)
    ON_MESSAGE(kMsgSubsystemPicker, &CHSEADataTreeView::OnSubsystemPicker)
    ON_MESSAGE(kMsgPairPicker, &CHSEADataTreeView::OnPairPicker)
    ON_MESSAGE(kMsgOpenDaqExperiment, &CHSEADataTreeView::OnOpenDaqExperiment)
    ON_MESSAGE(kMsgUdPairPicker, &CHSEADataTreeView::OnUdPairPicker)
    ON_MESSAGE(kMsgUdSubsystemPicker, &CHSEADataTreeView::OnUdSubsystemPicker)
    ON_MESSAGE(kMsgUdInputPowerPicker, &CHSEADataTreeView::OnUdInputPowerPicker)
    // the window's own commands
    ON_COMMAND(kCmdEditLabel, &CHSEADataTreeView::OnEditLabel)
    ON_UPDATE_COMMAND_UI(kCmdEditLabel, &CHSEADataTreeView::OnUpdateEditLabel)
    ON_COMMAND(kCmdDelete, &CHSEADataTreeView::OnDelete)
    ON_UPDATE_COMMAND_UI(kCmdDelete, &CHSEADataTreeView::OnUpdateDelete)
    ON_COMMAND(kCmdLargeIcons, &CHSEADataTreeView::OnLargeIcons)
    ON_UPDATE_COMMAND_UI(kCmdLargeIcons, &CHSEADataTreeView::OnUpdateLargeIcons)
    ON_COMMAND(kCmdSmallIcons, &CHSEADataTreeView::OnSmallIcons)
    ON_UPDATE_COMMAND_UI(kCmdSmallIcons, &CHSEADataTreeView::OnUpdateSmallIcons)
    ON_COMMAND(kCmdNeedsAnalyticalModel, &CHSEADataTreeView::OnNeedsAnalyticalModel)
    ON_UPDATE_COMMAND_UI(kCmdNeedsAnalyticalModel, &CHSEADataTreeView::OnUpdateNeedsAnalyticalModel)
    ON_COMMAND(kCmdUpdateModelByModule, &CHSEADataTreeView::OnUpdateModelByModule)
    // element commands
    ON_COMMAND(kCmdOpenTable, &CHSEADataTreeView::OnOpenTable)
    ON_UPDATE_COMMAND_UI(kCmdOpenTable, &CHSEADataTreeView::OnUpdateOpenTable)
    ON_COMMAND(kCmdCopy, &CHSEADataTreeView::OnCopy)
    ON_UPDATE_COMMAND_UI(kCmdCopy, &CHSEADataTreeView::OnUpdateCopy)
    ON_COMMAND(kCmdCopyValues, &CHSEADataTreeView::OnCopyValues)
    ON_UPDATE_COMMAND_UI(kCmdCopyValues, &CHSEADataTreeView::OnUpdateCopy)
    ON_COMMAND(kCmdCut, &CHSEADataTreeView::OnCut)
    ON_UPDATE_COMMAND_UI(kCmdCut, &CHSEADataTreeView::OnUpdateCopy)
    ON_COMMAND(kCmdPaste, &CHSEADataTreeView::OnPaste)
    ON_UPDATE_COMMAND_UI(kCmdPaste, &CHSEADataTreeView::OnUpdatePaste)
    ON_COMMAND(kCmdDuplicate, &CHSEADataTreeView::OnDuplicate)
    ON_UPDATE_COMMAND_UI(kCmdDuplicate, &CHSEADataTreeView::OnUpdateDuplicate)
    ON_COMMAND(kCmdProperties, &CHSEADataTreeView::OnProperties)
    ON_COMMAND(kCmdGraphSheet, &CHSEADataTreeView::OnGraphSheet)
    ON_UPDATE_COMMAND_UI(kCmdGraphSheet, &CHSEADataTreeView::OnUpdateGraphSheet)
    ON_COMMAND(kCmdWorkData, &CHSEADataTreeView::OnWorkData)
    ON_UPDATE_COMMAND_UI(kCmdWorkData, &CHSEADataTreeView::OnUpdateWorkData)
    ON_COMMAND(kCmdSortByName, &CHSEADataTreeView::OnSortByName)
    ON_COMMAND(kCmdSortByID, &CHSEADataTreeView::OnSortByID)
    ON_COMMAND(kCmdSelfAdjustingParameters, &CHSEADataTreeView::OnSelfAdjustingParameters)
    ON_UPDATE_COMMAND_UI(kCmdSelfAdjustingParameters, &CHSEADataTreeView::OnUpdateSelfAdjustingParameters)
    ON_COMMAND(kCmdContainer, &CHSEADataTreeView::OnContainer)
    ON_UPDATE_COMMAND_UI(kCmdContainer, &CHSEADataTreeView::OnUpdateDataSetCommand)
    ON_COMMAND(kCmdTextPad, &CHSEADataTreeView::OnTextPad)
    ON_UPDATE_COMMAND_UI(kCmdTextPad, &CHSEADataTreeView::OnUpdateDataSetCommand)
    // file commands
    ON_COMMAND(kCmdExportTreeItem, &CHSEADataTreeView::OnExportTreeItem)
    ON_COMMAND(kCmdQtuChannelSettings, &CHSEADataTreeView::OnQtuChannelSettings)
    ON_UPDATE_COMMAND_UI(kCmdQtuChannelSettings, &CHSEADataTreeView::OnUpdateQtuChannelSettings)
    ON_UPDATE_COMMAND_UI(kCmdExportTreeItem, &CHSEADataTreeView::OnUpdateExportTreeItem)
    ON_COMMAND(kCmdImportTreeItems, &CHSEADataTreeView::OnImportTreeItems)
    ON_UPDATE_COMMAND_UI(kCmdImportTreeItems, &CHSEADataTreeView::OnUpdateImportTreeItems)
    ON_COMMAND(kCmdExportDataSets, &CHSEADataTreeView::OnExportDataSets)
    ON_UPDATE_COMMAND_UI(kCmdExportDataSets, &CHSEADataTreeView::OnUpdateExportDataSets)
    ON_COMMAND(kCmdImportDaqFiles, &CHSEADataTreeView::OnImportDaqFiles)
    ON_UPDATE_COMMAND_UI(kCmdImportDaqFiles, &CHSEADataTreeView::OnUpdateImportDaqFiles)
    ON_COMMAND(kCmdSaveExpSet, &CHSEADataTreeView::OnSaveExpSet)
    ON_UPDATE_COMMAND_UI(kCmdSaveExpSet, &CHSEADataTreeView::OnUpdateSaveExpSet)
    ON_COMMAND(kCmdLoadExpSets, &CHSEADataTreeView::OnLoadExpSets)
    ON_UPDATE_COMMAND_UI(kCmdLoadExpSets, &CHSEADataTreeView::OnUpdateLoadExpSets)
    ON_COMMAND(kCmdExportExpDataText, &CHSEADataTreeView::OnExportExpDataText)
    ON_UPDATE_COMMAND_UI(kCmdExportExpDataText, &CHSEADataTreeView::OnUpdateExportExpDataText)
    ON_COMMAND(kCmdImportExcelOrText, &CHSEADataTreeView::OnImportExcelOrText)
    ON_UPDATE_COMMAND_UI(kCmdImportExcelOrText, &CHSEADataTreeView::OnUpdateImportExcelOrText)
    // data creation
    ON_COMMAND(kCmdNewUserData, &CHSEADataTreeView::OnNewUserData)
    ON_UPDATE_COMMAND_UI(kCmdNewUserData, &CHSEADataTreeView::OnUpdateNewUserData)
    ON_COMMAND(kCmdUpdatedClfData, &CHSEADataTreeView::OnUpdatedClfData)
    ON_UPDATE_COMMAND_UI(kCmdUpdatedClfData, &CHSEADataTreeView::OnUpdateUpdatedClfData)
    ON_COMMAND(kCmdInputPowerFromModel, &CHSEADataTreeView::OnInputPowerFromModel)
    ON_UPDATE_COMMAND_UI(kCmdInputPowerFromModel, &CHSEADataTreeView::OnUpdateInputPowerFromModel)
    ON_COMMAND(kCmdFillUserData, &CHSEADataTreeView::OnFillUserData)
    ON_UPDATE_COMMAND_UI(kCmdFillUserData, &CHSEADataTreeView::OnUpdateFillUserData)
    // SEA models, solving and updating
    ON_COMMAND(kCmdSolve, &CHSEADataTreeView::OnSolve)
    ON_UPDATE_COMMAND_UI(kCmdSolve, &CHSEADataTreeView::OnUpdateAlways)
    ON_COMMAND(kCmdSolveWith1W, &CHSEADataTreeView::OnSolveWith1W)
    ON_UPDATE_COMMAND_UI(kCmdSolveWith1W, &CHSEADataTreeView::OnUpdateAlways)
    ON_COMMAND(kCmdMergeByMergeOrder, &CHSEADataTreeView::OnMergeByMergeOrder)
    ON_UPDATE_COMMAND_UI(kCmdMergeByMergeOrder, &CHSEADataTreeView::OnUpdateMergeByMergeOrder)
    ON_COMMAND(kCmdMergeSeaModels, &CHSEADataTreeView::OnMergeSeaModels)
    ON_UPDATE_COMMAND_UI(kCmdMergeSeaModels, &CHSEADataTreeView::OnUpdateMergeSeaModels)
    ON_COMMAND(kCmdModelType, &CHSEADataTreeView::OnModelType)
    ON_UPDATE_COMMAND_UI(kCmdModelType, &CHSEADataTreeView::OnUpdateModelType)
    ON_COMMAND(kCmdDebugTrClfs, &CHSEADataTreeView::OnDebugTrClfs)
    ON_UPDATE_COMMAND_UI(kCmdDebugTrClfs, &CHSEADataTreeView::OnUpdateDebugTrClfs)
    ON_COMMAND(kCmdRemoveExteriorModel, &CHSEADataTreeView::OnRemoveExteriorModel)
    ON_UPDATE_COMMAND_UI(kCmdRemoveExteriorModel, &CHSEADataTreeView::OnUpdateRemoveExteriorModel)
    ON_COMMAND(kCmdExpDataCheck, &CHSEADataTreeView::OnExpDataCheck)
    ON_UPDATE_COMMAND_UI(kCmdExpDataCheck, &CHSEADataTreeView::OnUpdateExpDataCheck)
    ON_COMMAND(kCmdMultiExpERs, &CHSEADataTreeView::OnMultiExpERs)
    ON_UPDATE_COMMAND_UI(kCmdMultiExpERs, &CHSEADataTreeView::OnUpdateMultiExpERs)
    ON_COMMAND(kCmdAutoHybridProcess, &CHSEADataTreeView::OnAutoHybridProcess)
    ON_UPDATE_COMMAND_UI(kCmdAutoHybridProcess, &CHSEADataTreeView::OnUpdateAutoHybridProcess)
    ON_COMMAND_RANGE(kCmdErrorTable, kCmdErrorTable, &CHSEADataTreeView::OnModelTable)
    ON_COMMAND(kCmdUpdateLog, &CHSEADataTreeView::OnUpdateLogWindow)
    ON_UPDATE_COMMAND_UI(kCmdUpdateLog, &CHSEADataTreeView::OnUpdateUpdateLogWindow)
    ON_COMMAND_RANGE(kCmdGlobalClfTable, kCmdGlobalClfTable, &CHSEADataTreeView::OnModelTable)
    ON_COMMAND_RANGE(kCmdLoopTable, kCmdLoopTable, &CHSEADataTreeView::OnModelTable)
    ON_COMMAND_RANGE(kCmdClfDipTable, kCmdClfDipTable, &CHSEADataTreeView::OnModelTable)
    ON_UPDATE_COMMAND_UI(kCmdErrorTable, &CHSEADataTreeView::OnUpdateModelTable)
    ON_UPDATE_COMMAND_UI(kCmdGlobalClfTable, &CHSEADataTreeView::OnUpdateModelTable)
    ON_MESSAGE(kMsgExpClfCheck, &CHSEADataTreeView::OnExpClfCheck)
    ON_COMMAND(kCmdExpClfCheck, &CHSEADataTreeView::OnExpClfCheckCommand)
    ON_UPDATE_COMMAND_UI(kCmdExpClfCheck, &CHSEADataTreeView::OnUpdateExpClfCheckCommand)
    ON_COMMAND(kCmdModClfSetting, &CHSEADataTreeView::OnModClfSetting)
    ON_UPDATE_COMMAND_UI(kCmdModClfSetting, &CHSEADataTreeView::OnUpdateModClfSetting)
    ON_COMMAND(kCmdSlaveExpPairs, &CHSEADataTreeView::OnSlaveExpPairs)
    ON_UPDATE_COMMAND_UI(kCmdSlaveExpPairs, &CHSEADataTreeView::OnUpdateSlaveExpPairs)
    ON_MESSAGE(CDlgSelectSlaveExpPairs::kMsgSlavePairsDone, &CHSEADataTreeView::OnSlaveExpPairsDone)
    ON_COMMAND_RANGE(kCmdCoherenceTableClf, kCmdCoherenceTableTarget, &CHSEADataTreeView::OnCoherenceTable)
    ON_UPDATE_COMMAND_UI(kCmdCoherenceTableClf, &CHSEADataTreeView::OnUpdateCoherenceTable)
    ON_UPDATE_COMMAND_UI(kCmdCoherenceTableTarget, &CHSEADataTreeView::OnUpdateCoherenceTable)
    ON_UPDATE_COMMAND_UI(kCmdLoopTable, &CHSEADataTreeView::OnUpdateModelTable)
    ON_UPDATE_COMMAND_UI(kCmdClfDipTable, &CHSEADataTreeView::OnUpdateModelTable)
    ON_COMMAND(kCmdMergeDataSets, &CHSEADataTreeView::OnMergeDataSets)
    ON_COMMAND(kCmdNewTrims, &CHSEADataTreeView::OnNewTrims)
    ON_UPDATE_COMMAND_UI(kCmdNewTrims, &CHSEADataTreeView::OnUpdateNewTrims)
    ON_UPDATE_COMMAND_UI(kCmdMergeDataSets, &CHSEADataTreeView::OnUpdateMergeDataSets)
    // analyses by subsystem and pair, result analyses
    ON_COMMAND_RANGE(kCmdSoundPressureLevel, kCmdVibrationLevel, &CHSEADataTreeView::OnResultSubsystemCommand)
    ON_COMMAND_RANGE(kCmdDominantPath, kCmdDominantPath, &CHSEADataTreeView::OnResultSubsystemCommand)
    ON_COMMAND_RANGE(kCmdPowerContribution, kCmdPowerContribution, &CHSEADataTreeView::OnResultSubsystemCommand)
    ON_COMMAND_RANGE(kCmdEnergy, kCmdEnergy, &CHSEADataTreeView::OnResultSubsystemCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdSoundPressureLevel, kCmdVibrationLevel, &CHSEADataTreeView::OnUpdateResultCommand)
    ON_UPDATE_COMMAND_UI(kCmdDominantPath, &CHSEADataTreeView::OnUpdateResultCommand)
    ON_UPDATE_COMMAND_UI(kCmdPowerContribution, &CHSEADataTreeView::OnUpdateResultCommand)
    ON_UPDATE_COMMAND_UI(kCmdEnergy, &CHSEADataTreeView::OnUpdateResultCommand)
    ON_COMMAND(kCmdEnergyRatio, &CHSEADataTreeView::OnEnergyRatio)
    ON_UPDATE_COMMAND_UI(kCmdEnergyRatio, &CHSEADataTreeView::OnUpdateResultCommand)
    ON_COMMAND(kCmdCopySubsystemPair, &CHSEADataTreeView::OnCopySubsystemPair)
    ON_UPDATE_COMMAND_UI(kCmdCopySubsystemPair, &CHSEADataTreeView::OnUpdateCopySubsystemPair)
    ON_COMMAND(kCmdMassLawClf, &CHSEADataTreeView::OnMassLawClf)
    ON_UPDATE_COMMAND_UI(kCmdMassLawClf, &CHSEADataTreeView::OnUpdateMassLawClf)
    ON_COMMAND(kCmdClfRatioDatabase, &CHSEADataTreeView::OnClfRatioDatabase)
    ON_UPDATE_COMMAND_UI(kCmdClfRatioDatabase, &CHSEADataTreeView::OnUpdateClfRatioDatabase)
    ON_COMMAND(kCmdDlfAlphaDatabase, &CHSEADataTreeView::OnDlfAlphaDatabase)
    ON_UPDATE_COMMAND_UI(kCmdDlfAlphaDatabase, &CHSEADataTreeView::OnUpdateDlfAlphaDatabase)
    ON_COMMAND(kCmdUpdateGroups, &CHSEADataTreeView::OnUpdateGroups)
    ON_UPDATE_COMMAND_UI(kCmdUpdateGroups, &CHSEADataTreeView::OnUpdateUpdateGroups)
    ON_COMMAND(kCmdAddGroupEntry, &CHSEADataTreeView::OnAddGroupEntry)
    ON_UPDATE_COMMAND_UI(kCmdAddGroupEntry, &CHSEADataTreeView::OnUpdateAddGroupEntry)
    ON_COMMAND(kCmdFrequencyBands, &CHSEADataTreeView::OnFrequencyBands)
    ON_UPDATE_COMMAND_UI(kCmdFrequencyBands, &CHSEADataTreeView::OnUpdateFrequencyBands)
    ON_COMMAND(kCmdClfSpectrum, &CHSEADataTreeView::OnClfSpectrum)
    ON_UPDATE_COMMAND_UI(kCmdClfSpectrum, &CHSEADataTreeView::OnUpdateClfSpectrum)
    ON_COMMAND_RANGE(kCmdSubsystemSpectrum, kCmdDlfSpectrum, &CHSEADataTreeView::OnSubsystemSpectrum)
    ON_UPDATE_COMMAND_UI(kCmdSubsystemSpectrum, &CHSEADataTreeView::OnUpdateSubsystemSpectrum)
    ON_UPDATE_COMMAND_UI(kCmdDlfSpectrum, &CHSEADataTreeView::OnUpdateDlfSpectrum)
    ON_COMMAND(kCmdLeakClf, &CHSEADataTreeView::OnLeakClf)
    ON_UPDATE_COMMAND_UI(kCmdLeakClf, &CHSEADataTreeView::OnUpdateLeakClf)
    ON_COMMAND(kCmdClearTinyGlobalClfs, &CHSEADataTreeView::OnClearTinyGlobalClfs)
    ON_UPDATE_COMMAND_UI(kCmdClearTinyGlobalClfs, &CHSEADataTreeView::OnUpdateClearTinyGlobalClfs)
    ON_COMMAND(kCmdGClfDataManagement, &CHSEADataTreeView::OnGClfDataManagement)
    ON_UPDATE_COMMAND_UI(kCmdGClfDataManagement, &CHSEADataTreeView::OnUpdateAlways)
    ON_COMMAND_RANGE(kCmdPowerContributionView, kCmdPowerContributionView, &CHSEADataTreeView::OnCavityPowerContribution)
    ON_COMMAND_RANGE(kCmdInputContributionView, kCmdInputContributionView, &CHSEADataTreeView::OnCavityPowerContribution)
    ON_UPDATE_COMMAND_UI(kCmdPowerContributionView, &CHSEADataTreeView::OnUpdateCavityPowerContribution)
    ON_UPDATE_COMMAND_UI(kCmdInputContributionView, &CHSEADataTreeView::OnUpdateCavityPowerContribution)
    ON_COMMAND(kCmdCompareWithExperiment, &CHSEADataTreeView::OnCompareWithExperiment)
    ON_COMMAND(kCmdCavitySplError, &CHSEADataTreeView::OnCavitySplError)
    ON_UPDATE_COMMAND_UI(kCmdCavitySplError, &CHSEADataTreeView::OnUpdateCavitySplError)
    ON_UPDATE_COMMAND_UI(kCmdCompareWithExperiment, &CHSEADataTreeView::OnUpdateResultCommand)
    ON_MESSAGE(kMsgShowErrorSource, &CHSEADataTreeView::OnShowInNetwork)
    // project, import, export and display
    ON_COMMAND(kCmdReloadAnalyticalModel, &CHSEADataTreeView::OnReloadAnalyticalModel)
    ON_UPDATE_COMMAND_UI(kCmdReloadAnalyticalModel, &CHSEADataTreeView::OnUpdateAlways)
    ON_COMMAND(kCmdImportHSEAModelFile, &CHSEADataTreeView::OnImportHSEAModelFile)
    ON_UPDATE_COMMAND_UI(kCmdImportHSEAModelFile, &CHSEADataTreeView::OnUpdateImportHSEAModelFile)
    ON_COMMAND(kCmdImportIntoModel, &CHSEADataTreeView::OnImportIntoModel)
    ON_UPDATE_COMMAND_UI(kCmdImportIntoModel, &CHSEADataTreeView::OnUpdateImportIntoModel)
    ON_COMMAND(kCmdSaveAsNewProject, &CHSEADataTreeView::OnSaveAsNewProject)
    ON_UPDATE_COMMAND_UI(kCmdSaveAsNewProject, &CHSEADataTreeView::OnUpdateSaveAsNewProject)
    ON_COMMAND(kCmdImportedFileList, &CHSEADataTreeView::OnImportedFileList)
    ON_UPDATE_COMMAND_UI(kCmdImportedFileList, &CHSEADataTreeView::OnUpdateAlways)
    ON_COMMAND(kCmdRenameSubsystems, &CHSEADataTreeView::OnRenameSubsystems)
    ON_UPDATE_COMMAND_UI(kCmdRenameSubsystems, &CHSEADataTreeView::OnUpdateAlways)
    ON_COMMAND(kCmdShowGClfItems, &CHSEADataTreeView::OnShowGClfItems)
    ON_UPDATE_COMMAND_UI(kCmdShowGClfItems, &CHSEADataTreeView::OnUpdateShowGClfItems)
    // measurement and experiment commands
    ON_COMMAND(kCmdCreateExpData, &CHSEADataTreeView::OnCreateExpData)
    ON_UPDATE_COMMAND_UI(kCmdCreateExpData, &CHSEADataTreeView::OnUpdateCreateExpData)
    ON_COMMAND_RANGE(kCmdAddIEExpSet, kCmdAddIEExpSet, &CHSEADataTreeView::OnAddExpSet)
    ON_COMMAND_RANGE(kCmdAddExpSet, kCmdAddExpSet, &CHSEADataTreeView::OnAddExpSet)
    ON_UPDATE_COMMAND_UI(kCmdAddIEExpSet, &CHSEADataTreeView::OnUpdateAddExpSet)
    ON_UPDATE_COMMAND_UI(kCmdAddExpSet, &CHSEADataTreeView::OnUpdateAddExpSet)
    ON_COMMAND(kCmdCreateDAQExperiment, &CHSEADataTreeView::OnCreateDAQExperiment)
    ON_UPDATE_COMMAND_UI(kCmdCreateDAQExperiment, &CHSEADataTreeView::OnUpdateCreateDAQExperiment)
    ON_MESSAGE(kMsgExpProperty, &CHSEADataTreeView::OnExpPropertyAnswer)
    ON_MESSAGE(kMsgNewExpSheet, &CHSEADataTreeView::OnNewExpSheetAnswer)
    ON_COMMAND(kCmdRecalcExperiments, &CHSEADataTreeView::OnRecalcExperiments)
    ON_UPDATE_COMMAND_UI(kCmdRecalcExperiments, &CHSEADataTreeView::OnUpdateCurrentIsExpData)
    ON_COMMAND(kCmdAddExperiment, &CHSEADataTreeView::OnAddExperiment)
    ON_UPDATE_COMMAND_UI(kCmdAddExperiment, &CHSEADataTreeView::OnUpdateAddExperiment)
    ON_MESSAGE(kMsgAddExperiment, &CHSEADataTreeView::OnAddExperimentAnswer)
    ON_COMMAND_RANGE(kCmdExportExpSets, kCmdExpSetProperties, &CHSEADataTreeView::OnExpSetFile)
    ON_UPDATE_COMMAND_UI(kCmdExportExpSets, &CHSEADataTreeView::OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(kCmdImportExpSets, &CHSEADataTreeView::OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(kCmdExpSetProperties, &CHSEADataTreeView::OnUpdateExpSetProperties)
    ON_MESSAGE(kMsgExpSetFile, &CHSEADataTreeView::OnExpSetFileAnswer)
    ON_COMMAND(kCmdCompareExpSpl, &CHSEADataTreeView::OnCompareExpSpl)
    ON_UPDATE_COMMAND_UI(kCmdCompareExpSpl, &CHSEADataTreeView::OnUpdateHasExpData)
    ON_COMMAND(kCmdSectionalSpl, &CHSEADataTreeView::OnSectionalSpl)
    ON_COMMAND(kCmdAddPickedExpSet, &CHSEADataTreeView::OnAddPickedExpSet)
    ON_UPDATE_COMMAND_UI(kCmdAddPickedExpSet, &CHSEADataTreeView::OnUpdateAddExpSet)
    ON_COMMAND(kCmdExpDataManagement, &CHSEADataTreeView::OnExpDataManagement)
    ON_UPDATE_COMMAND_UI(kCmdExpDataManagement, &CHSEADataTreeView::OnUpdateExpDataManagement)
    ON_COMMAND(kCmdSelectDataByVD, &CHSEADataTreeView::OnSelectDataByVD)
    ON_COMMAND(kCmdCheckMissingDaqFiles, &CHSEADataTreeView::OnCheckMissingDaqFiles)
    ON_UPDATE_COMMAND_UI(kCmdCheckMissingDaqFiles, &CHSEADataTreeView::OnUpdateHasExpData)
    ON_COMMAND(kCmdRecalcExpData, &CHSEADataTreeView::OnRecalcExpData)
    ON_UPDATE_COMMAND_UI(kCmdRecalcExpData, &CHSEADataTreeView::OnUpdateCurrentIsExpData)
    ON_COMMAND(kCmdListExperiments, &CHSEADataTreeView::OnListExperiments)
    ON_UPDATE_COMMAND_UI(kCmdListExperiments, &CHSEADataTreeView::OnUpdateCurrentIsExpData)
    ON_COMMAND(kCmdRunProjectMacro, &CHSEADataTreeView::OnRunProjectMacro)
    ON_UPDATE_COMMAND_UI(kCmdRunProjectMacro, &CHSEADataTreeView::OnUpdateRunProjectMacro)
    ON_UPDATE_COMMAND_UI(kCmdSelectDataByVD, &CHSEADataTreeView::OnUpdateCurrentIsExpData)
    ON_UPDATE_COMMAND_UI(kCmdSectionalSpl, &CHSEADataTreeView::OnUpdateCurrentIsExpData)
    ON_MESSAGE(kMsgSectionalSpl, &CHSEADataTreeView::OnSectionalSplAnswer)
    ON_COMMAND(kCmdPostExpProcess, &CHSEADataTreeView::OnPostExpProcess)
    ON_UPDATE_COMMAND_UI(kCmdPostExpProcess, &CHSEADataTreeView::OnUpdateCurrentIsExpData)
    ON_COMMAND(kCmdFlattenHighFreqErs, &CHSEADataTreeView::OnFlattenHighFreqErs)
    ON_UPDATE_COMMAND_UI(kCmdFlattenHighFreqErs, &CHSEADataTreeView::OnUpdateCurrentIsExpData)
    ON_COMMAND_RANGE(kCmdVDConsistencyCheck2, kCmdVDConsistencyCheck2, &CHSEADataTreeView::OnVDConsistencyCheck)
    ON_COMMAND_RANGE(kCmdAutoVDConsistency, kCmdAutoVDConsistency, &CHSEADataTreeView::OnVDConsistencyCheck)
    ON_COMMAND_RANGE(kCmdLocalPointCheck, kCmdLocalPointCheck, &CHSEADataTreeView::OnVDConsistencyCheck)
    ON_UPDATE_COMMAND_UI(kCmdVDConsistencyCheck2, &CHSEADataTreeView::OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(kCmdAutoVDConsistency, &CHSEADataTreeView::OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(kCmdLocalPointCheck, &CHSEADataTreeView::OnUpdateAlways)
    ON_COMMAND(kCmdVDCOutput, &CHSEADataTreeView::OnVDCOutput)
    ON_UPDATE_COMMAND_UI(kCmdVDCOutput, &CHSEADataTreeView::OnUpdateCurrentIsExpData)
    // the grouping and checking windows
    ON_COMMAND(kCmdVDConsistencyTable, &CHSEADataTreeView::OnVDConsistencyTable)
    ON_UPDATE_COMMAND_UI(kCmdVDConsistencyTable, &CHSEADataTreeView::OnUpdateCurrentIsExpData)
    ON_COMMAND(kCmdNewGroup, &CHSEADataTreeView::OnNewGroup)
    ON_UPDATE_COMMAND_UI(kCmdNewGroup, &CHSEADataTreeView::OnUpdateNewGroup)
    ON_COMMAND(kCmdMultiExpClfs, &CHSEADataTreeView::OnMultiExpClfs)
    ON_UPDATE_COMMAND_UI(kCmdMultiExpClfs, &CHSEADataTreeView::OnUpdateMultiExpClfs)
    ON_COMMAND(kCmdMultiInputPowers, &CHSEADataTreeView::OnMultiInputPowers)
    ON_UPDATE_COMMAND_UI(kCmdMultiInputPowers, &CHSEADataTreeView::OnUpdateAlways)
END_MESSAGE_MAP()

CHSEADataTreeView::CHSEADataTreeView() : m_nClipboardFormat(CF_TEXT) {
    // The options are read into an object of their own, because a view under construction has no
    // document yet and so no project to ask. An icon width of 0 stands for large icons.
    CHSEAOptions options;
    m_bLargeIcons = options.m_nIconWidth == 0;
    int nShow = 0;
    // The global CLF items show only when the option exists and is neither 0 nor -1. A missing
    // option leaves them hidden, since the read then fails and the whole condition is false.
    m_bShowGClfItems = ReadRegistryOption("SHOW_GCLF_TREE_ITEMS", nShow) && nShow != 0 && nShow != -1;
}

// Modeless dialogs outlive the command that opened them and may hold this view as their owner, so
// they have to be closed while the view still exists. Any new modeless dialog opened from here
// needs its own line in this list.
CHSEADataTreeView::~CHSEADataTreeView() {
    m_pImageList.reset();
    ClosePairPicker();
    CloseSubsystemPicker();
    // The single-instance pickers this view's commands opened go with it.
    CDlgSelectUdInputPower::CloseInstance();
    CDlgSelectUdSubsystem::CloseInstance();
    CDlgSelectUdSubsystemPair::CloseInstance();
    CDlgCavPcView::CloseInstance();
    CDlgVDConsistTable::CloseInstance();
    CDlgExpDataCheck::CloseInstance();
    CDlgAddExp::CloseInstance();
    // The experiment-set dialog this view owns goes with it.
    CDlgExpImpExpSet::CloseForOwner(this);
    CDlgExpSectionalSPL::CloseInstance();
    // The experiment pair dialogs: this view's modeless one and the modal one's entry.
    CDlgSelectSlaveExpPairs::CloseForOwner(this);
    CDlgSelectSlaveExpPairs::CloseForOwner(nullptr);
    CDlgPostExpProcess::CloseInstance();
    CDlgSelectDataByVD::CloseInstance();
    CDlgExpDataManagement::CloseInstance();
    // The three slots are emptied after the dialogs have been closed, so that an open picker does
    // not lose the element it works on. The count must follow the size of m_pUdElements.
    for (int i = 0; i < 3; ++i) ReleaseUdElement(i);
}

// Gives null when the view has no document yet or one of another class, so callers have to test
// the result.
COrvaneDoc* CHSEADataTreeView::GetDocument() const { return dynamic_cast<COrvaneDoc*>(m_pDocument); }

// Goes through the document at each call and keeps no pointer, so a project exchanged in the
// document is seen at once. Null without a document.
CHSEAProject* CHSEADataTreeView::GetProject() const {
    COrvaneDoc* pDoc = GetDocument();
    return pDoc ? pDoc->GetProject() : nullptr;
}

BOOL CHSEADataTreeView::PreCreateWindow(CREATESTRUCT& cs) {
    // TVS_EDITLABELS is what makes renaming in the tree possible; without it no label edit begins.
    // TVS_SHOWSELALWAYS keeps the selected item marked while a picker has the focus. The styles
    // are set before the base call, so the window is created with them.
    cs.style |= TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_EDITLABELS;
    return CMElementTreeView::PreCreateWindow(cs);
}

int CHSEADataTreeView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMElementTreeView::OnCreate(lpCreateStruct) == -1) return -1;
    // Returning -1 from WM_CREATE makes the creation of the window fail, so no tree window opens
    // without its icons.
    return CreateImageList() ? 0 : -1;
}

// Makes the list in the size that m_bLargeIcons asks for and hands it to the tree control. Callers
// therefore set the flag first; OnCreate, OnLargeIcons and OnSmallIcons all come through here.
BOOL CHSEADataTreeView::CreateImageList() {
    m_pImageList.reset();
    auto pList = std::make_unique<CImageList>();
    const int nSize = m_bLargeIcons ? kLargeIconSize : kSmallIconSize;
    if (!pList->Create(nSize, nSize, ILC_COLOR24 | ILC_MASK, 64, 1)) return FALSE;
    // Both strips go into the same list, the second behind the first, so an icon's index runs on
    // from one bitmap to the next: with 40 icons in the first strip the second would begin at
    // index 40. Swapping the strips would change every icon.
    for (UINT nID : {m_bLargeIcons ? kIdbLargeIcons1 : kIdbSmallIcons1, m_bLargeIcons ? kIdbLargeIcons2 : kIdbSmallIcons2}) {
        CBitmap bitmap;
        if (bitmap.LoadBitmap(nID)) pList->Add(&bitmap, kIconMask);
    }
    m_pImageList = std::move(pList);
    // A tree control does not own the image list it shows. The list stays in m_pImageList because
    // it must live as long as the control draws from it.
    if (GetSafeHwnd()) GetTreeCtrl().SetImageList(m_pImageList.get(), TVSIL_NORMAL);
    return TRUE;
}

// ---- the tree and its hints ---------------------------------------------------------------------------

void CHSEADataTreeView::OnInitialUpdate() {
    CMElementTreeView::OnInitialUpdate();
    if (CHSEAProject* pProject = GetProject()) {
        // The project becomes the current element at once, so commands and their update handlers
        // have something to work on before the first click.
        m_pCurrentElement = pProject;
        ExpandElement(pProject);
    }
}

BOOL CHSEADataTreeView::AcceptElement(CMElement* pElement) {
    if (!pElement) return FALSE;
    // Elements of this kind are left out of the tree while the display flag is off. They stay in
    // the project, so what works on the project's data still finds them.
    if (pElement->GetID() == kKindGlobalClfs && !m_bShowGClfItems) return FALSE;
    return TRUE;
}

// Enters the project's item and then those of its children, with the main progress bar moving on
// once per child. It does not clear the tree first: OnUpdate does that for kHintReset, while
// kHintRebuild works on the items that are there.
void CHSEADataTreeView::Rebuild() {
    CHSEAProject* pProject = GetProject();
    // Without a window there is no tree control to fill, and without a project nothing to show.
    // The test comes before the progress bar is touched, so the bar is never begun and then left.
    if (!pProject || !GetSafeHwnd()) return;
    // Showing the tree changes no data: the document keeps the state it had, so a change that
    // was marked before a rebuild still asks to be saved.
    COrvaneDoc* pDoc = GetDocument();
    // The flag is read before the first item is entered and written back after the last, whatever
    // happens to it in between. A document that was unmodified is unmodified afterwards too.
    const BOOL bModified = pDoc && pDoc->IsModified();
    ISystemContext& context = GetSystemContext();
    context.SetMainProgressRange(0, pProject->GetChildCount());
    context.SetMainProgressText(LoadText(kMsgCreatingItems));
    CWaitCursor wait;
    context.BeginMainProgress();
    // The project's item comes first, as the items of its children hang below it.
    m_ItemTable.InsertItem(pProject, nullptr, TRUE);
    for (int i = 0; i < pProject->GetChildCount(); ++i) {
        InsertElement(pProject->GetChild(i), 0);
        context.StepMainProgress();
    }
    context.EndMainProgress();
    if (pDoc) pDoc->SetModifiedFlag(bModified);
}

// Takes the changes announced by the document, by Announce and by kMsgDataChanged, so one switch
// keeps the tree in step for all three. The hint tells what happened and pHint which element it
// concerns. An unknown hint changes nothing.
void CHSEADataTreeView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
    if (!GetSafeHwnd()) return;
    COrvaneDoc* pDoc = GetDocument();
    // The result is null when no object came with the hint or when it is not an element. The cases
    // that need an element test for that and do nothing without one.
    auto* pElement = dynamic_cast<CMElement*>(pHint);
    switch (lHint) {
    case kHintRebuild:
        Rebuild();
        break;
    case kHintElementChanged:
        if (!pElement) break;
        // The item is entered before it is selected, because a newly added element has no item to
        // select until then.
        InsertElement(pElement, 1);
        SelectElement(pElement);
        // The network windows are refreshed only for data sets; a change to any other element
        // leaves them as they are.
        if (pDoc && dynamic_cast<CHSEAData*>(pElement)) pDoc->RefreshNetworkViews(pElement);
        break;
    case kHintRenamed:
        // A new name concerns the element's own item only, so the selection and the network
        // windows are left alone.
        if (pElement) m_ItemTable.InsertItem(pElement, nullptr, TRUE);
        break;
    case kHintElementRemoved:
        // The announcement removes the items only; whoever removed the element released it.
        if (!pElement || pElement == GetTopElement()) break;
        RemoveElementItems(pElement);
        // If the removal left no current element, the selected one or else the top one takes its
        // place, so that the next command does not meet a null pointer.
        if (!m_pCurrentElement) m_pCurrentElement = SelectedOrTop();
        if (pDoc && dynamic_cast<CHSEAData*>(pElement)) pDoc->RefreshNetworkViews(nullptr);
        break;
    case kHintReset: {
        // The order matters: the old items go, the item table is tied to the control again, and
        // only then is the tree filled. The current element is set anew as well, since the one
        // before may belong to the former project.
        ClearTree();
        m_ItemTable.AttachRoot(&GetTreeCtrl());
        Rebuild();
        CHSEAProject* pProject = GetProject();
        m_pCurrentElement = pProject;
        ExpandElement(pProject);
        if (pDoc) pDoc->RefreshNetworkViews(nullptr);
        break;
    }
    default:
        break;
    }
}

// Brings this view up to date directly, without the document passing the hint to other views. The
// sender given here has no effect, as OnUpdate ignores it.
void CHSEADataTreeView::Announce(LPARAM lHint, CMElement* pElement) { OnUpdate(this, lHint, pElement); }

// wParam carries the element and lParam the hint. The sender must convert its pointer to
// CMElement* before it goes into wParam, because the cast back adjusts nothing, and the element
// must still exist when the message is handled.
LRESULT CHSEADataTreeView::OnDataChanged(WPARAM wParam, LPARAM lParam) {
    OnUpdate(nullptr, lParam, reinterpret_cast<CMElement*>(wParam));
    return 0;
}

LRESULT CHSEADataTreeView::OnOpenDaqExperiment(WPARAM, LPARAM lParam) {
    auto* pExperiment = reinterpret_cast<CMElement*>(lParam);
    // The project's document goes along with the experiment, as the hook gets no view from which
    // it could ask for one. Without an experiment or a hook the message has no effect.
    if (pExperiment && DataTreeHooks().OpenDAQExperiment) DataTreeHooks().OpenDAQExperiment(GetDocument(), pExperiment);
    return 0;
}

// ---- mouse --------------------------------------------------------------------------------------------

void CHSEADataTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
    // The base class handles the click first; what follows builds on the current element it leaves
    // behind.
    CMElementTreeView::OnLButtonDown(nFlags, point);
    // A click that leaves no current element falls back to the clicked element, then to the top
    // one.
    if (!m_pCurrentElement) {
        CMElement* pElement = GetClickedElement();
        if (!pElement) pElement = GetTopElement();
        if (pElement) SelectElement(pElement);
    }
    // The hook is told of every click, also when the current element is the same as before, and it
    // can receive null when the tree is empty.
    if (DataTreeHooks().RefreshDataSelectionDialog) DataTreeHooks().RefreshDataSelectionDialog(m_pCurrentElement);
}

// Chooses the menu resource by the element's class and, within some classes, by its kind. The
// first match wins, so a derived class has to be tested before its base, and a new branch must
// stand above any branch that would also catch it. The return value 0 means no menu. pAppended may
// be null when only the ID is wanted.
UINT CHSEADataTreeView::GetContextMenuID(CMElement* p, std::vector<std::pair<UINT, UINT>>* pAppended) {
    std::vector<std::pair<UINT, UINT>> appended;
    UINT nMenu = 0;
    if (!p) {
        nMenu = 0;
    } else if (IsProject(p)) {
        nMenu = kMenuProject;
        // Each pair is a command and the string resource of its text; the pair {0, 0} stands for a
        // separator line.
        appended = {{0, 0}, {kCmdFrequencyBands, 7585}};
    } else if (dynamic_cast<CHSEAModelData*>(p)) {
        nMenu = kMenuModel;
        appended = {{0, 0}, {kCmdModelType, 7600}};
        // With the flag file the model's menu gains separator, model type, separator,
        // kCmdDebugTrClfs and kCmdTrClfs; without it only separator, model type and kCmdTrClfs.
        if (FlagFileExists(kDebugTrClfsFlag)) {
            appended.emplace_back(0, 0);
            appended.emplace_back(kCmdDebugTrClfs, 7594);
        }
        appended.emplace_back(kCmdTrClfs, 7412);
    } else if (dynamic_cast<CASEAModelData*>(p)) {
        nMenu = kMenuModel;
        appended = {{0, 0}, {kCmdModelType, 7600}};
    } else if (dynamic_cast<CHSEAResultData*>(p)) {
        nMenu = kMenuResult;
    } else if (IsOfClass(p, "CHSEAClfRatioGroup") || IsOfClass(p, "CHSEADlfAlphaGroup")) {
        nMenu = kMenuGroup;
    } else if (IsOfClass(p, "CHSEAClfRatioDatabase") || IsOfClass(p, "CHSEADlfAlphaDatabase")) {
        nMenu = kMenuDatabase;
    } else if (dynamic_cast<CHSEADaqData*>(p)) {
        nMenu = kMenuExpData;
        appended = {{0, 0},           {kCmdSelectDataByVD, 7505}, {kCmdRunProjectMacro, 7506}, {kCmdVDConsistencyTable, 7507},
                    {kCmdListExperiments, 7508}, {0, 0},      {kCmdAutoVDConsistency, 7515}};
    } else if (IsOfClass(p, "CHSEAExpSet")) {
        nMenu = p->GetID() == kKindIEExpSet ? kMenuIEExpSet : kMenuExpSet;
    } else if (IsOfClass(p, "CHSEAExp")) {
        // Kinds 29 and 30 get a menu of their own. OpenElement makes the same distinction by the
        // same two numbers, so a change to one belongs in both.
        nMenu = p->GetID() == 29 || p->GetID() == 30 ? kMenuIEExp : kMenuExp;
    } else if (IsOfClass(p, "CDAQExperiment")) {
        nMenu = kMenuDaqExperiment;
    } else if (dynamic_cast<CHSEATempData*>(p)) {
        nMenu = kMenuTempData;
    } else if (dynamic_cast<CHSEATableData*>(p)) {
        nMenu = kMenuTableData;
    } else if (dynamic_cast<CHSEAGeneralData*>(p)) {
        nMenu = p->GetID() == kKindInputPowerData ? kMenuInputPowerData : kMenuGeneralData;
    } else {
        // Any element that no branch above has caught gets the general element menu, so a new
        // class has a context menu from the start.
        nMenu = kMenuElement;
    }
    // The caller's list is replaced, not extended; entries it held before are lost.
    if (pAppended) *pAppended = appended;
    return nMenu;
}

// The base class sees the click first, and the menu is then made for the element that is current
// after it. The loaded resource and the appended commands exist for this one showing only.
void CHSEADataTreeView::OnRButtonDown(UINT nFlags, CPoint point) {
    CMElementTreeView::OnRButtonDown(nFlags, point);
    std::vector<std::pair<UINT, UINT>> appended;
    const UINT nMenu = GetContextMenuID(m_pCurrentElement, &appended);
    if (!nMenu) return;
    CMenu menu;
    if (!menu.LoadMenu(nMenu)) return;
    // A menu resource is a bar, and only a popup can be tracked, so the bar's first popup is the
    // one shown. Everything appended goes into it.
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup) return;
    for (const auto& [nCmd, nText] : appended) {
        if (!nCmd) {
            pPopup->AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
            continue;
        }
        CString strText;
        strText.LoadString(nText);
        pPopup->AppendMenu(MF_STRING, nCmd, strText);
    }
    // The menu opens where the pointer is.
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    // The popup needs an owner that sends its commands on through the program. MDI child frames
    // are child windows too, so the climb goes on past them to the first window without WS_CHILD.
    // That frame also runs the update handlers when the popup opens. If there is none, the view
    // itself is the owner.
    CWnd* pOwner = GetParentOwner();
    while (pOwner && (pOwner->GetStyle() & WS_CHILD)) pOwner = pOwner->GetParent();
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, pOwner ? pOwner : this);
    menu.DestroyMenu();
}

// Opens what belongs to the element's class. TRUE means that the class is one with a window of its
// own, even when the hook for it is unset and nothing opens; FALSE leaves the double click to the
// tree control.
BOOL CHSEADataTreeView::OpenElement(CMElement* pElement) {
    COrvaneDoc* pDoc = GetDocument();
    if (!pDoc || !pElement) return FALSE;
    CDataTreeHooks& hooks = DataTreeHooks();
    // Table data is tested first, so an element that is a table always opens in the grid, whatever
    // else it may be.
    if (dynamic_cast<CHSEATableData*>(pElement)) {
        pDoc->OpenDataTable(pElement, 0, this);
        return TRUE;
    }
    if (IsOfClass(pElement, "CHSEAExpSet")) {
        if (hooks.OpenAddExperimentDialog) hooks.OpenAddExperimentDialog(pElement, this);
        return TRUE;
    }
    if (IsOfClass(pElement, "CHSEAExp")) {
        // For kinds 29 and 30 nothing opens, but the double click still counts as handled.
        if (pElement->GetID() != 29 && pElement->GetID() != 30 && hooks.CreateDAQExperiment)
            hooks.CreateDAQExperiment(pDoc, pElement, this);
        return TRUE;
    }
    if (auto* pContainer = dynamic_cast<CHSEADocCntr*>(pElement)) {
        pDoc->OpenDocCntr(pContainer);
        return TRUE;
    }
    if (auto* pTextPad = dynamic_cast<CHSEATextPad*>(pElement)) {
        pDoc->OpenTextPad(pTextPad);
        return TRUE;
    }
    return FALSE;
}

void CHSEADataTreeView::OnDblClk(NMHDR*, LRESULT* pResult) {
    const BOOL bHandled = OpenElement(m_pCurrentElement);
    // A nonzero result keeps the tree control from its own answer to a double click, which is to
    // expand or collapse the item. For an element with no window that answer is wanted, hence the
    // 0.
    if (pResult) *pResult = bHandled ? 1 : 0;
}

// ---- renaming ---------------------------------------------------------------------------------------

BOOL CHSEADataTreeView::RenameElement(CMElement* pElement, LPCTSTR lpszName) {
    CHSEAProject* pProject = GetProject();
    if (!pElement || !pElement->CanEditName() || !lpszName || !*lpszName) return FALSE;
    if (pProject) {
        // Only the project's direct children are compared, so elements further down may share a
        // name. The test comes before SetName, so a refused name has left no trace.
        for (int i = 0; i < pProject->GetChildCount(); ++i) {
            if (pProject->GetChild(i)->GetName() == lpszName) {
                AfxMessageBox(kMsgNameExists, MB_OK | MB_ICONERROR);
                return FALSE;
            }
        }
    }
    // The old name is copied now because the log line needs it after SetName has replaced it.
    const CString strOld = pElement->GetName();
    pElement->SetName(lpszName);
    InsertElement(pElement, 1);
    AddCommandLog(theApp.GetCommandLogWnd(), kLogRename, 2, strOld.GetString(), pElement->GetName().GetString());
    return TRUE;
}

// The element of an edited label: the item's, else the current one.
CMElement* CHSEADataTreeView::LabelElement(const NMHDR* pNMHDR) const {
    const auto* pInfo = reinterpret_cast<const NMTVDISPINFO*>(pNMHDR);
    CMElement* pElement = pInfo ? GetItemElement(pInfo->item.hItem) : nullptr;
    return pElement ? pElement : m_pCurrentElement;
}

// A label opens for editing only where Rename is offered: a click on the selected item of an
// element that keeps its name edits nothing.
void CHSEADataTreeView::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    CMElement* pElement = LabelElement(pNMHDR);
    *pResult = pElement && pElement->CanEditName() ? 0 : 1;
}

void CHSEADataTreeView::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    // When the user leaves the edit with Escape the control sends a null text, which RenameElement
    // turns away without a message.
    RenameElement(LabelElement(pNMHDR), pInfo ? pInfo->item.pszText : nullptr);
}

void CHSEADataTreeView::OnEditLabel() {
    // The command only opens the edit box; the renaming itself happens in OnEndLabelEdit, as for
    // an edit begun with the mouse.
    if (const HTREEITEM hItem = GetCaretItem()) GetTreeCtrl().EditLabel(hItem);
}

void CHSEADataTreeView::OnUpdateEditLabel(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pCurrentElement && m_pCurrentElement->CanEditName());
}

// ---- deletion -----------------------------------------------------------------------------------------

BOOL CHSEADataTreeView::CanDeleteElement(CMElement* pElement) {
    CHSEAProject* pProject = GetProject();
    if (!pElement || !pProject || !pProject->Contains(pElement)) return FALSE;
    if (pElement == pProject) return FALSE;
    // While a run is under way nothing but the run changes the project.
    if (IsAHPRunUnderWay()) return FALSE;
    if (FlagFileExists(kDeleteTreeItemFlag)) return TRUE;
    // A run that holds no measurement (its acquisition was cancelled) may go; a measured run
    // stays, as its data live in its file.
    if (auto* pRun = dynamic_cast<CDAQExperiment*>(pElement)) return CExpDataManagement::IsUnmeasuredRun(pRun, FALSE);
    const int nKind = pElement->GetID();
    // Elements of these kinds stay wherever they stand in the tree.
    switch (nKind) {
    case 0: case 2: case 7: case 11: case 21: case 49: case 84: case 100:
        return FALSE;
    default:
        break;
    }
    // Both ranges include their ends: kinds 30 and 72 stay, while kind 31 goes on to the tests
    // below.
    if ((nKind >= 23 && nKind <= 30) || (nKind >= 72 && nKind <= 75)) return FALSE;
    // These four kinds stay only under a parent of kind 1 or 51. A kind 3 element under kind 51 is
    // kept, the same one under a parent of kind 40 may go, and so may one without a parent.
    if (nKind == 3 || nKind == 4 || nKind == 35 || nKind == 52) {
        const CMElement* pParent = pElement->GetParent();
        return !pParent || (pParent->GetID() != 1 && pParent->GetID() != 51);
    }
    if (nKind == kKindResultData) {
        // A result stays while a network window that shows it is open. The link between the two is
        // the name, not a pointer, so the comparison has to be made with the element's present
        // name. A network without a frame window is closed and does not count.
        for (int i = 0; i < pProject->GetNetworkCount(); ++i) {
            CHSEANetwork* pNetwork = pProject->GetNetwork(i);
            if (pNetwork && pNetwork->GetFrameWnd() && pNetwork->GetDataName() == pElement->GetName()) return FALSE;
        }
        return TRUE;
    }
    if (nKind == kKindStoredWaveNumber) {
        // Of the stored wave numbers only the two with these names may go. The second name is
        // compared letter by letter as it stands; changing its spelling here would make elements
        // of that name undeletable.
        return pElement->GetName() == LoadText(kStrYoungsModulus) ||
               pElement->GetName() == "Equivalent Young's Modulas";
    }
    // A kind that no rule above mentions can be deleted, so a new kind that must stay needs an
    // entry here.
    return TRUE;
}

void CHSEADataTreeView::OnUpdateDelete(CCmdUI* pCmdUI) { pCmdUI->Enable(CanDeleteElement(m_pCurrentElement)); }

// Works in two passes: the first finds what to name in the question, the second deletes. The
// second tests each element again, because the first deletions and the time spent in the question
// can change what still holds.
void CHSEADataTreeView::OnDelete() {
    CMElementList list;
    GetSelectedElements(list);
    // What goes: the deletable selected elements that are not inside another one.
    std::vector<CMElement*> going;
    // If a set and one of its experiments are both selected, only the set enters the list: the
    // experiment has the set among its parents. The question then names one element, not two.
    for (int i = 0; i < list.GetCount(); ++i) {
        CMElement* pElement = list.GetAt(i);
        if (!pElement || !CanDeleteElement(pElement)) continue;
        bool bInside = false;
        // Every selected element is compared with the whole chain of parents, so one nested
        // several levels deep is found too.
        for (int j = 0; j < list.GetCount() && !bInside; ++j)
            for (CMElement* p = pElement->GetParent(); p && !bInside; p = p->GetParent()) bInside = p == list.GetAt(j);
        if (!bInside) going.push_back(pElement);
    }
    if (going.empty()) return;
    if (AfxMessageBox(DeleteQuestionText(going), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Messages are still handled while the question is open, so a run may have begun since the
    // first test. Asking again here keeps the deletion from changing data under it.
    if (IsChangeRefusedByAHPRun(true)) return;
    BOOL bDataSet = FALSE;
    // The list is walked from its end. With a parent listed before its child, the child is deleted
    // and logged first and the parent after it; listed the other way round, the child has gone
    // with its parent and the Contains test skips it.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        CMElement* pElement = list.GetAt(i);
        // An element inside one deleted just before went with it.
        CHSEAProject* pProject = GetProject();
        if (!pElement || !pProject || !pProject->Contains(pElement)) continue;
        // Both names are copied before the deletion, since the element may no longer exist when
        // the log line is written.
        const CString strName = pElement->GetName();
        const CString strParent = pElement->GetParent() ? pElement->GetParent()->GetName() : CString();
        if (dynamic_cast<CHSEAData*>(pElement)) bDataSet = TRUE;
        if (!CanDeleteElement(pElement)) continue;
        // A run's file is read before it goes: one that holds records is kept.
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(pElement);
            pRun && !FlagFileExists(kDeleteTreeItemFlag) && !CExpDataManagement::IsUnmeasuredRun(pRun, TRUE))
            continue;
        if (DeleteElement(pElement))
            AddCommandLog(theApp.GetCommandLogWnd(), kLogDeleteItem, 2, strName.GetString(), strParent.GetString());
    }
    // The networks are refreshed once after the loop, not for each element, and only if a data set
    // was among the selected.
    if (bDataSet)
        if (COrvaneDoc* pDoc = GetDocument()) pDoc->RefreshNetworkViews(nullptr);
}

// ---- icons --------------------------------------------------------------------------------------------

void CHSEADataTreeView::OnLargeIcons() {
    // Nothing to do when the large icons already show; the image list would only be made again.
    if (m_bLargeIcons) return;
    // The choice is noted in the project's options as 0 for large and 1 for small, the value the
    // constructor looks at. Without a project the view still changes its icons, but the choice is
    // not noted.
    if (CHSEAProject* pProject = GetProject())
        if (CHSEAOptions* pOptions = pProject->GetOptions()) pOptions->m_nIconWidth = 0;
    // The flag has to change before the call, because CreateImageList takes both the icon size and
    // the bitmaps from it.
    m_bLargeIcons = TRUE;
    CreateImageList();
}

void CHSEADataTreeView::OnSmallIcons() {
    if (!m_bLargeIcons) return;
    if (CHSEAProject* pProject = GetProject())
        if (CHSEAOptions* pOptions = pProject->GetOptions()) pOptions->m_nIconWidth = 1;
    m_bLargeIcons = FALSE;
    CreateImageList();
}

void CHSEADataTreeView::OnUpdateLargeIcons(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bLargeIcons ? 1 : 0); }
void CHSEADataTreeView::OnUpdateSmallIcons(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bLargeIcons ? 0 : 1); }

void CHSEADataTreeView::OnNeedsAnalyticalModel() {}

void CHSEADataTreeView::OnUpdateNeedsAnalyticalModel(CCmdUI* pCmdUI) {
    CHSEAProject* pProject = GetProject();
    pCmdUI->Enable(pProject && pProject->GetASEAModelData(FALSE));
}

// A command handler in spite of its name: the message map ties it with ON_COMMAND, and it takes no
// CCmdUI as the update handlers do. It works only on a current element that is a CHSEAModelData.
void CHSEADataTreeView::OnUpdateModelByModule() {
    CHSEAProject* pProject = GetProject();
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pCurrentElement);
    if (!pProject || !pModel) return;
    pProject->RunModelUpdateModule(pModel);
    // The module may have changed the model whatever it answered.
    if (m_pDocument) m_pDocument->SetModifiedFlag();
}

// Tells whether a command is in one of the two lists of those that a run holds back. A new command
// that changes the project's data belongs in one of them, or it stays available during a run.
BOOL CHSEADataTreeView::IsGuardedByAHPRun(UINT nID) const {
    auto in = [nID](const auto& ids) { return std::find(std::begin(ids), std::end(ids), nID) != std::end(ids); };
    return in(kAHPRunSolveCommands) || in(kAHPRunGuardedCommands);
}

// Every command and every update request for this view passes here, so the guard needs no line in
// the single handlers. It comes first: a command it takes reaches neither the view's handler nor
// the document's.
BOOL CHSEADataTreeView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (GuardAHPRunCommand(IsGuardedByAHPRun(nID), nCode, pExtra, pHandlerInfo)) return TRUE;
    // The view's own map is tried before the document, so a command handled in both is done by the
    // view. Leaving out the last step would cut the document's commands off from this window.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- the modeless pickers -------------------------------------------------------------------------

CMElement* CHSEADataTreeView::LiveElement(CMElement* pHeld) const {
    CHSEAProject* pProject = GetProject();
    // The held reference keeps the element alive, so a pointer test is exact.
    return pHeld && pProject && pProject->Contains(pHeld) ? pHeld : nullptr;
}

void CHSEADataTreeView::ClosePairPicker() {
    // The member is cleared before the window is destroyed, so a close that comes in again during
    // the destruction finds nothing to do and the dialog is deleted once.
    if (CDlgSelectSubsystemPair* pDlg = std::exchange(m_pPairDialog, nullptr)) {
        if (pDlg->GetSafeHwnd()) {
            pDlg->ShowWindow(SW_HIDE);
            pDlg->DestroyWindow();
        }
        delete pDlg;
    }
    // The reference is given back last, because the dialog keeps a plain pointer to this element
    // and must be gone before the element may go.
    if (CMElement* p = std::exchange(m_pPairElement, nullptr)) p->ExternalRelease();
}

// Keeps the same order as ClosePairPicker: clear the member, destroy the window, delete the
// dialog, then release the element. It may be called at any time, also with no picker open.
void CHSEADataTreeView::CloseSubsystemPicker() {
    if (CDlgSelectSubsystem* pDlg = std::exchange(m_pSubsystemPicker, nullptr)) {
        if (pDlg->GetSafeHwnd()) {
            pDlg->ShowWindow(SW_HIDE);
            pDlg->DestroyWindow();
        }
        delete pDlg;
    }
    if (CMElement* p = std::exchange(m_pSubsystemElement, nullptr)) p->ExternalRelease();
}

// Takes over the dialog in every case: it is kept in m_pSubsystemPicker, or deleted when the
// picker cannot be shown. The caller must not use the pointer after a FALSE.
BOOL CHSEADataTreeView::ShowSubsystemPicker(CDlgSelectSubsystem* pDlg, int nCallerCode, CMElement* pElement) {
    if (!pDlg) return FALSE;
    // Only one subsystem picker is open at a time. The one already open stays as it is, and the
    // new request is dropped.
    if (m_pSubsystemPicker) {
        delete pDlg;
        return FALSE;
    }
    // These members are set before Create, because the dialog's initialisation runs inside that
    // call and may already read them.
    pDlg->m_bModeless = 1;
    pDlg->m_pOwner = this;
    pDlg->m_nCallerCode = nCallerCode;
    pDlg->m_pCallerElement = pElement;
    // The view takes a reference for as long as the picker is open, so the element survives even
    // its removal from the project. CloseSubsystemPicker gives it back.
    if (pElement) pElement->ExternalAddRef();
    m_pSubsystemElement = pElement;
    m_pSubsystemPicker = pDlg;
    // Both members are already set here, so one call cleans up after a failure: it deletes the
    // dialog and returns the reference taken above.
    if (!pDlg->Create(CDlgSelectSubsystem::IDD, this)) {
        CloseSubsystemPicker();
        return FALSE;
    }
    pDlg->ShowWindow(SW_SHOW);
    return TRUE;
}

// The counterpart of ShowSubsystemPicker for pairs, with the same ownership rules. It has members
// of its own, so a pair picker and a subsystem picker can be open side by side.
BOOL CHSEADataTreeView::ShowPairPicker(CDlgSelectSubsystemPair* pDlg, int nCallerCode, CMElement* pElement) {
    if (!pDlg) return FALSE;
    if (m_pPairDialog) {
        delete pDlg;
        return FALSE;
    }
    pDlg->m_bModeless = 1;
    pDlg->m_pOwner = this;
    pDlg->m_nCallerCode = nCallerCode;
    pDlg->m_pCallerElement = pElement;
    if (pElement) pElement->ExternalAddRef();
    m_pPairElement = pElement;
    m_pPairDialog = pDlg;
    if (!pDlg->Create(CDlgSelectSubsystemPair::IDD, this)) {
        ClosePairPicker();
        return FALSE;
    }
    pDlg->ShowWindow(SW_SHOW);
    return TRUE;
}

// Receives the picker's answer: wParam 1 means that a choice was made, and any other value closes
// the picker and drops its element.
LRESULT CHSEADataTreeView::OnSubsystemPicker(WPARAM wParam, LPARAM lParam) {
    if (wParam != 1) {
        CloseSubsystemPicker();
        return 0;
    }
    // lParam says which command asked, so one picker can serve many commands. The picker is not
    // closed here before the choice is worked on.
    FinishSubsystemCommand(static_cast<UINT>(lParam));
    return 0;
}

LRESULT CHSEADataTreeView::OnPairPicker(WPARAM wParam, LPARAM lParam) {
    if (wParam != 1) {
        ClosePairPicker();
        return 0;
    }
    // The energy ratio has a path of its own, as its pairs are added one by one; every other code
    // goes to the command that waits for the pair.
    if (lParam == kPickEnergyRatio)
        AddEnergyRatioPair();
    else
        FinishPairCommand(static_cast<UINT>(lParam));
    return 0;
}

// Keeps an element for one of the user data pickers and gives up the one the slot held before.
// nSlot must be 0, 1 or 2, as it is used as an index unchecked; a null element just empties the
// slot.
void CHSEADataTreeView::HoldUdElement(int nSlot, CMElement* pElement) {
    ReleaseUdElement(nSlot);
    if (pElement) pElement->ExternalAddRef();
    m_pUdElements[nSlot] = pElement;
}

void CHSEADataTreeView::ReleaseUdElement(int nSlot) {
    // The slot is cleared as it is read, so a second call for the same slot releases nothing. This
    // lets the destructor empty all slots without knowing which are in use.
    if (CMElement* p = std::exchange(m_pUdElements[nSlot], nullptr)) p->ExternalRelease();
}
