// The measured example: examples/two_plates_room_acquired.orv with its ".daq" files in
// examples/ExpData/. It is the example project (the analytical model of the two plates and the
// room, a Hybrid SEA model, input-power data and a result) with experimental SEA data: the
// sensors at the subsystems' local points (three accelerometers on each plate, two microphones
// in the room), the slot group of one simulated box and a measurement plan put into effect (the
// hammer on channel 0, alone on its terminal unit; each subsystem's sensors on units of their own;
// one sensor bundle per unit, named after it), a general experiment set with the power-injection
// experiments FLOOR-WALL, FLOOR-ROOM and WALL-ROOM, one measurement run each with its ".daq"
// file, the energy-ratio runs the program makes of them (one per direction of each pair, each
// with a ".daq" file of its own), the SEA parameters of every run and the measured CLF/DLF
// matrix. Every sensor has its sensitivity and its limit.
//
// The runs hold what the program would acquire on a structure that behaves as the analytical
// model says (its virtual structure, measure/VirtualStructure.h, noise-free): the records are
// made for every excitation and stored into the run's data sets as the acquisition stores the box's records
// (volts x 1000 / sensitivity). Every date is fixed and every signal comes from fixed seeds, so
// the files are the same on every run.
#pragma once

#include <string>
#include <vector>

namespace kvexample {

// The project file's name and the folder of the ".daq" files, both relative to the folder the
// example is written into.
inline constexpr char kMeasuredProjectFile[] = "two_plates_room_acquired.orv";
inline constexpr char kMeasuredDataFolder[] = "ExpData";

// The records: the simulated box's lowest rate, 0.32 s (3.125 Hz lines, seven in the 100 Hz
// third octave), one record per excitation (the structure is noise-free, so repeats would add
// bytes, not information).
inline constexpr int kSamplingRate = 12800;
inline constexpr int kSampleCount = 4096;
inline constexpr int kRepeatCount = 1;

// Writes the example into the folder (made when missing; the program's project folders,
// "LogFiles", "WorkFiles", "TempFiles" and "ExpData/Pictures", are made there too): the project
// file and the ".daq" files. pFiles receives the paths of the files that make the example,
// relative to the folder: the project file first, then every run's ".daq" file in name order. FALSE with the reason in strError.
// The project is made and closed through the application object (theApp), whose project
// name and folders are changed; the caller owns the process's settings folder.
bool WriteMeasuredExample(const std::string& strSourceDir, const std::string& strFolder,
                          std::vector<std::string>* pFiles, std::string& strError);

// The bytes of a project file written by this program, with the text that names the program and
// its build ("EXE_FILE_NAME=...") cut down to "<program>" and the stored path of the example model
// (absolute, so it names the folder the repository was cloned into) cut down to "<model>".
std::string ComparableProjectBytes(const std::string& strPath);

}  // namespace kvexample
