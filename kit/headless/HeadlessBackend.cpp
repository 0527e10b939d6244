/*
 * Stands in for a real window, display, clock and sound device, keeping everything in memory so
 * that a run can be driven by scripts and examined afterwards. Presented frames are converted to
 * 32-bit words, and message boxes, dialogs and opened addresses are recorded. Input comes from
 * queued messages, answers and scripts, the latter called from PumpEvents and RunDialogInput. Time
 * is a counter that moves only when SleepUntilMicro is asked to, and sound is mixed by the same
 * step.
 */
#include "HeadlessBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "XrgbConvert.h"

namespace kit {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

// Ownership goes to SetBackend; the returned pointer is only for reaching the backend's own
// methods and must not be deleted.
HeadlessBackend* InstallHeadlessBackend() {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend* raw = backend.get();
    SetBackend(std::move(backend));
    return raw;
}

bool HeadlessBackend::CreateMainWindow(const std::string& caption, const std::string& windowClass, int width,
                                       int height) {
    m_Caption = caption;
    m_Class = windowClass;
    m_nWinW = width;
    m_nWinH = height;
    m_bWindow = true;
    return true;
}

void HeadlessBackend::DestroyMainWindow() { m_bWindow = false; }

// A refused mode leaves the current one as it was. Windowed mode ignores bpp and reports 16; full
// screen takes only a depth listed in m_AcceptedModes.
bool HeadlessBackend::SetDisplayMode(bool fullscreen, int bpp) {
    if (!m_bVideo) return false;
    if (!fullscreen) {
        m_bFullScreen = false;
        m_nBpp = 16;
        return true;
    }
    if (std::find(m_AcceptedModes.begin(), m_AcceptedModes.end(), bpp) == m_AcceptedModes.end()) return false;
    m_bFullScreen = true;
    m_nBpp = bpp;
    return true;
}

void HeadlessBackend::Present(const void* pixels, int width, int height, int pitch, int surfaceType) {
    ++m_nPresented;
    m_nFrameW = width;
    m_nFrameH = height;
    // The stored frame has no padding: its row pitch is the width, whatever the pitch of the
    // source, and PixelAt and SaveLastFrame index it that way.
    m_LastFrame.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    kitgfx::ConvertToXrgb(surfaceType, static_cast<const uint8_t*>(pixels), static_cast<size_t>(pitch), width, height,
                          m_LastFrame.data(), static_cast<size_t>(width));
    if (m_bKeepFrames) m_Frames.push_back(m_LastFrame);
}

uint32_t HeadlessBackend::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_nFrameW || y >= m_nFrameH) return 0;
    return m_LastFrame[static_cast<size_t>(y) * static_cast<size_t>(m_nFrameW) + static_cast<size_t>(x)];
}

// Writes a 24-bit BMP. Returns 1 when there is no frame, 2 when the file cannot be opened and 3
// when closing it fails.
int HeadlessBackend::SaveLastFrame(const std::string& file) const {
    if (m_LastFrame.empty()) return 1;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 2;
    const int w = m_nFrameW, h = m_nFrameH;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    const uint32_t size = 54u + static_cast<uint32_t>(rowBytes * h);
    uint8_t hdr[54] = {'B', 'M'};
    // BMP header fields are little-endian, so the bytes are written singly, whatever the machine's
    // own order.
    auto put32 = [&](int at, uint32_t v) { for (int i = 0; i < 4; ++i) hdr[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    hdr[26] = 1;
    hdr[28] = 24;
    put32(34, static_cast<uint32_t>(rowBytes * h));
    std::fwrite(hdr, 1, 54, f);
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    // A positive height in the header means the bottom row comes first.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = m_LastFrame[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            row[static_cast<size_t>(3 * x)] = static_cast<uint8_t>(p);
            row[static_cast<size_t>(3 * x + 1)] = static_cast<uint8_t>(p >> 8);
            row[static_cast<size_t>(3 * x + 2)] = static_cast<uint8_t>(p >> 16);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0 ? 0 : 3;
}

// Counted before the script runs, so its first call gets 1.
void HeadlessBackend::PumpEvents() {
    ++m_nPumped;
    if (m_Script) m_Script(m_nPumped);
}

// Reading the request clears it, so one request is reported once.
bool HeadlessBackend::TakeCloseRequest() {
    bool c = m_bClose;
    m_bClose = false;
    return c;
}

void HeadlessBackend::PostCommand(int id) {
    WindowMessage m;
    m.kind = WindowMessage::Command;
    m.command = id;
    m_Messages.push_back(m);
}

bool HeadlessBackend::TakeMessage(WindowMessage& out) {
    if (m_Messages.empty()) return false;
    out = m_Messages.front();
    m_Messages.pop_front();
    return true;
}

// Returns at once: the clock jumps to the wanted time after the sound up to there has been mixed.
// A time already past changes nothing, so the clock never runs backwards.
void HeadlessBackend::SleepUntilMicro(uint64_t when) {
    if (when <= m_nMicro) return;
    MixUpTo(when);
    m_nMicro = when;
}

void HeadlessBackend::MixUpTo(uint64_t micro) {
    if (!m_lpAudio) return;
    // Worked out from the whole time rather than from the step, so rounding does not add up. At a
    // rate of 44100, ten steps of 1 ms give 441 frames in all, not ten times 44.
    uint64_t target = micro * static_cast<uint64_t>(kAudioRate) / 1000000ull;
    if (target <= m_nSamplesMixed) return;
    size_t frames = static_cast<size_t>(target - m_nSamplesMixed);
    // Two samples a frame, for the two channels.
    std::vector<int16_t> buf(frames * 2);
    m_lpAudio->Mix(buf.data(), static_cast<int>(frames));
    m_nSamplesMixed = target;
    if (m_bCaptureAudio) m_Audio.insert(m_Audio.end(), buf.begin(), buf.end());
}

int HeadlessBackend::MessageBox(const std::string& caption, const std::string& text, int flags) {
    m_Boxes.push_back({caption, text, flags});
    std::fprintf(stderr, "[message box] %s: %s\n", caption.c_str(), text.c_str());
    // Prepared answers are used up in order, whatever the box's buttons. Without one, the box gets
    // its default: yes or no as the flags say, otherwise OK.
    if (!m_Answers.empty()) {
        int a = m_Answers.front();
        m_Answers.pop_front();
        return a;
    }
    if ((flags & 0xF) == kMbYesNo) return (flags & kMbDefaultButton2) ? kIdNo : kIdYes;
    return kIdOk;
}

bool HeadlessBackend::StartAudio(AudioSource* source) {
    m_lpAudio = source;
    // Counting starts at the present time, so the source is not asked for the sound of the time
    // before it was started.
    m_nSamplesMixed = m_nMicro * static_cast<uint64_t>(kAudioRate) / 1000000ull;
    return true;
}

void HeadlessBackend::StopAudio() { m_lpAudio = nullptr; }

void HeadlessBackend::SetMenu(const MenuTemplate* menu) {
    m_lpMenu = menu;
    // The check marks belong to the old menu's commands, so a new menu starts with none.
    m_Checked.clear();
}

void HeadlessBackend::SetMenuItemChecked(int command, bool checked) {
    // Removed first in either case, so a command is listed at most once however often it is
    // checked.
    m_Checked.erase(std::remove(m_Checked.begin(), m_Checked.end(), command), m_Checked.end());
    if (checked) m_Checked.push_back(command);
}

bool HeadlessBackend::MenuItemChecked(int command) const {
    return std::find(m_Checked.begin(), m_Checked.end(), command) != m_Checked.end();
}

// Records the dialog as it opens, with a painting and a cursor for those controls that have a
// proc. It then takes the next queued script for this dialog, or an empty one if none is left, and
// starts it from its first step.
void HeadlessBackend::OpenDialog(CDialog& dialog) {
    DialogCall call;
    call.id = dialog.Template().id;
    call.caption = dialog.Caption();
    call.atOpen = dialog.Controls();
    call.frame = m_nPumped;
    for (Control& c : dialog.Controls()) {
        if (!c.proc) continue;
        call.paints.emplace_back(c.tmpl.id, PaintControl(c));
        call.cursors.emplace_back(c.tmpl.id, ControlCursor(c));
    }
    m_Dialogs.push_back(std::move(call));
    m_CurrentScript.clear();
    if (!m_DialogScripts.empty()) {
        m_CurrentScript = std::move(m_DialogScripts.front());
        m_DialogScripts.pop_front();
    }
    m_nScriptStep = 0;
    m_nClosePresses = 0;
}

void HeadlessBackend::RunDialogInput(CDialog& dialog) {
    // As the real window does, a copy started meanwhile brings it forward.
    if (TakeRaiseRequest()) RaiseWindow();
    // One step for each call, so the dialog's own loop runs between the steps.
    if (m_nScriptStep < m_CurrentScript.size()) {
        m_CurrentScript[m_nScriptStep++](dialog);
        return;
    }
    // With the script used up, the dialog is first asked to close. If it is still running at the
    // next call it is ended with kIdCancel, so a dialog that ignores Close cannot hold up the run.
    if (m_nClosePresses++ == 0) {
        dialog.Close();
    } else {
        dialog.EndDialog(kIdCancel);
    }
}

void HeadlessBackend::CloseDialog(CDialog& dialog) {
    if (m_Dialogs.empty()) return;
    // Completes the record that OpenDialog added last.
    m_Dialogs.back().atClose = dialog.Controls();
    m_Dialogs.back().result = dialog.Result();
}

bool HeadlessBackend::OpenUrl(const std::string& url) {
    // Recorded even when the call is set to fail, so the attempt can still be seen.
    m_Urls.push_back(url);
    return !m_bOpenUrlFails;
}

}  // namespace kit
