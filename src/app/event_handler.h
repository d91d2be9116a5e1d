// The handler InkView calls for every application, screen and key event.
#pragma once

// Gives 1 when the event was consumed, 0 otherwise.
int event_handler(int type, int par1, int par2);
