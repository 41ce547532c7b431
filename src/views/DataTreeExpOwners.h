// The data tree's hooks on the experimental data and the project document's hooks for the
// experiment sheets. InstallDataTreeOwners calls InstallDataTreeExpOwners.
#pragma once

void InstallDataTreeExpOwners();
