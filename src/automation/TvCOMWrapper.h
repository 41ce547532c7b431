// Clients of another program's automation application that keeps one open document, its
// project. CTvCOMWrapper holds the two late-bound drivers (the application object and the
// project object); CPALMUWrapper drives the experimental data checker ("PALMU.Application"):
// it starts the checker, shows or hides it, opens a database in it, reads the database's names
// and limits of measured squared velocity or pressure, and quits it.
//
// An operation that needs the application while none is held raises the dispatch exception
// code 1 "TV_COM:Application not available"; one that needs the project while none is held
// code 2 "TV_COM:Project not available". What the checker raises arrives as the class
// library's exceptions (automation/Dispatch.h) and is left to the caller. A member the checker
// does not know gives 0, an empty text or FALSE.
//
// The checker is started from the program registered for its ProgID
// (platform/com/OleObjectFactory.h: AfxRegisterLocalServer). A checker this wrapper started is
// its child: quitting waits for it to end and ends it when it does not, and reaps it. A checker
// it attached to, or whose object it was given, is only asked to quit, never ended.
#pragma once

#include <sys/types.h>

#include "automation/Dispatch.h"
#include "platform/base/String.h"

class CTvCOMWrapper {
public:
    CTvCOMWrapper() = default;
    // Releases what the drivers hold. A started application that is still running is left to
    // end by itself (it is reaped when it does).
    virtual ~CTvCOMWrapper();
    CTvCOMWrapper(const CTvCOMWrapper&) = delete;
    CTvCOMWrapper& operator=(const CTvCOMWrapper&) = delete;

    // Makes the application driver hold the application object; whether it does.
    virtual BOOL CreateApplication() = 0;
    virtual void SetVisible(BOOL bVisible) = 0;
    virtual BOOL IsVisible() = 0;
    // Opens the document in the application as the project; the base opens nothing.
    virtual BOOL OpenFile(LPCTSTR lpszPath) { return FALSE; }
    // Queries no client of the base answers more of.
    virtual long GetStatus() { return 0; }
    // The dispatch pointer the project driver takes after attaching to a running application.
    virtual IDispatch* GetProjectDispatch() { return nullptr; }
    virtual CString GetDescription() { return CString(); }
    // Releases the project, then the application.
    virtual void Quit();
    virtual void ReleaseProject();
    virtual void ReleaseAll();

    BOOL HasApplication() const { return m_application.GetDispatch() != nullptr; }
    BOOL HasProject() const { return m_project.GetDispatch() != nullptr; }
    // The process of the application this wrapper started and has not reaped yet; 0 when none.
    pid_t GetStartedProcess() const { return m_startedPid; }

protected:
    // The drivers, raising code 1 or 2 when they hold nothing.
    CDispatch& Application();
    CDispatch& Project();
    // Creates the object of the ProgID: one of this program's classes in process, otherwise by
    // starting the program registered for it, which then is this wrapper's child.
    BOOL StartApplication(LPCTSTR lpszProgID);
    // Attaches the running object registered for the ProgID; FALSE when none runs.
    BOOL AttachRunningApplication(LPCTSTR lpszProgID);
    // The child this wrapper started: waits for it to end by itself, ends it when it does not,
    // and reaps it. Nothing when there is none.
    void EndStartedApplication();

    CDispatch m_application;
    CDispatch m_project;

private:
    pid_t m_startedPid = 0;
};

class CPALMUWrapper : public CTvCOMWrapper {
public:
    CPALMUWrapper() = default;
    // Around a given application object, held with the given auto-release flag.
    CPALMUWrapper(IDispatch* pApplication, BOOL bAutoRelease);
    ~CPALMUWrapper() override;

    // TRUE at once when the application is held; otherwise creates "PALMU.Application".
    BOOL CreateApplication() override;
    // Attaches the running checker; FALSE when the application is held already or none runs.
    // The project driver then takes GetProjectDispatch.
    BOOL AttachApplication();
    void SetVisible(BOOL bVisible) override;
    BOOL IsVisible() override;
    // "OpenDatabaseFile": its answer becomes the project (replacing any before); whether a
    // project is held afterwards.
    BOOL OpenFile(LPCTSTR lpszPath) override;
    // Closes the databases and quits the application when one is held, releases both drivers,
    // and ends the checker when this wrapper started it. Nothing on an empty wrapper.
    void Quit() override;

    // The application's members.
    long GetHwnd();
    long GetProcessID();
    CString GetVersion();
    // The project's members.
    CString GetAppVersion();
    long GetModelDataCount();
    CString GetModelDataName(long nIndex);
    long GetCommonNameCount();
    CString GetCommonName(long nIndex);
    long SearchCommonNameIndex(LPCTSTR lpszName);
    double GetMaxPv2RatioValue(long nFirst, long nSecond, double dFrequency);
    double GetMinPv2RatioValue(long nFirst, long nSecond, double dFrequency);
    double GetMaxPvValue(long nIndex, double dFrequency, BOOL bFlag);
    double GetMinPvValue(long nIndex, double dFrequency, BOOL bFlag);
};

// The ProgID of the experimental data checker.
inline constexpr const char* kPALMUProgID = "PALMU.Application";
