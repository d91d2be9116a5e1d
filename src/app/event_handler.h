// The handler InkView calls for every application, screen and key event.
#pragma once

// Gives 1 when the event was consumed, 0 otherwise.
int event_handler(int type, int par1, int par2);

// Puts every record and flag of the system back to what a fresh load of the
// program holds, so that a host can start the app again in the same process.
// The platform's own state (timers, fonts, files) is the host's to reset.
void reset_to_load_state();
