// CDataTreeHooks: what the data tree's commands call of other windows and tools that register
// themselves here: the project document's data-set files and copies, the measured-data
// operations and the dialogs of data sets, results and models. A command whose hook is empty is
// disabled, so the tree offers only what the program can do; the owner of an operation fills its
// hook when it is made (tests fill them with their doubles).
#pragma once

#include <functional>
#include <vector>

#include "platform/base/String.h"

class CHSEAGeneralData;
class CHSEAModelData;
class CHSEAResultData;
class CSEAModelData;
class CHSEAProject;
class CMElement;
class COrvaneDoc;
class CWnd;

struct CDataTreeHooks {
    // ---- the project's data-set files and copies --------------------------------------------
    // A copy of the element joined to the project under a unique name (command-log entry 14);
    // null on failure.
    std::function<CMElement*(CHSEAProject* pProject, CMElement* pElement)> DuplicateData;
    // Writes the element to the path, as one archive object (bBinary) or as text; FALSE on
    // failure (reported by the operation).
    std::function<BOOL(CHSEAProject* pProject, LPCTSTR lpszPath, CMElement* pElement, BOOL bBinary)> ExportData;
    // Reads an element from the path into the project; null on failure.
    std::function<CMElement*(CHSEAProject* pProject, LPCTSTR lpszPath, BOOL bBinary)> ImportData;
    // The import of Excel or text data files with its own open dialog; whether all succeeded.
    std::function<BOOL(COrvaneDoc* pDoc)> ImportExcelOrText;
    // A new general data set of type 1 to 6 (kinds 50, 58, 59, 67, 60, 91), not yet added.
    std::function<CHSEAGeneralData*(COrvaneDoc* pDoc, LPCTSTR lpszName, int nType)> CreateGeneralData;

    // ---- measured data ------------------------------------------------------------------------
    std::function<BOOL(COrvaneDoc* pDoc, BOOL bReport)> RecalcExpData;
    std::function<BOOL(COrvaneDoc* pDoc, LPCTSTR lpszPath)> ExportExpDataText;
    // The export command of the experimental data (it asks for its own file).
    std::function<void(COrvaneDoc* pDoc, CMElement* pExpData)> ExportExpData;
    // Reads the measured-data files into the experiment set; the last experiment read or null.
    std::function<CMElement*(CMElement* pExpSet, const std::vector<CString>& paths)> ImportDaqFiles;
    std::function<void(COrvaneDoc* pDoc, CMElement* pExperiment, int nMode)> OpenDAQExperiments;
    std::function<BOOL(CMElement* pExpSet, LPCTSTR lpszPath)> SaveTreeItemFile;
    std::function<CMElement*(LPCTSTR lpszPath)> LoadTreeItemFile;
    std::function<void(COrvaneDoc* pDoc, CMElement* pDaqExperiment)> ShowExperimentProperties;
    // Double click on an SEA experiment (kinds other than 29 and 30) and on an experiment set.
    std::function<void(COrvaneDoc* pDoc, CMElement* pExperiment, CWnd* pParent)> CreateDAQExperiment;
    std::function<void(CMElement* pExpSet, CWnd* pParent)> OpenAddExperimentDialog;
    // Message 9227: the measurement window of an SEA experiment.
    std::function<void(COrvaneDoc* pDoc, CMElement* pExperiment)> OpenDAQExperiment;
    // The open data-selection dialog shows the element.
    std::function<void(CMElement* pElement)> RefreshDataSelectionDialog;

    // ---- dialogs ----------------------------------------------------------------------------------
    // The property dialog of a data set (work data of kind 61 with the analytical model, every
    // other kind the general one), modal; TRUE when OK changed the data set's subsystem list.
    std::function<BOOL(CHSEAProject* pProject, CMElement* pDataSet, CWnd* pParent)> ShowDataProperties;
    std::function<void(CMElement* pResult, CWnd* pParent)> ShowResultProperties;
    // The new-data dialog: the name and the kind choice 0 to 4; FALSE on Cancel.
    std::function<BOOL(CString& strName, int& nChoice, CWnd* pParent)> CreateNewData;
    // The second result to compare the first with; null on Cancel.
    std::function<CMElement*(CHSEAProject* pProject, CMElement* pFirst, CWnd* pParent)> SelectResult;
    // A model of the project; null on Cancel.
    std::function<CMElement*(CHSEAProject* pProject, LPCTSTR lpszCaption, CWnd* pParent)> SelectSEAModel;
    // Fills the general data with the first result's CLFs and total DLFs that differ from the
    // second's; FALSE on failure.
    std::function<BOOL(CMElement* pFirst, CMElement* pSecond, CHSEAGeneralData* pData)> MakeUpdatedClfData;
    // ---- models and results ---------------------------------------------------------------------
    // The run dialog of the automatic hybrid process for the model (one per model), modeless.
    std::function<void(CHSEAModelData* pModel, CWnd* pParent)> OpenAutoHybridProcess;
    // Copies the loss factors of the pair's first subsystem to the second over all bands and
    // rebuilds the model's derived loss-factor data; FALSE on failure (reported).
    std::function<BOOL(CSEAModelData* pModel, LPCTSTR lpszSource, LPCTSTR lpszReceiver)> CopySubsystemPair;
    // The cavity power-contribution view of the result's cavity (mode 0 power contributions,
    // 1 input contributions), closing the one open before.
    std::function<void(CHSEAResultData* pResult, LPCTSTR lpszCavity, int nMode, CWnd* pParent)> OpenCavityPowerContribution;
    // Lets the user choose and order the tables to copy; FALSE on Cancel. Without a hook every
    // table is copied in tree order.
    std::function<BOOL(std::vector<CMElement*>& tables, CWnd* pParent)> SelectCopyTables;
};

// The one set of hooks of the program.
CDataTreeHooks& DataTreeHooks();
