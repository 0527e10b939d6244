// Numbers of the game's resources and of their controls.
#pragma once

#define IDD_SYSTEMOPTION 111
#define IDD_VERSION 118
#define IDD_NETRANKING 123
#define IDC_HAND 129

#define IDC_MP3_DSHOW 1013
#define IDC_MP3_ACM 1014
#define IDC_CDDRIVE 1019
#define IDC_VERSION_TEXT 1022
#define IDC_RANKING_LINK 1023

#define ID_MENU_EXIT 40001
#define ID_MENU_WINDOW 40002
#define ID_MENU_FULL8 40003
#define ID_MENU_FULLSCREEN 40004
#define ID_MENU_FULL24 40006
#define ID_MENU_FULL32 40010
#define ID_MENU_VERSION 40011
#define ID_MENU_TITLE 40023
#define ID_MENU_NETRANKING 40024
#define ID_MENU_SYSTEMOPTION 40025

// Registers the menu, the dialog templates and the cursor with the kit.
void RegisterGameResources();
