// SPDX-License-Identifier: MIT
#pragma once

namespace host {

// SDL's video start asks libdbus for the session bus (the screensaver's inhibit, input methods).
// Where none is named (DBUS_SESSION_BUS_ADDRESS unset: a cron job, ssh, a test harness) and the
// user has none at $XDG_RUNTIME_DIR/bus, libdbus would launch one for the X display (dbus-launch
// --autolaunch), a daemon that outlives the program for as long as the display lives. This names
// an address that refuses at once instead, before SDL starts; a bus that is there is still used.
void keep_a_session_bus_from_launching();

}  // namespace host
