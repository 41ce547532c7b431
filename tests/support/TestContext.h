// The system context of tests: CTestContext installs itself over the context in place (the
// default, or the application's) for its lifetime and forwards every question to it, except
// those a test answers itself: the messages shown, where a model comes from, the result-file
// wizard, the solve progress window and the log folder.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/SubsystemTable.h"
#include "core/SystemContext.h"

namespace kvtest {

// Members are looked at on every call, so a test may set or clear an answer midway and the next
// call follows it. A set callback replaces the inner call altogether, except onSetProjectModified,
// which runs ahead of it. A call the inner context makes on its own methods stays inside it and
// does not meet the test's answers.
class CTestContext : public ISystemContext {
public:
    // The context in place must be read before this one replaces it. With the two steps swapped,
    // m_inner would refer to this object and an unanswered question would call itself without end.
    // Both members are declared last, so the callbacks are already constructed when the context
    // becomes reachable.
    CTestContext() : m_inner(GetSystemContext()), m_pPrevious(SetSystemContext(this)) {}
    // The old context goes back before the callbacks are destroyed, since members die after this
    // body. Nested test contexts must end in reverse order of creation: if the outer one ended
    // first, the inner one would later put back a pointer to a dead object.
    ~CTestContext() override { SetSystemContext(m_pPrevious); }
    // A copy would hold the same m_pPrevious and put it back a second time when it died, while the
    // object installed would still be the first one.
    CTestContext(const CTestContext&) = delete;
    CTestContext& operator=(const CTestContext&) = delete;

    // What the test answers itself; unset members forward.
    std::function<void(UINT nID, const CString& strText)> onMessage;
    // The errors (shown with the error icon); unset, they go to onMessage.
    std::function<void(UINT nID, const CString& strText)> onErrorMessage;
    // Setting this also makes IsModelSourcePreset answer TRUE, so the two answers agree. The
    // source is passed by reference, so the callback fills the caller's object and its return
    // value goes back unchanged.
    std::function<int(CPresetModelSource& source)> onChooseModelSource;
    // The callback gets the caller's files object and its check unchanged. Nothing here runs the
    // check, so a test that wants the files checked has to call it.
    std::function<int(CHSEAAnalyticalDataFiles& files, LPCTSTR lpszBasePath, BOOL bViewOnly,
                      const ResultFileCheck& check)>
        onResultFileWizard;
    // The pointer the callback returns goes to the caller as it is, null included; a null result
    // does not fall back to the inner context.
    std::function<CSolveProgress*(int nBands, CWnd* pParent, int nCancelEnabled)> onCreateSolveProgress;
    // One value steers three answers: with "/tmp/t" the folder is "/tmp/t", the update log
    // "/tmp/t/test_upd.log" and the error log "/tmp/t/test_err.log". The folder is not created
    // here. What counts is whether a value is present, so an empty string is an answer too and
    // gives "/test_upd.log".
    std::optional<CString> logFolder;
    std::optional<CString> tempFolder;
    std::optional<CString> projectPathName;
    // Also written by SetDaqMaxChannels, so it can become set without the test touching it.
    // Calling reset() makes the inner context's value visible again.
    std::optional<int> daqMaxChannels;
    // One folder serves all data sets: when it is set, the index passed to GetExpDataFolder is
    // ignored.
    std::optional<CString> expDataFolder;
    std::function<CHSEAData*(CHSEAData* pModel)> onGenerateMeasuredGlobalClfs;
    // Its presence alone makes HasClfCorrection answer TRUE, so code that asks first goes on to
    // call CorrectModelClfs and reaches this callback.
    std::function<int(CHSEAData* pModel, int nBand, LPCTSTR lpszTracePath)> onCorrectModelClfs;
    std::function<void(const CString& strText)> onOutput;
    // The output pane a log file echoes into, and what is echoed to a window.
    CEditLogWnd* outputLogWnd = nullptr;
    // Receives the window pointer as the caller gave it and does not use it here, so a test can
    // compare it with outputLogWnd to tell which pane was meant.
    std::function<void(CEditLogWnd* pWnd, const CString& strText)> onEcho;

    // The plain forwards keep no result, so a change in the inner context shows at the next call.
    CMElement* GetProject() override { return m_inner.GetProject(); }
    COctaveManager* GetProjectBands() override { return m_inner.GetProjectBands(); }
    CHSEASubsystemTable* GetProjectSubsystems() override { return m_inner.GetProjectSubsystems(); }
    // strName is a non-const reference handed straight on, so whatever the inner context writes to
    // it lands in the caller's string.
    int GetSubsystemType(CString& strName, BOOL bAppend) override { return m_inner.GetSubsystemType(strName, bAppend); }
    BOOL IsProjectSubsystem(LPCTSTR lpszName) override { return m_inner.IsProjectSubsystem(lpszName); }
    CString GetNameWithWaveSign(LPCTSTR lpszName) override { return m_inner.GetNameWithWaveSign(lpszName); }
    BOOL IsInputSubsystem(LPCTSTR lpszName) override { return m_inner.IsInputSubsystem(lpszName); }
    BOOL IsTargetSubsystem(LPCTSTR lpszName) override { return m_inner.IsTargetSubsystem(lpszName); }
    // The caller's table goes to the inner context itself; nothing is cleared, added or filtered
    // on the way.
    void GetInputSubsystemList(CHSEASubsystemTable* pTable, BOOL bWithWaveSigns) override {
        m_inner.GetInputSubsystemList(pTable, bWithWaveSigns);
    }
    BOOL IsConnected(LPCTSTR a, LPCTSTR b) override { return m_inner.IsConnected(a, b); }
    void GetConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) override {
        m_inner.GetConnectedSubsystems(lpszName, table);
    }
    void GetDirectlyConnectedSubsystems(LPCTSTR lpszName, CHSEASubsystemTable& table) override {
        m_inner.GetDirectlyConnectedSubsystems(lpszName, table);
    }
    void GetNetworkNames(CHSEASubsystemTable& table) override { m_inner.GetNetworkNames(table); }
    BOOL UsesFlexuralWaveNames() override { return m_inner.UsesFlexuralWaveNames(); }
    CMElement* FindModelSubsystem(CString& strName, BOOL bReport, BOOL bWriteBack) override {
        return m_inner.FindModelSubsystem(strName, bReport, bWriteBack);
    }
    CHSEAData* FindSEAModel(int nSerialNumber) override { return m_inner.FindSEAModel(nSerialNumber); }
    CHSEAData* GetAnalyticalModel() override { return m_inner.GetAnalyticalModel(); }
    CHSEAData* GetExperimentalData() override { return m_inner.GetExperimentalData(); }

    BOOL IsShowingDecibels() override { return m_inner.IsShowingDecibels(); }
    BOOL KeepsClfReciprocity() override { return m_inner.KeepsClfReciprocity(); }
    BOOL CopiesSymmetrically() override { return m_inner.CopiesSymmetrically(); }
    BOOL IgnoresZeroClfs() override { return m_inner.IgnoresZeroClfs(); }
    int GetProcessMethod(int nBand) override { return m_inner.GetProcessMethod(nBand); }
    double GetSolverTolerance() override { return m_inner.GetSolverTolerance(); }
    // The optional is tested for presence, not for its value, so a stored 0 is returned as 0 and
    // not taken as unset.
    int GetDaqMaxChannels() override { return daqMaxChannels ? *daqMaxChannels : m_inner.GetDaqMaxChannels(); }
    // The value stays in this object and the inner context never hears of it, so its own setting
    // is unchanged when the test ends. After SetDaqMaxChannels(8), GetDaqMaxChannels returns 8
    // until the test sets another value or resets the member.
    void SetDaqMaxChannels(int nChannels) override { daqMaxChannels = nChannels; }
    CString GetOptionsKeyPath() override { return m_inner.GetOptionsKeyPath(); }

    CString GetLogFilesFolder() override { return logFolder ? *logFolder : m_inner.GetLogFilesFolder(); }
    // The path is built here from logFolder because the inner context's own path would not follow
    // the test's folder. The separator is added without looking at the folder's end, so "/tmp/t/"
    // would give "/tmp/t//test_upd.log".
    CString GetUpdateLogPath() override { return logFolder ? *logFolder + "/test_upd.log" : m_inner.GetUpdateLogPath(); }
    CString GetErrorLogPath() override { return logFolder ? *logFolder + "/test_err.log" : m_inner.GetErrorLogPath(); }
    // When no folder is set, the inner context is asked through GetTempFilesFolder, not through
    // the method of this name.
    CString GetCurrentTempFilesFolder() override { return tempFolder ? *tempFolder : m_inner.GetTempFilesFolder(); }
    CString GetExpDataFolder(int nIndex) override { return expDataFolder ? *expDataFolder : m_inner.GetExpDataFolder(nIndex); }
    CString GetProjectPathName() override { return projectPathName ? *projectPathName : m_inner.GetProjectPathName(); }
    CString GetProgramVersion() override { return m_inner.GetProgramVersion(); }
    CString GetProductVersion() override { return m_inner.GetProductVersion(); }
    long long GetProgramFileTime() override { return m_inner.GetProgramFileTime(); }
    CString GetProgramFileName() override { return m_inner.GetProgramFileName(); }

    // With onMessage set the message stops here and the inner context does not show it; a test
    // that wants both has to forward it itself.
    void ShowMessage(UINT nID, const CString& strText) override {
        if (onMessage)
            onMessage(nID, strText);
        else
            m_inner.ShowMessage(nID, strText);
    }
    // The choice runs from the specific to the general: onErrorMessage, then onMessage, then the
    // inner context. A test that sets just onMessage therefore receives plain messages and errors
    // in one stream, in the order they come, with nothing to tell the two kinds apart but the ID
    // and text.
    void ShowErrorMessage(UINT nID, const CString& strText) override {
        if (onErrorMessage)
            onErrorMessage(nID, strText);
        else if (onMessage)
            onMessage(nID, strText);
        else
            m_inner.ShowErrorMessage(nID, strText);
    }
    // Warnings have no callback: they go to the inner context even when onMessage and
    // onErrorMessage are set, and its result is what the caller gets.
    int ShowWarningBox(LPCTSTR lpszMessage, BOOL bWithCancel, LPCTSTR lpszCaption) override {
        return m_inner.ShowWarningBox(lpszMessage, bWithCancel, lpszCaption);
    }
    // Separate from EchoToWindow: text sent there does not reach onOutput, so a test that wants
    // both streams sets both callbacks.
    void Output(const CString& strText) override {
        if (onOutput)
            onOutput(strText);
        else
            m_inner.Output(strText);
    }
    void EchoToWindow(CEditLogWnd* pWnd, const CString& strText) override {
        if (onEcho)
            onEcho(pWnd, strText);
        else
            m_inner.EchoToWindow(pWnd, strText);
    }
    // Null means unset, so a test cannot use outputLogWnd to say that there is no pane; the inner
    // context's window is returned then.
    CEditLogWnd* GetOutputLogWnd() override { return outputLogWnd ? outputLogWnd : m_inner.GetOutputLogWnd(); }
    // The argument list is passed on unread. A va_list can be walked just once, so reading it here
    // first, to record it for instance, would need va_copy.
    void AddCommandLogV(int nCommand, int nCount, va_list ap) override { m_inner.AddCommandLogV(nCommand, nCount, ap); }

    // The main progress calls all go to the inner context and keep their order there.
    // onCreateSolveProgress has no effect on them, as it concerns the separate object made by
    // CreateSolveProgress.
    void SetMainProgressRange(int nLower, int nUpper) override { m_inner.SetMainProgressRange(nLower, nUpper); }
    void BeginMainProgress() override { m_inner.BeginMainProgress(); }
    void SetMainProgressText(LPCTSTR lpszText) override { m_inner.SetMainProgressText(lpszText); }
    void StepMainProgress() override { m_inner.StepMainProgress(); }
    void EndMainProgress() override { m_inner.EndMainProgress(); }
    void UpdateViews(LPARAM lHint, CObject* pHint) override { m_inner.UpdateViews(lHint, pHint); }
    CSolveProgress* CreateSolveProgress(int nBands, CWnd* pParent, int nCancelEnabled) override {
        return onCreateSolveProgress ? onCreateSolveProgress(nBands, pParent, nCancelEnabled)
                                     : m_inner.CreateSolveProgress(nBands, pParent, nCancelEnabled);
    }
    int ChooseModelSource(CPresetModelSource& source) override {
        return onChooseModelSource ? onChooseModelSource(source) : m_inner.ChooseModelSource(source);
    }
    // Follows onChooseModelSource so that the caller is told a source is ready exactly when the
    // callback will supply it. Without the callback both questions go to the inner context, which
    // keeps them consistent as well.
    BOOL IsModelSourcePreset() override { return onChooseModelSource ? TRUE : m_inner.IsModelSourcePreset(); }
    int RunResultFileWizard(CHSEAAnalyticalDataFiles& files, LPCTSTR lpszBasePath, BOOL bViewOnly,
                            const ResultFileCheck& check) override {
        return onResultFileWizard ? onResultFileWizard(files, lpszBasePath, bViewOnly, check)
                                  : m_inner.RunResultFileWizard(files, lpszBasePath, bViewOnly, check);
    }
    void AddProjectHistory(CMElement* pEntry) override { m_inner.AddProjectHistory(pEntry); }
    // Opening and closing model windows is forwarded even when onSendModelWindowMessage is set;
    // that callback answers messages alone and does not stand for an open window.
    BOOL ShowModelWindow(CObject* pModel, EModelWindow nKind, CWnd* pParent, CMElement* pData) override {
        return m_inner.ShowModelWindow(pModel, nKind, pParent, pData);
    }
    BOOL CloseModelWindow(CObject* pModel, EModelWindow nKind) override { return m_inner.CloseModelWindow(pModel, nKind); }
    void CloseWindowsOf(CObject* pModel) override { m_inner.CloseWindowsOf(pModel); }
    // What a message to a model's window answers (the update-log window's band, its refresh);
    // unset, it goes to the context in place.
    std::function<LRESULT(CObject* pModel, EModelWindow nKind, UINT message, WPARAM wParam)> onSendModelWindowMessage;
    // The callback answers for all models, window kinds and messages once it is set. It has to
    // choose by its arguments and return something for those it does not care about, because they
    // no longer reach the inner context.
    LRESULT SendModelWindowMessage(CObject* pModel, EModelWindow nKind, UINT message, WPARAM wParam) override {
        return onSendModelWindowMessage ? onSendModelWindowMessage(pModel, nKind, message, wParam)
                                        : m_inner.SendModelWindowMessage(pModel, nKind, message, wParam);
    }
    // Creating, showing, activating, refreshing and destroying excitation windows are all
    // forwarded, so the pointer returned here goes back to the same context that made it.
    CWnd* CreateExcitationWindow(CMElement* pExcitation, EExcitationWindow nKind, CWnd* pParent,
                                 BOOL bOptionsEditable) override {
        return m_inner.CreateExcitationWindow(pExcitation, nKind, pParent, bOptionsEditable);
    }
    void ShowExcitationWindow(CWnd* pWindow, BOOL bShow) override { m_inner.ShowExcitationWindow(pWindow, bShow); }
    void ActivateExcitationWindow(CWnd* pWindow) override { m_inner.ActivateExcitationWindow(pWindow); }
    void RefreshExcitationWindow(CWnd* pWindow) override { m_inner.RefreshExcitationWindow(pWindow); }
    void DestroyExcitationWindow(CWnd* pWindow) override { m_inner.DestroyExcitationWindow(pWindow); }
    int ShowEtaMatrixCorrections(CHSEAData* pModel, const CEtaMatrixCheck& check, BOOL bCancelEnabled) override {
        return m_inner.ShowEtaMatrixCorrections(pModel, check, bCancelEnabled);
    }
    CHSEAData* GenerateMeasuredGlobalClfs(CHSEAData* pModel) override {
        return onGenerateMeasuredGlobalClfs ? onGenerateMeasuredGlobalClfs(pModel)
                                            : m_inner.GenerateMeasuredGlobalClfs(pModel);
    }
    // Must agree with CorrectModelClfs: both look at the same callback, so a correction is
    // reported as present when the test supplies one, whatever the inner context has.
    BOOL HasClfCorrection() override { return onCorrectModelClfs ? TRUE : m_inner.HasClfCorrection(); }
    int CorrectModelClfs(CHSEAData* pModel, int nBand, LPCTSTR lpszTracePath) override {
        return onCorrectModelClfs ? onCorrectModelClfs(pModel, nBand, lpszTracePath)
                                  : m_inner.CorrectModelClfs(pModel, nBand, lpszTracePath);
    }
    int CalcTransmissionClfs(CHSEAData* pModel, LPCTSTR lpszFirst, LPCTSTR lpszSecond, CStdioFile* pFile) override {
        return m_inner.CalcTransmissionClfs(pModel, lpszFirst, lpszSecond, pFile);
    }
    // ---- model updates and the global-CLF generator ----
    BOOL UpdateModel(CHSEAData* pModel, CUpdateLog* pLog, BOOL bApply, BOOL bRecalc) override {
        // bApply and bRecalc are just handed to the callback. Nothing is applied or recalculated
        // here on its behalf, and RecalcModelResults keeps going to the inner context.
        return onUpdateModel ? onUpdateModel(pModel, pLog, bApply, bRecalc) : m_inner.UpdateModel(pModel, pLog, bApply, bRecalc);
    }
    BOOL RecalcModelResults(CHSEAData* pModel, BOOL bMultiInputPower) override {
        return m_inner.RecalcModelResults(pModel, bMultiInputPower);
    }
    int CalcIdcGclf(CHSEAData* pModel, LPCTSTR lpszSource, LPCTSTR lpszTarget, int n, double* pGclf) override {
        // pGclf is the caller's own buffer. With the callback set nothing else writes to it, so
        // the callback must store its results there and stay within the room the caller provides.
        return onCalcIdcGclf ? onCalcIdcGclf(pModel, lpszSource, lpszTarget, n, pGclf)
                             : m_inner.CalcIdcGclf(pModel, lpszSource, lpszTarget, n, pGclf);
    }
    int RegenerateGlobalClfMarkers(CHSEAData* pModel, const int* pFlags, int nCount) override {
        return onRegenerateGlobalClfMarkers ? onRegenerateGlobalClfMarkers(pModel, pFlags, nCount)
                                            : m_inner.RegenerateGlobalClfMarkers(pModel, pFlags, nCount);
    }
    // Declared below the method that uses it, which is allowed because bodies inside a class are
    // compiled once the whole class is known.
    std::function<BOOL(CHSEAData* pModel, CUpdateLog* pLog, BOOL bApply, BOOL bRecalc)> onUpdateModel;
    std::function<int(CHSEAData* pModel, LPCTSTR lpszSource, LPCTSTR lpszTarget, int n, double* pGclf)> onCalcIdcGclf;
    // The multiple input powers of a result (the updating tools' creator, when a test installs it).
    std::function<int(CHSEAData* pResult, const int* pMask, int nBands)> onCreateMultipleInputPowers;
    int CreateMultipleInputPowers(CHSEAData* pResult, const int* pMask, int nBands) override {
        return onCreateMultipleInputPowers ? onCreateMultipleInputPowers(pResult, pMask, nBands)
                                           : m_inner.CreateMultipleInputPowers(pResult, pMask, nBands);
    }
    std::function<int(CHSEAData* pModel, const int* pFlags, int nCount)> onRegenerateGlobalClfMarkers;
    // ---- the automatic hybrid process ----
    // What the run's save, model check, update-log dialog and option reads answer; unset
    // members forward.
    std::function<int()> onSaveProjectQuietly;
    // Its return value reaches the caller unchanged; the model pointer and target name are those
    // of the caller, so the callback can record which target was checked.
    std::function<int(CHSEAData* pModel, LPCTSTR lpszTarget)> onCheckModelAfterRun;
    // Once set it answers all option IDs. A test that cares about one ID still has to return a
    // string for the others, as there is no fallback for a single ID.
    std::function<CString(UINT nNameID)> onReadOptionString;
    // The reason a failed save (-1 of onSaveProjectQuietly) gives.
    CString saveFailure;
    // The callback takes no string, so the reason comes from saveFailure. A result of -1, or any
    // other negative value, copies saveFailure to strFailure; 0 or more empties it, so a reason
    // left from an earlier call does not survive a successful save.
    int SaveProjectQuietly(CString& strFailure) override {
        if (!onSaveProjectQuietly) return m_inner.SaveProjectQuietly(strFailure);
        const int nResult = onSaveProjectQuietly();
        strFailure = nResult < 0 ? saveFailure : CString();
        return nResult;
    }
    // The copy of the project a run writes at its start: the path it is written to, and what
    // the copy answers (the reason of a failed one in strFailure).
    std::function<int(LPCTSTR lpszPath, CString& strFailure)> onWriteProjectCopy;
    // Unlike SaveProjectQuietly, strFailure is neither cleared nor filled here. The callback gets
    // the caller's string and has to write it, or the old content remains.
    int WriteProjectCopy(LPCTSTR lpszPath, CString& strFailure) override {
        return onWriteProjectCopy ? onWriteProjectCopy(lpszPath, strFailure) : m_inner.WriteProjectCopy(lpszPath, strFailure);
    }
    int CheckModelAfterRun(CHSEAData* pModel, LPCTSTR lpszTarget) override {
        return onCheckModelAfterRun ? onCheckModelAfterRun(pModel, lpszTarget) : m_inner.CheckModelAfterRun(pModel, lpszTarget);
    }
    CString ReadOptionString(UINT nNameID) override {
        return onReadOptionString ? onReadOptionString(nNameID) : m_inner.ReadOptionString(nNameID);
    }
    CCmdTarget* GetApplicationObject() override { return m_inner.GetApplicationObject(); }

    // ---- the multi-experiment CLF update: the test's answers, else the context in place ------
    std::function<int(CHSEAData* pModel, int nBand, BOOL bUpdateResults, LPCTSTR lpszTracePath)> onUpdateMultiExpClfs;
    // pSources receives the pPartners argument of CalcMultiExpClfs. The element returned goes to
    // the caller as it is, null included.
    std::function<CMElement*(LPCTSTR lpszTarget, CHSEASubsystemTable* pSources, BOOL bReverse)> onCalcMultiExpClfs;
    std::function<BOOL()> onRecalcExpData;
    // Called when the project document is marked modified (before the inner context hears it).
    std::function<void()> onSetProjectModified;
    // Replaces the inner update, so the index in the inner context stays as it was while this is
    // set.
    std::function<void()> onUpdateExpSubsystemIndex;
    // The return value is handed to the caller untranslated, so it has to be one of the answers
    // the calling code compares with.
    std::function<int(UINT nID, const CString& strText)> onAskYesNo;
    int UpdateMultiExpClfs(CHSEAData* pModel, int nBand, BOOL bUpdateResults, LPCTSTR lpszTracePath) override {
        return onUpdateMultiExpClfs ? onUpdateMultiExpClfs(pModel, nBand, bUpdateResults, lpszTracePath)
                                    : m_inner.UpdateMultiExpClfs(pModel, nBand, bUpdateResults, lpszTracePath);
    }
    void UpdateExpSubsystemIndex() override {
        if (onUpdateExpSubsystemIndex)
            onUpdateExpSubsystemIndex();
        else
            m_inner.UpdateExpSubsystemIndex();
    }
    int AskYesNo(UINT nID, const CString& strText) override {
        return onAskYesNo ? onAskYesNo(nID, strText) : m_inner.AskYesNo(nID, strText);
    }

    // The initial-model tool's questions: the acoustic inputs a test sets, the rest forwarded.
    std::optional<std::vector<CString>> acousticInputs;
    CMElement* ImportProjectTextData(LPCTSTR lpszPath) override { return m_inner.ImportProjectTextData(lpszPath); }
    CHSEAData* CreateModelFromDataSets(CMElementList* pList, BOOL bAsk) override {
        return m_inner.CreateModelFromDataSets(pList, bAsk);
    }
    CMElement* CalcMultiExpClfs(LPCTSTR lpszTarget, CHSEASubsystemTable* pPartners, BOOL bReverse) override {
        return onCalcMultiExpClfs ? onCalcMultiExpClfs(lpszTarget, pPartners, bReverse)
                                  : m_inner.CalcMultiExpClfs(lpszTarget, pPartners, bReverse);
    }
    // Has no callback, so a test that answers CalcMultiExpClfs still gets these results from the
    // inner context.
    CMElement* CalcMultiExpERs(CHSEASubsystemTable* pInputs, CHSEASubsystemTable* pExclude) override {
        return m_inner.CalcMultiExpERs(pInputs, pExclude);
    }
    void GetTargetSubsystems(CHSEASubsystemTable& table) override { m_inner.GetTargetSubsystems(table); }
    void GetStructureInputSubsystems(CHSEASubsystemTable& table) override { m_inner.GetStructureInputSubsystems(table); }
    void GetAcousticInputSubsystems(CHSEASubsystemTable& table) override;
    int GetStructureInputGroupCount() override { return m_inner.GetStructureInputGroupCount(); }
    void GetStructureInputGroup(int nGroup, CHSEASubsystemTable& table) override {
        m_inner.GetStructureInputGroup(nGroup, table);
    }
    void GetConnectedSubsystemsOfType(LPCTSTR lpszName, CHSEASubsystemTable& table, int nFilter) override {
        m_inner.GetConnectedSubsystemsOfType(lpszName, table, nFilter);
    }
    double GetSmallValue() override { return m_inner.GetSmallValue(); }
    void SetSmallValue(double dValue) override { m_inner.SetSmallValue(dValue); }
    BOOL GetSrcAcCoupling() override { return m_inner.GetSrcAcCoupling(); }
    BOOL RecalcExpData() override { return onRecalcExpData ? onRecalcExpData() : m_inner.RecalcExpData(); }
    // The callback observes and cannot hold the call back: the inner context is marked in both
    // cases. A test can count the calls without changing what the project sees.
    void SetProjectModified() override {
        if (onSetProjectModified) onSetProjectModified();
        m_inner.SetProjectModified();
    }
    // Independent of onSaveProjectQuietly: a test that answers the quiet save still lets this one
    // through to the inner context.
    BOOL SaveProjectDocument(BOOL bQuiet) override { return m_inner.SaveProjectDocument(bQuiet); }
    BOOL Calc1WResults(CHSEAData* pModel, const CHSEASubsystemTable& names, BOOL bAnnounce, BOOL bQuiet,
                       int nRecalcMode) override {
        return m_inner.Calc1WResults(pModel, names, bAnnounce, bQuiet, nRecalcMode);
    }

private:
    // Must be declared before m_pPrevious, because members are initialised in order of declaration
    // and not in the order the constructor lists them. Being a reference, it needs the inner
    // context to outlive this object.
    ISystemContext& m_inner;
    // Kept apart from m_inner: this is what SetSystemContext handed back, and the destructor
    // returns exactly that to it.
    ISystemContext* m_pPrevious;
};

// Defined outside the class in a header, so it needs inline; without it, two test sources
// including the header would both define it and fail to link.
inline void CTestContext::GetAcousticInputSubsystems(CHSEASubsystemTable& table) {
    // Presence decides, not content: an empty vector is an answer and yields an empty table, while
    // an unset member leaves the table to the inner context.
    if (!acousticInputs) {
        m_inner.GetAcousticInputSubsystems(table);
        return;
    }
    // The caller's table may hold names already. Clearing it first makes the result just the
    // test's list: a table holding "X" with the inputs "A" and "B" ends without "X".
    table.RemoveAll();
    for (const CString& name : *acousticInputs) table.Add(name);
}

}  // namespace kvtest
