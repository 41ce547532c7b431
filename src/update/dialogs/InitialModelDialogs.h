// Installs the initial-model dialog and its tools where the project document, the loading-point
// selection and the application's context ask for them: the document's initial-model hooks
// (commands 2692 and 2600, automation), the structural ER import of the loading-point selection
// and the 1 W solver of the initial-model tool. Done once when the windows library loads; the
// call installs them again.
#pragma once

void InstallInitialModelDialogs();
