// The example of two plates and a room with power circulating in the ring they form.
#pragma once

#include <gtest/gtest.h>

#include "core/HSEAMatrixFunction.h"
#include "solver/SEAModelData.h"

// Weakens the couplings ROOM->WALL, WALL->FLOOR and FLOOR->ROOM a hundredfold, so that power
// circulates FLOOR -> WALL -> ROOM -> FLOOR, and the dominant paths into FLOOR loop back to it.
inline void MakeCirculation(CSEAModelData* model) {
    CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
    ASSERT_NE(M, nullptr);
    const char* pairs[][2] = {{"ROOM-", "WALL-F"}, {"WALL-F", "FLOOR-F"}, {"FLOOR-F", "ROOM-"}};
    for (auto& pair : pairs) {
        const int source = M->GetColIndex(pair[0]);
        const int receiver = M->GetRowIndex(pair[1]);
        ASSERT_GE(source, 0);
        ASSERT_GE(receiver, 0);
        for (UINT b = 0; b < M->GetFrequencyCount(); b++) *M->GetValuePtr(b, receiver, source) *= 0.01;
    }
    // Little damping: each subsystem loses 5 % of what it passes on, so most of the power goes
    // round the ring again.
    for (UINT b = 0; b < M->GetFrequencyCount(); b++)
        for (int s = 0; s < M->GetColCount(); s++) {
            double outflow = 0.0;
            for (int r = 0; r < M->GetRowCount(); r++)
                if (r != s) outflow -= *M->GetValuePtr(b, r, s);
            *M->GetValuePtr(b, s, s) = 1.05 * outflow;
        }
}

