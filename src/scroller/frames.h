#pragma once

// The console texts of the intro: the framed greeting and farewell and the two addresses.
namespace scroller {

extern const char homepage[];      // with its scheme, for the console frames
extern const char homepage_bare[]; // without it, drawn in the show
extern const char email[];

// The 14 outputs of a frame whose first inner text is `welcome_line`.
void write_frame(const char* welcome_line);

extern const char greeting_line[];
extern const char farewell_line[];

}  // namespace scroller
