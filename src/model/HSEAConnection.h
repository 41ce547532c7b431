// The connections of the legacy model: each connection block names one subsystem and, after
// CONNECTED_TO, the junction it is tied to. CHSEAConnection holds what every kind shares (the
// connection type and the two names); CHSEAConnectionSet, "Connections", holds them under the
// document. Connections keep only names: the renaming of subsystems rewrites them in place
// through the references that GetSubsystemName and GetJunctionName return.
#pragma once

#include <ostream>
#include <string>

#include "core/MElement.h"
#include "model/HSEAModelElement.h"

class CHSEAJunctionSet;

class CHSEAConnection : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEAConnection)
public:
    // The connection type codes (both beam connections are of type 4).
    enum {
        typeNone = -1,
        typeShellPoint = 1,
        typeCavityPoint = 2,
        typeDuctPoint = 3,
        typeBeam = 4,
        typeShellLine = 5,
        typeCavityLine = 6,
        typeDuctLine = 7,
        typeShellMultipointArea = 8,
        typeShellArea = 9,
        typeCavityArea = 10,
        typeLoadBeamPoint = 11,
        typeLoadShellPoint = 12,
        typeLoadRibbedShellPoint = 13,
        typeLoadBeamLine = 14,
        typeLoadShellArea = 15,
        typeLoadCavityArea = 16,
        typeSinkBeamLine = 17,
        typeSinkShellArea = 18,
        typeSinkCavityArea = 19,
        typeIndirectUserDefined = 20,
    };

    CHSEAConnection();  // for loading: type -1, empty name, no parent
    CHSEAConnection(int nType, LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAConnection() override;

    // The element record, the type, the subsystem name and the junction name; each kind stores
    // its own fields after.
    void Serialize(CArchive& ar) override;
    // A plain connection has no block: reads nothing, TRUE.
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;

    // Appends the connection's subsystem name to the ports of the junction it names, found
    // (ASCII case-insensitive, exactly one) in the "Junctions" set of the document above the
    // connection's parent. Sink connections are never attached (FALSE, nothing reported). A
    // junction not found, found more than once, or no junction at all changes nothing and is
    // reported with message 1036 (collected by the document while it reads a file); FALSE.
    virtual bool AttachToJunction();
    virtual CString& GetJunctionName() { return m_strJunction; }
    virtual void SetJunctionName(const CString& strName) { m_strJunction = strName; }
    virtual CString& GetSubsystemName() { return m_strSubsystem; }
    virtual void SetSubsystemName(const CString& strName) { m_strSubsystem = strName; }

    const CString& GetJunctionName() const { return m_strJunction; }
    const CString& GetSubsystemName() const { return m_strSubsystem; }
    int GetConnectionType() const { return m_nType; }

    // Appends the block (keyword, "{", body, "}") in the grammar its reader reads; a plain
    // connection has none: FALSE with the cause. Nothing is appended when it fails.
    virtual BOOL AppendBlock(std::string& out, CString& strCause) const;
    // The same, to a stream; nothing is written when it fails.
    BOOL WriteBlock(std::ostream& out, CString& strCause) const;

protected:
    // Appends "KEYWORD\t{" and the body that writeBody appends (up to the block's "}"); nothing
    // when the body cannot be written, with the cause naming the connection.
    template <class F>
    BOOL AppendKeyedBlock(std::string& out, const char* pszHeading, CString& strCause, F writeBody) const {
        std::string block = std::string(pszHeading) + "\t{\n";
        if (!writeBody(block, strCause)) {
            strCause = "the " + GetName() + " of \"" + m_strSubsystem + "\": " + strCause;
            return FALSE;
        }
        out += block;
        return TRUE;
    }

private:
    int m_nType = typeNone;
    CString m_strSubsystem;
    CString m_strJunction;
};

class CHSEAConnectionSet : public CMElement {
    DECLARE_SERIAL(CHSEAConnectionSet)
public:
    CHSEAConnectionSet();  // for loading: no parent
    explicit CHSEAConnectionSet(CMElement* pParent);
    ~CHSEAConnectionSet() override;

    void Serialize(CArchive& ar) override;
    // The file reader reads the connection blocks itself: reads nothing, TRUE.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
    // "# Connections", each connection's block and an empty line; FALSE (nothing written, the
    // cause naming the connection) at the first that cannot be written.
    BOOL WriteSet(std::ostream& out, CString& strCause);
};
