/*
 * Hands out the headless presenter as the terminal one, adding nothing.
 */
#include "host/presenter.h"

namespace host {

std::unique_ptr<presenter> make_terminal_presenter() { return make_headless_presenter(); }

}  // namespace host
