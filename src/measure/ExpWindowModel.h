// What decides the content of the measurement window: which elements a deletion takes, which
// commands apply to an element, the sizes of the frame's panes, the text transfer of data sets,
// and the plots of the data view, the diagnosis view and the parameter graph panel, each built
// as a graph model that the window's graph controls show. The windows (measure/dialogs) only
// pass elements in and models out.
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "platform/ui/GraphModel.h"

class CArchive;
class CExcitation;
class CExpData;
class CExpDataSet;
class CExpOptions;
class CExpProject;
class CExpPv2Check;
class CMElement;
class COctaveManager;
class CSEAParamElement;

namespace ExpWindowModel {

// Element kinds of the measurement tree.
inline constexpr int kKindProject = 0;
inline constexpr int kKindTapping = 1;
inline constexpr int kKindDataSet = 2;
inline constexpr int kKindForce = 4;
inline constexpr int kKindDataSetExcitation = 9;
inline constexpr int kKindPicturesFolder = 17;
inline constexpr int kKindPicture = 18;

// The value that plots a non-positive parameter value below every axis (single precision).
inline constexpr double kParamMarker = -1.5668956e38;
// The separator line after every data set of a text dump.
inline constexpr const char* kDataSetEndLine = "#--- END DATA ---\n";

// ---- tree and commands ----------------------------------------------------------------------------
// Whether delete is offered for an element of this kind: not for kinds 3, 4, 6, 7, 8, 11, 12, 13.
bool IsDeleteOffered(int nKind);
// The elements a deletion takes, from the selected ones: only data sets, pictures and picture
// folders stay; a listed folder takes its pictures out of the list, a folder whose pictures are
// all listed replaces them; every data set brings the data set of the same name under the
// excitation of the same name of every other project. Order kept, no element twice.
void FilterDeletion(const std::vector<CExpProject*>& projects, std::vector<CMElement*>& list);
// Command 2599: at least one source slot of the project's experiment has the impact trigger.
bool HasImpactSource(const CExpProject* pProject);
// Commands 2081, 2208, 2593 need an excitation with data sets.
bool IsExcitationWithData(const CMElement* pElement);

// The transfer-function report of the project's impact sources: per source a table of the band
// magnitude ratios response / force of every excitation and response point, then the average
// per source and band (the driving point left out unless its IPMI switch is 1).
CString TransferFunctionReport(CExpProject* pProject);

// Writes each data set of the list as text followed by kDataSetEndLine; other elements are
// passed over. The number of data sets written.
int WriteDataSetsText(CArchive& ar, const std::vector<CMElement*>& elements);
// Reads data sets one after the other into the excitation until the end of the text, skipping
// the separator after each. The number read; bFailed when a block could not be read (the sets
// read before it stay).
int ReadDataSetsText(CExcitation* pExcitation, CArchive& ar, bool& bFailed);

// ---- frame -------------------------------------------------------------------------------------------
struct CFrameLayout {
    int cxTree = 0, cyTree = 0;    // the tree pane
    int cxRight = 0, cyRight = 0;  // each of the two right panes
};
// Client width W and height H: the tree W / 4 by H, the right panes (W / 4) x 3 by H / 2.
CFrameLayout FrameLayout(int W, int H);
// The frame's size in an MDI client of this size: 60 % of its width, 80 % of its height.
void FrameSizeInClient(int cxClient, int cyClient, int& cx, int& cy);

// ---- plots -------------------------------------------------------------------------------------------
// A plot with the axis on the right (diagnosis groups and parameter curves of axis 1).
struct CPlot {
    CGraphModel graph{CGraphModel::Scientific};
    bool bRightAxis = false;
    CGraphModel::Axis right;
    // The axis of each subset (0 left, 1 right).
    std::vector<int> subsetAxis;
};

// The graph that shows the plot: its model with the right axis and the subsets' axes.
void ToGraph(const CPlot& plot, CGraphModel& graph);

// The coherence of response (slot k, local point l) to excitation pExcitation into n values;
// FALSE when it cannot be computed. By default the line coherence of the SEA parameter
// calculation over all data sets of the excitation.
using CoherenceFn = bool (*)(const CExpProject* pProject, CExcitation* pExcitation, int k, int l, float* pOut, int n);
void SetCoherenceFunction(CoherenceFn fn);
CoherenceFn GetCoherenceFunction();

// Data view: the time signal of a channel (x in ms, steps of 1000 / fs summed in single
// precision). FALSE without samples or rate.
bool TimePlot(const CExpData* pRecord, CGraphModel& g);
// Lines 1..L-1 over logarithmic axes: X from 1 Hz to the decade above df x L, Y over the decades
// of the positive values.
void LinePlot(const std::vector<double>& values, float df, CGraphModel& g);
// One point per band that holds lines (the mean of its lines); a line on the edge of two bands
// counts in both.
void BandPlot(const std::vector<double>& values, float df, const COctaveManager& bands, CGraphModel& g);
// The spectrum of a channel, computed when needed; FALSE when the project cannot compute it.
bool SpectrumPlot(CExpProject* pProject, CExpData* pRecord, int nBandType, CGraphModel& g);
// Title, colour, unit, manual ranges of a channel plot.
void ChannelDecorations(const CExpData* pRecord, const CExpOptions& options, CGraphModel& g);
// The coherence of response point a (points of slot 0 first) for the excitation; FALSE for an
// experiment of kind 2, a negative index or a coherence that cannot be computed.
bool CoherencePlot(CExpProject* pProject, CExcitation* pExcitation, int a, int nBandType, CGraphModel& g);

// Diagnosis view: the bars of a data set in mode 1 (peak x sensitivity), 2 (peak) or
// 3 (integral of the square); FALSE for another mode.
bool DataSetDiagnosis(CExpDataSet* pSet, int nMode, CPlot& plot);
// The record a bar at position a addresses; null when none.
CExpData* AddressBar(CExpDataSet* pSet, int a);
// Average and smallest band-averaged coherence of each response point. FALSE without data sets,
// for an experiment of kind 2, or without a coherence.
bool CoherenceDiagnosis(CExpProject* pProject, CExcitation* pExcitation, CPlot& plot);
// Over the lines of every band: the average of all counted lines and the smallest band mean;
// 0 and 1e10 without any.
void BandStatistics(const float* pValues, int n, float df, const COctaveManager& bands, double& dAverage,
                    double& dMinimum);

// Parameter panel: the curves of an SEA parameter element. FALSE when none is drawn.
bool ParameterPlot(CSEAParamElement* pElement, CPlot& plot);
// The table the panel writes to the Output pane.
CString ParameterText(CSEAParamElement* pElement);
// The three columns of a squared-response check.
bool CheckPlot(CExpPv2Check* pCheck, CPlot& plot);

}  // namespace ExpWindowModel
