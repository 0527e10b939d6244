// Runs the real game on the headless backend inside a private folder, with a
// script that sees every frame. Every run ends: after maxFrames pumped frames
// the harness presses the close box.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "headless/HeadlessBackend.h"

namespace test {

// A fresh folder under the build tree, made the current folder for the
// lifetime of the object and removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "run");
    ~TempDir();
    const std::string& Path() const { return m_Path; }
    std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
    std::string m_Previous;
};

// data/ of the real data build linked into the current folder (false when the
// data build has not been run).
bool LinkGameData();
// A hash (FNV-1a) of the frame the backend presented last, so whole runs can
// be compared frame by frame.
uint64_t LastFrameHash(kit::HeadlessBackend& b);
// The smallest data/ that lets the main loop run: the pointer picture only.
void WriteMinimalData();

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// A w x h 24-bit BMP filled with one colour (0xRRGGBB).
std::string MakeBmp(int w, int h, uint32_t rgb);
// A 24-bit BMP of 0xRRGGBB pixels given row by row from the top.
std::string EncodeBmp(const std::vector<uint32_t>& pixels, int w, int h);

struct RunOptions {
    std::vector<std::string> args;         // command line after the program name
    uint64_t maxFrames = 600;
    bool video = true;
    std::function<void(kit::HeadlessBackend&, uint64_t frame)> script;
    // Called once the backend is installed, before the program starts.
    std::function<void(kit::HeadlessBackend&)> setup;
};

// Installs a headless backend, runs the whole program and returns the backend
// (still installed, so its records can be read until the next run).
kit::HeadlessBackend* RunGame(const RunOptions& options);

// The bytes of the savedata.dat a fresh install writes.
std::string DefaultSaveData();

// DirectInput scan codes the tests press.
enum Dik { kEsc = 0x01, kEnter = 0x1C, kZ = 0x2C, kX = 0x2D, kC = 0x2E, kSpace = 0x39, kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD };

}  // namespace test
