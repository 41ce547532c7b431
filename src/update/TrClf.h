// CTrClf breaks the transmission CLF from one cavity SS1 to another SS3 down into its parts, band
// by band: the radiation part (through every structure SS2[i] joined to both: the CLF SS2[i] to
// SS3 times the measured energy ratio SS1 to SS2[i]), the mass-law part (the model's direct CLF
// SS1 to SS3), their sum against the transmission CLF of the project's transmission-CLF data,
// and writes the balance as a text report.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CHSEAClfFunction;
class CHSEADaqData;
class CMElement;
class CSEAModelData;
class CStdioFile;

class CTrClf : public CObject {
public:
    class CSubsystem : public CObject {
    public:
        explicit CSubsystem(CTrClf* pOwner) : m_pOwner(pOwner) {}
        void SetName(LPCTSTR lpszName);
        void LoadModalDensities();
        // 0 base name, 1 full name.
        const CString& GetName(int nFull) const { return nFull ? m_strFullName : m_strBaseName; }
        const CString& GetMirrorName(int nFull) const { return nFull ? m_strMirrorFullName : m_strMirrorBaseName; }
        double GetModalDensity(int nBand) const;
        int GetKind() const { return m_nKind; }
        int GetSide() const { return m_nSide; }

    private:
        CTrClf* m_pOwner;
        CString m_strBaseName, m_strFullName, m_strMirrorBaseName, m_strMirrorFullName;
        int m_nKind = -1;
        int m_nSide = -1;
        std::vector<double> m_ModalDensities;
    };

    // Owns its members.
    class CSubsystemList {
    public:
        CSubsystem* AddNew(CTrClf* pOwner, LPCTSTR lpszName);
        int GetCount() const { return static_cast<int>(m_Members.size()); }
        CSubsystem* GetAt(int i) const { return m_Members[static_cast<std::size_t>(i)].get(); }
        int IndexOf(const CSubsystem* p) const;
        int IndexOf(LPCTSTR lpszBaseName) const;
        CSubsystem* Find(LPCTSTR lpszBaseName) const;
        void Remove(LPCTSTR lpszBaseName);
        void RemoveAll() { m_Members.clear(); }

    private:
        std::vector<std::unique_ptr<CSubsystem>> m_Members;
    };

    // Kind codes: 0 direct CLF a to b, 8 transmission CLF a to b, 11 measured energy ratio a to b.
    struct CValue {
        CSubsystem* a = nullptr;
        CSubsystem* b = nullptr;
        int nKind = -1;
        int nBand = -1;
        double dValue = 0.0;
        bool operator==(const CValue&) const = default;
    };

    class CValueList {
    public:
        void Add(CSubsystem* a, CSubsystem* b, int nKind, int nBand, double dValue);
        // The first entry that matches; a null subsystem or a negative kind or band matches
        // anything.
        const CValue* Find(const CSubsystem* a, const CSubsystem* b, int nKind, int nBand) const;
        const CValue* FindByName(LPCTSTR a, LPCTSTR b, int nKind, int nBand) const;
        int GetCount() const { return static_cast<int>(m_Values.size()); }
        void RemoveAll() { m_Values.clear(); }

    private:
        std::vector<CValue> m_Values;
    };

    // The project's transmission-CLF spectra (not owned).
    class CTrClfMgr {
    public:
        explicit CTrClfMgr(CTrClf* pOwner) : m_pOwner(pOwner) {}
        int LoadTrClfs();
        // a to b at the band: direction 0 of a spectrum (a, b), or unless bExact direction 1 of a
        // spectrum (b, a); 0 when none.
        double GetTrClf(const CSubsystem& a, const CSubsystem& b, int nBand, BOOL bExact) const;
        CHSEAClfFunction* FindTrClfFunction(LPCTSTR lpszName1, LPCTSTR lpszName2) const;
        int GetCount() const { return static_cast<int>(m_Spectra.size()); }
        void RemoveAll() { m_Spectra.clear(); }

    private:
        CTrClf* m_pOwner;
        std::vector<CHSEAClfFunction*> m_Spectra;
    };

    explicit CTrClf(CSEAModelData* pModel);
    ~CTrClf() override;
    CTrClf(const CTrClf&) = delete;
    CTrClf& operator=(const CTrClf&) = delete;

    void SetModel(CSEAModelData* pModel) { m_pModel = pModel; }
    void SetSubsystem1(LPCTSTR lpszName) { m_SS1.SetName(lpszName); }
    void SetSubsystem3(LPCTSTR lpszName) { m_SS3.SetName(lpszName); }
    int CollectIntermediates();
    // Band -1 all bands; 1 when computed, 0 when not applicable (no name, no spectrum joining
    // the two, no shared structure).
    int Calculate(int nBand);
    // 1 when written; 0 when the file is not open or the last calculation did not run.
    int WriteReport(CStdioFile* pFile, int nBand);
    int WriteReportFile(LPCTSTR lpszPath, int nBand);

    CSEAModelData* GetModel() const { return m_pModel; }
    CSubsystem& GetSubsystem1() { return m_SS1; }
    CSubsystem& GetSubsystem3() { return m_SS3; }
    CSubsystemList& GetIntermediates() { return m_Intermediates; }
    CValueList& GetValues() { return m_Values; }
    CTrClfMgr& GetTrClfMgr() { return m_TrClfs; }
    CMElement* GetProject() const;
    CHSEADaqData* GetDaqData() const;

private:
    std::vector<CSubsystem*> WorkingList();
    double ValueOf(const CSubsystem* a, const CSubsystem* b, int nKind, int nBand) const;

    CSEAModelData* m_pModel;
    CSubsystem m_SS1{this};
    CSubsystem m_SS3{this};
    CSubsystemList m_Intermediates;
    CValueList m_Values;
    CTrClfMgr m_TrClfs{this};
    BOOL m_bCalculated = FALSE;
};

// The model's report: a breakdown of first to second for all bands written to the open file; 1
// when computed and written, 0 otherwise (nothing written).
int WriteTransmissionClfReport(CSEAModelData* pModel, LPCTSTR lpszFirst, LPCTSTR lpszSecond, CStdioFile* pFile);
