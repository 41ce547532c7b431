// The reset of the couplings between the acoustic input subsystems of a Hybrid SEA model: before
// the global CLFs of a model are made again with the acoustic sources coupled, every pair of them
// starts from no coupling.
#pragma once

class CHSEAModelData;
class CHSEASubsystemTable;

// For every ordered pair (i, j), i != j, of the acoustic input subsystems (names without wave
// sign): the pair "i-", "j-" is disconnected in the model in all bands (loss matrix and global
// CLFs, both directions) and recorded once per band of the model in its changed-pair list.
// Fewer than two subsystems, or no model: nothing. The number of pairs reset.
int ResetSubsystemPairsInModel(const CHSEASubsystemTable& acousticInputs, CHSEAModelData* pModel);
// The same with the acoustic input subsystems of the current project (the system context).
int ResetSubsystemPairsInModel(CHSEAModelData* pModel);
