// CNetworkDiagram: the drawing model of a network, one symbol per subsystem and one link per
// subsystem pair shown, with small text labels on both. Everything drawn is decided by small
// integer codes (symbol colour codes, link style codes), the contract between the data displays
// and the picture.
#pragma once

#include "platform/ui/ODModel.h"

class CHSEASubsystemTable;

// String resource of a link's name, formatted with the source and the target name.
inline constexpr UINT IDS_NETWORK_LINK_NAME = 7266;

// Kind of the property object every symbol is handed.
inline constexpr int kNetworkSymbolPropertyKind = 40;

// Link style codes: pen bits 0xF00, end bits 0xF0 (0x10 source, 0x20 target, 0x30 both) and
// figure kind 0x0F (1 the default figure, 2 a figure of size 6 x 6).
inline constexpr int kLinkPenMask = 0xF00;
inline constexpr int kLinkEndMask = 0xF0;
inline constexpr int kLinkKindMask = 0x0F;
inline constexpr int kLinkEndSource = 0x10;
inline constexpr int kLinkEndTarget = 0x20;
inline constexpr int kLinkEndBoth = 0x30;
inline constexpr int kLinkPenBlack = 0x100;
inline constexpr int kLinkPenBlue = 0x200;
inline constexpr int kLinkPenDotted = 0x300;

// A link pen: colour, width and Windows pen style.
struct SNetworkPen {
    COLORREF clr;
    int nWidth;
    int nStyle;
};
// The pen of a pen code (masked with 0xF00); black, 1, solid for codes without a pen of their own.
SNetworkPen GetNetworkPen(int nPenCode);
// The fill colour of a symbol colour code (0 to 6; white for any other).
COLORREF GetSymbolColor(int nCode);
// The symbol resource of a subsystem type (600 to 607), 0 when the type has none.
UINT GetSubsystemSymbolResource(int nType);

// A component's name: its text property 350 (empty for null).
CString GetComponentName(const CODComponent* pComp);

class CNetworkDiagram : public CODModel {
    DECLARE_SERIAL(CNetworkDiagram)
public:
    CNetworkDiagram();
    ~CNetworkDiagram() override;

    // The names of the subsystems that have a symbol, in the order they were added.
    CHSEASubsystemTable* GetSubsystemTable() const { return m_pTable; }
    CODProperty* GetSymbolProperty() const { return m_pSymbolProperty; }

    // A symbol at (x, y) with its name label (filled by the colour code) and an empty value
    // label; null when the name is in the table already, the type has no symbol or the model
    // refuses it (nothing is then added).
    CODSymbolComponent* AddSymbol(CPoint pt, const CString& strName, int nType, int nColorCode);
    CODSymbolComponent* CreateSubsystemSymbol(int nType);
    // A link from the source's port to the target's, named after both (not in the undo log);
    // null when either is null or the model refuses it.
    CODLinkComponent* AddLink(CODComponent* pSource, CODComponent* pTarget);
    // The first component of that name (exact), or null.
    CODComponent* FindComponent(const CString& strName) const;
    // The link of the pair in either order, or null.
    CODLinkComponent* FindLink(const CString& strName1, const CString& strName2) const;

    int SetSymbolColor(CODComponent* pSymbol, int nCode);
    int SetSymbolColorByName(const CString& strName, int nCode);
    CODLabelComponent* AddComponentLabel(CODComponent* pComp, const CString& strText, int nOffset, int nValue12);
    int SetSymbolLabel(CODComponent* pSymbol, const CString& strText, COLORREF clrText);
    int SetSymbolLabelByName(const CString& strName, const CString& strText, COLORREF clrText);
    // Empties every value label; the number of names in the table.
    int ClearSymbolLabels();
    // Replaces the link's labels by one label of the text (none for an empty text).
    int SetLinkLabel(CODComponent* pLink, const CString& strText, COLORREF clrText);
    int SetLinkLabelByPair(const CString& strName1, const CString& strName2, const CString& strText, COLORREF clrText);

    // Pen (code & 0xF00) and then, when that succeeded, the end figures.
    int ApplyLinkStyle(CODComponent* pLink, int nCode);
    int SetLinkPenByCode(CODComponent* pLink, int nPenCode);
    int SetLinePen(CODComponent* pLink, COLORREF clr, int nWidth, int nStyle);
    // End figures by the end bits and kind of the code: 0x10 or 0x20 give that end a figure of
    // the kind and clear the other; 0x30 gives both ends one for kinds 1 and 2 and leaves them
    // as they are for other kinds; other end bits clear both.
    int SetLinkArrows(CODComponent* pLink, int nCode);
    // Styles the pair's link, making it (from the first name's symbol to the second's) when
    // bCreate is set and there is none. End bits refer to the link's own source and target.
    int SetPairStyle(const CString& strName1, const CString& strName2, int nCode, int bCreate);
    // 1 when the pair has a link: the figure goes to the end of strTo; a non-empty label
    // replaces the link's labels.
    int SetLinkStyle(const CString& strFrom, const CString& strTo, int nPenCode, int nKind, const CString& strLabel,
                     COLORREF clrLabel);
    // End bits relative to the pair (0x10 the from end, 0x20 the to end).
    int SetLinkPen(const CString& strFrom, const CString& strTo, int nWidth, int nStyle, COLORREF clr, int nEnd,
                   const CString& strLabel, COLORREF clrLabel);

    void UpdateLinks();
    void SyncSubsystemTable();
    void RenameSymbolFromLabel(CODComponent* pSymbol);
    void RenameLink(CODComponent* pLink);

    // The kit model's data, then the subsystem table as an archived object.
    void Serialize(CArchive& ar) override;

protected:
    // A symbol's name leaves the table (first occurrence); then the kit's removal.
    BOOL OnRemoveComponent(CODComponent* pComp) override;
    // A symbol's name leaves the table when the symbol leaves the model (also by a deletion
    // that can be undone) and comes back with it.
    void OnComponentDetached(CODComponent* pComp) override;
    void OnComponentAttached(CODComponent* pComp) override;

private:
    CString LinkName(const CString& strSource, const CString& strTarget) const;

    CODProperty* m_pSymbolProperty;          // kept by the model
    CHSEASubsystemTable* m_pTable = nullptr; // owned
};
