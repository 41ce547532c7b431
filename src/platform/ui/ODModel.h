// The diagram kit: a model of components (symbols, links between their ports and text labels),
// each with a container of numbered properties, an undo/redo log of insert, delete and move
// commands, a selection, drawing through a CDC (which records, so any UI host shows it), pages
// for printing and an archive form of its own.
//
// Component kinds are told apart by their runtime class names "CODSymbolComponent",
// "CODLinkComponent" and "CODLabelComponent". Coordinates are model units (pixels at 100 %).
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

class CArchive;
class CDC;
class CODModel;
class CODLabelComponent;

// Property numbers the kit knows.
inline constexpr int OD_PROP_LINE_COLOR = 11;
inline constexpr int OD_PROP_LABEL_ALIGN = 12;
inline constexpr int OD_PROP_LINE_WIDTH = 13;
inline constexpr int OD_PROP_LINE_STYLE = 14;
inline constexpr int OD_PROP_FILL_COLOR = 21;
inline constexpr int OD_PROP_TRANSPARENT = 22;  // 1: the label has no filled box
inline constexpr int OD_PROP_TEXT_COLOR = 33;
inline constexpr int OD_PROP_SELECTABLE = 41;
inline constexpr int OD_PROP_MOVABLE = 42;
inline constexpr int OD_PROP_NAME = 350;

// Numbered integer (and colour) and text properties. Missing numbers read as the default
// given to the getter.
class CODPropertyContainer {
public:
    void SetValue(int nID, int nValue) { m_ints[nID] = nValue; }
    void SetColor(int nID, COLORREF clr) { m_ints[nID] = static_cast<int>(clr); }
    void SetString(int nID, const CString& str) { m_strings[nID] = str; }
    void RemoveString(int nID) { m_strings.erase(nID); }
    int GetValue(int nID, int nDefault = 0) const;
    COLORREF GetColor(int nID, COLORREF clrDefault) const;
    // FALSE (and the text left as it is) when the property has no text.
    BOOL GetString(int nID, CString& str) const;
    BOOL HasValue(int nID) const { return m_ints.count(nID) != 0; }
    void Serialize(CArchive& ar);

private:
    std::map<int, int> m_ints;
    std::map<int, CString> m_strings;
};

// A property object of one kind (a number) with integer values by number, shared by the
// components that are handed it; the model that made it keeps it.
class CODProperty {
public:
    explicit CODProperty(int nKind) : m_nKind(nKind) {}
    int GetKind() const { return m_nKind; }
    void SetValue(int nID, int nValue) { m_values[nID] = nValue; }
    int GetValue(int nID) const;
    void Serialize(CArchive& ar);

private:
    int m_nKind;
    std::map<int, int> m_values;
};

// Where a component stood; Apply moves it back there.
class CODComponentPosition {
public:
    CODComponentPosition(class CODComponent* pComp, CPoint pt) : m_pComp(pComp), m_pt(pt) {}
    void Apply() const;
    class CODComponent* GetComponent() const { return m_pComp; }
    CPoint GetPosition() const { return m_pt; }

private:
    class CODComponent* m_pComp;  // not owned
    CPoint m_pt;
};

class CODComponent : public CObject {
    DECLARE_SERIAL(CODComponent)
public:
    CODComponent();
    ~CODComponent() override;
    CODComponent(const CODComponent&) = delete;
    CODComponent& operator=(const CODComponent&) = delete;

    // The name is text property 350.
    void SetName(const CString& strName) { m_props.SetString(OD_PROP_NAME, strName); }
    CString GetName() const;
    CODPropertyContainer& GetProperties() { return m_props; }
    const CODPropertyContainer& GetProperties() const { return m_props; }

    // The top-left corner; moving a symbol moves its labels, and its links on UpdateLinks.
    virtual void MoveTo(int x, int y);
    CPoint GetPosition() const { return m_pos; }
    CSize GetSize() const { return m_size; }
    void SetSize(int cx, int cy) { m_size = CSize(cx, cy); }
    virtual CRect GetBounds() const;
    // The point a link attaches to: the centre.
    virtual CPoint GetPortPoint() const { return GetBounds().CenterPoint(); }
    std::unique_ptr<CODComponentPosition> SavePosition() { return std::make_unique<CODComponentPosition>(this, m_pos); }

    // Labels in creation order (owned). AddLabel places the label under the component's
    // centre; nAlign and nFlags are kept as its properties 12 and 0 (the kit's layout codes).
    CODLabelComponent* AddLabel(const CString& strText, int nAlign, int nFlags);
    int GetLabelCount() const { return static_cast<int>(m_labels.size()); }
    CODLabelComponent* GetLabel(int i) const;
    void RemoveAllLabels() { m_labels.clear(); }

    CODModel* GetModel() const { return m_pModel; }
    void SetModel(CODModel* pModel) { m_pModel = pModel; }

    // Recomputes what depends on other components (links follow their symbols).
    virtual void OnUpdate() {}
    virtual void Draw(CDC* pDC) const;
    void Serialize(CArchive& ar) override;

protected:
    void DrawLabels(CDC* pDC) const;

    CODPropertyContainer m_props;
    CPoint m_pos{0, 0};
    CSize m_size{0, 0};
    std::vector<std::unique_ptr<CODLabelComponent>> m_labels;
    CODModel* m_pModel = nullptr;  // not owned
};

class CODLabelComponent : public CODComponent {
    DECLARE_SERIAL(CODLabelComponent)
public:
    CODLabelComponent();
    explicit CODLabelComponent(CODComponent* pOwner) : m_pOwner(pOwner) {}
    void SetText(const CString& strText);
    const CString& GetText() const { return m_strText; }
    // Layout: a call with an alignment (8 centres the label under its owner's centre) keeps the
    // offset; a call with alignment 0 sets nOffset, the distance of the label's top below that
    // centre.
    void SetLayout(int nAlign, int nOffset);
    CODComponent* GetOwner() const { return m_pOwner; }
    void Place();
    void Draw(CDC* pDC) const override;
    void Serialize(CArchive& ar) override;

private:
    void Measure();
    CODComponent* m_pOwner = nullptr;  // not owned
    CString m_strText;
    int m_nAlign = 8;
    int m_nOffset = 0;
};

class CODSymbolComponent : public CODComponent {
    DECLARE_SERIAL(CODSymbolComponent)
public:
    CODSymbolComponent();
    // Loads the drawing of a symbol resource: the resource id picks the shape (a box, an
    // ellipse, a beam ...); the size is 40 x 30.
    BOOL Create(UINT nResourceID);
    UINT GetResourceID() const { return m_nResourceID; }
    void SetProperty(CODProperty* pProp) { m_pProperty = pProp; }
    CODProperty* GetProperty() const { return m_pProperty; }
    void MoveTo(int x, int y) override;
    void Draw(CDC* pDC) const override;
    void Serialize(CArchive& ar) override;

private:
    UINT m_nResourceID = 0;
    CODProperty* m_pProperty = nullptr;  // shared, kept by the model
    int m_nLoadedPropertyKind = -1;      // the kind read back, handed out again by the model
    friend class CODModel;
};

// An end figure of a link: kind 1 the default arrow, kind 2 an arrow from a template of the
// given length and width.
struct CODEndpoint {
    int nKind = 1;
    int nLength = 10;
    int nWidth = 8;
};

class CODLinkComponent : public CODComponent {
    DECLARE_SERIAL(CODLinkComponent)
public:
    CODLinkComponent();
    // Connects the link from the source's port to the target's port (both not owned).
    void Connect(CODComponent* pSource, CODComponent* pTarget);
    CODComponent* GetSourceComponent() const { return m_pSource; }
    CODComponent* GetTargetComponent() const { return m_pTarget; }
    BOOL IsConnectedTo(const CODComponent* pComp) const { return pComp && (pComp == m_pSource || pComp == m_pTarget); }
    // The line's pen: properties 11 (colour), 13 (width), 14 (style) of the link.
    BOOL HasLine() const { return TRUE; }
    // Null clears the figure of that end.
    void SetSourceEndpoint(std::unique_ptr<CODEndpoint> pEnd) { m_pSourceEnd = std::move(pEnd); }
    void SetTargetEndpoint(std::unique_ptr<CODEndpoint> pEnd) { m_pTargetEnd = std::move(pEnd); }
    const CODEndpoint* GetSourceEndpoint() const { return m_pSourceEnd.get(); }
    const CODEndpoint* GetTargetEndpoint() const { return m_pTargetEnd.get(); }
    void OnUpdate() override;
    CRect GetBounds() const override;
    void Draw(CDC* pDC) const override;
    void Serialize(CArchive& ar) override;

private:
    CODComponent* m_pSource = nullptr;  // not owned
    CODComponent* m_pTarget = nullptr;  // not owned
    CPoint m_ptFrom{0, 0};
    CPoint m_ptTo{0, 0};
    int m_nSourceIndex = -1;  // component indices read back, resolved by the model
    int m_nTargetIndex = -1;
    friend class CODModel;
    std::unique_ptr<CODEndpoint> m_pSourceEnd;
    std::unique_ptr<CODEndpoint> m_pTargetEnd;
};

// A command of the undo/redo log.
class CODCommand {
public:
    explicit CODCommand(CODModel* pModel) : m_pModel(pModel) {}
    virtual ~CODCommand() = default;
    virtual void Execute() = 0;
    virtual void Unexecute() = 0;

protected:
    CODModel* m_pModel;  // not owned
};

// Inserting components. Flag 1 means they are in the model already (the log only records it).
class CODInsertCommand : public CODCommand {
public:
    explicit CODInsertCommand(CODModel* pModel) : CODCommand(pModel) {}
    ~CODInsertCommand() override;
    void AddComponent(CODComponent* pComp) { m_comps.push_back(pComp); }
    void SetExecuted(int nFlag) { m_bInModel = nFlag != 0; }
    void Execute() override;
    void Unexecute() override;

private:
    std::vector<CODComponent*> m_comps;  // owned while out of the model
    bool m_bInModel = false;
};

// Deleting components: the links of a deleted symbol go with it.
class CODDeleteCommand : public CODCommand {
public:
    explicit CODDeleteCommand(CODModel* pModel) : CODCommand(pModel) {}
    ~CODDeleteCommand() override;
    void AddComponent(CODComponent* pComp) { m_comps.push_back(pComp); }
    void Execute() override;
    void Unexecute() override;

private:
    std::vector<CODComponent*> m_comps;  // owned while out of the model
    bool m_bInModel = true;
};

// Moving components, each from where it stood to where it stands now; Execute moves them there
// (the log records a move the user made already), Unexecute back. Links follow their symbols.
class CODMoveCommand : public CODCommand {
public:
    explicit CODMoveCommand(CODModel* pModel) : CODCommand(pModel) {}
    // Nothing is recorded for a component that did not move.
    void AddMove(CODComponent* pComp, CPoint ptFrom, CPoint ptTo);
    bool IsEmpty() const { return m_moves.empty(); }
    void Execute() override;
    void Unexecute() override;

private:
    struct SMove {
        CODComponent* pComp;  // not owned
        CPoint ptFrom;
        CPoint ptTo;
    };
    void MoveAll(bool bForward);
    std::vector<SMove> m_moves;
};

// The log: Do runs a command (unless it says it ran) and drops the redo list.
class CODTransactionLog {
public:
    void Do(std::unique_ptr<CODCommand> pCmd);
    BOOL CanUndo() const { return !m_undo.empty(); }
    BOOL CanRedo() const { return !m_redo.empty(); }
    BOOL Undo();
    BOOL Redo();
    // Forgets the commands that could be redone (their components out of the model go).
    void DropRedo() { m_redo.clear(); }
    void Clear();

private:
    std::vector<std::unique_ptr<CODCommand>> m_undo;
    std::vector<std::unique_ptr<CODCommand>> m_redo;
};

// The selected components in selection order (not owned).
class CODSelection {
public:
    int GetCount() const { return static_cast<int>(m_comps.size()); }
    CODComponent* GetAt(int i) const;
    void Add(CODComponent* pComp);
    void Remove(CODComponent* pComp);
    void RemoveAll() { m_comps.clear(); }
    BOOL Contains(const CODComponent* pComp) const;

private:
    std::vector<CODComponent*> m_comps;
};

class CODModel : public CObject {
    DECLARE_SERIAL(CODModel)
public:
    CODModel();
    ~CODModel() override;
    CODModel(const CODModel&) = delete;
    CODModel& operator=(const CODModel&) = delete;

    int GetComponentCount() const { return static_cast<int>(m_comps.size()); }
    CODComponent* GetComponent(int i) const;
    // Takes the component (FALSE for null or one already in the model; the caller keeps it).
    virtual BOOL AddComponent(CODComponent* pComp);
    // Removes and deletes the component and the links attached to it, through
    // OnRemoveComponent; FALSE when it is not in the model. The undo/redo log is cleared, since
    // its commands may name what went.
    BOOL RemoveComponent(CODComponent* pComp);
    // Takes a component out without deleting it (the caller owns it then); links attached to
    // it are not touched. Used by the commands of the log.
    BOOL DetachComponent(CODComponent* pComp);
    int IndexOf(const CODComponent* pComp) const;

    // The property object of a kind, made on first use and kept by the model.
    CODProperty* GetProperty(int nKind);

    CODTransactionLog& GetTransactionLog() { return m_log; }
    // Where each symbol stands; RecordMoves logs, as one step, the moves of those that went
    // elsewhere since (FALSE when none did or none is in the model any more).
    using CPlaces = std::vector<std::pair<CODComponent*, CPoint>>;
    CPlaces GetSymbolPlaces() const;
    BOOL RecordMoves(const CPlaces& from);
    CODSelection& GetSelection() { return m_selection; }

    CSize GetSize() const { return m_size; }
    void SetSize(int cx, int cy) { m_size = CSize(cx, cy); }

    // Links, then symbols with their labels, then free labels; selected components get a frame.
    void Draw(CDC* pDC) const;
    // Pages of the given size (model units) that cover the model, row by row.
    int GetPageCount(CSize szPage) const;
    // Draws page nPage (from 1) with its top-left at the context's origin; FALSE past the last.
    BOOL PrintPage(CDC* pDC, int nPage, CSize szPage) const;

    void Serialize(CArchive& ar) override;

protected:
    // The removal of one component; subclasses add their bookkeeping and call the base.
    virtual BOOL OnRemoveComponent(CODComponent* pComp);
    // A component came into the model or left it (also through the commands of the log).
    virtual void OnComponentAttached(CODComponent* pComp) {}
    virtual void OnComponentDetached(CODComponent* pComp) {}

private:
    void DeleteAll();

    std::vector<CODComponent*> m_comps;  // owned
    std::map<int, std::unique_ptr<CODProperty>> m_properties;
    CODTransactionLog m_log;
    CODSelection m_selection;
    CSize m_size{800, 600};
};

// The component's kind, by its runtime class name.
BOOL IsSymbolComponent(const CODComponent* pComp);
BOOL IsLinkComponent(const CODComponent* pComp);
BOOL IsLabelComponent(const CODComponent* pComp);
