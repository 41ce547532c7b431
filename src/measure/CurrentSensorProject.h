// The sensor database of the current project.
#pragma once

class CSensorProject;

// The sensor database of the current project's experimental SEA data; null when the project
// has no such data.
CSensorProject* GetCurrentSensorProject();
