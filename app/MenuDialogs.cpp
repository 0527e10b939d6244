/*
 * Handles the messages of the version box and the system options dialog. Each procedure returns 1
 * for a message it has dealt with and 0 for the rest, initialisation included. The options dialog
 * works directly on g_app->m_SaveData: its controls are set from there at initialisation, and
 * choices are written back as commands arrive.
 */
#include "MenuDialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Backend.h"
#include "CAppMain.h"
#include "CApplication.h"
#include "DriveInfo.h"
#include "resource.h"

namespace {
// A command packs two 16-bit values: the control id in the low half, the notification code in the
// high half. 0x00010065 gives id 0x65 and code 1.
int CommandId(uintptr_t wParam) { return static_cast<int>(wParam & 0xFFFF); }
int CommandCode(uintptr_t wParam) { return static_cast<int>((wParam >> 16) & 0xFFFF); }
}  // namespace

intptr_t VersionDlgProc(kit::CDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    switch (message) {
        case kWmInitDialog:
            dialog->SetItemText(IDC_VERSION_TEXT, "1.00");
            return 0;
        case kWmCommand:
            if (CommandId(wParam) == kit::kIdOk) {
                dialog->EndDialog(kit::kIdOk);
                return 1;
            }
            if (CommandId(wParam) == kit::kIdCancel) {
                dialog->EndDialog(kit::kIdCancel);
                return 1;
            }
            return 0;
        case kWmClose:
            // Closing goes through the cancel command, so the dialog ends in one place with one
            // result; the bare id leaves the notification code 0.
            dialog->PostMessage(kWmCommand, kit::kIdCancel, 0);
            return 1;
        default:
            return 0;
    }
}

void FillDriveCombo(kit::CDialog* dialog) {
    dialog->AddComboString(IDC_CDDRIVE, "<自動設定>");
    // Every letter gets an item, even one without a drive, because the saved value is the list
    // position: 0 is the automatic entry, 1 is A, 4 is D, 26 is Z. Skipping a letter would shift
    // the meaning of all later positions.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char name[2] = {letter, '\0'};
        char root[8];
        std::snprintf(root, sizeof root, "%s:\\", name);
        char item[256];
        switch (kit::GetDriveType(root)) {
            case kit::kDriveRemovable: std::snprintf(item, sizeof item, "%s:DISK", name); break;
            case kit::kDriveFixed: {
                std::string volume;
                if (!kit::GetVolumeName(root, volume)) volume.clear();
                // Bounds the label so that it fits item: "C:HD " takes 5 bytes, the label up to
                // 100 and the terminator 1, 106 of 256.
                if (volume.size() > 100) volume.resize(100);
                std::snprintf(item, sizeof item, "%s:HD %s", name, volume.c_str());
                break;
            }
            case kit::kDriveRemote: std::snprintf(item, sizeof item, "%s:リモート", name); break;
            case kit::kDriveCdrom: std::snprintf(item, sizeof item, "%s:CD-ROM", name); break;
            case kit::kDriveRamdisk: std::snprintf(item, sizeof item, "%s:RAM", name); break;
            default: std::snprintf(item, sizeof item, "%s:", name); break;
        }
        dialog->AddComboString(IDC_CDDRIVE, item);
    }
    // Comes last, since the saved position refers to the items added above.
    dialog->SetComboSelection(IDC_CDDRIVE, g_app->m_SaveData.m_nCDDrive);
}

intptr_t SystemOptionDlgProc(kit::CDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    CSaveData& save = g_app->m_SaveData;
    switch (message) {
        case kWmInitDialog:
            FillDriveCombo(dialog);
            // Any value other than 0 or 1 checks neither button, and OK then leaves it unchanged.
            if (save.m_nMP3Order == 0) dialog->CheckButton(IDC_MP3_DSHOW, true);
            if (save.m_nMP3Order == 1) dialog->CheckButton(IDC_MP3_ACM, true);
            return 0;
        case kWmCommand:
            switch (CommandId(wParam)) {
                case IDC_CDDRIVE:
                    // The drive is taken at once; cancel does not undo it.
                    if (CommandCode(wParam) == kCbnSelChange) {
                        save.m_nCDDrive = dialog->GetComboSelection(IDC_CDDRIVE);
                    }
                    return 1;
                case kit::kIdOk:
                    // Unlike the drive, the decoder choice is stored only here, so cancelling
                    // keeps the old one.
                    if (dialog->IsButtonChecked(IDC_MP3_DSHOW)) save.m_nMP3Order = 0;
                    if (dialog->IsButtonChecked(IDC_MP3_ACM)) save.m_nMP3Order = 1;
                    dialog->EndDialog(kit::kIdOk);
                    return 1;
                case kit::kIdCancel:
                    dialog->EndDialog(kit::kIdCancel);
                    return 1;
                default:
                    return 0;
            }
        case kWmClose:
            dialog->PostMessage(kWmCommand, kit::kIdCancel, 0);
            return 1;
        default:
            return 0;
    }
}
