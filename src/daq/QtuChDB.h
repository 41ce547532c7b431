// CQtuChDB: a project's channel database, a flat list of records each saying that a sensor of
// a subsystem is wired to an input channel of a terminal unit. Texts compare as exact byte
// strings.
#pragma once

#include <vector>

#include "platform/base/Object.h"
#include "platform/base/String.h"

class CArchive;

class CQtuChDB : public CObject {
    DECLARE_SERIAL(CQtuChDB)
public:
    class CItem : public CObject {
    public:
        CItem() = default;
        CItem(const CItem& other) : CObject() { *this = other; }
        CItem& operator=(const CItem& other);
        bool operator==(const CItem& other) const;
        bool operator!=(const CItem& other) const { return !(*this == other); }

        const CString& GetSubsystem() const { return m_strSubsystem; }
        const CString& GetQtuSerial() const { return m_strQtuSerial; }
        const CString& GetSensor() const { return m_strSensor; }
        BYTE GetChannel() const { return m_nChannel; }
        void SetSubsystem(LPCTSTR lpsz) { m_strSubsystem = lpsz; }
        void SetQtuSerial(LPCTSTR lpsz) { m_strQtuSerial = lpsz; }
        void SetSensor(LPCTSTR lpsz) { m_strSensor = lpsz; }
        void SetChannel(BYTE nChannel) { m_nChannel = nChannel; }
        // Subsystem, serial, channel byte, sensor.
        void Serialize(CArchive& ar) override;

        CString m_strSubsystem;
        CString m_strQtuSerial;
        BYTE m_nChannel = 255; // 255: no channel
        CString m_strSensor;
    };

    // A list of record pointers; the database's list owns its records, a list filled by the
    // Collect operations borrows them (SetOwnsItems(FALSE)).
    class CItemList : public CObject {
    public:
        explicit CItemList(BOOL bOwnsItems = TRUE) : m_bOwns(bOwnsItems) {}
        ~CItemList() override;
        CItemList(const CItemList&) = delete;
        CItemList& operator=(const CItemList&) = delete;
        // Same count and equal records at each index.
        bool operator==(const CItemList& other) const;

        int GetCount() const { return static_cast<int>(m_items.size()); }
        int GetSize() const { return GetCount(); }
        CItem* GetAt(int i) const { return m_items[static_cast<std::size_t>(i)]; }
        CItem* operator[](int i) const { return GetAt(i); }
        // Takes the record (owned when the list owns its records); returns its index.
        int Add(CItem* pItem);

        // The first index at or after nFrom whose field equals the value; -1.
        int FindSubsystem(LPCTSTR lpsz, int nFrom = 0) const;
        int FindQtuSerial(LPCTSTR lpsz, int nFrom = 0) const;
        int FindChannel(BYTE nChannel, int nFrom = 0) const;
        int FindSensor(LPCTSTR lpsz, int nFrom = 0) const;
        int FindItem(LPCTSTR lpszSubsystem, LPCTSTR lpszSerial, BYTE nChannel, LPCTSTR lpszSensor) const;
        CItem* LookupItem(LPCTSTR lpszSubsystem, LPCTSTR lpszSerial, BYTE nChannel, LPCTSTR lpszSensor) const;
        // Appends every matching record (borrowed) to the target; its new count.
        int CollectBySubsystem(LPCTSTR lpsz, CItemList& target) const;
        int CollectByQtuSerial(LPCTSTR lpsz, CItemList& target) const;
        int CollectByChannel(BYTE nChannel, CItemList& target) const;
        int CollectBySensor(LPCTSTR lpsz, CItemList& target) const;
        // Deletes owned records and empties the list.
        void RemoveAll();
        // Removes n records from nFrom (clamped to the list); the new count.
        int RemoveAt(int nFrom, int n);
        // By subsystem, serial, channel (255 last), sensor; byte order.
        void Sort();
        // A 32-bit count, then the records; loading empties the list first and checks the count.
        void Serialize(CArchive& ar) override;

    private:
        template <class Pred> int FindIf(int nFrom, Pred pred) const;
        template <class Pred> int CollectIf(CItemList& target, Pred pred) const;

        std::vector<CItem*> m_items;
        BOOL m_bOwns;
    };

    CQtuChDB();
    ~CQtuChDB() override;
    CQtuChDB(const CQtuChDB&) = delete;
    CQtuChDB& operator=(const CQtuChDB&) = delete;

    CItemList* GetItemList() const { return m_pList; }
    void Sort() { m_pList->Sort(); }
    // The item list; loading replaces it with a fresh one.
    void Serialize(CArchive& ar) override;

private:
    CItemList* m_pList;
};
