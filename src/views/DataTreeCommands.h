// The command ids, messages, hints and resources of the data tree window. Menus, the tool bar and
// the context menus send these ids; the view's command map handles them.
#pragma once


#include "core/CommandLogCodes.h"
#include "platform/base/Types.h"
#include "views/ViewHints.h"

namespace datatree {

// ---- view hints (also lParam of message 9216) ----------------------------------------------------
inline constexpr LPARAM kHintRebuild = 0;
inline constexpr LPARAM kHintElementChanged = 2002;   // inserts or refreshes the element's item
using ::kHintElementRemoved;  // removes the element's items only
inline constexpr LPARAM kHintReset = 2230;            // clears the tree and rebuilds it
inline constexpr LPARAM kHintRenamed = 2231;          // the element's item shows its new name

// ---- messages --------------------------------------------------------------------------------------
inline constexpr UINT kMsgDataChanged = 9216;          // wParam element, lParam hint
inline constexpr UINT kMsgOpenDaqExperiment = 9227;    // lParam an SEA experiment
inline constexpr UINT kMsgSubsystemPicker = 5208;
inline constexpr UINT kMsgPairPicker = 5206;
inline constexpr UINT kMsgUdPairPicker = 5201;
inline constexpr UINT kMsgUdSubsystemPicker = 5203;
inline constexpr UINT kMsgUdInputPowerPicker = 5204;

// ---- the window's own commands ---------------------------------------------------------------------
inline constexpr UINT kCmdEditLabel = 2043;
inline constexpr UINT kCmdDelete = 2034;
inline constexpr UINT kCmdLargeIcons = 2094;
inline constexpr UINT kCmdSmallIcons = 2095;
inline constexpr UINT kCmdNeedsAnalyticalModel = 2055;

// ---- element commands ------------------------------------------------------------------------------
inline constexpr UINT kCmdOpenTable = 2032;
inline constexpr UINT kCmdCopyValues = 2039;
inline constexpr UINT kCmdDuplicate = 2041;
inline constexpr UINT kCmdClfRatioDatabase = 2067;
inline constexpr UINT kCmdDlfAlphaDatabase = 2068;
inline constexpr UINT kCmdProperties = 2071;
inline constexpr UINT kCmdGraphSheet = 2078;
inline constexpr UINT kCmdWorkData = 2079;
inline constexpr UINT kCmdSortByName = 2092;
inline constexpr UINT kCmdSortByID = 2093;
inline constexpr UINT kCmdNewGroup = 2102;
inline constexpr UINT kCmdUpdateGroups = 2104;
inline constexpr UINT kCmdAddGroupEntry = 2103;  // a pair or subsystem into a self-adjusting group
inline constexpr UINT kCmdSelfAdjustingParameters = 2118;
inline constexpr UINT kCmdContainer = 2140;
inline constexpr UINT kCmdTextPad = 2141;
inline constexpr UINT kCmdCopy = 57634;
inline constexpr UINT kCmdCut = 57635;
inline constexpr UINT kCmdPaste = 57637;

// ---- file commands ---------------------------------------------------------------------------------
inline constexpr UINT kCmdImportDaqFiles = 2020;
inline constexpr UINT kCmdExportTreeItem = 2044;
inline constexpr UINT kCmdImportExcelOrText = 2054;
inline constexpr UINT kCmdImportTreeItems = 2061;
inline constexpr UINT kCmdExportDataSets = 2212;
inline constexpr UINT kCmdExportExpDataText = 2598;
inline constexpr UINT kCmdSaveExpSet = 2652;
inline constexpr UINT kCmdLoadExpSets = 2653;
inline constexpr UINT kCmdQtuChannelSettings = 2640;

// ---- data creation ---------------------------------------------------------------------------------
inline constexpr UINT kCmdFillUserData = 2073;
inline constexpr UINT kCmdInputPowerFromModel = 2075;
inline constexpr UINT kCmdNewUserData = 2080;
inline constexpr UINT kCmdUpdatedClfData = 2108;

// Pair-picker caller codes of the user data (the data set's kind).
inline constexpr int kPickEnergyRatio = 91;
inline constexpr int kPickMultiExpEnergyRatio = 93;

// ---- analyses by subsystem and pair, result analyses ---------------------------------------------
inline constexpr UINT kCmdEnergyRatio = 2004;
inline constexpr UINT kCmdSoundPressureLevel = 2005;
inline constexpr UINT kCmdVibrationLevel = 2006;
inline constexpr UINT kCmdCopySubsystemPair = 2040;
inline constexpr UINT kCmdDominantPath = 2053;
inline constexpr UINT kCmdPowerContribution = 2066;
inline constexpr UINT kCmdEnergy = 2156;
inline constexpr UINT kCmdMassLawClf = 2163;
inline constexpr UINT kCmdClfSpectrum = 2144;
inline constexpr UINT kCmdSubsystemSpectrum = 2145;
inline constexpr UINT kCmdDlfSpectrum = 2146;
inline constexpr UINT kCmdLeakClf = 2228;
inline constexpr UINT kCmdClearTinyGlobalClfs = 2227;
inline constexpr UINT kCmdGClfDataManagement = 2639;  // markers from the model's results
inline constexpr UINT kCmdPowerContributionView = 2611;
inline constexpr UINT kCmdInputContributionView = 2667;
inline constexpr UINT kCmdCompareWithExperiment = 2615;  // calculated against experimental energies
inline constexpr UINT kMsgShowErrorSource = 9229;

// ---- SEA models, solving and updating ---------------------------------------------------------------
inline constexpr UINT kCmdSolveWith1W = 2205;
inline constexpr UINT kCmdSolve = 2705;
inline constexpr UINT kCmdMergeByMergeOrder = 2147;
inline constexpr UINT kCmdMergeSeaModels = 2578;
inline constexpr UINT kCmdRemoveExteriorModel = 2689;
inline constexpr UINT kCmdExpDataCheck = 2688;       // the exterior model's check list
inline constexpr UINT kCmdMultiExpERs = 2691;        // multi-experiment energy ratios
inline constexpr UINT kCmdMultiExpClfs = 2226;       // multi-experiment CLFs into a target
inline constexpr UINT kCmdMultiInputPowers = 2703;   // input powers of data sets against a model
inline constexpr UINT kCmdAutoHybridProcess = 2224;
inline constexpr UINT kCmdErrorTable = 2207;
inline constexpr UINT kCmdUpdateLog = 2206;
inline constexpr UINT kCmdGlobalClfTable = 2223;
inline constexpr UINT kCmdLoopTable = 2588;
inline constexpr UINT kCmdClfDipTable = 2590;
inline constexpr UINT kCmdMergeDataSets = 2072;
inline constexpr UINT kCmdNewTrims = 2582;

// ---- project, import, export and display --------------------------------------------------------------
inline constexpr UINT kCmdReloadAnalyticalModel = 2627;
inline constexpr UINT kCmdImportHSEAModelFile = 2628;
inline constexpr UINT kCmdSaveAsNewProject = 2629;
inline constexpr UINT kCmdRenameSubsystems = 2641;
inline constexpr UINT kCmdImportIntoModel = 2694;
inline constexpr UINT kCmdShowGClfItems = 2713;
inline constexpr UINT kCmdImportedFileList = 32840;

// ---- measurement and experiment commands -----------------------------------------------------------
inline constexpr UINT kCmdCreateDAQExperiment = 2015;
inline constexpr UINT kCmdAddExperiment = 2017;
inline constexpr UINT kCmdRecalcExperiments = 2021;
inline constexpr UINT kMsgAddExperiment = 5016;    // wParam 1: add the chosen experiment
inline constexpr UINT kCmdExportExpSets = 2632;
inline constexpr UINT kCmdImportExpSets = 2633;
inline constexpr UINT kCmdExpSetProperties = 2634;
inline constexpr UINT kMsgExpSetFile = 5314;       // wParam 1 OK, 2 Cancel; lParam the mode
inline constexpr UINT kCmdSectionalSpl = 2217;
inline constexpr UINT kCmdPostExpProcess = 2595;
inline constexpr UINT kCmdFlattenHighFreqErs = 2719;
inline constexpr UINT kCmdCompareExpSpl = 2597;
inline constexpr UINT kMsgSectionalSpl = 5231;     // wParam 1: make the sectional SPLs
inline constexpr UINT kCmdCreateExpData = 2056;
inline constexpr UINT kCmdAddIEExpSet = 2614;
inline constexpr UINT kCmdAddExpSet = 2630;
inline constexpr UINT kMsgExpProperty = 5018;      // wParam 1 applied, 2 cancelled; lParam the run
inline constexpr UINT kMsgNewExpSheet = 5321;      // wParam 1 OK, 2 Cancel; lParam the sheet's key
inline constexpr UINT kCmdAddPickedExpSet = 2631;  // the experiment set of a picked subsystem
inline constexpr UINT kCmdExpDataManagement = 2573;
inline constexpr UINT kStrExpSetSubsystem = 7259;  // the picker's caption for 2631
inline constexpr UINT kCmdCheckMissingDaqFiles = 2575;  // runs whose measured data files are missing

// ---- context-menu items appended by class --------------------------------------------------------
inline constexpr UINT kCmdFrequencyBands = 2657;  // the project's band editor (string 7585)
inline constexpr UINT kCmdModelType = 2658;
inline constexpr UINT kCmdDebugTrClfs = 2656;  // the transmission-CLF report of a pair (7555 / 7559)
inline constexpr const char* kTrClfReportFilter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*||";
inline constexpr UINT kCmdTrClfs = 2224;   // the automatic hybrid process (string 7412)
inline constexpr UINT kCmdSelectDataByVD = 2654;      // data selection by velocity data
inline constexpr UINT kCmdRunProjectMacro = 2603;     // the external module's macro on the project
inline constexpr UINT kCmdVDConsistencyTable = 2592;  // the velocity-data consistency table
inline constexpr UINT kCmdListExperiments = 2602;     // the experiments' loading-point table
inline constexpr UINT kCmdAutoVDConsistency = 2650;   // the automatic velocity-data consistency check
inline constexpr UINT kCmdRecalcExpData = 2105;       // recalculates the experimental data
inline constexpr UINT kCmdExpClfCheck = 2601;         // the experimental CLF check of a model
inline constexpr UINT kCmdCoherenceTableClf = 2580;     // the coherence table of the loss-factor experiments
inline constexpr UINT kCmdCoherenceTableTarget = 2581;  // the coherence table of the target-energy experiments
// The experimental CLF check of the model in lParam: wParam 0 opens it anew, 1 refreshes it.
inline constexpr UINT kMsgExpClfCheck = 9230;
inline constexpr WPARAM kExpClfCheckOpen = 0;
inline constexpr WPARAM kExpClfCheckRefresh = 1;
inline constexpr UINT kCmdCavitySplError = 2707;      // the cavity SPL error of input powers
inline constexpr UINT kMsgAskRecalcExpData = 7554;
inline constexpr UINT kCmdVDConsistencyCheck2 = 2649;  // the second velocity-data consistency check
inline constexpr UINT kCmdLocalPointCheck = 2651;       // the local-point check with recalculation
inline constexpr UINT kCmdVDCOutput = 2591;             // the velocity-data consistency table in the output pane
inline constexpr UINT kCmdUpdateModelByModule = 2666;  // the external model update module
inline constexpr UINT kCmdModClfSetting = 2655;        // the CLF modification settings of a model
inline constexpr UINT kCmdSlaveExpPairs = 2644;        // the experiment pairs that rebuild a model
inline constexpr UINT kMsgAskSlaveExpPairs = 7593;

// The commands that change, solve, delete or import into anything of the project (with those
// below): disabled and refused while a run of the automatic hybrid process is under way.
inline constexpr UINT kAHPRunGuardedCommands[] = {
    kCmdDelete, kCmdEditLabel, kCmdCut, kCmdPaste, kCmdProperties, kCmdModelType, kCmdRemoveExteriorModel,
    kCmdCopySubsystemPair, kCmdClearTinyGlobalClfs, kCmdGClfDataManagement, kCmdLeakClf, kCmdMassLawClf,
    kCmdModClfSetting, kCmdSlaveExpPairs, kCmdUpdateModelByModule, kCmdImportIntoModel, kCmdMergeSeaModels,
    kCmdMergeByMergeOrder, kCmdSolve, kCmdSolveWith1W, kCmdNewTrims, kCmdInputPowerFromModel,
    kCmdImportDaqFiles, kCmdImportExcelOrText, kCmdImportTreeItems, kCmdImportHSEAModelFile, kCmdImportExpSets,
};
inline constexpr UINT kAHPRunSolveCommands[] = {kCmdSolve, kCmdSolveWith1W, kCmdFrequencyBands, kCmdRenameSubsystems,
                                                 kCmdReloadAnalyticalModel};

// ---- resources --------------------------------------------------------------------------------------
inline constexpr UINT kIdbLargeIcons1 = 3004;
inline constexpr UINT kIdbLargeIcons2 = 3005;
inline constexpr UINT kIdbSmallIcons1 = 3006;
inline constexpr UINT kIdbSmallIcons2 = 3007;

inline constexpr UINT kMenuResult = 200;
inline constexpr UINT kMenuModel = 201;
inline constexpr UINT kMenuExpData = 202;
inline constexpr UINT kMenuGeneralData = 203;
inline constexpr UINT kMenuProject = 204;
inline constexpr UINT kMenuElement = 205;
inline constexpr UINT kMenuTempData = 206;
inline constexpr UINT kMenuTableData = 207;
inline constexpr UINT kMenuInputPowerData = 208;
inline constexpr UINT kMenuDaqExperiment = 209;
inline constexpr UINT kMenuExpSet = 210;
inline constexpr UINT kMenuDatabase = 211;
inline constexpr UINT kMenuGroup = 212;
inline constexpr UINT kMenuExp = 22566;
inline constexpr UINT kMenuIEExpSet = 22567;
inline constexpr UINT kMenuIEExp = 22568;

inline constexpr UINT kMsgNameExists = 1003;       // a top-level element has that name
// The question of a deletion that names what goes: one element (%s), several (%d and the names),
// the names left out (%d), and what the loss of the analytical model means.
inline constexpr UINT kMsgAskDeleteOne = 9656;
inline constexpr UINT kMsgAskDeleteSeveral = 9657;
inline constexpr UINT kMsgAskDeleteMore = 9658;
inline constexpr UINT kMsgDeleteAnalyticalModelNote = 9659;
inline constexpr UINT kMsgNoAnalyticalModelToReload = 9660;
inline constexpr UINT kMsgDataSetGone = 1027;      // the picker's data set left the project
inline constexpr UINT kMsgClipboard = 7028;
inline constexpr UINT kMsgNoTableEntry = 7031;     // a selected item has no entry: nothing copied
inline constexpr UINT kMsgDeleteTreeItems = 7763;
inline constexpr UINT kMsgSamePair = 1004;         // source and receiver are one subsystem
inline constexpr UINT kMsgAskCopyPair = 1010;
inline constexpr UINT kMsgAskRemoveExterior = 7243;
inline constexpr UINT kMsgMergeFailed = 7421;
inline constexpr UINT kMsgMerged = 7422;
inline constexpr UINT kMsgProcessDone = 7510;    // an import or check ran (information icon)
inline constexpr UINT kMsgProcessFailed = 7511;
inline constexpr UINT kMsgAskVDCOutput = 7762;
inline constexpr UINT kStrModelFileTitle = 7552;
inline constexpr UINT kMsgDone = 7555;
inline constexpr UINT kMsgResultsUnavailable = 7559;
inline constexpr UINT kMsgFailed = 7559;
inline constexpr UINT kMsgRenameFailed = 7574;
inline constexpr UINT kMsgAskRename = 7579;
inline constexpr UINT kMsgRenameNote = 7580;
inline constexpr UINT kMsgAskReload = 7692;
inline constexpr UINT kStrHSEAModelFilter = 7709;
inline constexpr UINT kStrDominantPathName = 8001;
inline constexpr UINT kStrPowerContributionName = 8002;
inline constexpr UINT kStrMassLawClfName = 8067;
inline constexpr UINT kStrIntrinsicDlfName = 8014;
inline constexpr UINT kStrTotalDlfName = 8015;
inline constexpr UINT kMsgAskClearTinyGlobalClfs = 7418;
// What 2227 did: nothing to clear (%s the model), or %d values set to 0 in the model %s by update #%d.
inline constexpr UINT kMsgNoTinyGlobalClfs = 9354;
inline constexpr UINT kMsgTinyGlobalClfsCleared = 9355;
inline constexpr UINT kMsgAskGClfDataManagement = 7582;
inline constexpr UINT kMsgAskBandsNoExpData = 7437;
inline constexpr UINT kMsgAskBandsWithExpData = 7438;
inline constexpr UINT kStrNotInDiagram = 8158;
inline constexpr UINT kStrTreeItemFilter = 7538;
inline constexpr UINT kStrTextFilter = 7544;
inline constexpr UINT kStrModelFilter = 7624;
inline constexpr UINT kStrDaqFilter = 1063;
inline constexpr UINT kStrDaqTitle = 1098;
inline constexpr UINT kStrCannotRead = 8042;
inline constexpr UINT kMsgQtuChannelsDone = 7555;   // the channel database was read or written
inline constexpr UINT kMsgQtuChannelsFailed = 7620; // it was not: the output pane has the report
inline constexpr UINT kStrInputPowerTitle = 7381;
inline constexpr UINT kStrYoungsModulus = 7428;

// ---- command-log entries ----------------------------------------------------------------------------
using ::kLogAddItem;
using ::kLogDeleteItem;
inline constexpr int kLogRename = 15;
inline constexpr int kLogUpdateModel = 8;

// Flag files in the program's folder.
inline constexpr const char* kDeleteTreeItemFlag = "delete_tree_item.flg";
inline constexpr const char* kDebugTrClfsFlag = "_debug_tr_clfs.flg";

}  // namespace datatree
