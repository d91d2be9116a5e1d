// InkView screen, drawing and font services that quarn uses. Drawing goes
// to the screen image; only the update calls put the image on the panel.
#pragma once

#include <stdint.h>

extern "C" {

// A font as OpenFont gives it: the platform's own record, only ever held.
struct inkview_font;

// Flags of DrawTextRect: centre horizontally and vertically.
enum { TEXT_ALIGN_CENTER = 0x02, TEXT_VALIGN_MIDDLE = 0x20 };

int ScreenWidth(void);
int ScreenHeight(void);

void ClearScreen(void);
void FillArea(int x, int y, int w, int h, int color);
void DrawRect(int x, int y, int w, int h, int color);
void DrawLine(int x1, int y1, int x2, int y2, int color);

inkview_font* OpenFont(const char* name, int size, int antialias);
void CloseFont(inkview_font* font);
// Null-terminated list of installed font names, or null.
const char** EnumFonts(void);
void SetFont(inkview_font* font, int color);
int DrawTextRect(int x, int y, int w, int h, const char* text, int flags);

void PartialUpdate(int x, int y, int w, int h);
void PartialUpdateBW(int x, int y, int w, int h);
void FullUpdateHQ(void);

}  // extern "C"

// The line height an open font reports; 0 or less when it reports none. The
// reader's font record has a layout we do not know, so the reader build reads
// none of it and reports none; the stand-in answers the same, so that the PC
// lays text out as the reader does.
int32_t font_reported_height(const inkview_font* font);
