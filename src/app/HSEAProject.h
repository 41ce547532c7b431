// The project root element: kind 0, no parent, named after the project file. It owns the
// project options and the project subsystem table, and is the application's current project
// while it exists.
#pragma once

#include <functional>
#include <memory>

#include "core/MElement.h"
#include "core/SubsystemTable.h"

class CASEAModelData;
class CHSEADaqData;
class CHSEAOptions;
class CModelData;
class COctaveManager;

class CHSEAProject : public CMElement {
    DECLARE_DYNCREATE(CHSEAProject)
public:
    CHSEAProject();
    explicit CHSEAProject(LPCTSTR lpszName, int nOption = 0);
    ~CHSEAProject() override;

    CHSEAOptions* GetOptions() const { return m_pOptions.get(); }
    // The subsystem names of the imported model, handed to every data set.
    CHSEASubsystemTable& GetSubsystemTable() { return m_SubsystemTable; }
    // The band set of the project's model, which the spectra follow. Held by the project until
    // the imported model keeps it.
    COctaveManager* GetOctaveManager() const { return m_pOctaveManager; }

    // The imported model answers for its subsystems through this lookup (exact name, without
    // wave suffix; TRUE with the subsystem type when the model has it). The model installs it
    // when the project takes it and removes it (an empty lookup) when it goes.
    using ModelSubsystemLookup = std::function<BOOL(const CString& strName, int& nType)>;
    void SetModelSubsystemLookup(ModelSubsystemLookup lookup) { m_ModelSubsystemLookup = std::move(lookup); }
    // Whether the imported model has a subsystem of that name; its type in *pnType.
    BOOL FindModelSubsystem(LPCTSTR lpszName, int* pnType = nullptr) const;
    // The imported model answers whether it joins two subsystems (names without wave suffix)
    // through this lookup, installed as the subsystem lookup is.
    using ModelConnectionLookup = std::function<BOOL(const CString& strFirst, const CString& strSecond)>;
    void SetModelConnectionLookup(ModelConnectionLookup lookup) { m_ModelConnectionLookup = std::move(lookup); }
    // Whether the imported model joins the two subsystems (wave suffixes ignored).
    BOOL IsConnected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const;
    // The input subsystems of the project (names without wave suffix).
    CHSEASubsystemTable& GetInputSubsystemTable() { return m_InputSubsystems; }
    // Whether the subsystem (wave suffix ignored) is one of the project's input subsystems.
    BOOL IsInputSubsystem(LPCTSTR lpszName) const;
    // The type of the imported model's subsystem of that name (any wave suffix removed), -1
    // when there is none (the name is then left alone). With bAppend the name becomes the
    // subsystem's name with its wave sign ("-F" below type 5, "-" from 5 on).
    int GetSubsystemType(CString& strName, BOOL bAppend) const;
    // The analytical SEA model (the child of kind 1); null, with message 7016 when asked, when
    // there is none.
    CASEAModelData* GetASEAModelData(BOOL bReport);
    // The imported model under the analytical model, with the analytical model's messages.
    CModelData* GetModelData(BOOL bReport);
    // TRUE when the first subsystem of the project's first SEA model is of wave class 2: the
    // project's models then name flexural and acoustic waves only.
    BOOL UsesFlexuralWaveNames();
    // The experimental SEA data (child of kind 6); null when there is none, with message 7257
    // when bReport.
    CHSEADaqData* GetDAQData(BOOL bReport) const;

private:
    void Construct();

    std::unique_ptr<CHSEAOptions> m_pOptions;
    CHSEASubsystemTable m_SubsystemTable;
    ModelSubsystemLookup m_ModelSubsystemLookup;
    ModelConnectionLookup m_ModelConnectionLookup;
    CHSEASubsystemTable m_InputSubsystems;
    COctaveManager* m_pOctaveManager = nullptr;  // one reference held
};

// Whether the name, with any wave suffix removed, is a subsystem of the current project's
// imported model.
BOOL IsProjectSubsystem(LPCTSTR lpszName);
// The name with the wave sign the project gives the subsystem ("-F" for subsystem types below
// 5, "-" for the others); the name itself when it has a wave suffix already or names no
// subsystem of the current project.
CString GetNameWithWaveSign(LPCTSTR lpszName);
