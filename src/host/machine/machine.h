#pragma once
#include <cstdint>
#include <string>

#include "machine/clock.h"
#include "machine/power.h"
#include "machine/settings.h"

// What the host's parts share: the call hook, the frame clock, the mode and the presenter.
namespace host {

class presenter;
struct dac_entry;

// Starts the machine from the INTRO_* environment unless it runs already.
void ensure_started();

// Called at the top of every host call other than a read of 3DAh: starts the machine on the first
// call, ends a run of status reads, acts on a pending signal and presents the frames that are due.
void host_call();

// The one way the host's parts wait: until `t` (or until `fd` is readable, if given), then the
// signals that came meanwhile are acted on and the frames that fell due are presented.
void machine_wait_until(dots t, int fd = -1);

// Presents the frame of the retrace that started last, if that has not been done, and hands out
// the keys and window events due by `t`.
void frame_tick(dots t);

// Called by host_call: the next read of the DOS clock follows another host call.
void end_time_polling();

// Called by host_call: the next key test follows another host call.
void end_key_polling();

// Acts on SIGINT, SIGTERM or SIGHUP received since the last look: tidies up, then dies of it.
void check_signals();

// The window's display went away (the X server ended): the program ends as on a hang-up, without
// another word to the display.
[[noreturn]] void display_lost();

// Ctrl-C seen by the key test: the program ends as DOS's break handler ends it.
[[noreturn]] void dos_break();

// Called by the DOS file layer for every file it opens for reading: one that an output of the run
// will replace (INTRO_DUMP=quorvel.dat) is a bad setting, exit 2, before anything is written.
void check_not_an_output(int fd, const char* name);

// Called by the mode set when the program enters mode 13h: the picture appears, after the note on
// the display chosen, if there is one (written here, below what the program wrote before).
void enter_mode_13h();

// Called by the mode set when the program leaves mode 13h: the dump is written, the picture goes.
void leave_mode_13h();

const settings& machine_settings();

// The 64,000 pixels and the colours of the frame presented last; false before the first.
bool last_presented_frame(const uint8_t*& pixels, const uint32_t*& colours);
presenter& machine_presenter();
bool in_mode_13h();
int64_t frames_presented();

// The DAC's 256 entries as the screen shows them, 0xFFRRGGBB.
void dac_colours(uint32_t out[256]);
// The same for entries given (a recorder's copy of the DAC).
void dac_colours(const dac_entry* entries, uint32_t out[256]);

}  // namespace host
