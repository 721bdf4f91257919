#include "os/tied_process.h"

#include <csignal>
#include <sys/prctl.h>

namespace os {

void TiedProcess::setupChildProcess() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace os
