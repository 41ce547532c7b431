// Stand-ins of a measured project as the measured-data checks read it: excitations, data sets
// and channel records holding the values the checks ask for, under a real measured project of a
// real experiment, and the checks' access over them.
#pragma once

#include <map>
#include <utility>

#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DaqDataCheck.h"
#include "measure/ExpProject.h"

namespace datacheckstandins {

class CRecord : public CMElement {
public:
    CRecord(LPCTSTR lpszName, CMElement* pParent, int nKind) : CMElement(lpszName, pParent, nKind) {}
    double peak = 0, h0 = 0, h1 = 0, range = 10;
    BOOL overLimit = FALSE;
};

class CDataSet : public CMElement {
public:
    CDataSet(LPCTSTR lpszName, CMElement* pParent) : CMElement(lpszName, pParent, 3) {}
    // A response record given a slot and local point is found as that point's response.
    CRecord* Add(LPCTSTR lpszName, int nKind, int nSlot = -1, int nPoint = -1) {
        auto* p = new CRecord(lpszName, this, nKind);
        AddChild(p);
        if (nKind == 4) force = p;
        if (nSlot >= 0) responses[{nSlot, nPoint}] = p;
        return p;
    }
    CRecord* force = nullptr;
    std::map<std::pair<int, int>, CRecord*> responses;
};

class CSource : public CMElement {
public:
    CSource(LPCTSTR lpszName, CMElement* pParent, int nSlot, int nPoint)
        : CMElement(lpszName, pParent, 2), slot(nSlot), point(nPoint) {}
    CDataSet* AddDataSet(LPCTSTR lpszName) {
        auto* p = new CDataSet(lpszName, this);
        AddChild(p);
        return p;
    }
    int slot, point;
};

// The access of the checks over the stand-ins; the project's experiment is the project's own.
class CAccess : public IDaqCheckAccess {
public:
    static CRecord* R(CMElement* p) { return dynamic_cast<CRecord*>(p); }
    CDAQExperiment* GetExperiment(CMElement* p) override {
        auto* project = dynamic_cast<CExpProject*>(p);
        return project ? project->GetExperiment() : nullptr;
    }
    void ComputeSpectra(CMElement*) override {}
    CMElement* GetExcitation(CMElement* p, int i) override { return dynamic_cast<CSource*>(p->GetChild(i)); }
    CMElement* FindExcitation(CMElement* p, int nSlot, int nPoint) override {
        for (int i = 0; i < p->GetChildCount(); i++) {
            auto* e = dynamic_cast<CSource*>(p->GetChild(i));
            if (e && e->slot == nSlot && e->point == nPoint) return e;
        }
        return nullptr;
    }
    CMElement* GetDataSet(CMElement* p, int i) override { return dynamic_cast<CDataSet*>(p->GetChild(i)); }
    CMElement* GetData(CMElement* p, int i) override { return R(p->GetChild(i)); }
    CMElement* GetSourceData(CMElement* p) override { return static_cast<CDataSet*>(p)->force; }
    CMElement* FindResponseData(CMElement* p, int nSlot, int nPoint) override {
        auto& responses = static_cast<CDataSet*>(p)->responses;
        auto it = responses.find({nSlot, nPoint});
        return it == responses.end() ? nullptr : it->second;
    }
    double GetPeak(CMElement* p) override { return R(p)->peak; }
    double GetScaledMax(CMElement*, BOOL) override { return 0; }
    double GetScaledMin(CMElement*, BOOL) override { return 0; }
    BOOL IsDoubleHit(CMElement*) override { return FALSE; }
    BOOL IsOverSensorLimit(CMElement* p, float) override { return R(p)->overLimit; }
    double GetSensorRange(CMElement* p) override { return R(p)->range; }
    void GetMeans(CMElement* p, double& h0, double& h1) override {
        h0 = R(p)->h0;
        h1 = R(p)->h1;
    }
    BOOL GetTriggerLevels(float&, float&) override { return FALSE; }
};

// A measured project of the experiment kind code with two slots of nPoints local points.
struct Project {
    explicit Project(int nTypeCode, LPCTSTR lpszName = "Run A", int nPoints = 1) {
        experiment = new CDAQExperiment(lpszName, nullptr, 84);
        experiment->SetExpTypeCode(nTypeCode);
        for (int i = 0; i < 2; i++) {
            experiment->SetSubsystemName(i, i == 0 ? "A" : "B");
            CSensorGroup group;
            for (int j = 0; j < nPoints; j++) {
                tagSENSORGROUPMEMBER m;
                m.strSensorID.Format("S%d", j);
                m.nBundle = i + 1;
                m.nPosition = j;
                m.nChannel = j;
                group.AddMember(m);
            }
            experiment->SetSensorGroup(i, &group);
        }
        project = new CExpProject(lpszName, experiment, nullptr);
    }
    ~Project() {
        project->InternalRelease();
        experiment->InternalRelease();
    }
    CSource* AddSource(LPCTSTR lpszName) {
        auto* p = new CSource(lpszName, project, 0, 0);
        project->AddChild(p);
        return p;
    }
    CDAQExperiment* experiment;
    CExpProject* project;
};

}  // namespace datacheckstandins
