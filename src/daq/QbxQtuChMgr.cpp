/*
 * Holds the boards, units and channels of an inventory, moves them to and from an archive, and
 * answers look-ups by scanning the arrays from the front. Archives and copies carry the plain
 * fields; the pointers from units to boards and from channels to units are derived afterwards by
 * Relink, which matches board names and serials. Those pointers address elements inside the
 * arrays, so Relink has to run again after elements are added, removed or moved through the list
 * accessors. Display texts are formatted on demand from string resources, and the text look-ups
 * compare against them.
 */
#include "daq/QbxQtuChMgr.h"

#include <cstdlib>

#include "daq/DaqIds.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CQbxBoardInfo, CCmdTarget, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CQbxQtuInfo, CCmdTarget, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CQbxQtuChInfo, CCmdTarget, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CQbxQtuChMgr, CCmdTarget, VERSIONABLE_SCHEMA | 0)

namespace QbxQtuChMgr_cpp {
// The fewest bytes an element of each list takes in the archive (the version byte, one-byte
// fields and empty texts), for checking stored counts before allocating.
constexpr ULONGLONG kMinBoardBytes = 5;
// Version byte, three empty texts, then chain, code and flags: 1 + 3 + 3 = 7. A field added to the
// unit's Serialize changes this sum.
constexpr ULONGLONG kMinUnitBytes = 7;
// The index is a short and takes two bytes: version 1, empty serial 1, channel 1, address 1, index
// 2, flags 1.
constexpr ULONGLONG kMinChannelBytes = 7;

// Leading zeros drop out, so "0012" gives 12; a text that does not start with a number gives 0.
int SerialValue(const CString& strSerial) { return std::atoi(strSerial); }

template <class LIST> void SerializeList(CArchive& ar, LIST& list, ULONGLONG nMinBytes) {
    if (ar.IsStoring()) {
        // The elements follow the count without class tags, because their Serialize is called
        // directly and not through the archive's object operators.
        ar << static_cast<BYTE>(0) << static_cast<DWORD>(list.GetSize());
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            list[i].Serialize(ar);
        return;
    }
    BYTE nVersion = 0;
    int nCount = 0;
    ar >> nVersion >> nCount;
    // The count is written as a DWORD and read as an int, so a stored value of 0x80000000 or more
    // arrives here as negative.
    if (nCount < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The cast comes before the multiplication, so the product is formed in 64 bits. A count of
    // 1000 units asks for at least 7000 remaining bytes.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * nMinBytes);
    // Comes after the count checks, so a refused count leaves this list as it was.
    list.RemoveAll();
    list.SetSize(nCount);
    for (int i = 0; i < nCount; ++i)
        list[i].Serialize(ar);
}
} // namespace QbxQtuChMgr_cpp

// ---- boards --------------------------------------------------------------------------------------
CQbxBoardInfo& CQbxBoardInfo::operator=(const CQbxBoardInfo& other) {
    m_nBoard = other.m_nBoard;
    m_strBlockText1 = other.m_strBlockText1;
    m_strBoardName = other.m_strBoardName;
    m_strBlockText3 = other.m_strBlockText3;
    return *this;
}

bool CQbxBoardInfo::operator==(const CQbxBoardInfo& other) const {
    return m_nBoard == other.m_nBoard && m_strBlockText1 == other.m_strBlockText1 &&
           m_strBoardName == other.m_strBoardName && m_strBlockText3 == other.m_strBlockText3;
}

// Both branches must name the fields in the same order, since the archive holds no field names.
void CQbxBoardInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(0) << m_nBoard << m_strBlockText1 << m_strBoardName << m_strBlockText3;
    } else {
        BYTE nVersion = 0;
        ar >> nVersion >> m_nBoard >> m_strBlockText1 >> m_strBoardName >> m_strBlockText3;
    }
}

// ---- units ---------------------------------------------------------------------------------------
CQbxQtuInfo& CQbxQtuInfo::operator=(const CQbxQtuInfo& other) {
    // m_pBoard is left out: an assigned unit keeps the link it had and a copy-constructed one
    // starts with null, until Relink runs on its inventory.
    m_strBoardName = other.m_strBoardName;
    m_nChain = other.m_nChain;
    m_strSerial = other.m_strSerial;
    m_strUnitText = other.m_strUnitText;
    m_nUnitCode = other.m_nUnitCode;
    m_nUnitFlags = other.m_nUnitFlags;
    return *this;
}

// The link takes no part, so a unit equals its copy in another inventory although each points to a
// board of its own inventory.
bool CQbxQtuInfo::operator==(const CQbxQtuInfo& other) const {
    return m_strBoardName == other.m_strBoardName && m_nChain == other.m_nChain &&
           m_strSerial == other.m_strSerial && m_strUnitText == other.m_strUnitText &&
           m_nUnitCode == other.m_nUnitCode && m_nUnitFlags == other.m_nUnitFlags;
}

void CQbxQtuInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(0) << m_strBoardName << m_nChain << m_strSerial << m_strUnitText << m_nUnitCode
           << m_nUnitFlags;
    } else {
        BYTE nVersion = 0;
        ar >> nVersion >> m_strBoardName >> m_nChain >> m_strSerial >> m_strUnitText >> m_nUnitCode >> m_nUnitFlags;
    }
}

CString CQbxQtuInfo::GetDisplayText() const {
    CString s;
    s.Format(IDS_QBX_UNIT_TEXT, QbxQtuChMgr_cpp::SerialValue(m_strSerial));
    return s;
}

// ---- channels ------------------------------------------------------------------------------------
CQbxQtuChInfo& CQbxQtuChInfo::operator=(const CQbxQtuChInfo& other) {
    // As with units, the link to the unit stays behind.
    m_strSerial = other.m_strSerial;
    m_nChannel = other.m_nChannel;
    m_nAddress = other.m_nAddress;
    m_nIndex = other.m_nIndex;
    m_nChannelFlags = other.m_nChannelFlags;
    return *this;
}

bool CQbxQtuChInfo::operator==(const CQbxQtuChInfo& other) const {
    return m_strSerial == other.m_strSerial && m_nChannel == other.m_nChannel && m_nAddress == other.m_nAddress &&
           m_nIndex == other.m_nIndex && m_nChannelFlags == other.m_nChannelFlags;
}

void CQbxQtuChInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(0) << m_strSerial << m_nChannel << m_nAddress << m_nIndex << m_nChannelFlags;
    } else {
        BYTE nVersion = 0;
        ar >> nVersion >> m_strSerial >> m_nChannel >> m_nAddress >> m_nIndex >> m_nChannelFlags;
    }
}

CString CQbxQtuChInfo::GetDisplayText() const {
    CString s;
    // The serial goes in as text, so leading zeros show here, while GetNumericText drops them.
    // FindChannelByText matches this form. The casts give the variable argument list the plain
    // types it expects.
    s.Format(IDS_QBX_CHANNEL_TEXT, static_cast<LPCTSTR>(m_strSerial), static_cast<int>(m_nChannel));
    return s;
}

CString CQbxQtuChInfo::GetNumericText() const {
    CString s;
    s.Format(IDS_QBX_CHANNEL_NUMBER, QbxQtuChMgr_cpp::SerialValue(m_strSerial), static_cast<int>(m_nChannel));
    return s;
}

// ---- the inventory -------------------------------------------------------------------------------
void CQbxQtuChMgr::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(0);
    } else {
        BYTE nVersion = 0;
        ar >> nVersion;
    }
    // The same three calls store and load, and their order is the archive layout.
    QbxQtuChMgr_cpp::SerializeList(ar, m_boards, QbxQtuChMgr_cpp::kMinBoardBytes);
    QbxQtuChMgr_cpp::SerializeList(ar, m_units, QbxQtuChMgr_cpp::kMinUnitBytes);
    QbxQtuChMgr_cpp::SerializeList(ar, m_channels, QbxQtuChMgr_cpp::kMinChannelBytes);
    // Linking waits until all three lists are loaded, because it searches them and takes addresses
    // of their elements.
    if (!ar.IsStoring())
        Relink();
}

void CQbxQtuChMgr::Clear() {
    m_boards.RemoveAll();
    m_units.RemoveAll();
    m_channels.RemoveAll();
}

void CQbxQtuChMgr::Relink() {
    for (INT_PTR i = 0; i < m_units.GetSize(); ++i) {
        // The first match wins, and an empty board name matches a board whose name is empty too.
        int nBoard = FindBoard(m_units[i].m_strBoardName);
        // Writing null when nothing matches also clears a link left from an earlier state.
        m_units[i].m_pBoard = nBoard >= 0 ? &m_boards[nBoard] : nullptr;
    }
    for (INT_PTR i = 0; i < m_channels.GetSize(); ++i) {
        int nUnit = FindUnit(m_channels[i].m_strSerial);
        m_channels[i].m_pUnit = nUnit >= 0 ? &m_units[nUnit] : nullptr;
    }
}

void CQbxQtuChMgr::CopyFrom(const CQbxQtuChMgr& other) {
    // Without this test a self-copy would empty its own source in Clear.
    if (&other == this)
        return;
    Clear();
    m_boards.Copy(other.m_boards);
    m_units.Copy(other.m_units);
    m_channels.Copy(other.m_channels);
    // Element assignment does not carry links, so they are derived anew from the copied names and
    // serials.
    Relink();
}

BOOL CQbxQtuChMgr::HasHardware() const {
    return m_boards.GetSize() > 0 && m_units.GetSize() > 0 && m_channels.GetSize() > 0;
}

int CQbxQtuChMgr::FindBoard(LPCTSTR lpszBoardName) const {
    for (INT_PTR i = 0; i < m_boards.GetSize(); ++i)
        if (m_boards[i].m_strBoardName == lpszBoardName)
            return static_cast<int>(i);
    return -1;
}

int CQbxQtuChMgr::FindUnit(LPCTSTR lpszSerial) const {
    for (INT_PTR i = 0; i < m_units.GetSize(); ++i)
        if (m_units[i].m_strSerial == lpszSerial)
            return static_cast<int>(i);
    return -1;
}

// Formats the text of each unit until one matches. The text depends on the serial's number alone,
// so for serials "0012" and "12" the one stored first is found.
int CQbxQtuChMgr::FindUnitByText(LPCTSTR lpszDisplayText) const {
    for (INT_PTR i = 0; i < m_units.GetSize(); ++i)
        if (m_units[i].GetDisplayText() == lpszDisplayText)
            return static_cast<int>(i);
    return -1;
}

int CQbxQtuChMgr::FindChannelByText(LPCTSTR lpszDisplayText) const {
    for (INT_PTR i = 0; i < m_channels.GetSize(); ++i)
        if (m_channels[i].GetDisplayText() == lpszDisplayText)
            return static_cast<int>(i);
    return -1;
}

// The stored channel is a BYTE, so an nChannel outside 0..255 finds nothing.
int CQbxQtuChMgr::FindChannel(LPCTSTR lpszSerial, int nChannel) const {
    for (INT_PTR i = 0; i < m_channels.GetSize(); ++i)
        if (m_channels[i].m_strSerial == lpszSerial && m_channels[i].m_nChannel == nChannel)
            return static_cast<int>(i);
    return -1;
}

// Channels start with index -1, so asking for -1 finds the first channel that still has no index
// assigned.
int CQbxQtuChMgr::FindChannelByIndex(int nIndex) const {
    for (INT_PTR i = 0; i < m_channels.GetSize(); ++i)
        if (m_channels[i].m_nIndex == nIndex)
            return static_cast<int>(i);
    return -1;
}

// The list is not emptied first: with 3 pointers in it and 2 matches the result is 5. The pointers
// are borrowed from m_channels and hold only while that array keeps its elements in place.
int CQbxQtuChMgr::GetChannelsOfSerial(LPCTSTR lpszSerial, CQbxQtuChInfoPtrList& list) {
    for (INT_PTR i = 0; i < m_channels.GetSize(); ++i)
        if (m_channels[i].m_strSerial == lpszSerial)
            list.Add(&m_channels[i]);
    return static_cast<int>(list.GetSize());
}
