// CHSEAModelIO: the sections that follow a Hybrid SEA model's text when the project exports the
// model (its source subsystems, target energy ratios, multi-experiment data, the input powers of
// the model's 1 W results and the masses and volumes of the imported model), and the reader of
// the shell and cavity lines of such a mass/volume table.
//
// CHSEAModelScale: rescales the loss-factor matrix of a Hybrid SEA model when the masses of its
// shells and the volumes of its cavities change: from an old to a new analytical model, or from
// a mass/volume file to the project's analytical model. The scaling is one change of the model,
// kept with its update log.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CASEAModelData;
class CHSEAData;
class CHSEAModelData;
class CHSEAResultData;
class CHSEASubsystemTable;
class CHSEAVectorFunction;
class CMElement;
class CStdioFile;

class CHSEAModelIO {
public:
    struct CMassVolume {
        CString strName;
        double dValue = 0.0;  // the mass of a shell in kg, the volume of a cavity in m³
    };

    virtual ~CHSEAModelIO() = default;

    // Writes every section after the model's text; FALSE when an argument is missing. File
    // errors reach the caller as exceptions.
    BOOL WriteModelSections(CStdioFile* pFile, CMElement* pProject, CHSEAData* pModel);

    // Replaces the list by the shell lines ("<Shell>": name in field 2, mass in field 7) and the
    // cavity lines ("<Cavity>": name in field 2, volume in field 5) of an open text file; lines
    // are read whole, and a line with a field of more than 255 characters is left out and
    // reported. FALSE after a file error, keeping what was read.
    BOOL ReadMassVolume(CStdioFile& file);
    int GetMassVolumeCount() const { return static_cast<int>(m_MassVolumes.size()); }
    // Entry i; an empty name and 0 out of range.
    void GetMassVolume(int nIndex, CString& strName, double& dValue) const;
    // The value of the first entry of that name (exact); 0 when none.
    double FindMassVolume(LPCTSTR lpszName) const;
    int AddMassVolume(const CMassVolume& entry);

protected:
    void WriteSourceSubsystems();
    void WriteTargetERs();
    void WriteMultiExpData(UINT nMarkerID, int nID);
    void Write1WInputPowers();
    void Write1WInputPowerOfResult(CHSEAResultData* pResult, CHSEASubsystemTable& table);
    void WriteMassVolume();

private:
    CStdioFile* m_pFile = nullptr;
    CMElement* m_pProject = nullptr;
    CHSEAData* m_pModel = nullptr;
    std::vector<CMassVolume> m_MassVolumes;
};

class CHSEAModelScale {
public:
    using CMassVolume = CHSEAModelIO::CMassVolume;

    virtual ~CHSEAModelScale() = default;

    // The model first takes the measured modal densities (when given), then its matrix follows
    // the masses and volumes from the old to the new analytical model. FALSE, with the model
    // unchanged, when the modal densities cannot be taken.
    BOOL ScaleByModels(CHSEAModelData* pModel, CASEAModelData* pOld, CASEAModelData* pNew,
                       CHSEAVectorFunction* pMeasuredDensity);
    // The matrix follows the masses and volumes from the file to the new analytical model.
    // FALSE, with nothing scaled, when the file cannot be read or holds no shell or cavity
    // line (reported).
    BOOL ScaleByFile(CHSEAModelData* pModel, LPCTSTR lpszPath, CASEAModelData* pNew);

    // Every entry (r, c) whose row and column subsystems are both of wave class 2 and have both
    // ratios above 0 is multiplied by ratio(c)/ratio(r) in every band. FALSE when the model
    // lacks its matrix.
    BOOL ScaleLossMatrix();
    // The list from the shell and cavity lines of the file, names without wave suffix.
    BOOL ReadMassVolumeFile(LPCTSTR lpszPath, std::vector<CMassVolume>& list);
    // The masses of the shells and the volumes of the cavities of the model's imported model.
    void GetModelMassVolumes(CASEAModelData* pModel, std::vector<CMassVolume>& list);
    // The value of the name (wave suffix removed) in the list; 0 when none.
    static double LookUpMassVolume(LPCTSTR lpszName, const std::vector<CMassVolume>& list);
    // Old value / new value when both are above 0; else 0 (not scaled).
    double GetScaleRatio(LPCTSTR lpszName) const;

private:
    CHSEAModelData* m_pModel = nullptr;
    CASEAModelData* m_pOldSource = nullptr;
    CASEAModelData* m_pNewSource = nullptr;
    std::vector<CMassVolume> m_OldList;
    std::vector<CMassVolume> m_NewList;
};
