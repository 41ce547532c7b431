// The junctions of the legacy model: CHSEAJunction is the base of every junction block (points,
// lines, circles and areas where subsystems meet) with the junction type and the names of the
// connected subsystems, its ports; CHSEAJunctionSet, "Junctions", holds them under the document.
//
// A junction block does not name its subsystems: each connection block, once read, appends its
// subsystem's name to the junction it names (AddConnectedSubsystem). The renaming of subsystems
// rewrites those names in place through the references that GetConnectedSubsystem returns.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/MElement.h"
#include "import/ElementNameIndex.h"
#include "model/HSEAModelElement.h"

class CHSEANeutralFile;

class CHSEAJunction : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEAJunction)
public:
    // The junction type codes.
    enum {
        typeNone = -1,
        typePoint = 0,
        typeMultipointLine = 1,
        typeMultipointCircle = 2,
        typeMultipointArea = 3,
        typeLine = 4,
        typeCircle = 5,
        typeArea = 6,
        typeIndirectPoint = 7,
        typeIndirectLine = 8,
        typeIndirectArea = 9,
    };

    CHSEAJunction();  // for loading: type -1, empty name, no parent
    CHSEAJunction(int nType, LPCTSTR lpszName, CMElement* pParent);
    ~CHSEAJunction() override;

    // The element record, the type and the port names; each kind stores its own fields after.
    void Serialize(CArchive& ar) override;
    // A plain junction has no block: reads nothing, TRUE.
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;

    virtual int GetConnectedSubsystemCount() const { return static_cast<int>(m_Connected.size()); }
    // A junction joins two subsystems or more: room for two is made with the first.
    virtual void AddConnectedSubsystem(const CString& strName) {
        if (m_Connected.empty()) m_Connected.reserve(2);
        m_Connected.push_back(strName);
    }
    // The stored name at a 0-based index below the count; an assignment renames the port.
    virtual CString& GetConnectedSubsystem(int nIndex) { return m_Connected.at(static_cast<std::size_t>(nIndex)); }
    virtual int GetJunctionType() const { return m_nType; }

    // Appends the block (heading, body, "}"); a plain junction has none: FALSE with the cause.
    // The ports are not part of the block: the connection blocks give them.
    virtual BOOL AppendBlock(std::string& out, CString& strCause) const;
    // The same, to a stream; nothing is written when it fails.
    BOOL WriteBlock(std::ostream& out, CString& strCause) const;
    // The document above the junction's set; none when there is none.
    CHSEANeutralFile* GetNeutralFile() const;

protected:
    // Appends "KEYWORD\t"name"\t{" and the body that writeBody appends (up to the block's "}");
    // nothing when the name or the body cannot be written, with the cause naming the junction.
    BOOL AppendHeadedBlock(std::string& out, const char* pszKeyword, CString& strCause,
                           const std::function<bool(std::string& body, CString& strCause)>& writeBody) const;

private:
    int m_nType = typeNone;
    std::vector<CString> m_Connected;
};

class CHSEAJunctionSet : public CMElement {
    DECLARE_SERIAL(CHSEAJunctionSet)
public:
    CHSEAJunctionSet();  // for loading: no parent
    explicit CHSEAJunctionSet(CMElement* pParent);
    ~CHSEAJunctionSet() override;

    void Serialize(CArchive& ar) override;
    // The file reader reads the junction blocks itself: reads nothing, TRUE.
    virtual BOOL ReadSet(CNeutralFileTokenStream& stream);
    // "# Junctions", each junction's block and an empty line; FALSE (nothing written, the cause
    // naming the junction) at the first that cannot be written.
    BOOL WriteSet(std::ostream& out, CString& strCause);
    // What FindByName (name, depth 1, exact) finds, through an index of the children's names, so
    // that many lookups stay linear.
    CMElement* FindElementByName(LPCTSTR lpszName) { return m_Names.Find(this, lpszName); }
    // How many of the set and its junctions bear the name (ASCII case-insensitive), and the
    // first of them, through the same index.
    int CountElementsByName(LPCTSTR lpszName, CMElement*& pFirst) { return m_Names.Count(this, lpszName, pFirst); }

private:
    CElementNameIndex m_Names;
};
