#include "CGameApp.h"
#include "StopRequest.h"
#include "sdl/SdlBackend.h"

int main(int argc, char** argv) {
    // A logout or a service manager may send its stop more than once; only
    // the first counts, however late in the shutdown the others come.
    kit::HoldStopSignalsUntilExit();
    kit::InstallSdlBackend();
    int rc = GameMain(argc, argv);
    kit::UninstallBackend();
    return rc;
}
