// The bitmap text of GL views: glutBitmapCharacter and glutBitmapWidth over the platform's own
// bitmap font, which needs no window system connection. Every GLUT bitmap font id draws the same
// glyphs (5 x 7 cells drawn three pixels a cell: 24 pixels a line); characters without a glyph
// draw a blank of the same advance. Needs a current GL context.
#pragma once

#define GLUT_BITMAP_9_BY_15 (reinterpret_cast<void*>(2))
#define GLUT_BITMAP_8_BY_13 (reinterpret_cast<void*>(3))
#define GLUT_BITMAP_TIMES_ROMAN_10 (reinterpret_cast<void*>(4))
#define GLUT_BITMAP_TIMES_ROMAN_24 (reinterpret_cast<void*>(5))
#define GLUT_BITMAP_HELVETICA_10 (reinterpret_cast<void*>(6))
#define GLUT_BITMAP_HELVETICA_12 (reinterpret_cast<void*>(7))
#define GLUT_BITMAP_HELVETICA_18 (reinterpret_cast<void*>(8))

// Draws the character at the raster position and moves the position on by its advance.
void glutBitmapCharacter(void* font, int character);
// The advance of the character in pixels.
int glutBitmapWidth(void* font, int character);
