// CHSEAAnalyticalDataFiles: the names of the result files of the outside SEA program from which
// an analytical SEA model was read: one Eta matrix file and, for each of the eight subsystem
// kinds 0 to 7, an enable flag and the modal-density, wave-number, spare and mass/volume file
// names. The result-file wizard edits a set, the result reader takes the names from it and the
// analytical model keeps a copy in the project.
#pragma once

#include <array>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CArchive;

class CHSEAAnalyticalDataFiles : public CObject {
    DECLARE_SERIAL(CHSEAAnalyticalDataFiles)
public:
    enum { nKinds = 8 };

    CHSEAAnalyticalDataFiles();  // every name empty, every flag false
    CHSEAAnalyticalDataFiles(const CHSEAAnalyticalDataFiles& other);
    CHSEAAnalyticalDataFiles& operator=(const CHSEAAnalyticalDataFiles& other);
    ~CHSEAAnalyticalDataFiles() override;

    // Schema 3 (written): flags D, B, A, C as 32-bit words; the Eta path; for each kind the
    // wave-number, spare and modal-density names and the enable flag as a 32-bit word; then for
    // each kind the mass/volume name. Schema 2 files hold no mass/volume names; schema 1 holds
    // three flag words (C becomes true); any other schema none (all four flags true).
    void Serialize(CArchive& ar) override;

    // Name getters give the empty text, setters change nothing, for a kind outside 0 to 7. A
    // name setter stores the name when the kind is enabled and the empty text when it is not,
    // so the enable flag is set first.
    virtual CString GetEtaFile() const;
    virtual void SetEtaFile(LPCTSTR lpszPath);
    virtual CString GetModalDensityFile(int nKind) const;
    virtual void SetModalDensityFile(int nKind, LPCTSTR lpszName);
    virtual CString GetWaveNumberFile(int nKind) const;
    virtual void SetWaveNumberFile(int nKind, LPCTSTR lpszName);
    virtual CString GetSpareFile(int nKind) const;
    virtual void SetSpareFile(int nKind, LPCTSTR lpszName);
    virtual CString GetMassVolumeFile(int nKind) const;
    virtual void SetMassVolumeFile(int nKind, LPCTSTR lpszName);
    virtual BOOL IsEnabled(int nKind) const;
    virtual void SetEnabled(int nKind, BOOL bEnabled);
    virtual BOOL GetFlagA() const { return m_bFlagA; }
    virtual void SetFlagA(BOOL b) { m_bFlagA = b != FALSE; }
    virtual BOOL GetFlagB() const { return m_bFlagB; }
    virtual void SetFlagB(BOOL b) { m_bFlagB = b != FALSE; }
    virtual BOOL GetFlagC() const { return m_bFlagC; }
    virtual void SetFlagC(BOOL b) { m_bFlagC = b != FALSE; }
    virtual BOOL GetFlagD() const { return m_bFlagD; }
    virtual void SetFlagD(BOOL b) { m_bFlagD = b != FALSE; }

    // Field by field.
    BOOL IsEqual(const CHSEAAnalyticalDataFiles& other) const;

private:
    static bool IsKind(int nKind) { return nKind >= 0 && nKind < nKinds; }
    void SetName(std::array<CString, nKinds>& names, int nKind, LPCTSTR lpszName);

    CString m_strEtaFile;
    std::array<CString, nKinds> m_strModalDensity;
    std::array<CString, nKinds> m_strWaveNumber;
    std::array<CString, nKinds> m_strSpare;
    std::array<CString, nKinds> m_strMassVolume;
    std::array<bool, nKinds> m_bEnabled{};
    bool m_bFlagA = false;
    bool m_bFlagB = false;
    bool m_bFlagC = false;
    bool m_bFlagD = false;
};
