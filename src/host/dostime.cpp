#include "host/machine.h"

namespace host {

void end_time_polling() {}

}  // namespace host
