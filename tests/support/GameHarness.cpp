/*
 * Gives each test a private current folder, fills it with linked or generated data files, and runs
 * the whole game there on a headless backend. RunGame sets up the backend before GameMain starts,
 * and the frame script it installs both drives the test and ends the run. File paths are mostly
 * relative, so a TempDir has to be alive before data is written or linked. The current folder
 * belongs to the whole process, so overlapping TempDirs must end in reverse order.
 */
#include "GameHarness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CGameApp.h"

namespace fs = std::filesystem;

namespace test {

TempDir::TempDir(const std::string& tag) {
    static std::atomic<int> serial{0};
    fs::path base = fs::path(TOLV_BINARY_DIR) / "test-runs";
    fs::create_directories(base);
    // The process id keeps parallel test programs apart and the serial keeps folders within one
    // process apart: tag "run" in process 4242 gives run-4242-0, then run-4242-1.
    m_Path = (base / (tag + "-" + std::to_string(getpid()) + "-" + std::to_string(serial++))).string();
    // A process id can come round again, so leftovers of an earlier run under the same name are
    // cleared first.
    fs::remove_all(m_Path);
    fs::create_directories(m_Path);
    m_Previous = fs::current_path().string();
    fs::current_path(m_Path);
}

// Steps out of the folder before removing it. The error_code forms are used because a throwing
// destructor would end the program.
TempDir::~TempDir() {
    std::error_code ec;
    fs::current_path(m_Previous, ec);
    fs::remove_all(m_Path, ec);
}

uint64_t LastFrameHash(kit::HeadlessBackend& b) {
    uint64_t h = 1469598103934665603ull;
    // Each pixel goes in as one 32-bit value and the product wraps at 64 bits. Pixel order counts,
    // and an empty frame gives the start value.
    for (uint32_t px : b.LastFrame()) h = (h ^ px) * 1099511628211ull;
    return h;
}

bool LinkGameData() {
    fs::path data = TOLV_DATA_DIR;
    if (!fs::exists(data / "interface")) return false;
    std::error_code ec;
    // The link lands in the current folder. It fails, and the result is false, when something
    // named data is already there.
    fs::create_directory_symlink(data, "data", ec);
    return !ec;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::path p(path);
    // A bare file name has an empty parent path, which must not go to create_directories.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string; use FileExists to tell the two apart.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) { return fs::exists(path); }

std::string EncodeBmp(const std::vector<uint32_t>& pixels, int w, int h) {
    // BMP rows are padded to a multiple of 4 bytes: w = 5 gives 15 bytes of pixels, (15 + 3) & ~3
    // = 16.
    const int row = (w * 3 + 3) & ~3;
    std::string b(54 + static_cast<size_t>(row * h), '\0');
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i)); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // BMP rows run from the bottom up.
            uint32_t rgb = pixels[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            size_t at = 54 + static_cast<size_t>(y * row + 3 * x);
            // Bytes go blue, green, red, the order a 24-bit BMP stores them in.
            b[at] = static_cast<char>(rgb & 255);
            b[at + 1] = static_cast<char>((rgb >> 8) & 255);
            b[at + 2] = static_cast<char>((rgb >> 16) & 255);
        }
    }
    return b;
}

std::string MakeBmp(int w, int h, uint32_t rgb) {
    return EncodeBmp(std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h), rgb), w, h);
}

void WriteMinimalData() { WriteFile("data/images/pointer.bmp", MakeBmp(8, 8, 0xFFFFFF)); }

kit::HeadlessBackend* RunGame(const RunOptions& options) {
    kit::HeadlessBackend* backend = kit::InstallHeadlessBackend();
    backend->SetVideo(options.video);
    if (options.setup) options.setup(*backend);
    const uint64_t maxFrames = options.maxFrames;
    auto script = options.script;
    // Captures copies, so the script does not depend on options. The test's script runs before the
    // limit is checked, so it still sees frame maxFrames.
    backend->SetFrameScript([backend, maxFrames, script](uint64_t frame) {
        if (script) script(*backend, frame);
        if (frame >= maxFrames) backend->RequestClose();
    });
    std::vector<std::string> args{"tolvernquist"};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // stay untouched until GameMain returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string guard = std::string(TOLV_BINARY_DIR) + "/test-guard-" + std::to_string(getpid());
    GameMain(static_cast<int>(args.size()), argv.data(), guard);
    return backend;
}

std::string DefaultSaveData() {
    std::string d;
    auto i32 = [&](int32_t v) { for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i))); };
    // Writes a column as its count, 10, then ten values, 44 bytes in all. The scores below come
    // out as 100000, 90000 and so on down to 10000.
    auto col = [&](auto value) { i32(10); for (int r = 0; r < 10; ++r) i32(value(r)); };
    i32(1); d.push_back(1);   // flags A
    i32(1); d.push_back(0);   // flags B
    i32(0);                   // reserved
    i32(0);                   // posted version
    col([](int) { return 0; });
    col([](int) { return 0; });
    col([](int) { return 0; });
    col([](int r) { return 100000 - 10000 * r; });
    i32(10);
    // Names are stored one after another, each ended by a zero byte: 7 bytes apiece.
    for (int r = 0; r < 10; ++r) { d += "SOTIKA"; d.push_back(0); }
    col([](int) { return 2; });
    col([](int) { return 0; });
    col([](int) { return 0; });
    i32(0);                   // CD drive
    i32(2); i32(0); d.push_back(1); i32(0); i32(0); i32(9); i32(10);
    i32(0);                   // MP3 order
    return d;
}

}  // namespace test
