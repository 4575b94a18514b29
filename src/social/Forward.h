#pragma once

// Forward declarations of the notifications, social and settings subsystem.
class CSButtonTap;
class CSMenuToggle;
class CSSettingsPanel;
class CSSettingsPanelSmall;
class CSSoundManager;
class CSToggleTap;
class ExitManager;
struct Sound;
