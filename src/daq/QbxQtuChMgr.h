// The hardware inventory of one box, or of all boxes together: input boards, the terminal units
// on their two chains, and each terminal-unit input channel with the running index under which
// the acquisition interface numbers it. Elements are held by value; units link to their board
// and channels to their unit inside the same inventory (links are rebuilt, never stored).
#pragma once

#include "core/TvArray.h"
#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"

class CArchive;

class CQbxBoardInfo : public CCmdTarget {
    DECLARE_SERIAL(CQbxBoardInfo)
public:
    CQbxBoardInfo() = default;
    CQbxBoardInfo(const CQbxBoardInfo& other) : CCmdTarget() { *this = other; }
    CQbxBoardInfo& operator=(const CQbxBoardInfo& other);
    // Every stored field, texts exactly.
    bool operator==(const CQbxBoardInfo& other) const;
    void Serialize(CArchive& ar) override;

    BYTE m_nBoard = 255;
    CString m_strBlockText1;
    CString m_strBoardName;
    CString m_strBlockText3;
};

class CQbxQtuInfo : public CCmdTarget {
    DECLARE_SERIAL(CQbxQtuInfo)
public:
    CQbxQtuInfo() = default;
    CQbxQtuInfo(const CQbxQtuInfo& other) : CCmdTarget() { *this = other; }
    // Copies the stored fields; the link is not copied.
    CQbxQtuInfo& operator=(const CQbxQtuInfo& other);
    bool operator==(const CQbxQtuInfo& other) const;
    void Serialize(CArchive& ar) override;
    // String 8107 formatted with the serial's numeric value.
    CString GetDisplayText() const;

    CQbxBoardInfo* m_pBoard = nullptr;
    CString m_strBoardName;
    BYTE m_nChain = 255;
    CString m_strSerial;
    CString m_strUnitText;
    BYTE m_nUnitCode = 255;
    BYTE m_nUnitFlags = 0;
};

class CQbxQtuChInfo : public CCmdTarget {
    DECLARE_SERIAL(CQbxQtuChInfo)
public:
    CQbxQtuChInfo() = default;
    CQbxQtuChInfo(const CQbxQtuChInfo& other) : CCmdTarget() { *this = other; }
    CQbxQtuChInfo& operator=(const CQbxQtuChInfo& other);
    bool operator==(const CQbxQtuChInfo& other) const;
    void Serialize(CArchive& ar) override;
    // String 8112 with (serial text, channel number); string 8113 with (numeric serial, number).
    CString GetDisplayText() const;
    CString GetNumericText() const;

    CQbxQtuInfo* m_pUnit = nullptr;
    CString m_strSerial;
    BYTE m_nChannel = 0;
    BYTE m_nAddress = 0;
    short m_nIndex = -1;
    BYTE m_nChannelFlags = 0;
};

using CQbxBoardInfoList = CTvArray<CQbxBoardInfo>;
using CQbxQtuInfoList = CTvArray<CQbxQtuInfo>;
using CQbxQtuChInfoList = CTvArray<CQbxQtuChInfo>;
using CQbxQtuChInfoPtrList = CTvArray<CQbxQtuChInfo*, CQbxQtuChInfo*>;

class CQbxQtuChMgr : public CCmdTarget {
    DECLARE_SERIAL(CQbxQtuChMgr)
public:
    CQbxQtuChMgr() = default;
    CQbxQtuChMgr(const CQbxQtuChMgr&) = delete;
    CQbxQtuChMgr& operator=(const CQbxQtuChMgr&) = delete;

    // Version byte 0, boards, units, channels; loading rebuilds the links. Stored counts are
    // checked against the bytes left before anything is allocated.
    void Serialize(CArchive& ar) override;
    void Clear();
    // Units link to the first board of their board name, channels to the first unit of their
    // serial; an element without a match has no link.
    void Relink();
    // Empties this inventory and copies the other's elements; the links refer to this one's.
    void CopyFrom(const CQbxQtuChMgr& other);
    // At least one board, one unit and one channel.
    BOOL HasHardware() const;

    CQbxBoardInfoList& GetBoards() { return m_boards; }
    CQbxQtuInfoList& GetUnits() { return m_units; }
    CQbxQtuChInfoList& GetChannels() { return m_channels; }
    const CQbxBoardInfoList& GetBoards() const { return m_boards; }
    const CQbxQtuInfoList& GetUnits() const { return m_units; }
    const CQbxQtuChInfoList& GetChannels() const { return m_channels; }

    // Look-ups: an index, or -1.
    int FindBoard(LPCTSTR lpszBoardName) const;
    int FindUnit(LPCTSTR lpszSerial) const;
    int FindUnitByText(LPCTSTR lpszDisplayText) const;
    int FindChannelByText(LPCTSTR lpszDisplayText) const;
    int FindChannel(LPCTSTR lpszSerial, int nChannel) const;
    int FindChannelByIndex(int nIndex) const;
    // Appends every channel of the serial to the list; returns the list's new size.
    int GetChannelsOfSerial(LPCTSTR lpszSerial, CQbxQtuChInfoPtrList& list);

private:
    CQbxBoardInfoList m_boards;
    CQbxQtuInfoList m_units;
    CQbxQtuChInfoList m_channels;
};
