// The isolators of the legacy model: point and line isolators given as a mass with its second
// moments, as complex spring values, as the diagonal of an impedance matrix or as the full matrix,
// the matrices by the names of their spectra. CHSEAIsolator holds the isolator type;
// CHSEAIsolatorSet, "Isolator", holds the isolators under the document. An isolator keeps the
// spectrum names as text and looks none of them up.
#pragma once

#include <complex>
#include <ostream>
#include <string>
#include <vector>

#include "core/MElement.h"
#include "model/HSEAModelElement.h"

class CHSEAIsolator : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEAIsolator)
public:
    enum {
        typeNone = -1,
        typePointMass = 0,
        typePointSpring = 1,
        typePointImpedanceDiagonal = 2,
        typePointImpedanceFull = 3,
        typeLineMass = 4,
        typeLineSpring = 5,
        typeLineImpedanceDiagonal = 6,
        typeLineImpedanceFull = 7,
    };

    CHSEAIsolator();  // for loading: type -1, empty name, no parent
    CHSEAIsolator(int nType, LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAIsolator() override;

    // The element record and the isolator type; each kind stores its values after.
    void Serialize(CArchive& ar) override;
    // A plain isolator has no block: reads nothing, TRUE.
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;

    // Writes the kind's block ("KEYWORD<tab>"name"<tab>{", the values, "}") in the form the
    // file reader takes back; FALSE with the cause, and nothing written, for an isolator of no
    // kind or a value that cannot be written.
    BOOL WriteBlock(std::ostream& out, CString& strCause) const;
    // The same, appended to a text.
    virtual BOOL AppendBlock(std::string& out, CString& strCause) const;

    int GetIsolatorType() const { return m_nType; }

protected:
    int m_nType = typeNone;
    // The type of the class, which fixes the block's keywords; loading does not change it.
    int m_nKind = typeNone;
};

// ---- complex kinds: a fixed list of complex values, each KEYWORD ( re , im ) --------------------
class CHSEAComplexIsolator : public CHSEAIsolator {
    DECLARE_DYNAMIC(CHSEAComplexIsolator)
public:
    ~CHSEAComplexIsolator() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    // The values in the block's order and their keywords.
    int GetValueCount() const { return static_cast<int>(m_Values.size()); }
    const std::complex<double>& GetValue(int i) const { return m_Values.at(static_cast<std::size_t>(i)); }
    void SetValue(int i, const std::complex<double>& z) { m_Values.at(static_cast<std::size_t>(i)) = z; }
    const char* GetValueKeyword(int i) const;

protected:
    CHSEAComplexIsolator(int nType, LPCTSTR lpszName, CMElement* pParent);

private:
    std::vector<std::complex<double>> m_Values;
};

class CHSEAPointMass : public CHSEAComplexIsolator {
    DECLARE_SERIAL(CHSEAPointMass)
public:
    CHSEAPointMass();
    CHSEAPointMass(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAPointMass() override;
    virtual void SetMass(const std::complex<double>& z) { SetValue(0, z); }
    virtual const std::complex<double>& GetMass() const { return GetValue(0); }
    virtual void SetSecondMomentX(const std::complex<double>& z) { SetValue(1, z); }
    virtual const std::complex<double>& GetSecondMomentX() const { return GetValue(1); }
    virtual void SetSecondMomentY(const std::complex<double>& z) { SetValue(2, z); }
    virtual const std::complex<double>& GetSecondMomentY() const { return GetValue(2); }
    virtual void SetSecondMomentZ(const std::complex<double>& z) { SetValue(3, z); }
    virtual const std::complex<double>& GetSecondMomentZ() const { return GetValue(3); }
};

class CHSEAPointSpring : public CHSEAComplexIsolator {
    DECLARE_SERIAL(CHSEAPointSpring)
public:
    CHSEAPointSpring();
    CHSEAPointSpring(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAPointSpring() override;
    virtual void SetSpringX(const std::complex<double>& z) { SetValue(0, z); }
    virtual const std::complex<double>& GetSpringX() const { return GetValue(0); }
    virtual void SetSpringY(const std::complex<double>& z) { SetValue(1, z); }
    virtual const std::complex<double>& GetSpringY() const { return GetValue(1); }
    virtual void SetSpringZ(const std::complex<double>& z) { SetValue(2, z); }
    virtual const std::complex<double>& GetSpringZ() const { return GetValue(2); }
    virtual void SetSpringXX(const std::complex<double>& z) { SetValue(3, z); }
    virtual const std::complex<double>& GetSpringXX() const { return GetValue(3); }
    virtual void SetSpringYY(const std::complex<double>& z) { SetValue(4, z); }
    virtual const std::complex<double>& GetSpringYY() const { return GetValue(4); }
    virtual void SetSpringZZ(const std::complex<double>& z) { SetValue(5, z); }
    virtual const std::complex<double>& GetSpringZZ() const { return GetValue(5); }
};

class CHSEALineMass : public CHSEAComplexIsolator {
    DECLARE_SERIAL(CHSEALineMass)
public:
    CHSEALineMass();
    CHSEALineMass(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEALineMass() override;
    virtual void SetMass(const std::complex<double>& z) { SetValue(0, z); }
    virtual const std::complex<double>& GetMass() const { return GetValue(0); }
    virtual void SetSecondMomentX(const std::complex<double>& z) { SetValue(1, z); }
    virtual const std::complex<double>& GetSecondMomentX() const { return GetValue(1); }
};

class CHSEALineSpring : public CHSEAComplexIsolator {
    DECLARE_SERIAL(CHSEALineSpring)
public:
    CHSEALineSpring();
    CHSEALineSpring(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEALineSpring() override;
    virtual void SetSpringX(const std::complex<double>& z) { SetValue(0, z); }
    virtual const std::complex<double>& GetSpringX() const { return GetValue(0); }
    virtual void SetSpringY(const std::complex<double>& z) { SetValue(1, z); }
    virtual const std::complex<double>& GetSpringY() const { return GetValue(1); }
    virtual void SetSpringZ(const std::complex<double>& z) { SetValue(2, z); }
    virtual const std::complex<double>& GetSpringZ() const { return GetValue(2); }
    virtual void SetSpringXX(const std::complex<double>& z) { SetValue(3, z); }
    virtual const std::complex<double>& GetSpringXX() const { return GetValue(3); }
};

// ---- spectrum-name kinds: the diagonal (ZSPECTRUM11 ...) or the full matrix (ROW1 ...) ---------
class CHSEASpectrumIsolator : public CHSEAIsolator {
    DECLARE_DYNAMIC(CHSEASpectrumIsolator)
public:
    ~CHSEASpectrumIsolator() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    // 4 for the line kinds, 6 for the point kinds.
    int GetOrder() const { return m_nOrder; }
    bool IsFull() const { return m_bFull; }

protected:
    CHSEASpectrumIsolator(int nType, int nOrder, bool bFull, LPCTSTR lpszName, CMElement* pParent);
    // Entry i of the diagonal kinds, or row * order + column of the full kinds.
    CString& Name(std::size_t i) { return m_Names.at(i); }
    const CString& Name(std::size_t i) const { return m_Names.at(i); }

private:
    int m_nOrder;
    bool m_bFull;
    std::vector<CString> m_Names;
};

class CHSEAPointImpedanceDiagonal : public CHSEASpectrumIsolator {
    DECLARE_SERIAL(CHSEAPointImpedanceDiagonal)
public:
    CHSEAPointImpedanceDiagonal();
    CHSEAPointImpedanceDiagonal(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAPointImpedanceDiagonal() override;
    virtual const CString& GetSpectrumName(int i) const { return Name(static_cast<std::size_t>(i)); }
    virtual void SetSpectrumName(int i, const CString& s) { Name(static_cast<std::size_t>(i)) = s; }
};

class CHSEALineImpedanceDiagonal : public CHSEASpectrumIsolator {
    DECLARE_SERIAL(CHSEALineImpedanceDiagonal)
public:
    CHSEALineImpedanceDiagonal();
    CHSEALineImpedanceDiagonal(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEALineImpedanceDiagonal() override;
    virtual const CString& GetSpectrumName(int i) const { return Name(static_cast<std::size_t>(i)); }
    virtual void SetSpectrumName(int i, const CString& s) { Name(static_cast<std::size_t>(i)) = s; }
};

class CHSEAPointImpedanceFull : public CHSEASpectrumIsolator {
    DECLARE_SERIAL(CHSEAPointImpedanceFull)
public:
    CHSEAPointImpedanceFull();
    CHSEAPointImpedanceFull(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAPointImpedanceFull() override;
    virtual const CString& GetSpectrumName(int r, int c) const { return Name(static_cast<std::size_t>(r * 6 + c)); }
    virtual void SetSpectrumName(int r, int c, const CString& s) { Name(static_cast<std::size_t>(r * 6 + c)) = s; }
};

class CHSEALineImpedanceFull : public CHSEASpectrumIsolator {
    DECLARE_SERIAL(CHSEALineImpedanceFull)
public:
    CHSEALineImpedanceFull();
    CHSEALineImpedanceFull(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEALineImpedanceFull() override;
    virtual const CString& GetSpectrumName(int r, int c) const { return Name(static_cast<std::size_t>(r * 4 + c)); }
    virtual void SetSpectrumName(int r, int c, const CString& s) { Name(static_cast<std::size_t>(r * 4 + c)) = s; }
};

// ---- the set ----------------------------------------------------------------------------------------
class CHSEAIsolatorSet : public CMElement {
    DECLARE_SERIAL(CHSEAIsolatorSet)
public:
    CHSEAIsolatorSet();  // for loading: no parent
    explicit CHSEAIsolatorSet(CMElement* pParent);
    ~CHSEAIsolatorSet() override;

    void Serialize(CArchive& ar) override;
    // The file reader reads the isolator blocks itself: reads nothing, TRUE.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
    // "# Isolators" (left out when bHeading is false), each isolator's block and an empty line.
    // FALSE (nothing written, the cause naming the element) at the first child that cannot be
    // written.
    virtual BOOL WriteSet(std::ostream& out, CString& strCause, bool bHeading = true);
};
