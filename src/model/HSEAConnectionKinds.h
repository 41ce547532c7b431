// The connection kinds of the legacy model: beam, shell, cavity and duct connections, sink and
// load connections, and the indirect user-defined junction, which is a connection. Each kind
// bears the fixed label of its class (the name given to the constructor is not used, except by
// the indirect user-defined junction, which takes its block's name) and describes its block once,
// as a grammar table that both reads the block and writes it back.
//
// The families share their fields and grammar through a base of their own:
// CHSEALineTieConnection (beam and shell line connections), CHSEAPointTieConnection (the point
// connections with an optional impedance and its basis), CHSEAAreaTieConnection (the sink and load
// area connections with their side, location and diffuse options) and CHSEAScalarConnection (the
// cavity and duct connections with one value, and those with none).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/BlockGrammar.h"
#include "model/HSEAConnection.h"
#include "model/HSEARarePart.h"

// ---- line connections -------------------------------------------------------------------------------
class CHSEALineTieConnection : public CHSEAConnection {
    DECLARE_DYNAMIC(CHSEALineTieConnection)
public:
    ~CHSEALineTieConnection() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual double GetImpedanceOffset(int i) const { return m_Impedance.Get().offset.at(static_cast<std::size_t>(i)); }
    virtual void SetImpedanceOffset(int i, double d) { m_Impedance.Own().offset.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetAngle() const { return m_Impedance.Get().dAngle; }
    virtual void SetAngle(double d) { m_Impedance.Own().dAngle = d; }
    virtual CString& GetImpedanceName() { return m_Impedance.Own().strName; }
    virtual void SetImpedanceName(const CString& s) { m_Impedance.Own().strName = s; }
    virtual bool HasImpedance() const { return m_bHasImpedance; }
    virtual void SetHasImpedance(bool b) { m_bHasImpedance = b; }
    virtual double GetOffset(int i) const { return m_Offset.at(static_cast<std::size_t>(i)); }
    virtual void SetOffset(int i, double d) { m_Offset.at(static_cast<std::size_t>(i)) = d; }
    virtual void AddNode(int nNode) { m_Nodes.push_back(nNode); }
    virtual int GetNode(int i) const { return m_Nodes.at(static_cast<std::size_t>(i)); }
    virtual int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }

protected:
    CHSEALineTieConnection(int nType, const char* pszLabel, const char* pszKeyword, const char* pszSubsystem,
                           CMElement* pParent);

private:
    static const TNeutralBlockGrammar<CHSEALineTieConnection>& Grammar();
    const char* m_pszKeyword;
    const char* m_pszSubsystem;
    std::array<double, 3> m_Offset{};
    std::vector<int> m_Nodes;
    // Most connections have no line impedance (the flag says whether the block has the part).
    THSEARarePart<SHSEALineImpedance> m_Impedance;
    bool m_bHasImpedance = false;
};

class CHSEABeamLineConnection : public CHSEALineTieConnection {
    DECLARE_SERIAL(CHSEABeamLineConnection)
public:
    CHSEABeamLineConnection();
    CHSEABeamLineConnection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEABeamLineConnection() override;
};

class CHSEAShellLineConnection : public CHSEALineTieConnection {
    DECLARE_SERIAL(CHSEAShellLineConnection)
public:
    CHSEAShellLineConnection();
    CHSEAShellLineConnection(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAShellLineConnection() override;
};

// ---- point connections -----------------------------------------------------------------------------
class CHSEAPointTieConnection : public CHSEAConnection {
    DECLARE_DYNAMIC(CHSEAPointTieConnection)
public:
    // What follows the offset: the impedance part and the block's "}" (a beam, shell or
    // multipoint-area point); the impedance part or a "}" in its place, then LOCATION (a load
    // shell point) and ON_RIB_ARRAY (a load ribbed-shell point) before the block's "}".
    enum ETail { tailImpedance, tailLocation, tailRibs };
    struct SKind {
        int nType;
        const char* pszLabel;
        const char* pszKeyword;
        const char* pszSubsystem;
        bool bNodes;      // NODE entries before the subsystem keyword
        bool bRadius;     // EFFECTIVE_RADIUS
        bool bSegment;    // SEGMENT
        ETail eTail;
    };

    ~CHSEAPointTieConnection() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual int GetOnRibArray() const { return m_nOnRibArray; }
    virtual void SetOnRibArray(int n) { m_nOnRibArray = n; }
    virtual double GetLocation(int i) const { return m_Location.at(static_cast<std::size_t>(i)); }
    virtual void SetLocation(int i, double d) { m_Location.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetImpedanceOffset(int i) const { return m_ImpedanceOffset.at(static_cast<std::size_t>(i)); }
    virtual void SetImpedanceOffset(int i, double d) { m_ImpedanceOffset.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetBasis(int r, int c) const {
        return m_Basis.at(static_cast<std::size_t>(r)).at(static_cast<std::size_t>(c));
    }
    virtual void SetBasis(int r, int c, double d) {
        m_Basis.at(static_cast<std::size_t>(r)).at(static_cast<std::size_t>(c)) = d;
    }
    virtual CString& GetImpedanceName() { return m_strImpedanceName; }
    virtual void SetImpedanceName(const CString& s) { m_strImpedanceName = s; }
    virtual bool HasImpedance() const { return m_bHasImpedance; }
    virtual void SetHasImpedance(bool b) { m_bHasImpedance = b; }
    virtual double GetOffset(int i) const { return m_Offset.at(static_cast<std::size_t>(i)); }
    virtual void SetOffset(int i, double d) { m_Offset.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetEffectiveRadius() const { return m_dEffectiveRadius; }
    virtual void SetEffectiveRadius(double d) { m_dEffectiveRadius = d; }
    virtual UINT GetSegment() const { return m_nSegment; }
    virtual void SetSegment(UINT n) { m_nSegment = n; }
    // The node read from the block (not stored in archives).
    double GetNodeValue() const { return m_dNode; }

protected:
    CHSEAPointTieConnection(const SKind& kind, CMElement* pParent);

private:
    using Grammar = TNeutralBlockGrammar<CHSEAPointTieConnection>;
    static std::shared_ptr<const Grammar> BuildGrammar(const SKind& kind);
    const Grammar& GetGrammar() const;

    const SKind& m_Kind;
    UINT m_nSegment = 0;
    double m_dEffectiveRadius = 0.0;
    std::array<double, 3> m_Offset{};
    bool m_bHasImpedance = false;
    CString m_strImpedanceName;
    std::array<std::array<double, 3>, 3> m_Basis{};
    std::array<double, 3> m_ImpedanceOffset{};
    std::array<double, 3> m_Location{};
    int m_nOnRibArray = 1;
    double m_dNode = 0.0;
};

#define KV_HSEA_POINT_CONNECTION(Class)                 \
    class Class : public CHSEAPointTieConnection {      \
        DECLARE_SERIAL(Class)                           \
    public:                                             \
        Class();                                        \
        Class(LPCTSTR lpszName, CMElement* pParent);    \
        ~Class() override;                              \
    };
KV_HSEA_POINT_CONNECTION(CHSEABeamPointConnection)
KV_HSEA_POINT_CONNECTION(CHSEAShellPointConnection)
KV_HSEA_POINT_CONNECTION(CHSEAShellMultipointAreaConnection)
KV_HSEA_POINT_CONNECTION(CHSEALoadBeamPointConnection)
KV_HSEA_POINT_CONNECTION(CHSEALoadShellPointConnection)
KV_HSEA_POINT_CONNECTION(CHSEALoadRibbedShellPointConnection)

// ---- area connections with diffuse options ---------------------------------------------------------
class CHSEAAreaTieConnection : public CHSEAConnection {
    DECLARE_DYNAMIC(CHSEAAreaTieConnection)
public:
    struct SKind {
        int nType;
        const char* pszLabel;
        const char* pszKeyword;
        const char* pszSubsystem;
        bool bFaceNumber;  // FACE_NUMBER after the junction name
        bool bSplTail;     // an OVERRRIDE_SPL_DIST part may follow the diffuse options
    };

    ~CHSEAAreaTieConnection() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual double GetBoundaryCorrectionDb() const { return m_dBoundaryDb; }
    virtual void SetBoundaryCorrectionDb(double d) { m_dBoundaryDb = d; }
    virtual bool GetBoundaryApplyCorrection() const { return m_bBoundaryApply; }
    virtual void SetBoundaryApplyCorrection(bool b) { m_bBoundaryApply = b; }
    virtual double GetBafflingCorrectionDb() const { return m_dBafflingDb; }
    virtual void SetBafflingCorrectionDb(double d) { m_dBafflingDb = d; }
    virtual bool GetBafflingApplyCorrection() const { return m_bBafflingApply; }
    virtual void SetBafflingApplyCorrection(bool b) { m_bBafflingApply = b; }
    virtual double GetRadiatingPerimeterFraction() const { return m_dPerimeterFraction; }
    virtual void SetRadiatingPerimeterFraction(double d) { m_dPerimeterFraction = d; }
    virtual double GetRadiatingAreaFraction() const { return m_dAreaFraction; }
    virtual void SetRadiatingAreaFraction(double d) { m_dAreaFraction = d; }
    virtual double GetLocation(int i) const { return m_Location.at(static_cast<std::size_t>(i)); }
    virtual void SetLocation(int i, double d) { m_Location.at(static_cast<std::size_t>(i)) = d; }
    virtual double GetAngle() const { return m_dAngle; }
    virtual void SetAngle(double d) { m_dAngle = d; }
    virtual int GetSide() const { return m_nSide; }
    virtual void SetSide(int n) { m_nSide = n; }
    virtual UINT GetFaceNumber() const { return m_nFaceNumber; }
    virtual void SetFaceNumber(UINT n) { m_nFaceNumber = n; }

protected:
    CHSEAAreaTieConnection(const SKind& kind, CMElement* pParent);

private:
    using Grammar = TNeutralBlockGrammar<CHSEAAreaTieConnection>;
    static std::shared_ptr<const Grammar> BuildGrammar(const SKind& kind);
    const Grammar& GetGrammar() const;

    const SKind& m_Kind;
    UINT m_nFaceNumber = 0;
    int m_nSide = 0;
    double m_dAngle = 0.0;
    std::array<double, 3> m_Location{};
    double m_dAreaFraction = 0.0;
    double m_dPerimeterFraction = 0.0;
    bool m_bBafflingApply = false;
    double m_dBafflingDb = 0.0;
    bool m_bBoundaryApply = false;
    double m_dBoundaryDb = 0.0;
};

#define KV_HSEA_AREA_CONNECTION(Class)                  \
    class Class : public CHSEAAreaTieConnection {       \
        DECLARE_SERIAL(Class)                           \
    public:                                             \
        Class();                                        \
        Class(LPCTSTR lpszName, CMElement* pParent);    \
        ~Class() override;                              \
    };
KV_HSEA_AREA_CONNECTION(CHSEASinkShellAreaConnection)
KV_HSEA_AREA_CONNECTION(CHSEASinkCavityAreaConnection)
KV_HSEA_AREA_CONNECTION(CHSEALoadShellAreaConnection)
KV_HSEA_AREA_CONNECTION(CHSEALoadCavityAreaConnection)

// ---- connections with one value or none --------------------------------------------------------------
class CHSEAScalarConnection : public CHSEAConnection {
    DECLARE_DYNAMIC(CHSEAScalarConnection)
public:
    // The value after the names: none, EFFECTIVE_WIDTH, EFFECTIVE_RADIUS (with NODE entries
    // before the subsystem keyword) or an optional FACE_NUMBER (held, not stored).
    enum EValue { valueNone, valueWidth, valueRadius, valueFace };
    struct SKind {
        int nType;
        const char* pszLabel;
        const char* pszKeyword;
        const char* pszSubsystem;
        EValue eValue;
    };

    ~CHSEAScalarConnection() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    BOOL AppendBlock(std::string& out, CString& strCause) const override;

    virtual double GetEffectiveWidth() const { return m_dValue; }
    virtual void SetEffectiveWidth(double d) { m_dValue = d; }
    virtual double GetEffectiveRadius() const { return m_dValue; }
    virtual void SetEffectiveRadius(double d) { m_dValue = d; }
    // What the block gave and archives do not keep.
    double GetNodeValue() const { return m_dNode; }
    int GetFaceNumberValue() const { return m_nFaceNumber; }

protected:
    CHSEAScalarConnection(const SKind& kind, CMElement* pParent);

private:
    using Grammar = TNeutralBlockGrammar<CHSEAScalarConnection>;
    static std::shared_ptr<const Grammar> BuildGrammar(const SKind& kind);
    const Grammar& GetGrammar() const;

    const SKind& m_Kind;
    double m_dValue = 0.0;
    double m_dNode = 0.0;
    int m_nFaceNumber = -1;
};

#define KV_HSEA_SCALAR_CONNECTION(Class)                \
    class Class : public CHSEAScalarConnection {        \
        DECLARE_SERIAL(Class)                           \
    public:                                             \
        Class();                                        \
        Class(LPCTSTR lpszName, CMElement* pParent);    \
        ~Class() override;                              \
    };
KV_HSEA_SCALAR_CONNECTION(CHSEACavityPointConnection)
KV_HSEA_SCALAR_CONNECTION(CHSEADuctPointConnection)
KV_HSEA_SCALAR_CONNECTION(CHSEACavityLineConnection)
KV_HSEA_SCALAR_CONNECTION(CHSEADuctLineConnection)
KV_HSEA_SCALAR_CONNECTION(CHSEACavityAreaConnection)
KV_HSEA_SCALAR_CONNECTION(CHSEAShellAreaConnection)
KV_HSEA_SCALAR_CONNECTION(CHSEASinkBeamLineConnection)
KV_HSEA_SCALAR_CONNECTION(CHSEALoadBeamLineConnection)

// ---- the indirect user-defined junction -------------------------------------------------------------
// A connection that the reader does not take: its block shows message 1046 and may hold only
// braces. It bears the name its block gives.
class CHSEAIndirectUserDefinedJunction : public CHSEAConnection {
    DECLARE_SERIAL(CHSEAIndirectUserDefinedJunction)
public:
    CHSEAIndirectUserDefinedJunction();
    CHSEAIndirectUserDefinedJunction(LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAIndirectUserDefinedJunction() override;
    void Serialize(CArchive& ar) override;
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;
    // INDIRECT_USER_DEFINED_JUNCTION "name" { }
    BOOL AppendBlock(std::string& out, CString& strCause) const override;
};

// Shows the message (the block is of a kind that is not read) and passes over a block that holds
// only braces, up to and including its "}"; FALSE (recorded) at any other token and, as in every
// block, at the end of the text or at END_OF_FILE.
bool ReadUnsupportedBlock(CNeutralFileTokenStream& stream, UINT nMessage);
