// SPDX-License-Identifier: MIT
#pragma once

// The console texts of the intro: the framed greeting and farewell and the two addresses.
namespace scroller {

// The author's addresses; the show draws the homepage without its scheme.
inline constexpr char homepage_literal[] = "http://quorvel.example.org";
inline constexpr char homepage_bare_literal[] = "quorvel.example.org";
inline constexpr char email_literal[] = "hello@quorvel.example.org";

// The 14 outputs of a frame whose first inner text is `welcome_line`.
void write_frame(const char* welcome_line);

extern const char greeting_line[];
extern const char farewell_line[];

}  // namespace scroller
