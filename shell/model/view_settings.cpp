/*
 * Holds the global view settings and program options, and resets each to its defaults.
 */
#include "shell/model/view_settings.h"

ViewSettings g_viewSettings;
ProgramOptions g_programOptions;

void InitViewSettings() { g_viewSettings = ViewSettings{}; }

void InitProgramOptions() { g_programOptions = ProgramOptions{}; }
