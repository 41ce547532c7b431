// Importing measurement runs stored in .daq files into an experiment set: each file is read as
// a run, placed into the SEA experiment of its kind and subsystems (made when the set has
// none), numbered and selected, and its masses and volumes are checked against the model.
#include <cstdio>

#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "import/ModelSubsystem.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"

namespace HSEAExpSetImport_cpp {

constexpr UINT kIdUnreadable = 1099;    // the file could not be read (with the path)
constexpr UINT kIdNotAnERRun = 7268;    // with the run's name
constexpr UINT kIdNotSaved = 7269;      // with the path
constexpr UINT kIdAlreadyHeld = 7395;
constexpr UINT kIdNumbered = 8077;      // with the path
constexpr UINT kIdNotImported = 8090;   // with the path
constexpr int kCommandReadFile = 4;
constexpr char kMassVolumeDiffers[] = "The mass or volume is different.";

// The message's text with the path; a resource id whose text is not ours shows the fallback.
CString Text(UINT nID, LPCTSTR lpszFallback, LPCTSTR lpszArgument) {
    CString strFormat = nID == kIdUnreadable ? CString(lpszFallback) : LoadText(nID, lpszFallback);
    CString s;
    // Each message has at most one %s; where there is none, the argument is ignored.
    s.Format(strFormat, lpszArgument ? lpszArgument : "");
    return s;
}

void Show(UINT nID, LPCTSTR lpszFallback, LPCTSTR lpszArgument) {
    GetSystemContext().ShowMessage(nID, Text(nID, lpszFallback, lpszArgument));
}

// For a run that no experiment has taken: the project goes first, then the reference the importer
// holds. The caller must not use the run afterwards.
void Discard(CDAQExperiment* pRun) {
    pRun->ReleaseProject();
    pRun->InternalRelease();
}

}  // namespace HSEAExpSetImport_cpp

// Only a successful read is logged. During an import a failure gives two messages, the one here
// and the "not imported" one of ImportDAQFiles.
CDAQExperiment* CHSEAExpSet::ReadDAQFile(LPCTSTR lpszPath) {
    using namespace HSEAExpSetImport_cpp;
    CDAQExperiment* pRun = CHSEAExp::ReadDAQFileFor(lpszPath, this);
    if (!pRun) {
        Show(kIdUnreadable, "The measured data file %s could not be read.", lpszPath);
        return nullptr;
    }
    GetSystemContext().AddCommandLog(kCommandReadFile, 1, lpszPath);
    return pRun;
}

// Null leaves the run with the caller, who must release it; otherwise the run has become a child
// of the experiment and its parent is set, which both callers rely on to reach the experiment.
CMElement* CHSEAExpSet::AddDAQExperiment(CDAQExperiment* pRun) {
    if (!pRun) return nullptr;
    const int nType = pRun->GetExpType();
    const CString s0 = pRun->GetSubsystemName(0);
    // A run on one subsystem is looked up with its name twice, matching experiments that hold the
    // same name in slots 0 and 1.
    const CString s1 = pRun->GetSubsystemCount() > 1 ? pRun->GetSubsystemName(1) : s0;
    CHSEAExp* pExp = FindExperimentByNames(s0, s1, nType, FALSE);
    const bool bExisted = pExp != nullptr;
    if (!pExp) {
        // A numbered run gets its experiment through AddExperimentFor, which for kinds other than
        // 2 fails when a subsystem is not in the model. An unnumbered run gets one built from its
        // own names, type code and the first eight characters of its ID, with no model look-up.
        if (pRun->GetSerialNumber() != 0) {
            CHSEASubsystemTable table;
            table.Add(s0);
            if (s1 != s0) table.Add(s1);
            pExp = AddExperimentFor(&table, nType);
        } else {
            pExp = NewExperimentFromNames(pRun->GetExpName(), pRun->GetExpTypeCode(), s0, s1, pRun->GetExpID().Left(8));
        }
    }
    if (!pExp || pExp->HasDAQExperiment(pRun)) return nullptr;
    pExp->AddChild(pRun);
    pRun->SetParent(pExp);
    // The caller hands this element to the views: the new experiment when one was made, otherwise
    // just the run.
    return bExisted ? static_cast<CMElement*>(pRun) : pExp;
}

// Each file is handled on its own, so a failure skips that file and keeps those already placed.
// With several paths each placed run gives up its project; with one path the run keeps it and is
// returned.
CDAQExperiment* CHSEAExpSet::ImportDAQFiles(const std::vector<CString>& paths, BOOL bRefuseNumbered) {
    using namespace HSEAExpSetImport_cpp;
    CDAQExperiment* pSingle = nullptr;
    for (const CString& strPath : paths) {
        CDAQExperiment* pRun = ReadDAQFile(strPath);
        if (!pRun) {
            Show(kIdNotImported, "The measured data file %s could not be imported.", strPath);
            continue;
        }
        // Refused before placing, so that no experiment is made for a run that is then discarded.
        if (bRefuseNumbered && pRun->GetSerialNumber() != 0) {
            Show(kIdNumbered, "The run in %s already has a number and is not imported.", strPath);
            Discard(pRun);
            continue;
        }
        CMElement* pPlaced = AddDAQExperiment(pRun);
        if (!pPlaced) {
            Show(kIdAlreadyHeld, "The experiment set already holds this measurement run.", "");
            Discard(pRun);
            continue;
        }
        auto* pExp = static_cast<CHSEAExp*>(pRun->GetParent());
        // Only an unnumbered run gets a new number: when the experiment's last is 3, the run
        // becomes 4. A run that came with a number keeps it.
        if (pRun->GetSerialNumber() == 0) {
            pRun->SetSerialNumber(pExp->GetLastDAQNumber() + 1);
            pRun->InitAsCopy(TRUE);
        }
        // The experiment counts the run whatever its results, so that no later run repeats
        // its number.
        pExp->NoteDAQNumber(pRun->GetSerialNumber());
        pRun->SetDAQFileName(strPath);
        // A run without SEA results is added but not selected.
        if (pRun->HasSEAResults()) pExp->SelectDAQExperiment(pRun->GetSerialNumber());
        CheckMassVolume(pRun);
        if (paths.size() > 1) {
            // Done while the run still holds its project, which the next call releases.
            pRun->UpdateFromSEAResults();
            pRun->ReleaseProject();
        }
        GetSystemContext().UpdateViews(CExpDoc::kHintAdded, pPlaced);
        if (paths.size() == 1) pSingle = pRun;
    }
    return pSingle;
}

// Ends at the first difference, so a run gives at most one output line. Subsystems missing from
// the model are passed over without a report.
void CHSEAExpSet::CheckMassVolume(CDAQExperiment* pRun) {
    using namespace HSEAExpSetImport_cpp;
    if (!pRun) return;
    ISystemContext& context = GetSystemContext();
    for (int i = 0; i < pRun->GetSubsystemCount() && i < CDAQExperiment::kSlotCount; i++) {
        // A local copy, because the look-up may write the model's spelling into it; the output
        // line below reads the run's own name again.
        CString strName = pRun->GetSubsystemName(i);
        auto* pSubsystem = dynamic_cast<CModelSubsystem*>(context.FindModelSubsystem(strName, FALSE, FALSE));
        if (!pSubsystem) continue;
        // Types above 4 are compared by cavity volume, the others by shell mass. A subsystem that
        // is neither leaves 0 here, so a stored value other than 0 then counts as different.
        double dModel = 0.0;
        if (pSubsystem->GetSubsystemType() > 4) {
            if (auto* pCavity = dynamic_cast<CModelCavity*>(pSubsystem)) dModel = pCavity->m_dVolume;
        } else if (auto* pShell = dynamic_cast<CModelShell*>(pSubsystem)) {
            dModel = pShell->m_dMass;
        }
        // The comparison is exact: 12.5 against 12.5 passes, 12.5 against 12.5001 is written out.
        if (dModel == pRun->GetMassVolume(i)) continue;
        const CMElement* pExp = pRun->GetParent();
        CString strLine;
        strLine.Format("%s\t%s\t%s%s\r\n", kMassVolumeDiffers, pExp ? pExp->GetName().GetString() : "",
                       pRun->GetName().GetString(), ("\t" + pRun->GetSubsystemName(i)).GetString());
        context.Output(strLine);
        return;
    }
}

// Stops at the first subsystem the model lacks. A run without subsystems gives TRUE.
BOOL CHSEAExpSet::AllSubsystemsInModel(CDAQExperiment* pRun) {
    if (!pRun) return FALSE;
    for (int i = 0; i < pRun->GetSubsystemCount(); i++) {
        CString strName = pRun->GetSubsystemName(i);
        if (!GetSystemContext().FindModelSubsystem(strName, TRUE, FALSE)) return FALSE;
    }
    return TRUE;
}

// Changes the run in place and does not move it to another experiment. Only a foreign source
// subsystem brings a message; the other refusals return 0 silently.
int CHSEAExpSet::ConvertToERExperiment(CDAQExperiment* pRun) {
    using namespace HSEAExpSetImport_cpp;
    if (!pRun || pRun->GetExpType() != 0) return 0;
    if (pRun->GetSubsystemName(0) != m_strSubsystem) {
        Show(kIdNotAnERRun, "The run %s is not excited on the set's subsystem; it cannot become an ER run.",
             pRun->GetName());
        return 0;
    }
    // Only CD pairs of different subsystems with a structural one in slot 0 convert: 25 becomes 72
    // and 26 becomes 73, the ER codes CreateExperimentOn gives the same pairs. Codes 24, 27 and
    // 100 are left alone.
    const int nCode = pRun->GetExpTypeCode();
    if (nCode != 25 && nCode != 26) return 0;
    CString strName;
    strName.Format("[%s] -> [%s]", pRun->GetSubsystemName(0).GetString(), pRun->GetSubsystemName(1).GetString());
    pRun->SetExpName(strName);
    pRun->SetExpTypeCode(nCode == 25 ? 72 : 73);
    // Comes last, once the run has its ER name and type code.
    pRun->BuildResultTables();
    return 1;
}

// The path must name an existing file, since the rename fails otherwise and nothing is written.
int CHSEAExpSet::SaveDAQFileWithBackup(CDAQExperiment* pRun, LPCTSTR lpszPath) {
    using namespace HSEAExpSetImport_cpp;
    auto* pProject = pRun ? dynamic_cast<CExpProject*>(pRun->GetProject()) : nullptr;
    if (!pProject || !lpszPath || !*lpszPath) {
        Show(kIdNotSaved, "The measured data file %s could not be saved.", lpszPath);
        return 0;
    }
    const CString strBackup = CString(lpszPath) + ".org";
    // An earlier backup is removed first, because on Windows rename fails when the target exists.
    // One backup is kept: saving run.daq leaves the former contents in run.daq.org.
    std::remove(strBackup.GetString());
    if (std::rename(lpszPath, strBackup.GetString()) != 0) {
        Show(kIdNotSaved, "The measured data file %s could not be saved.", lpszPath);
        return 0;
    }
    BOOL bWritten = FALSE;
    // The whole image is built in memory before the file is written. A CException from either step
    // ends in the same message and return value as a failed write.
    try {
        CExpDoc doc;
        const std::vector<BYTE> image = CMTDAQProject::WriteImage(pProject, &doc);
        bWritten = WriteFileAtomically(lpszPath, image.data(), image.size());
    } catch (CException&) {
        bWritten = FALSE;
    }
    if (!bWritten) {
        Show(kIdNotSaved, "The measured data file %s could not be saved.", lpszPath);
        return 0;
    }
    return 1;
}
