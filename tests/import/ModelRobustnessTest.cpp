// Truncated and damaged copies of the examples, through the neutral reader and the archive: the
// import may fail, but never crashes or reads outside what it was given (run under the asan
// preset).
#include <random>

#include "ImportTestUtil.h"

using namespace kvtest;

namespace {

const char* const kModelRobustnessExamples[] = {"two_plates_room.ntf", "deck_lid_drum.ntf", "plate_constant_bandwidth.ntf"};

void Import(const std::string& text) {
    ModelHolder model;
    model->ReadModelFile(WriteTemp(text, "damaged.ntf").c_str());
    // Whatever was read stays usable.
    CString name("FLOOR-F");
    model->FindSubsystem(name, FALSE, FALSE);
    model->GetTrimName("FLOOR", 0);
    model->IsCavityOnNegativeSide("FLOOR", "ROOM");
    StoreObject(model.p);
}

TEST(ModelRobustness, TruncatedNeutralFiles) {
    MessageRecorder quiet;
    for (const char* name : kModelRobustnessExamples) {
        std::string text = ReadText(ExamplePath(name));
        // Cut at every line end and inside lines, keeping the end marker so that the readers run.
        for (std::size_t n = 0; n < text.size(); n += 7) Import(text.substr(0, n) + "\nEND_OF_FILE\n");
    }
}

TEST(ModelRobustness, DamagedNeutralFiles) {
    MessageRecorder quiet;
    const char pieces[] = {'{', '}', '"', '(', ',', '\n', '\r', '\0', '-', '9', ' ', '#'};
    std::mt19937 random(20261217);
    for (const char* name : kModelRobustnessExamples) {
        const std::string text = ReadText(ExamplePath(name));
        for (int round = 0; round < 300; round++) {
            std::string damaged = text;
            int nEdits = 1 + static_cast<int>(random() % 6);
            for (int i = 0; i < nEdits; i++) {
                std::size_t at = random() % damaged.size();
                switch (random() % 3) {
                case 0: damaged[at] = pieces[random() % sizeof pieces]; break;
                case 1: damaged.erase(at, 1 + random() % 40); break;
                default: damaged.insert(at, damaged.substr(random() % damaged.size(), 1 + random() % 60)); break;
                }
                if (damaged.empty()) damaged = "x";
            }
            Import(damaged);
        }
    }
}

TEST(ModelRobustness, DamagedArchives) {
    MessageRecorder quiet;
    std::mt19937 random(17);
    for (const char* name : kModelRobustnessExamples) {
        ModelHolder model(ExamplePath(name));
        const Bytes bytes = StoreObject(model.p);
        auto load = [](const Bytes& b) {
            try {
                ReleaseObject(LoadObject(b));
            } catch (CArchiveException&) {
            }
        };
        for (std::size_t n = 0; n < bytes.size(); n += 1 + bytes.size() / 400) load(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        for (int round = 0; round < 300; round++) {
            Bytes damaged = bytes;
            for (int i = 0; i < 4; i++) damaged[random() % damaged.size()] = static_cast<BYTE>(random());
            load(damaged);
        }
    }
}

}  // namespace
