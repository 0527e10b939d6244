/*
 * Runs GameMain between installing and uninstalling the SDL backend, returning its result.
 */
#include "CGameApp.h"
#include "sdl/SdlBackend.h"

int main(int argc, char** argv) {
    kit::InstallSdlBackend();
    int rc = GameMain(argc, argv);
    kit::UninstallBackend();
    return rc;
}
