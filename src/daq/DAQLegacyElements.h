// The measurement set-up of first-generation projects: a transducer set (transducers and their
// grouping into sensor groups) and a subsystem set. Only loading makes these elements; they are
// kept so that such projects load, keep their content and are written back.
#pragma once

#include "core/MElement.h"

class CArchive;

// Kind codes of a measured subsystem (stored numbering), and the element ID of each.
constexpr int kDAQSubsystemUnknown = -1;
// The element ID of a stored kind: 12 + kind, 20 for an unknown kind.
int DAQSubsystemElementID(int nKind);

class CDAQSubsystem : public CMElement {
    DECLARE_SERIAL(CDAQSubsystem)
public:
    CDAQSubsystem() = default;
    CDAQSubsystem(LPCTSTR lpszName, CMElement* pParent, int nID) : CMElement(lpszName, pParent, nID) {}

    const CString& GetSubsystemName() const { return m_strSubsystem; }
    int GetKind() const { return m_nKind; }
    // Name (element and subsystem), the two reals, and the kind given in the external
    // numbering (3 and 4 change places; others outside 0..7 are unknown) with its element ID.
    void SetFromExternal(LPCTSTR lpszName, int nKind, double dFirst, double dSecond);

    // Element part, name, kind, the two reals.
    void Serialize(CArchive& ar) override;

    CString m_strSubsystem;
    int m_nKind = -1;
    double m_dFirst = 1.0;
    double m_dSecond = 1.0;
};

class CDAQSubsystemSet : public CMElement {
    DECLARE_SERIAL(CDAQSubsystemSet)
public:
    CDAQSubsystemSet() = default;
    CDAQSubsystemSet(LPCTSTR lpszName, CMElement* pParent, int nID) : CMElement(lpszName, pParent, nID) {}

    // Element part, then each subsystem as an archive object.
    void Serialize(CArchive& ar) override;
    // The first-generation form (mode 1, loading only): per child its name, element ID and body.
    void ReadLegacy(CArchive& ar, int nMode);
};

class CDAQTransducer : public CMElement {
    DECLARE_SERIAL(CDAQTransducer)
public:
    CDAQTransducer() = default;
    CDAQTransducer(LPCTSTR lpszName, CMElement* pParent, int nID) : CMElement(lpszName, pParent, nID) {}

    void Serialize(CArchive& ar) override;

    CString m_strTransducerID;
    int m_nKind = 0; // 0 response, 1 force, 2 microphone
    double m_dSensitivity = 1.0;
    int m_nUnit = 0;
    CString m_strDescription1;
    CString m_strDescription2;
    CString m_strDescription3;
};

class CDAQSensorConnectionInfo : public CMElement {
public:
    CDAQSensorConnectionInfo(LPCTSTR lpszName, CMElement* pParent, int nID) : CMElement(lpszName, pParent, nID) {}
    // Element part, channel, transducer index.
    void Serialize(CArchive& ar) override;

    int m_nChannel = -1;
    int m_nTransducer = -1;
};

class CDAQSensorGroup : public CMElement {
public:
    CDAQSensorGroup(LPCTSTR lpszName, CMElement* pParent, int nID) : CMElement(lpszName, pParent, nID) {}
    // Element part, the two numbers, then per connection its name, element ID and body.
    void Serialize(CArchive& ar) override;

    int m_nBSNumber = -1;
    int m_nGroupNumber = -1;
};

class CDAQSensorGroupList : public CMElement {
public:
    CDAQSensorGroupList(LPCTSTR lpszName, CMElement* pParent, int nID) : CMElement(lpszName, pParent, nID) {}
    // Element part, sensors per group, then per group its name, element ID and body.
    void Serialize(CArchive& ar) override;

    int m_nSensorsPerGroup = 0;
};

class CDAQTransducerSet : public CMElement {
    DECLARE_SERIAL(CDAQTransducerSet)
public:
    CDAQTransducerSet() : CDAQTransducerSet(CString(), nullptr, -1) {}
    CDAQTransducerSet(LPCTSTR lpszName, CMElement* pParent, int nID);
    ~CDAQTransducerSet() override;

    virtual CMElement* GetTransducer(int i) { return GetChild(i); }
    virtual int GetTransducerCount() { return GetChildCount(); }
    CDAQSensorGroupList* GetGroupList() const { return m_pGroupList; }

    // Element part, the transducers as archive objects, then the group list's body.
    void Serialize(CArchive& ar) override;
    // The first-generation form (mode 1, loading only).
    void ReadLegacy(CArchive& ar, int nMode);

private:
    CDAQSensorGroupList* m_pGroupList;
};
