/*
 * Runs modal dialogs made from templates: input changes the controls' state and then sends a
 * message to the one dialog procedure. Run sends the init message, opens the dialog in the backend
 * and loops over its input until the dialog has ended. PressKey works out what a key means and
 * mostly goes through Click, Select, Cancel or Accept, so a key acts just as a direct call does.
 * Focus is an index into m_Controls, -1 for none. Posted messages wait in a queue that Run and the
 * input methods empty after sending their own.
 */
#include "CDialog.h"

#include <algorithm>

#include "Backend.h"
#include "CApplication.h"
#include "StopRequest.h"

namespace kit {

intptr_t DefControlProc(Control* control, uint32_t message, uintptr_t, intptr_t) {
    if (message == kWmSetCursor && control) control->cursor = CursorShape::Arrow;
    return 0;
}

// The procedure gets the address of pc in lParam and can fill it in during the call; without a
// procedure only the font is set.
PaintContext PaintControl(Control& control) {
    PaintContext pc;
    pc.font = control.font;
    if (control.proc) control.proc(&control, kWmPaint, 0, reinterpret_cast<intptr_t>(&pc));
    return pc;
}

CursorShape ControlCursor(Control& control) {
    // Reset first, so a procedure that leaves the cursor alone yields Arrow and not the answer of
    // an earlier call.
    control.cursor = CursorShape::Arrow;
    if (control.proc) control.proc(&control, kWmSetCursor, 0, 0);
    return control.cursor;
}

CDialog::CDialog(const DialogTemplate& tmpl, DialogProc proc, intptr_t param)
    : m_Template(tmpl), m_Proc(proc), m_Param(param) {
    // The controls are all created here and the code below never adds one, so indexes and the
    // pointers from Item stay valid for the dialog's life.
    m_Controls.reserve(tmpl.controls.size());
    for (const ControlTemplate& c : tmpl.controls) {
        Control ctl;
        ctl.tmpl = c;
        ctl.text = c.text;
        ctl.font = FontDesc{tmpl.fontName, tmpl.fontPoints, false};
        ctl.dialog = this;
        m_Controls.push_back(std::move(ctl));
    }
}

Control* CDialog::Item(int id) {
    // -1 marks a control without an id, so such controls cannot be found by id. Among equal ids
    // the first one wins.
    if (id < 0) return nullptr;
    for (Control& c : m_Controls) {
        if (c.tmpl.id == id) return &c;
    }
    return nullptr;
}

void CDialog::EndDialog(int result) {
    // The first result stands; ending again from a later message does not change it.
    if (m_bEnded) return;
    m_bEnded = true;
    m_nResult = result;
}

void CDialog::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    m_Posted.push_back({message, wParam, lParam});
}

bool CDialog::SetItemText(int id, const std::string& text) {
    Control* c = Item(id);
    if (!c) return false;
    c->text = text;
    return true;
}

std::string CDialog::GetItemText(int id) {
    Control* c = Item(id);
    return c ? c->text : std::string();
}

void CDialog::CheckButton(int id, bool checked) {
    if (Control* c = Item(id)) c->checked = checked;
}

bool CDialog::IsButtonChecked(int id) {
    Control* c = Item(id);
    return c && c->checked;
}

int CDialog::AddComboString(int id, const std::string& text) {
    Control* c = Item(id);
    if (!c || c->tmpl.kind != ControlKind::ComboDropDown) return -1;
    auto at = c->items.end();
    // upper_bound places a text after the ones equal to it, so duplicates keep the order they were
    // added in.
    if (c->tmpl.sorted) at = std::upper_bound(c->items.begin(), c->items.end(), text);
    int index = static_cast<int>(at - c->items.begin());
    c->items.insert(at, text);
    // Keeps the same text selected: with items a, c and selection 1, adding b to a sorted list at
    // index 1 moves the selection to 2, still c. A selection of -1 is below every index and stays.
    if (c->selection >= index) ++c->selection;
    return index;
}

void CDialog::SetComboSelection(int id, int index) {
    Control* c = Item(id);
    if (!c) return;
    // An index outside the list clears the selection. Unlike Select, this sends the procedure no
    // message.
    c->selection = (index >= 0 && index < static_cast<int>(c->items.size())) ? index : -1;
}

int CDialog::GetComboSelection(int id) {
    Control* c = Item(id);
    return c ? c->selection : -1;
}

int CDialog::GetComboCount(int id) {
    Control* c = Item(id);
    return c ? static_cast<int>(c->items.size()) : 0;
}

FontDesc CDialog::GetItemFont(int id) {
    Control* c = Item(id);
    return c ? c->font : FontDesc{m_Template.fontName, m_Template.fontPoints, false};
}

void CDialog::SetItemFont(int id, const FontDesc& font) {
    if (Control* c = Item(id)) c->font = font;
}

ControlProc CDialog::SetItemProc(int id, ControlProc proc) {
    Control* c = Item(id);
    if (!c) return nullptr;
    // With no procedure set, the default one is returned, so a replacement can pass messages on to
    // the old one without a null check.
    ControlProc old = c->proc ? c->proc : &DefControlProc;
    c->proc = proc;
    return old;
}

void CDialog::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (m_Proc) m_Proc(this, message, wParam, lParam);
}

void CDialog::DeliverPosted() {
    while (!m_bEnded && !m_Posted.empty()) {
        // Copied and removed before sending, because the procedure may post more; those are
        // delivered by this same loop. Once the dialog has ended, the rest stays undelivered.
        Posted p = m_Posted.front();
        m_Posted.pop_front();
        Send(p.message, p.wParam, p.lParam);
    }
}

// A group is an unbroken run of radio buttons in template order, and another kind of control ends
// it. For radio, radio, static, radio, index 1 gives (0, 1) and index 3 gives (3, 3). The index
// itself is not checked, so callers pass a radio button.
std::pair<int, int> CDialog::RadioGroup(int index) const {
    auto isRadio = [&](int i) { return m_Controls[static_cast<size_t>(i)].tmpl.kind == ControlKind::AutoRadio; };
    int first = index, last = index;
    while (first > 0 && isRadio(first - 1)) --first;
    while (last + 1 < static_cast<int>(m_Controls.size()) && isRadio(last + 1)) ++last;
    return {first, last};
}

bool CDialog::TakesFocus(int index) const {
    const Control& c = m_Controls[static_cast<size_t>(index)];
    switch (c.tmpl.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultButton:
        case ControlKind::ComboDropDown:
            return true;
        case ControlKind::AutoRadio: {
            // A group is one stop: its checked button, else its first.
            if (c.checked) return true;
            auto [first, last] = RadioGroup(index);
            for (int i = first; i <= last; ++i) {
                if (m_Controls[static_cast<size_t>(i)].checked) return false;
            }
            return index == first;
        }
        default:
            return false;
    }
}

void CDialog::MoveFocus(bool backwards) {
    const int n = static_cast<int>(m_Controls.size());
    int at = m_nFocus;
    for (int step = 0; step < n; ++step) {
        // With no focus yet, start one step outside the range: forwards n - 1 wraps to 0,
        // backwards 0 wraps to n - 1. The loop makes at most n steps, so it ends with focus
        // unchanged when no control takes it.
        if (at < 0) at = backwards ? 0 : n - 1;
        at = (at + (backwards ? n - 1 : 1)) % n;
        if (TakesFocus(at)) {
            m_nFocus = at;
            return;
        }
    }
}

void CDialog::MoveInGroup(int step) {
    auto [first, last] = RadioGroup(m_nFocus);
    const int size = last - first + 1;
    // Adding size keeps the remainder from going negative. In a group at 2 to 4, a step of -1 from
    // 2 gives 2 + (0 - 1 + 3) % 3 = 4, so the group wraps around.
    const int next = first + (m_nFocus - first + step + size) % size;
    Click(m_Controls[static_cast<size_t>(next)].tmpl.id);
    m_nFocus = next;
}

void CDialog::StepCombo(Control& combo, int step) {
    const int count = static_cast<int>(combo.items.size());
    if (count == 0) return;
    if (combo.dropped) {
        // In an open list only the highlight moves; the selection waits for Enter. With nothing
        // highlighted, either direction starts at item 0.
        combo.hot = combo.hot < 0 ? 0 : std::clamp(combo.hot + step, 0, count - 1);
        return;
    }
    const int next = combo.selection < 0 ? 0 : std::clamp(combo.selection + step, 0, count - 1);
    // Clamping stops at the ends: with three items and selection 2, a step of 1 stays at 2 and the
    // procedure hears nothing.
    if (next != combo.selection) Select(combo.tmpl.id, next);
}

int CDialog::EnterButton() const {
    if (m_nFocus >= 0) {
        ControlKind k = m_Controls[static_cast<size_t>(m_nFocus)].tmpl.kind;
        if (k == ControlKind::PushButton || k == ControlKind::DefaultButton) return m_nFocus;
    }
    // A focused button comes first; otherwise the last default button in template order is found,
    // the same one Accept picks, or -1 when there is none.
    int found = -1;
    for (int i = 0; i < static_cast<int>(m_Controls.size()); ++i) {
        if (m_Controls[static_cast<size_t>(i)].tmpl.kind == ControlKind::DefaultButton) found = i;
    }
    return found;
}

int CDialog::DroppedList() const {
    for (int i = 0; i < static_cast<int>(m_Controls.size()); ++i) {
        if (m_Controls[static_cast<size_t>(i)].dropped) return i;
    }
    return -1;
}

void CDialog::CloseLists() {
    for (Control& c : m_Controls) c.dropped = false;
}

void CDialog::ToggleList(int id) {
    Control* c = Item(id);
    if (m_bEnded || !c || c->tmpl.kind != ControlKind::ComboDropDown) return;
    // Read before CloseLists clears the flag; otherwise a second toggle would open the list again.
    const bool drop = !c->dropped;
    CloseLists();
    m_nFocus = static_cast<int>(c - m_Controls.data());
    c->dropped = drop;
    // The highlight starts on the current selection, which may be -1.
    c->hot = c->selection;
}

void CDialog::LightListItem(int id, int index) {
    Control* c = Item(id);
    if (c && c->dropped && index >= 0 && index < static_cast<int>(c->items.size())) c->hot = index;
}

void CDialog::PressKey(DialogKey key, bool shift) {
    if (m_bEnded) return;
    const int dropped = DroppedList();
    Control* focus = m_nFocus >= 0 ? &m_Controls[static_cast<size_t>(m_nFocus)] : nullptr;
    const ControlKind kind = focus ? focus->tmpl.kind : ControlKind::Static;
    const bool button = kind == ControlKind::PushButton || kind == ControlKind::DefaultButton;
    switch (key) {
        case DialogKey::Tab:
            // Tab drops the highlighted item without selecting it.
            CloseLists();
            MoveFocus(shift);
            break;
        case DialogKey::Escape:
            if (dropped >= 0) CloseLists();
            else Cancel();
            break;
        case DialogKey::Enter:
            if (dropped >= 0) {
                Control& list = m_Controls[static_cast<size_t>(dropped)];
                // Closing clears only the dropped flags, so the highlight can still be read
                // afterwards.
                CloseLists();
                if (list.hot >= 0) Select(list.tmpl.id, list.hot);
            } else if (button) {
                Click(focus->tmpl.id);
            } else {
                Accept();
            }
            break;
        case DialogKey::Space:
            if (dropped < 0 && (button || kind == ControlKind::AutoRadio)) Click(focus->tmpl.id);
            break;
        case DialogKey::Up:
        case DialogKey::Left:
        case DialogKey::Down:
        case DialogKey::Right: {
            const int step = key == DialogKey::Up || key == DialogKey::Left ? -1 : 1;
            const bool vertical = key == DialogKey::Up || key == DialogKey::Down;
            // Left and Right step a closed combo box but do nothing while its list is open.
            if (kind == ControlKind::ComboDropDown && (vertical || !focus->dropped)) StepCombo(*focus, step);
            else if (kind == ControlKind::AutoRadio) MoveInGroup(step);
            break;
        }
        case DialogKey::OpenList:
            if (kind == ControlKind::ComboDropDown) ToggleList(focus->tmpl.id);
            break;
    }
}

void CDialog::Click(int id) {
    if (m_bEnded) return;
    Control* c = Item(id);
    if (!c) return;
    const int index = static_cast<int>(c - m_Controls.data());
    CloseLists();
    switch (c->tmpl.kind) {
        case ControlKind::AutoRadio: {
            auto [first, last] = RadioGroup(index);
            for (int i = first; i <= last; ++i) m_Controls[static_cast<size_t>(i)].checked = false;
            // The check marks and focus are set before sending, so the procedure already sees the
            // new state when it handles the click.
            c->checked = true;
            m_nFocus = index;
            Send(kWmCommand, MakeCommand(id, kBnClicked), 0);
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefaultButton:
            m_nFocus = index;
            Send(kWmCommand, MakeCommand(id, kBnClicked), 0);
            break;
        case ControlKind::Static:
            if (c->tmpl.notify) Send(kWmCommand, MakeCommand(id, kStnClicked), 0);
            break;
        default:
            break;
    }
    DeliverPosted();
}

void CDialog::Select(int id, int index) {
    if (m_bEnded) return;
    Control* c = Item(id);
    if (!c || c->tmpl.kind != ControlKind::ComboDropDown) return;
    // Choosing the item already selected is accepted and still sends the change message.
    if (index < 0 || index >= static_cast<int>(c->items.size())) return;
    CloseLists();
    m_nFocus = static_cast<int>(c - m_Controls.data());
    c->selection = index;
    Send(kWmCommand, MakeCommand(id, kCbnSelChange), 0);
    DeliverPosted();
}

void CDialog::Close() {
    if (m_bEnded) return;
    // This only asks: the dialog stays open unless the procedure calls EndDialog.
    Send(kWmClose, 0, 0);
    DeliverPosted();
}

void CDialog::Cancel() {
    if (m_bEnded) return;
    // Sent whether or not the template has a control with this id, so Escape works without a
    // cancel button.
    Send(kWmCommand, MakeCommand(kIdCancel, kBnClicked), 0);
    DeliverPosted();
}

void CDialog::Accept() {
    if (m_bEnded) return;
    // Without a default button the procedure gets kIdOk, even if no control has that id.
    int id = kIdOk;
    for (const Control& c : m_Controls) {
        if (c.tmpl.kind == ControlKind::DefaultButton) id = c.tmpl.id;
    }
    Send(kWmCommand, MakeCommand(id, kBnClicked), 0);
    DeliverPosted();
}

int CDialog::Run() {
    Backend& backend = GetBackend();
    // Sent before the backend opens the dialog, so the procedure can fill in the controls first.
    // If it ends the dialog here, the loop is skipped, but OpenDialog and CloseDialog still run as
    // a pair.
    Send(kWmInitDialog, 0, m_Param);
    DeliverPosted();
    // As the system's dialogs do: the keys start on the first control that
    // takes them (radio buttons as the procedure has just checked them).
    if (m_nFocus < 0) MoveFocus(false);
    backend.OpenDialog(*this);
    while (!m_bEnded) {
        if (StopRequested()) {
            // The program is asked to end: the dialog goes as its close box
            // would make it go, so its procedure ends it the usual way.
            Close();
            // A procedure that ignores the close message cannot hold up the stop; the result is
            // then kIdCancel.
            if (!m_bEnded) EndDialog(kIdCancel);
            break;
        }
        backend.RunDialogInput(*this);
        DeliverPosted();
    }
    backend.CloseDialog(*this);
    // Sent directly, not posted, because DeliverPosted delivers nothing once the dialog has ended.
    Send(kWmDestroy, 0, 0);
    return m_nResult;
}

int DialogBoxParam(int templateId, DialogProc proc, intptr_t param) {
    const DialogTemplate* tmpl = FindDialogResource(templateId);
    // No procedure has run at this point, so -1 here means an unregistered template, though a
    // procedure may also end its dialog with -1.
    if (!tmpl) return -1;
    CDialog dialog(*tmpl, proc, param);
    return dialog.Run();
}

}  // namespace kit
