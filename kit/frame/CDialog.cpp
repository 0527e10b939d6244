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

PaintContext PaintControl(Control& control) {
    PaintContext pc;
    pc.font = control.font;
    if (control.proc) control.proc(&control, kWmPaint, 0, reinterpret_cast<intptr_t>(&pc));
    return pc;
}

CursorShape ControlCursor(Control& control) {
    control.cursor = CursorShape::Arrow;
    if (control.proc) control.proc(&control, kWmSetCursor, 0, 0);
    return control.cursor;
}

CDialog::CDialog(const DialogTemplate& tmpl, DialogProc proc, intptr_t param)
    : m_Template(tmpl), m_Proc(proc), m_Param(param) {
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
    if (id < 0) return nullptr;
    for (Control& c : m_Controls) {
        if (c.tmpl.id == id) return &c;
    }
    return nullptr;
}

void CDialog::EndDialog(int result) {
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
    if (c->tmpl.sorted) at = std::upper_bound(c->items.begin(), c->items.end(), text);
    int index = static_cast<int>(at - c->items.begin());
    c->items.insert(at, text);
    if (c->selection >= index) ++c->selection;
    return index;
}

void CDialog::SetComboSelection(int id, int index) {
    Control* c = Item(id);
    if (!c) return;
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
    ControlProc old = c->proc ? c->proc : &DefControlProc;
    c->proc = proc;
    return old;
}

void CDialog::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (m_Proc) m_Proc(this, message, wParam, lParam);
}

void CDialog::DeliverPosted() {
    while (!m_bEnded && !m_Posted.empty()) {
        Posted p = m_Posted.front();
        m_Posted.pop_front();
        Send(p.message, p.wParam, p.lParam);
    }
}

void CDialog::Click(int id) {
    if (m_bEnded) return;
    Control* c = Item(id);
    if (!c) return;
    switch (c->tmpl.kind) {
        case ControlKind::AutoRadio: {
            // The radio buttons next to each other form one group.
            auto self = m_Controls.begin() + (c - m_Controls.data());
            auto first = self, last = self;
            while (first != m_Controls.begin() && (first - 1)->tmpl.kind == ControlKind::AutoRadio) --first;
            while (last + 1 != m_Controls.end() && (last + 1)->tmpl.kind == ControlKind::AutoRadio) ++last;
            for (auto it = first; it <= last; ++it) it->checked = false;
            c->checked = true;
            Send(kWmCommand, MakeCommand(id, kBnClicked), 0);
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefaultButton:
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
    if (index < 0 || index >= static_cast<int>(c->items.size())) return;
    c->selection = index;
    Send(kWmCommand, MakeCommand(id, kCbnSelChange), 0);
    DeliverPosted();
}

void CDialog::Close() {
    if (m_bEnded) return;
    Send(kWmClose, 0, 0);
    DeliverPosted();
}

void CDialog::Cancel() {
    if (m_bEnded) return;
    Send(kWmCommand, MakeCommand(kIdCancel, kBnClicked), 0);
    DeliverPosted();
}

void CDialog::Accept() {
    if (m_bEnded) return;
    int id = kIdOk;
    for (const Control& c : m_Controls) {
        if (c.tmpl.kind == ControlKind::DefaultButton) id = c.tmpl.id;
    }
    Send(kWmCommand, MakeCommand(id, kBnClicked), 0);
    DeliverPosted();
}

int CDialog::Run() {
    Backend& backend = GetBackend();
    Send(kWmInitDialog, 0, m_Param);
    DeliverPosted();
    backend.OpenDialog(*this);
    while (!m_bEnded) {
        if (StopRequested()) {
            // The program is asked to end: the dialog goes as its close box
            // would make it go, so its procedure ends it the usual way.
            Close();
            if (!m_bEnded) EndDialog(kIdCancel);
            break;
        }
        backend.RunDialogInput(*this);
        DeliverPosted();
    }
    backend.CloseDialog(*this);
    Send(kWmDestroy, 0, 0);
    return m_nResult;
}

int DialogBoxParam(int templateId, DialogProc proc, intptr_t param) {
    const DialogTemplate* tmpl = FindDialogResource(templateId);
    if (!tmpl) return -1;
    CDialog dialog(*tmpl, proc, param);
    return dialog.Run();
}

}  // namespace kit
