// The network window of the example's FLOOR plate in the Qt host's tests: WALL and ROOM added
// beside it, the result shown, the window maximised.
#pragma once

#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

// A Hybrid SEA model merged from the analytical model alone; null when it cannot be made.
inline CHSEAModelData* NewMergedModel(CHSEAProject* project) {
    CMElementList list;
    list.Add(project->GetASEAModelData(FALSE));
    return project->CreateMergedModel(&list, FALSE);
}

// The merged model (with global-CLF data) and its result with 1 W into FLOOR; null (and the
// model null) when either cannot be made.
inline CHSEAResultData* NewFloorResult(CHSEAProject* project, CHSEAModelData*& model) {
    model = NewMergedModel(project);
    if (!model) return nullptr;
    if (!model->GetGClfData()) model->AddChild(new CGClfData(model, model->GetOctaveManager()));
    return project->Create1WResult(model, "FLOOR", FALSE, TRUE, FALSE, FALSE);
}

// Null when the window does not open or does not take the result.
inline CNetworkFrame* OpenFloorNetworkShowing(COrvaneDoc* doc, CHSEAResultData* result) {
    CHSEANetwork* network = doc->GetProject()->AddNetwork("FLOOR");
    auto* frame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(network));
    if (!frame) return nullptr;
    CNetworkDoc* netDoc = frame->GetNetworkDocument();
    netDoc->AddSubsystem("WALL", FALSE);
    netDoc->AddSubsystem("ROOM", FALSE);
    network->GetDiagram()->FindComponent("WALL")->MoveTo(60, 180);
    network->GetDiagram()->FindComponent("ROOM")->MoveTo(320, 120);
    network->GetDiagram()->UpdateLinks();
    frame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(result)), 0);
    if (!frame->SelectData(result)) return nullptr;
    frame->ActivateFrame(SW_SHOWMAXIMIZED);
    return frame;
}
