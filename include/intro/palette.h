// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// Palette effects on the whole DAC. A saved palette is three arrays of 256 components (red, green,
// blue, 0-63) owned by the caller. None of these waits for the retrace: the caller paces them.
namespace intro {

// Each steps one component of every entry up by one, 63 wrapping to 0, `anzahl` + 1 times (none
// when anzahl is negative), then puts that component back as it was. The palette ends as it
// started; what the eye sees is the cycling while the call runs.
void palrotater(int16_t anzahl);
void palrotateg(int16_t anzahl);
void palrotateb(int16_t anzahl);

// Moves every component one step toward its target a pass, until a pass finds nothing to move.
void fadetopal(const int16_t* r, const int16_t* g, const int16_t* b);

// Takes every component one step toward 0 a pass, until the palette is black.
void palfadedown();

// Read and write all 256 entries straight through the DAC's ports.
void savepal(int16_t* r, int16_t* g, int16_t* b);
void setsavepal(const int16_t* r, const int16_t* g, const int16_t* b);

}  // namespace intro
