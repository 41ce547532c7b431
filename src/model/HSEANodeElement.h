// CHSEANodeElement: one NODE record of a legacy node set: an identifier, a name and a position.
//
//     NODE { NODE_ID 1 NODE_NAME 'Corner' POSITION (0.0, 1.5, -2) }
#pragma once

#include <array>
#include <ostream>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CArchive;
class CNeutralFileTokenStream;
template <class T> class TNeutralBlockGrammar;

class CHSEANodeElement : public CObject {
    DECLARE_SERIAL(CHSEANodeElement)
public:
    CHSEANodeElement();  // identifier 0, name "0", position 0, 0, 0

    // Reads the record after its "{" up to and including its "}"; FALSE (the stream holds the
    // line and cause) when it does not follow the record's grammar.
    virtual BOOL ReadBlock(CNeutralFileTokenStream& stream);
    // Writes "NODE\t{", the identifier, the quoted name, the position and "}", one line each;
    // FALSE (nothing written, strCause says why) when the name cannot be written.
    virtual BOOL WriteBlock(std::ostream& out, CString& strCause) const;
    // The record's lines, appended.
    BOOL AppendBlock(std::string& out, CString& strCause) const;

    virtual void SetId(UINT nId) { m_nId = nId; }
    virtual UINT GetId() const { return m_nId; }
    virtual void SetName(LPCTSTR lpszName) { m_strName = lpszName; }
    virtual CString& GetName() { return m_strName; }
    virtual void SetX(double d) { m_Position[0] = d; }
    virtual double GetX() const { return m_Position[0]; }
    virtual void SetY(double d) { m_Position[1] = d; }
    virtual double GetY() const { return m_Position[1]; }
    virtual void SetZ(double d) { m_Position[2] = d; }
    virtual double GetZ() const { return m_Position[2]; }
    // x, y and z, in this order.
    virtual const double* GetPosition() const { return m_Position.data(); }

    // Identifier (32-bit), name, x, y, z (64-bit reals).
    void Serialize(CArchive& ar) override;

private:
    static const TNeutralBlockGrammar<CHSEANodeElement>& Grammar();

    UINT m_nId = 0;
    CString m_strName = "0";
    std::array<double, 3> m_Position{};
};
